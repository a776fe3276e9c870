# Helpers for the end-to-end tests. run.sh exports VARNEL_BIN, VARNEL_SUPPORT_DIR,
# VARNEL_AUTOMATION=1, E2E_WORK (a fresh folder removed afterwards), E2E_LIB, E2E_HERE
# (this folder) and E2E_SERVICES (the bus's only service folder); every test starts with:
#   source "$E2E_LIB"
# Screenshots go to $E2E_SHOTS when set (keep them), else to $E2E_WORK/shots.
set -euo pipefail

E2E_SHOTS=${E2E_SHOTS:-$E2E_WORK/shots}
STATE_FILE=$VARNEL_SUPPORT_DIR/test-state.txt
PROBE=$(dirname "$VARNEL_BIN")/varnel_platform_probe
APP_PID=
_E2E_PIDS=()

log() { echo "# $*" >&2; }

# The test cannot run on this machine (ctest reports it as skipped).
skip() {
    echo "SKIP: $*" >&2
    exit 77
}

fail() {
    echo "FAIL: $*" >&2
    shot "failure" >/dev/null 2>&1 || true
    local f
    for f in "$E2E_WORK/app.log" "$E2E_WORK/app.log.err"; do
        if [ -s "$f" ]; then
            echo "--- $f" >&2
            tail -n 40 "$f" >&2
        fi
    done
    exit 1
}

# Runs a command in the background and stops it when the test ends.
# bg_start OUTFILE CMD [ARGS...]: standard output to OUTFILE, errors to OUTFILE.err;
# the pid is in $BG_PID.
bg_start() {
    local out=$1
    shift
    "$@" >"$out" 2>"$out.err" &
    BG_PID=$!
    _E2E_PIDS+=("$BG_PID")
}

_E2E_SERVICE_NAMES=()

# use_installed_services NAME...: lets the test's bus start these services of the machine
# (from /usr/share/dbus-1/services) with the test's display; a test passes them further
# variables with dbus-update-activation-environment. They are stopped when the test
# ends. Fails when one is not installed.
use_installed_services() {
    local name
    for name in "$@"; do
        ln -s "/usr/share/dbus-1/services/$name.service" "$E2E_SERVICES/" 2>/dev/null ||
            fail "cannot use the service $name"
        [ -e "$E2E_SERVICES/$name.service" ] || fail "$name is not installed"
        _E2E_SERVICE_NAMES+=("$name")
    done
    # The bus was started before the display: pass it on to what the bus starts.
    dbus-update-activation-environment DISPLAY XAUTHORITY ||
        fail "cannot set the activation environment"
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ReloadConfig >/dev/null || fail "the bus did not reload its configuration"
}

# start_display GEOMETRY: one more X server for the test (GEOMETRY such as 1280x720),
# stopped when the test ends; its name (":N") is in $NEW_DISPLAY, its pid in $BG_PID.
start_display() {
    local file
    file=$(mktemp -u "$E2E_WORK/display-XXXXXX")
    bg_start "$file.log" "$E2E_HERE/xvfb.sh" "$1" "$file"
    wait_for 30 test -s "$file" || fail "no X server started: $(cat "$file.log.err")"
    NEW_DISPLAY=$(cat "$file")
}

# bus_pid NAME: the process that owns NAME on the session bus.
bus_pid() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | awk '/uint32/ {print $2}'
}

_e2e_stop() {
    local pid
    for pid in "$@"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "$@"; do
        for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
}

_e2e_cleanup() {
    _e2e_stop "${_E2E_PIDS[@]}"
    # The services last: what the test ran could otherwise start them again.
    local name pids=()
    for name in "${_E2E_SERVICE_NAMES[@]}"; do
        pids+=("$(bus_pid "$name")")
    done
    _e2e_stop "${pids[@]}"
}
trap _e2e_cleanup EXIT

# wait_for SECONDS CMD [ARGS...]: true as soon as CMD succeeds, false after SECONDS.
wait_for() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    while true; do
        if "$@" >/dev/null 2>&1; then return 0; fi
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# Sends an automation command to the running application.
post() { "$VARNEL_BIN" post "$@"; }

