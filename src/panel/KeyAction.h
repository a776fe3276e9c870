#pragma once

#include <QString>
#include <Qt>
#include <optional>

class QKeyEvent;

namespace varnel {

// What a key pressed in the shown panel asks for. `tab` is the position of a card on the
// sheet, counted from 0, and means something only for selectTab.
struct KeyAction {
    enum class Kind {
        selectTab,
        hide,
        nextTab,
        previousTab,
        fontLarger,
        fontSmaller,
        fontReset,
        openSearch,
        nextResult,
        previousResult,
        newNote,
        insertTimestamp,
        togglePreview,
        openPalette,
        toggleCheckbox,
        passThrough,
    };

    Kind kind = Kind::passThrough;
    int tab = 0;

    static KeyAction selectTab(int tab) { return {Kind::selectTab, tab}; }

    // Two selectTab actions are the same only for the same card.
    bool operator==(const KeyAction &other) const
    {
        return kind == other.kind && (kind != Kind::selectTab || tab == other.tab);
    }

    // The panel's key table. `keyCode` is the macOS virtual key code (53 is Escape),
    // `characters` what the key types with at most Shift held, `modifierFlags` the panel's
    // convention of KeyCodes (Ctrl is Command). Pure.
    static KeyAction fromKey(std::optional<quint16> keyCode, const QString &characters, quint64 modifierFlags,
                             qsizetype noteCount);
    // The same over a Qt key, the text it typed and the modifiers held.
    static KeyAction fromQtKey(int qtKey, const QString &text, Qt::KeyboardModifiers modifiers,
                               qsizetype noteCount);
    // The same for a key press; on X11 the event's keysym decides the key.
    static KeyAction fromEvent(const QKeyEvent &event, qsizetype noteCount);

    // The id of the command in the program's table that carries the action out; empty for
    // passThrough.
    QString commandId() const;
};

} // namespace varnel
