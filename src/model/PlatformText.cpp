#include "model/PlatformText.h"

namespace varnel {

namespace {

// clang-format off
const PlatformText::Row table[] = {
    {"modifier.control.symbol", "⌃",       "Ctrl+"},
    {"modifier.option.symbol",  "⌥",       "Alt+"},
    {"modifier.shift.symbol",   "⇧",       "Shift+"},
    {"modifier.command.symbol", "⌘",       "Super+"},
    {"modifier.control.word",   "Control", "Control"},
    {"modifier.option.word",    "Option",  "Alt"},
    {"modifier.shift.word",     "Shift",   "Shift"},
    {"modifier.command.word",   "Command", "Super"},
    {"welcome.sheet",
     "Your notes are ruled sections on one sheet, newest at the top, one file each. New Note or ⌘N starts another; ⌘K jumps between them. The pin in the footer stops the panel hiding when you click another app.\n\nYour notes are plain markdown files in:\n",
     "Your notes are ruled sections on one sheet, newest at the top, one file each. New Note or Ctrl+N starts another; Ctrl+K jumps between them. The pin in the footer stops the panel hiding when you click another app.\n\nYour notes are plain markdown files in:\n"},
    {"welcome.shortcut",
     "",
     "No hotkey on this desktop (a Wayland session, or another app holds it)? Bind a desktop shortcut to the command varnel toggle.\n\n"},
    {"welcome.settings",
     "\n\nSettings live in config.json in that same folder — which edge, panel size, the hotkey, the font. Edit it, choose Reload Configuration from the menu bar icon, or press ⌘, for the Settings window.\n\nType over this note whenever you like. It is just a file, and deleting it puts it in the Trash.",
     "\n\nSettings live in config.json in that same folder — which edge, panel size, the hotkey, the font. Edit it, choose Reload Configuration from the tray icon, or press Ctrl+, for the Settings window.\n\nType over this note whenever you like. It is just a file, and deleting it puts it in the Trash."},
    {"problem.launchAtLogin.advice",
     "\n\nYou can set this by hand in System Settings → General → Login Items, under \"Open at Login\".",
     "\n\nYou can set this by hand in your desktop's autostart settings, or by adding or removing varnel.desktop in ~/.config/autostart."},
    {"problem.hotKey.desktopAdvice",
     "",
     "The desktop did not bind it. Varnel still works from Show Notes in this menu, and from the screen edge if hover is on.\n\nAssign the shortcut in your desktop's shortcut settings (on Plasma: System Settings → Shortcuts, under varnel), or pick a different one in Settings → General → Hotkey: click it, then press the new keys."},
    {"tooltip.newNote",         "New note (⌘N)",   "New note (Ctrl+N)"},
    {"tooltip.settings",        "Settings (⌘,)",   "Settings (Ctrl+,)"},
    {"recorder.refused",        "Add Control, Option or Command…", "Add Control, Alt or Super…"},
    {"settings.hotKeyHint",
     "Click, then press the keys. Hold Control, Option or Command and press a key, or press an F-key alone. Add Shift to pin the panel open, and again to unpin.",
     "Click, then press the keys. Hold Control, Alt or Super and press a key, or press an F-key alone. Add Shift to pin the panel open, and again to unpin."},
    {"settings.timestampHint",  "Format for Cmd-T, e.g. yyyy-MM-dd HH:mm.", "Format for Ctrl+T, e.g. yyyy-MM-dd HH:mm."},
    {"settings.folderHint",
     "Avoid Documents, Desktop and Downloads — macOS gates those and will prompt.",
     "Any folder you can write to works."},
    {"keycap.find",             "⌘F",              "Ctrl+F"},
    {"keycap.findNext",         "⌘G",              "Ctrl+G"},
    {"setup.login.detail",
     "Varnel lives in the menu bar. The hotkey only works while it is running.",
     "Varnel lives in the system tray. The hotkey only works while it is running."},
    {"palette.revealNote",      "Reveal note in Finder", "Reveal note in file manager"},
    {"updates.source",
     "",
     "Varnel is updated by your package manager, together with the rest of your system."},
};
// clang-format on

} // namespace

// The flavour is a parameter rather than a build switch, so both columns can be read on either
// platform: "tooltip.newNote" gives "New note (⌘N)" for macOS and "New note (Ctrl+N)" for Linux.
QString PlatformText::text(QAnyStringView key, Flavor flavor)
{
    // The first matching row wins, so a second row with the same key would never be reached. Keys
    // are compared exactly, case included, and read as Latin-1, so they must stay ASCII; the texts
    // are decoded as UTF-8 because they hold characters such as ⌘.
    for (const Row &row : table) {
        if (QAnyStringView::equal(key, QLatin1String(row.key)))
            return QString::fromUtf8(flavor == Flavor::macOS ? row.macText : row.linuxText);
    }
    // An unknown key gives a null string and reports nothing, so a misspelt key shows up only as
    // missing text.
    return {};
}

std::span<const PlatformText::Row> PlatformText::rows()
{
    // The span views the static array without copying it, so it stays valid while the program runs
    // and keeps the order of the rows above.
    return table;
}

} // namespace varnel
