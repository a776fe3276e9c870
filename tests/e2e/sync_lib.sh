# Two machines sharing one notes folder through Syncthing, on one host: machine A is the
# harness's display and bus, machine B gets a display, a window manager and a session bus of
# its own. Each Syncthing listens on 127.0.0.1 only, with discovery, relays, NAT, usage
# reporting, crash reporting and upgrades off. Source after $E2E_LIB.
#   sync_start          both Syncthings and both Varnels, notes in $NOTES_A and $NOTES_B
#   b_post NAME [ARG]   automation for machine B;  b_state KEY  its state report
#   on_b CMD...         a command on B's display and bus (xdotool, import)

command -v syncthing >/dev/null || skip "syncthing is not installed"

W=$E2E_WORK
NOTES_A=$W/a/notes
NOTES_B=$W/b/notes
_SYNC_PIDS=()

# free_port: a port on 127.0.0.1 that nothing listens on now.
free_port() {
    local port
    while true; do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
    done
}

# _st_config HOME ME OTHER PORT OTHER_PORT GUI_PORT KEY FOLDER
_st_config() {
    cat >"$1/config.xml" <<XML
<configuration version="36">
    <folder id="notes" label="notes" path="$8" type="sendreceive" rescanIntervalS="3600" fsWatcherEnabled="true" fsWatcherDelayS="1" ignorePerms="false" autoNormalize="true">
        <device id="$2"></device>
        <device id="$3"></device>
        <markerName>.stfolder</markerName>
    </folder>
    <device id="$2" name="self"><address>dynamic</address></device>
    <device id="$3" name="other"><address>tcp://127.0.0.1:$5</address></device>
    <gui enabled="true" tls="false"><address>127.0.0.1:$6</address><apikey>$7</apikey></gui>
    <options>
        <listenAddress>tcp://127.0.0.1:$4</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <urAccepted>-1</urAccepted>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <crashReportingEnabled>false</crashReportingEnabled>
        <startBrowser>false</startBrowser>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <setLowPriority>false</setLowPriority>
    </options>
</configuration>
XML
}

# st NAME ARGS...: Syncthing's command line against instance a or b.
st() {
    local gui key
    if [ "$1" = a ]; then gui=$ST_GUI_A key=$ST_KEY_A; else gui=$ST_GUI_B key=$ST_KEY_B; fi
    shift
    syncthing cli --gui-address="127.0.0.1:$gui" --gui-apikey="$key" "$@"
}

_st_connected() { st a show connections 2>/dev/null | grep -q '"connected": true'; }

# sync_idle: both folders hold the same files with the same content (Syncthing's own files
# aside).
sync_idle() {
    diff -r -x .stfolder -x .stversions -x '.syncthing.*' "$NOTES_A" "$NOTES_B" >/dev/null 2>&1
}

# wait_synced [SECONDS]: until both folders are identical.
wait_synced() {
    wait_for "${1:-20}" sync_idle || {
        diff -r -x .stfolder "$NOTES_A" "$NOTES_B" >&2 || true
        fail "the folders did not come into step"
    }
}

_start_syncthing_pair() {
    local side
    for side in a b; do
        mkdir -p "$W/st-$side" "$W/$side/notes/.stfolder"
        syncthing generate --home="$W/st-$side" --no-default-folder >"$W/st-$side/generate.log" 2>&1
    done
    ST_ID_A=$(sed -n 's/.*Device ID: *//p' "$W/st-a/generate.log" | tr -d '\r ')
    ST_ID_B=$(sed -n 's/.*Device ID: *//p' "$W/st-b/generate.log" | tr -d '\r ')
    [ -n "$ST_ID_A" ] && [ -n "$ST_ID_B" ] || fail "syncthing made no device IDs"
    ST_PORT_A=$(free_port) ST_PORT_B=$(free_port) ST_GUI_A=$(free_port) ST_GUI_B=$(free_port)
    ST_KEY_A=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    ST_KEY_B=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    _st_config "$W/st-a" "$ST_ID_A" "$ST_ID_B" "$ST_PORT_A" "$ST_PORT_B" "$ST_GUI_A" "$ST_KEY_A" "$NOTES_A"
    _st_config "$W/st-b" "$ST_ID_B" "$ST_ID_A" "$ST_PORT_B" "$ST_PORT_A" "$ST_GUI_B" "$ST_KEY_B" "$NOTES_B"
    # One after the other: B's first dial then finds A listening, rather than waiting out a
    # failed first try.
    for side in a b; do
        STNOUPGRADE=1 syncthing serve --home="$W/st-$side" --no-browser --no-restart --no-upgrade \
            --logfile="$W/st-$side/log" >/dev/null 2>&1 &
        _SYNC_PIDS+=($!)
        wait_for 20 st "$side" show system || fail "Syncthing $side did not start"
    done
    wait_for 45 _st_connected || { tail -n 5 "$W/st-a/log" "$W/st-b/log" >&2; fail "the two Syncthings did not connect"; }
}