# Asks for a fresh state report; true when test-state.txt appeared within 5 s.
report_state() {
    rm -f "$STATE_FILE"
    post VarnelReportState || return 1
    local i
    for i in $(seq 50); do
        [ -s "$STATE_FILE" ] && return 0
        sleep 0.1
    done
    return 1
}

# state KEY: the value of KEY in a fresh report (empty when the key is missing).
state() {
    report_state || fail "no state report"
    sed -n "s/^$1=//p" "$STATE_FILE"
}

# wait_state KEY VALUE [SECONDS]: waits until the report says KEY=VALUE.
wait_state() {
    local key=$1 value=$2 limit=${3:-5}
    _state_is() { report_state && [ "$(sed -n "s/^$1=//p" "$STATE_FILE")" = "$2" ]; }
    wait_for "$limit" _state_is "$key" "$value" ||
        fail "$key is '$(sed -n "s/^$key=//p" "$STATE_FILE" 2>/dev/null)', expected '$value'"
}

# start_app [ARGS...]: starts build/bin/varnel and waits until it answers a state report
# (for APP_START_LIMIT seconds, 20 unless set).
start_app() {
    mkdir -p "$VARNEL_SUPPORT_DIR"
    bg_start "$E2E_WORK/app.log" "$VARNEL_BIN" "$@"
    APP_PID=$BG_PID
    _app_ready() { kill -0 "$APP_PID" && report_state; }
    wait_for "${APP_START_LIMIT:-20}" _app_ready || fail "the application did not answer VarnelReportState"
}

# Stops the application the way a session ends (TERM) and waits for it to exit.
stop_app() {
    [ -n "$APP_PID" ] || return 0
    kill "$APP_PID" 2>/dev/null || true
    wait_for 10 bash -c "! kill -0 $APP_PID" || kill -9 "$APP_PID" 2>/dev/null || true
    APP_PID=
}

# managed ID: true once the window manager has taken the window on (it sets WM_STATE).
managed() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }

# wait_managed ID [SECONDS]: waits until the window manager manages the window, so that
# asking it to activate, move or close the window reaches it.
wait_managed() { wait_for "${2:-10}" managed "$1" || fail "the window manager did not take window $1 on"; }

# The application's visible top-level windows, one id per line.
app_windows() {
    [ -n "$APP_PID" ] || return 1
    xdotool search --all --onlyvisible --pid "$APP_PID" 2>/dev/null
}

# panel_window: the panel's window id, the tallest visible window of the application
# (or the one named $PANEL_NAME when set).
panel_window() {
    local id best= best_h=-1
    local ids
    if [ -n "${PANEL_NAME:-}" ]; then
        ids=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "$PANEL_NAME" 2>/dev/null) || return 1
    else
        ids=$(app_windows) || return 1
    fi
    for id in $ids; do
        local HEIGHT=0
        eval "$(xdotool getwindowgeometry --shell "$id" | grep '^HEIGHT=')"
        if [ "$HEIGHT" -gt "$best_h" ]; then best=$id best_h=$HEIGHT; fi
    done
    [ -n "$best" ] && echo "$best"
}

# window_geometry ID: "X Y WIDTH HEIGHT" of a window in root coordinates.
window_geometry() {
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# panel_geometry: "X Y WIDTH HEIGHT" of the panel; fails when no panel is visible.
panel_geometry() {
    local id
    id=$(panel_window) || return 1
    window_geometry "$id"
}

# shot NAME: a screenshot of the whole screen as NAME.png; prints its path.
shot() {
    mkdir -p "$E2E_SHOTS"
    import -window root "$E2E_SHOTS/$1.png"
    echo "$E2E_SHOTS/$1.png"
}

# count_lines FILE TEXT: how many lines of FILE are exactly TEXT.
count_lines() { grep -cx -- "$2" "$1" 2>/dev/null || true; }
