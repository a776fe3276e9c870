#!/usr/bin/env bash
# Runs one end-to-end test script against the real binary: a private session bus,
# Xvfb at 1920x1080 with openbox, and fresh support, config and runtime folders.
#   run.sh TEST_SCRIPT VARNEL_BINARY
# The bus starts only the services whose files are in $E2E_SERVICES (none unless the test
# puts some there), so whatever desktop services this machine has installed stay out.
# A test that exits 77 was skipped.
set -euo pipefail
script=$1
binary=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)

# A desktop service may have mounted a file system in the folder (the document portal
# puts a FUSE mount in the runtime folder); rm cannot go through a mount point.
cleanup() {
    local mount
    awk -v prefix="$work/" 'index($2, prefix) == 1 {print $2}' /proc/self/mounts | sort -r |
        while read -r mount; do
            fusermount3 -u -z "$mount" 2>/dev/null || fusermount -u -z "$mount" 2>/dev/null ||
                umount -l "$mount" 2>/dev/null || echo "run.sh: could not unmount $mount" >&2
        done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 700 "$work/runtime"
mkdir "$work/services"
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=$work</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="max_incoming_bytes">1000000000</limit>
  <limit name="max_outgoing_bytes">1000000000</limit>
  <limit name="max_message_size">1000000000</limit>
  <limit name="service_start_timeout">120000</limit>
  <limit name="max_replies_per_connection">50000</limit>
</busconfig>
EOF

export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
export VARNEL_BIN=$binary VARNEL_SUPPORT_DIR=$work/support VARNEL_AUTOMATION=1 E2E_WORK=$work E2E_LIB=$here/lib.sh
export E2E_SERVICES=$work/services E2E_HERE=$here
export XAUTHORITY=$work/Xauthority
touch "$XAUTHORITY"
# Not exec: the trap above must still clean the work folder.
rc=0
dbus-run-session --config-file="$work/bus.conf" -- bash -c '
  "$E2E_HERE/xvfb.sh" 1920x1080 "$E2E_WORK/display" >"$E2E_WORK/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 600); do
    [ -s "$E2E_WORK/display" ] || ! kill -0 $xvfb 2>/dev/null && break
    sleep 0.05
  done
  if ! [ -s "$E2E_WORK/display" ]; then
    echo "run.sh: the X server did not start" >&2
    cat "$E2E_WORK/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=$(cat "$E2E_WORK/display")
  openbox >/dev/null 2>&1 &
  wm=$!
  # Tests assume a managed screen: wait until openbox has announced itself and what it
  # supports (xdotool asks for _NET_ACTIVE_WINDOW), however long a busy machine takes.
  managed=
  for _ in $(seq 600); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
      xprop -root _NET_SUPPORTED 2>/dev/null | grep -q "_NET_ACTIVE_WINDOW"; then
      managed=1
      break
    fi
    kill -0 $wm 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$managed" ] || { echo "run.sh: the window manager did not start" >&2; exit 1; }
  bash "$0"; rc=$?
  kill $wm $xvfb 2>/dev/null || true
  wait $xvfb 2>/dev/null || true
  exit $rc' "$script" || rc=$?
exit $rc