# Machine B's display, window manager and session bus.
_start_machine_b() {
    mkdir -p "$W/b/runtime" "$W/b/config" "$W/b/data" "$W/b/support"
    chmod 700 "$W/b/runtime"
    Xvfb -displayfd 7 -screen 0 1600x1000x24 -nolisten tcp 7>"$W/b/display" 2>/dev/null &
    _SYNC_PIDS+=($!)
    wait_for 10 test -s "$W/b/display" || fail "no display for machine B"
    B_DISPLAY=:$(head -1 "$W/b/display")
    cat >"$W/b/bus.conf" <<XML
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$W/b</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
XML
    dbus-daemon --config-file="$W/b/bus.conf" --nofork --print-address=8 8>"$W/b/bus" &
    _SYNC_PIDS+=($!)
    wait_for 10 test -s "$W/b/bus" || fail "no session bus for machine B"
    B_BUS=$(head -1 "$W/b/bus")
    on_b openbox >/dev/null 2>&1 &
    _SYNC_PIDS+=($!)
    wait_for 10 on_b sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "no window manager on machine B"
}

on_b() {
    DISPLAY=$B_DISPLAY DBUS_SESSION_BUS_ADDRESS=$B_BUS XDG_RUNTIME_DIR=$W/b/runtime \
        XDG_CONFIG_HOME=$W/b/config XDG_DATA_HOME=$W/b/data VARNEL_SUPPORT_DIR=$W/b/support "$@"
}

b_post() {
    on_b "$VARNEL_BIN" post "$@" || {
        tail -20 "$W/b/app.log" >&2
        kill -0 "$B_PID" 2>/dev/null || echo "machine B's Varnel is gone" >&2
        return 1
    }
}

# b_state KEY: the value of KEY in a fresh state report of machine B.
b_state() {
    local file=$W/b/support/test-state.txt i
    rm -f "$file"
    b_post VarnelReportState || fail "machine B's Varnel is not running"
    for i in $(seq 50); do
        [ -s "$file" ] && break
        sleep 0.1
    done
    sed -n "s/^$1=//p" "$file"
}

# a_shows WORD / b_shows WORD: that machine's sheet shows WORD in some visible note.
a_shows() { state noteTexts | grep -qw -- "$1"; }
b_shows() { b_state noteTexts | grep -qw -- "$1"; }

_varnel_config() {
    printf '{"animationDuration" : 0, "hideOnPointerExit" : false, "notesDirectory" : "%s"}' "$1"
}

sync_start() {
    _start_syncthing_pair
    _start_machine_b
    export XDG_DATA_HOME=$W/a/data # each machine's Trash of its own
    mkdir -p "$XDG_DATA_HOME" "$VARNEL_SUPPORT_DIR"
    _varnel_config "$NOTES_A" >"$VARNEL_SUPPORT_DIR/config.json"
    _varnel_config "$NOTES_B" >"$W/b/support/config.json"
    start_app
    on_b "$VARNEL_BIN" >"$W/b/app.log" 2>&1 &
    _SYNC_PIDS+=($!)
    B_PID=$!
    wait_for 20 b_post VarnelReportState || fail "machine B's Varnel did not start"
}

_sync_cleanup() {
    local pid
    b_post VarnelQuit 2>/dev/null || true
    for pid in "${_SYNC_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap '_sync_cleanup; _e2e_cleanup' EXIT
