#include "model/SettingsTable.h"

#include "model/Edge.h"
#include "model/HotKeyChord.h"
#include "model/ListStyle.h"
#include "model/Settings.h"

#include <algorithm>

namespace varnel {

namespace {

using Kind = SettingDescriptor::Kind;
using Slider = SettingDescriptor::Slider;

// A row for a field whose type QVariant carries as it is.
template <typename T>
SettingDescriptor field(const char *key, Kind kind, T Settings::*member, const T &fallback)
{
    SettingDescriptor setting;
    setting.key = QLatin1String(key);
    setting.kind = kind;
    setting.defaultValue = QVariant::fromValue(fallback);
    setting.value = [member](const Settings &s) { return QVariant::fromValue(s.*member); };
    setting.assign = [member](Settings &s, const QVariant &v) { s.*member = v.value<T>(); };
    return setting;
}

SettingDescriptor toggle(const char *key, bool Settings::*member, bool fallback)
{
    return field(key, Kind::toggle, member, fallback);
}

SettingDescriptor number(const char *key, double Settings::*member, double fallback)
{
    return field(key, Kind::number, member, fallback);
}

SettingDescriptor text(const char *key, QString Settings::*member, const QString &fallback,
                       std::function<bool(const QString &)> accepts = {})
{
    SettingDescriptor setting = field(key, Kind::text, member, fallback);
    setting.accepts = std::move(accepts);
    return setting;
}

SettingDescriptor choice(const char *key, QString Settings::*member, const QString &fallback,
                         const QStringList &choices)
{
    SettingDescriptor setting = field(key, Kind::choice, member, fallback);
    setting.choices = choices;
    return setting;
}

// The panel's edge is an enum in the record and its raw value everywhere else.
SettingDescriptor edge()
{
    SettingDescriptor setting;
    setting.key = QLatin1String("edge");
    setting.kind = Kind::choice;
    setting.defaultValue = rawValue(Edge::right);
    for (const Edge edge : allEdges)
        setting.choices << rawValue(edge);
    setting.value = [](const Settings &s) { return QVariant(rawValue(s.edge)); };
    setting.assign = [](Settings &s, const QVariant &v) {
        s.edge = edgeFromRawValue(v.toString()).value_or(s.edge);
    };
    return setting;
}

SettingDescriptor notesDirectory()
{
    SettingDescriptor setting;
    setting.key = QLatin1String("notesDirectory");
    setting.kind = Kind::folder;
    setting.value = [](const Settings &s) {
        return s.notesDirectory ? QVariant(*s.notesDirectory) : QVariant();
    };
    setting.assign = [](Settings &s, const QVariant &v) {
        s.notesDirectory = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    return setting;
}

QStringList listStyles()
{
    QStringList values;
    for (const ListStyle style : allListStyles)
        values << rawValue(style);
    return values;
}

// One row of the table, built by naming what sets the setting apart from others of its
// kind.
class Row {
public:
    Row(SettingDescriptor setting) : m_setting(std::move(setting)) {}

    Row &&range(double minimum, double maximum) &&
    {
        m_setting.minimum = minimum;
        m_setting.maximum = maximum;
        return std::move(*this);
    }
    Row &&rounded() &&
    {
        m_setting.rounded = true;
        return std::move(*this);
    }
    Row &&reported(const char *format = "%g") &&
    {
        m_setting.reported = true;
        m_setting.reportFormat = format;
        return std::move(*this);
    }
    Row &&shown(const QString &label, std::optional<Slider> slider = {}) &&
    {
        m_setting.label = label;
        m_setting.slider = std::move(slider);
        return std::move(*this);
    }

    operator SettingDescriptor() && { return std::move(m_setting); }

private:
    SettingDescriptor m_setting;
};

bool isHotKey(const QString &spec)
{
    return HotKeyChord::parse(spec).has_value();
}

const QString pt = QStringLiteral("pt");
const QString seconds = QStringLiteral("s");

std::vector<SettingDescriptor> makeTable()
{
    return {
        Row(edge()).shown(QStringLiteral("Side")).reported(),
        Row(number("panelSize", &Settings::panelSize, 400))
            .range(120, 2000)
            .rounded()
            .shown(QStringLiteral("Width"), Slider{200, 1200, 1, pt})
            .reported("%.0f"),
        Row(number("marginStart", &Settings::marginStart, 12))
            .range(0, 400)
            .shown(QStringLiteral("Margins"), Slider{0, 120, 1, pt}),
        Row(number("marginEnd", &Settings::marginEnd, 12)).range(0, 400),
        Row(toggle("hotEdgeEnabled", &Settings::hotEdgeEnabled, true))
            .shown(QStringLiteral("Hover"))
            .reported(),
        Row(number("hotEdgeThickness", &Settings::hotEdgeThickness, 2))
            .range(1, 50)
            .shown(QStringLiteral("Reach"), Slider{1, 20, 1, pt}),
        Row(number("hotEdgeDwell", &Settings::hotEdgeDwell, 0.15))
            .range(0, 5)
            .shown(QStringLiteral("Delay"), Slider{0, 2, 100, seconds}),
        Row(choice("hotEdgeSpan", &Settings::hotEdgeSpan, QStringLiteral("full"), Settings::hotEdgeSpans()))
            .shown(QStringLiteral("Zone"))
            .reported(),
        Row(number("animationDuration", &Settings::animationDuration, 0.16))
            .range(0, 2)
            .shown(QStringLiteral("Slide"), Slider{0, 1, 100, seconds}),
        Row(text("hotKey", &Settings::hotKey, QStringLiteral("ctrl+opt+e"), isHotKey))
            .shown(QStringLiteral("Hotkey"))
            .reported(),
        Row(number("fontSize", &Settings::fontSize, 13))
            .range(8, 48)
            .shown(QStringLiteral("Size"), Slider{8, 48, 1, pt})
            .reported("%.0f"),
        Row(text("fontName", &Settings::fontName, QStringLiteral("monospaced")))
            .shown(QStringLiteral("Font")),
        Row(toggle("floatAboveFullscreen", &Settings::floatAboveFullscreen, true))
            .shown(QStringLiteral("Fullscreen")),
        Row(notesDirectory()),
        Row(toggle("pinned", &Settings::pinned, false)).reported(),
        Row(toggle("hideOnPointerExit", &Settings::hideOnPointerExit, false)).shown(QStringLiteral("Close")),
        Row(field("defaultNoteRows", Kind::wholeNumber, &Settings::defaultNoteRows, 10))
            .range(3, 40)
            .shown(QStringLiteral("New note height"))
            .reported(),
        Row(choice("listStyle", &Settings::listStyle, QStringLiteral("rail"), listStyles()))
            .shown(QStringLiteral("List style")),
        Row(number("opacity", &Settings::opacity, 1.0))
            .range(0.3, 1.0)
            .shown(QStringLiteral("Opacity"), Slider{0.3, 1, 100, QStringLiteral("%"), true})
            .reported("%.2f"),
        Row(toggle("floatingNotes", &Settings::floatingNotes, true)),
        Row(text("timestampFormat", &Settings::timestampFormat, QStringLiteral("yyyy-MM-dd HH:mm"),
                 [](const QString &format) { return !Settings::isBlank(format); }))
            .shown(QStringLiteral("Timestamp")),
        Row(choice("openOnScreen", &Settings::openOnScreen, QStringLiteral("mouse"),
                   {QStringLiteral("mouse"), QStringLiteral("lastUsed"), QStringLiteral("main")}))
            .shown(QStringLiteral("Open on")),
    };
}

} // namespace

const std::vector<SettingDescriptor> &SettingsTable::all()
{
    static const std::vector<SettingDescriptor> table = makeTable();
    return table;
}

const SettingDescriptor *SettingsTable::find(QLatin1String key)
{
    const std::vector<SettingDescriptor> &table = all();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [key](const SettingDescriptor &setting) { return setting.key == key; });
    return found == table.end() ? nullptr : &*found;
}

} // namespace varnel
