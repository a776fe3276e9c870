/*
 * Turns a written shortcut into spoken words in two passes over one shrinking view: describe first
 * strips modifiers written as words, then symbols one character at a time, until the key itself is
 * left. Both passes look words up in fixed tables by exact, case-sensitive match, and what neither
 * table knows is passed on as written. label sets the result after a title and a kind.
 */
#include "views/SpokenShortcut.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace varnel {

namespace {

struct Word {
    const char16_t *written;
    const char *spoken;
};

// The modifiers as the panel writes them, each followed by "+".
constexpr Word modifierWords[] = {
    {u"Ctrl", "Control"}, {u"Alt", "Alt"}, {u"Shift", "Shift"}, {u"Super", "Super"}, {u"Meta", "Super"},
};

// Single characters, and the names Qt gives some keys.
constexpr Word keyWords[] = {
    {u"\u2318", "Command"},    {u"\u21E7", "Shift"},      {u"\u2325", "Option"},
    {u"\u2303", "Control"},    {u"\u21A9", "Return"},     {u"\u23CE", "Return"},
    {u"\u232B", "Delete"},     {u"\u238B", "Escape"},     {u"\u2191", "Up Arrow"},
    {u"\u2193", "Down Arrow"}, {u"\u2190", "Left Arrow"}, {u"\u2192", "Right Arrow"},
    {u",", "Comma"},           {u".", "Period"},          {u"/", "Slash"},
    {u"Esc", "Escape"},        {u"Up", "Up Arrow"},       {u"Down", "Down Arrow"},
    {u"Left", "Left Arrow"},   {u"Right", "Right Arrow"}, {u"Backspace", "Delete"},
};

bool isNamed(QStringView key)
{
    return std::any_of(std::begin(keyWords), std::end(keyWords),
                       [key](const Word &word) { return key == QStringView(word.written); });
}

QString spoken(QStringView key)
{
    for (const Word &word : keyWords) {
        if (key == QStringView(word.written))
            return QString::fromLatin1(word.spoken);
    }
    return key.toString();
}

} // namespace

QString SpokenShortcut::describe(const QString &shortcut)
{
    QStringList pieces;
    QStringView rest(shortcut);
    // Modifiers in words first: "Ctrl+Shift+G". A key of its own ("Ctrl++") is never taken
    // for one.
    for (bool found = true; found;) {
        found = false;
        for (const Word &word : modifierWords) {
            const QStringView written(word.written);
            // The length test keeps at least one character for the key. "Ctrl+," has 6 characters
            // against 5, so it gives Control and leaves ","; "Ctrl+" alone has only 5 and is later
            // kept whole.
            if (rest.size() > written.size() + 1 && rest.startsWith(written) &&
                rest[written.size()] == u'+') {
                pieces << QString::fromLatin1(word.spoken);
                rest = rest.sliced(written.size() + 1);
                found = true;
                // The search restarts from the top of the table, so modifiers may come in any
                // order and are spoken in the order written.
                break;
            }
        }
    }
    // Then symbols, one word each ("⌘⇧G"), up to the key itself, which is one piece.
    while (!rest.isEmpty()) {
        // The whole remainder is tried before its first character; otherwise "Esc" would be taken
        // for a plain name below and never become Escape.
        if (rest.size() == 1 || isNamed(rest)) {
            pieces << spoken(rest);
            break;
        }
        // A leading letter or digit means a key name of several characters, so "F12" stays in one
        // piece.
        if (rest.front().isLetterOrNumber() || !isNamed(rest.first(1))) {
            pieces << rest.toString();
            break;
        }
        pieces << spoken(rest.first(1));
        rest = rest.sliced(1);
    }
    return pieces.join(QLatin1Char(' '));
}

QString SpokenShortcut::label(const QString &title, const QString &kind, const QString &shortcut)
{
    QStringList parts{title, kind};
    const QString spokenShortcut = describe(shortcut);
    // An empty shortcut adds no part, which avoids a trailing ", ".
    if (!spokenShortcut.isEmpty())
        parts << spokenShortcut;
    return parts.join(QStringLiteral(", "));
}

} // namespace varnel
