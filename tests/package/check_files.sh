#!/usr/bin/env bash
# The files installed beside the binary are valid: the desktop entry, the AppStream
# metainfo and the manual page pass their checkers, and the bash completion offers
# exactly the commands and automation names the binary accepts.
#   check_files.sh SOURCE_DIR VARNEL_BINARY
set -euo pipefail
source_dir=$1
binary=$2
resources=$source_dir/src/app/resources
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

desktop-file-validate "$resources/varnel.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$resources/app.varnel.Varnel.metainfo.xml" || fail "appstreamcli validate"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$resources/varnel.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page: $warnings"

# complete WORD...: what the completion offers for the last word of "varnel WORD...".
complete_words() {
    COMP_WORDS=(varnel "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _varnel
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
# shellcheck source=/dev/null
source "$resources/varnel.bash"

# The binary's own lists: the unknown-command and unknown-name messages end with them.
status=0
commands=$("$binary" bogus 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "an unknown command exited $status"
names=$("$binary" post VarnelBogus 2>&1) || true
expected_commands=$(sed 's/.*commands: //' <<<"$commands" | tr -d ',' | tr ' ' '\n' | sort)
expected_names=$(sed 's/.*names: //' <<<"$names" | tr -d ',' | tr ' ' '\n' | sort)
[ "$(complete_words "")" = "$expected_commands" ] ||
    fail "commands offered: $(complete_words "" | xargs) - accepted: $(xargs <<<"$expected_commands")"
[ "$(complete_words post "")" = "$expected_names" ] ||
    fail "names offered: $(complete_words post "" | xargs) - accepted: $(xargs <<<"$expected_names")"
[ "$(complete_words post VarnelRe | xargs)" = "VarnelReloadConfig VarnelReportState VarnelResizeTo VarnelRestoreNote" ] ||
    fail "completing VarnelRe: $(complete_words post VarnelRe | xargs)"
[ -z "$(complete_words new "")" ] || fail "new offered words for its text"
echo "ok"
