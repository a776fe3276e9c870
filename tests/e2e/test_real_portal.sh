#!/usr/bin/env bash
# With the desktop's own settings portal on the bus (xdg-desktop-portal and its GTK
# backend, as on any desktop): the desktop's colour scheme is read, a change of it reaches
# a running program, and a 60,000-line note opens and takes typing, the portal being read
# once at start-up and never while typing. Skipped where the portal is not installed.
source "$E2E_LIB"

for name in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gtk; do
    [ -f "/usr/share/dbus-1/services/$name.service" ] || skip "$name is not installed"
done

# The GTK backend publishes what GSettings holds: here a key file of the test's own.
keyfile=$XDG_CONFIG_HOME/glib-2.0/settings/keyfile
color_scheme() {
    mkdir -p "$(dirname "$keyfile")"
    printf "[org/gnome/desktop/interface]\ncolor-scheme='%s'\n" "$1" >"$keyfile.new"
    mv "$keyfile.new" "$keyfile"
}
color_scheme prefer-dark
dbus-update-activation-environment GSETTINGS_BACKEND=keyfile || fail "cannot set the activation environment"
use_installed_services org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gtk \
    org.freedesktop.portal.Documents org.freedesktop.impl.portal.PermissionStore

calls=$E2E_WORK/calls.txt
bg_start "$calls" dbus-monitor --session "type='method_call',interface='org.freedesktop.portal.Settings'"
wait_for 5 test -s "$calls" || fail "dbus-monitor did not start"
reads() { grep -c 'member=Read' "$calls" || true; }

desktop=$E2E_WORK/desktop.out
bg_start "$desktop" "$PROBE" desktop
# Starting the portal may take longer than the first read waits; its answer then follows.
wait_for 60 grep -q "prefersDark=1" "$desktop" ||
    fail "the desktop's dark scheme was not read: $(cat "$desktop" "$desktop.err")"
color_scheme default
wait_for 30 grep -q "prefersDark=0" "$desktop" || fail "the change of colour scheme was not followed: $(cat "$desktop")"

note=$VARNEL_SUPPORT_DIR/note.md
mkdir -p "$VARNEL_SUPPORT_DIR"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$VARNEL_SUPPORT_DIR/config.json"
awk 'BEGIN {
    for (i = 1; i <= 60000; i++) {
        r = i % 40
        if (r == 0) print "## Section " i
        else if (r == 10 || r == 14) print "```"
        else if (r % 3 == 0) print "- [ ] task " i " with **bold** and `code`"
        else print "Line " i " of a long note, with *some* words to wrap and to style."
    }
}' >"$note"
before_app=$(reads)
APP_START_LIMIT=120 start_app
wait_state noteIDs note 60
app_reads=$(($(reads) - before_app))
# Once; twice when the first answer came too late and was asked for again.
[ "$app_reads" -ge 1 ] && [ "$app_reads" -le 2 ] || fail "the application read the portal $app_reads times"
post VarnelShow
wait_state panelShown true 60
wait_state panelKey true 60
post VarnelClickNoteText note
wait_state currentTab 0 60
sleep 0.5

before_typing=$(reads)
xdotool type --delay 20 "typed into a long note"
wait_for 120 grep -q "typed into a long note" "$note" || fail "the typing did not reach the file"
[ "$(reads)" -eq "$before_typing" ] || fail "typing read the portal $(($(reads) - before_typing)) times"
log "ok: portal reads by the application at start-up: $app_reads, while typing: none"
