/*
 * Turns a key press into the panel action it stands for, and an action into its command id.
 * fromQtKey and fromEvent only translate their input into a key code, characters and flags; the
 * decisions are made in fromKey. That tries Escape first, then requires the Ctrl chord, then looks
 * at single characters and last at card numbers. Whatever matches nothing comes back as
 * passThrough.
 */
#include "panel/KeyAction.h"

#include "platform/KeyCodes.h"

#include <QKeyEvent>

namespace varnel {

namespace {

constexpr quint16 escapeKeyCode = 53;

// A whole decimal integer, an optional sign in front; nothing else around it.
std::optional<int> wholeNumber(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Rejects empty text and a lone sign. Nine digits at most keep the value within int without an
    // overflow check: 999999999 still fits.
    if (i == text.size() || text.size() - i > 9)
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        // Compared by range rather than with QChar::isDigit, which also accepts digits of other
        // scripts.
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

} // namespace

KeyAction KeyAction::fromKey(std::optional<quint16> keyCode, const QString &s, quint64 flags,
                             qsizetype noteCount)
{
    // Tested before the modifiers, so Escape hides the panel whatever else is held. A missing key
    // code compares unequal and falls through.
    if (keyCode == escapeKeyCode)
        return {Kind::hide};
    // Exactly Ctrl among Ctrl, Alt and Super; Shift may be held as well.
    constexpr quint64 chord = KeyCodes::Command | KeyCodes::Control | KeyCodes::Option;
    // Shift is left out of the mask, so Ctrl+Shift passes while Ctrl+Alt does not.
    if ((flags & chord) != KeyCodes::Command)
        return {};
    const bool shift = flags & KeyCodes::Shift;

    struct Entry {
        char16_t a;
        char16_t b;
        Kind kind;
    };
    // The two columns hold the characters accepted for one action, mostly a letter in both cases.
    // Having '=' beside '+' lets the font grow without Shift on layouts where they share a key.
    static constexpr Entry table[] = {
        {u']', u']', Kind::nextTab},         {u'[', u'[', Kind::previousTab},
        {u'f', u'F', Kind::openSearch},      {u'n', u'N', Kind::newNote},
        {u't', u'T', Kind::insertTimestamp}, {u'p', u'P', Kind::togglePreview},
        {u'k', u'K', Kind::openPalette},     {u'l', u'L', Kind::toggleCheckbox},
        {u'0', u'0', Kind::fontReset},       {u'+', u'=', Kind::fontLarger},
        {u'-', u'_', Kind::fontSmaller},
    };
    if (s.size() == 1) {
        const char16_t c = s[0].unicode();
        // The Shift flag picks the direction, not the letter's case, so Caps Lock does not reverse
        // the search.
        if (c == u'g' || c == u'G')
            return {shift ? Kind::previousResult : Kind::nextResult};
        for (const Entry &entry : table) {
            if (c == entry.a || c == entry.b)
                return {entry.kind};
        }
    }
    if (s.isEmpty())
        return {};
    // The table has already taken "0" for fontReset. With five notes, "3" selects tab 2, counted
    // from 0, while "7" exceeds the count and passes through.
    const std::optional<int> digit = wholeNumber(s);
    if (digit && *digit >= 1 && *digit <= 9 && *digit <= noteCount)
        return selectTab(*digit - 1);
    return {};
}

KeyAction KeyAction::fromQtKey(int qtKey, const QString &text, Qt::KeyboardModifiers modifiers,
                               qsizetype noteCount)
{
    return fromKey(KeyCodes::fromQtKey(qtKey), KeyCodes::charactersIgnoringModifiers(qtKey, modifiers, text),
                   KeyCodes::panelModifierFlags(modifiers), noteCount);
}

KeyAction KeyAction::fromEvent(const QKeyEvent &event, qsizetype noteCount)
{
    const KeyPress press = KeyCodes::fromEvent(event);
    return fromKey(press.keyCode, press.characters, press.modifierFlags, noteCount);
}

QString KeyAction::commandId() const
{
    // There is no default case, so a compiler can warn when a new Kind lacks an id. Some ids
    // differ from the enumerator: hide gives "dismiss", insertTimestamp "timestamp" and
    // openPalette "togglePalette".
    switch (kind) {
    case Kind::selectTab:
        return QStringLiteral("selectTab");
    case Kind::hide:
        return QStringLiteral("dismiss");
    case Kind::nextTab:
        return QStringLiteral("nextTab");
    case Kind::previousTab:
        return QStringLiteral("previousTab");
    case Kind::fontLarger:
        return QStringLiteral("fontLarger");
    case Kind::fontSmaller:
        return QStringLiteral("fontSmaller");
    case Kind::fontReset:
        return QStringLiteral("fontReset");
    case Kind::openSearch:
        return QStringLiteral("openSearch");
    case Kind::nextResult:
        return QStringLiteral("nextResult");
    case Kind::previousResult:
        return QStringLiteral("previousResult");
    case Kind::newNote:
        return QStringLiteral("newNote");
    case Kind::insertTimestamp:
        return QStringLiteral("timestamp");
    case Kind::togglePreview:
        return QStringLiteral("togglePreview");
    case Kind::openPalette:
        return QStringLiteral("togglePalette");
    case Kind::toggleCheckbox:
        return QStringLiteral("toggleCheckbox");
    case Kind::passThrough:
        break;
    }
    return {};
}

} // namespace varnel
