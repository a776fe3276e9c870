#!/usr/bin/env bash
# Another window taking the keyboard hides an unpinned panel; a pinned one stays.
set -euo pipefail
source "$(dirname "$0")/shell_lib.sh"

start_tray left
not_first_run
launch_varnel
xmessage -geometry 300x100+200+200 -name other "another application" &
other=$!
until_true 5 xdotool search --onlyvisible --classname other >/dev/null || fail "no other window"
other_window=$(xdotool search --onlyvisible --classname other | head -n1)

post VarnelShow
expect_state panelShown true
expect_state panelKey true
xdotool windowactivate --sync "$other_window" 2>/dev/null || xdotool windowfocus "$other_window"
expect_state panelShown false

post VarnelTogglePin
post VarnelShow
expect_state panelShown true
expect_state panelKey true
xdotool windowactivate --sync "$other_window" 2>/dev/null || xdotool windowfocus "$other_window"
expect_state panelKey false
expect_state panelShown true

kill $other
echo PASS
