#!/usr/bin/env bash
# An X server (Xvfb) for an end-to-end test, on a display number the server picks itself,
# so that tests running side by side never race for one.
#   xvfb.sh GEOMETRY DISPLAY_FILE      (GEOMETRY such as 1920x1080)
# Once the server accepts connections, $XAUTHORITY holds its cookie and DISPLAY_FILE its
# name (":N"). Stopping the script stops the server.
set -euo pipefail
geometry=$1
file=$2
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server accepts every cookie of its own file whatever display an entry names;
# clients look theirs up by name, so their entry is written once the number is known.
server_auth=$(mktemp)
xauth -q -f "$server_auth" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$server_auth" -screen 0 "${geometry}x24" -nolisten tcp 3>"$file.number" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$server_auth" "$file.number"' EXIT
trap 'exit 143' TERM INT
until [ -s "$file.number" ]; do
    kill -0 "$server" 2>/dev/null || { echo "xvfb.sh: Xvfb exited before it took a display" >&2; exit 1; }
    sleep 0.05
done
display=:$(tr -d '\n' <"$file.number")
xauth -q -f "$XAUTHORITY" add "$display" . "$cookie"
echo "$display" >"$file.tmp"
mv "$file.tmp" "$file"
wait "$server"
