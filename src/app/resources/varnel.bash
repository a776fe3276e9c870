# Bash completion for varnel: its commands, and the automation names after `post`.
_varnel() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W "toggle show hide new quit post --help --version" -- "$cur")
    elif [ "$COMP_CWORD" -eq 2 ] && [ "${COMP_WORDS[1]}" = post ]; then
        mapfile -t COMPREPLY < <(compgen -W "VarnelToggle VarnelShow VarnelHide VarnelReloadConfig
            VarnelTogglePin VarnelNextTab VarnelPreviousTab VarnelFontLarger VarnelFontSmaller
            VarnelFontReset VarnelOpenSearch VarnelNextResult VarnelTimestamp VarnelTogglePreview
            VarnelTogglePalette VarnelNewNote VarnelNewNoteWithText VarnelShowPinned
            VarnelToggleLaunchAtLogin VarnelReportState VarnelPaste VarnelSetup VarnelSearch
            VarnelShowSettings VarnelHideNote VarnelRestoreNote VarnelConfirmDelete
            VarnelCancelConfirm VarnelDeleteNote VarnelToggleCollapsed VarnelClickNoteText
            VarnelResizeTo VarnelQuit" -- "$cur")
    fi
}
complete -F _varnel varnel
