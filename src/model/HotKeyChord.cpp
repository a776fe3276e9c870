/*
 * Translates hot keys between typed text, a key code with a modifier mask, and the labels people
 * see. parse and string both rest on the name tables, and the function-key set and the
 * code-to-name table are derived from keyNames, so that table is the place to add a key. string
 * passes its result back through parse, which keeps the rule on required modifiers in one place.
 * The tables are built on first use and then stay constant.
 */
#include "model/HotKeyChord.h"

#include <QRegularExpression>
#include <array>

namespace varnel {

namespace {

struct ModifierText {
    uint32_t mask;
    const char *symbolKey;
    const char *wordKey;
};

// The order in which modifiers are shown and spoken.
constexpr std::array<ModifierText, 4> shownModifiers{{
    {HotKeyChord::controlMask, "modifier.control.symbol", "modifier.control.word"},
    {HotKeyChord::optionMask, "modifier.option.symbol", "modifier.option.word"},
    {HotKeyChord::shiftMask, "modifier.shift.symbol", "modifier.shift.word"},
    {HotKeyChord::commandMask, "modifier.command.symbol", "modifier.command.word"},
}};

// Shift alone does not qualify an ordinary key: parse refuses "shift+e" but accepts "shift+f5".
constexpr uint32_t nonShiftMask =
    HotKeyChord::controlMask | HotKeyChord::optionMask | HotKeyChord::commandMask;

} // namespace

const QHash<QString, uint32_t> &HotKeyChord::modifierNames()
{
    static const QHash<QString, uint32_t> names{
        {"cmd", commandMask}, {"command", commandMask}, {"meta", commandMask},
        {"shift", shiftMask}, {"opt", optionMask},      {"option", optionMask},
        {"alt", optionMask},  {"ctrl", controlMask},    {"control", controlMask},
    };
    return names;
}

const QHash<QString, uint32_t> &HotKeyChord::keyNames()
{
    static const QHash<QString, uint32_t> names{
        {"a", 0},         {"b", 11},         {"c", 8},       {"d", 2},       {"e", 14},     {"f", 3},
        {"g", 5},         {"h", 4},          {"i", 34},      {"j", 38},      {"k", 40},     {"l", 37},
        {"m", 46},        {"n", 45},         {"o", 31},      {"p", 35},      {"q", 12},     {"r", 15},
        {"s", 1},         {"t", 17},         {"u", 32},      {"v", 9},       {"w", 13},     {"x", 7},
        {"y", 16},        {"z", 6},          {"0", 29},      {"1", 18},      {"2", 19},     {"3", 20},
        {"4", 21},        {"5", 23},         {"6", 22},      {"7", 26},      {"8", 28},     {"9", 25},
        {"f1", 122},      {"f2", 120},       {"f3", 99},     {"f4", 118},    {"f5", 96},    {"f6", 97},
        {"f7", 98},       {"f8", 100},       {"f9", 101},    {"f10", 109},   {"f11", 103},  {"f12", 111},
        {"f13", 105},     {"f14", 107},      {"f15", 113},   {"f16", 106},   {"f17", 64},   {"f18", 79},
        {"f19", 80},      {"space", 49},     {"return", 36}, {"enter", 36},  {"tab", 48},   {"escape", 53},
        {"esc", 53},      {"backslash", 42}, {"slash", 44},  {"period", 47}, {"comma", 43}, {"grave", 50},
        {"backtick", 50},
    };
    return names;
}

const QSet<uint32_t> &HotKeyChord::functionKeyCodes()
{
    static const QSet<uint32_t> codes = [] {
        QSet<uint32_t> result;
        // value() yields 0 for a missing name, which is also the code of "a", so each name from f1
        // to f19 must be in keyNames or a bare "a" would pass parse.
        for (int n = 1; n <= 19; ++n)
            result.insert(keyNames().value(QStringLiteral("f%1").arg(n)));
        return result;
    }();
    return codes;
}

const QHash<uint32_t, QString> &HotKeyChord::canonicalNames()
{
    static const QHash<uint32_t, QString> names = [] {
        // The hash has no fixed iteration order, so a second name for the same code has to be
        // listed here; otherwise either name could win.
        const QSet<QString> aliases{"enter", "esc", "backtick"};
        QHash<uint32_t, QString> result;
        for (auto it = keyNames().cbegin(); it != keyNames().cend(); ++it) {
            if (!aliases.contains(it.key()))
                result.insert(it.value(), it.key());
        }
        return result;
    }();
    return names;
}

std::optional<HotKeyChord> HotKeyChord::parse(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[+\\- ]"));
    const QStringList tokens = text.toLower().split(separators, Qt::SkipEmptyParts);

    uint32_t modifiers = 0;
    std::optional<uint32_t> key;
    for (const QString &token : tokens) {
        if (const auto mask = modifierNames().constFind(token); mask != modifierNames().cend()) {
            // Repeated or synonymous modifiers merge into the same bit, so "ctrl+control+e" equals
            // "ctrl+e".
            modifiers |= *mask;
            continue;
        }
        const auto code = keyNames().constFind(token);
        // A second key fails even when it repeats the first.
        if (key || code == keyNames().cend())
            return std::nullopt;
        key = *code;
    }
    if (!key)
        return std::nullopt;
    if ((modifiers & nonShiftMask) == 0 && !functionKeyCodes().contains(*key))
        return std::nullopt;
    // For "ctrl+opt+e" the mask is 0x1000 | 0x800 = 0x1800 and the key code is 14.
    return HotKeyChord{*key, modifiers};
}

std::optional<QString> HotKeyChord::string(int keyCode, bool control, bool option, bool shift, bool command)
{
    // Checked before the cast, which would turn a negative code into a large unsigned one.
    if (keyCode < 0)
        return std::nullopt;
    const auto name = canonicalNames().constFind(uint32_t(keyCode));
    if (name == canonicalNames().cend())
        return std::nullopt;
    QStringList parts;
    if (control)
        parts << QStringLiteral("ctrl");
    if (option)
        parts << QStringLiteral("opt");
    if (shift)
        parts << QStringLiteral("shift");
    if (command)
        parts << QStringLiteral("cmd");
    parts << *name;
    QString text = parts.join(u'+');
    if (!parse(text))
        return std::nullopt;
    return text;
}

QString HotKeyChord::keyLabel() const
{
    const QString name = canonicalNames().value(keyCode, QStringLiteral("?"));
    // Covers single characters, the "?" for a code without a name, and f1 to f19; a new longer
    // name starting with f would be shown entirely in capitals.
    if (name.size() < 2 || name.startsWith(u'f'))
        return name.toUpper();
    return name.left(1).toUpper() + name.mid(1);
}

// Symbols follow the order of shownModifiers with no separator, and bits outside those four masks
// leave no trace in the text.
QString HotKeyChord::display(PlatformText::Flavor flavor) const
{
    QString text;
    for (const ModifierText &modifier : shownModifiers) {
        if (modifiers & modifier.mask)
            text += PlatformText::text(modifier.symbolKey, flavor);
    }
    return text + keyLabel();
}

QString HotKeyChord::spelled(PlatformText::Flavor flavor) const
{
    QStringList parts;
    for (const ModifierText &modifier : shownModifiers) {
        if (modifiers & modifier.mask)
            parts << PlatformText::text(modifier.wordKey, flavor);
    }
    parts << keyLabel();
    return parts.join(QStringLiteral(" + "));
}

} // namespace varnel
