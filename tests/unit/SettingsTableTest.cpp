#include "model/SettingsTable.h"

#include "model/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

using varnel::SettingDescriptor;
using varnel::Settings;
using varnel::SettingsTable;
using Kind = SettingDescriptor::Kind;

namespace {

QJsonObject written(const Settings &settings)
{
    const std::optional<QByteArray> bytes = settings.encoded();
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}

// A value the setting accepts that is not its default.
QVariant otherValue(const SettingDescriptor &setting)
{
    switch (setting.kind) {
    case Kind::toggle:
        return !setting.defaultValue.toBool();
    case Kind::number:
        return setting.defaultValue.toDouble() == setting.maximum ? setting.minimum : setting.maximum;
    case Kind::wholeNumber:
        return int(setting.defaultValue.toInt() == setting.maximum ? setting.minimum : setting.maximum);
    case Kind::choice:
        return setting.choices.last() == setting.defaultValue.toString() ? setting.choices.first()
                                                                         : setting.choices.last();
    case Kind::text:
        for (const char *candidate : {"cmd+shift+space", "DejaVu Sans", "HH:mm 'at' d/M"}) {
            if (!setting.accepts || setting.accepts(QString::fromLatin1(candidate)))
                return QString::fromLatin1(candidate);
        }
        return {};
    case Kind::folder:
        return QStringLiteral("~/Notes/with \"quotes\"");
    }
    return {};
}

} // namespace

// Each setting, changed on its own, is written under its key alone and read back as it
// was: a row that reads, writes or validates another field than its own shows here.
TEST(SettingsTable, EverySettingRoundTripsUnderItsOwnKey)
{
    const QJsonObject defaults = written(Settings::defaults());
    QSet<QString> keys;
    for (const SettingDescriptor &setting : SettingsTable::all()) {
        const QString key = setting.key;
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(keys.contains(key)) << "a key twice";
        keys.insert(key);
        EXPECT_EQ(SettingsTable::find(setting.key), &setting);

        Settings changed;
        EXPECT_EQ(setting.value(changed), setting.defaultValue);
        const QVariant other = otherValue(setting);
        ASSERT_TRUE(other.isValid());
        setting.assign(changed, other);
        EXPECT_EQ(setting.value(changed), other);
        EXPECT_NE(changed, Settings::defaults());
        EXPECT_EQ(changed.validated(), changed);

        QJsonObject expected = defaults;
        expected.insert(key, QJsonValue::fromVariant(other));
        EXPECT_EQ(written(changed), expected);
        const auto back = Settings::decoded(*changed.encoded());
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value(), changed);
    }
    // Every key of config.json, and the folder, which is written only when set.
    const QStringList defaultKeys = defaults.keys();
    QSet<QString> fileKeys(defaultKeys.cbegin(), defaultKeys.cend());
    fileKeys.insert(QStringLiteral("notesDirectory"));
    EXPECT_EQ(keys, fileKeys);
    EXPECT_EQ(SettingsTable::find(QLatin1String("noSuchSetting")), nullptr);
}

TEST(SettingsTable, TheReportShowsItsSettingsInItsOwnWords)
{
    const auto report = [](const Settings &settings) {
        std::map<QString, QString> lines;
        for (const SettingDescriptor &setting : SettingsTable::all()) {
            if (setting.reported)
                lines[setting.key] = setting.reportText(settings);
        }
        return lines;
    };
    const std::map<QString, QString> defaults{
        {"defaultNoteRows", "10"},  {"edge", "right"},       {"fontSize", "13"},
        {"hotEdgeEnabled", "true"}, {"hotEdgeSpan", "full"}, {"hotKey", "ctrl+opt+e"},
        {"opacity", "1.00"},        {"panelSize", "400"},    {"pinned", "false"},
    };
    EXPECT_EQ(report(Settings::defaults()), defaults);

    Settings s;
    s.edge = varnel::Edge::left;
    s.fontSize = 14.5; // a half goes to even
    s.panelSize = 612.5;
    s.opacity = 0.855;
    s.pinned = true;
    s.defaultNoteRows = 17;
    const std::map<QString, QString> changed = report(s);
    EXPECT_EQ(changed.at("edge"), "left");
    EXPECT_EQ(changed.at("fontSize"), "14");
    EXPECT_EQ(changed.at("panelSize"), "612");
    EXPECT_EQ(changed.at("opacity"), "0.85");
    EXPECT_EQ(changed.at("pinned"), "true");
    EXPECT_EQ(changed.at("defaultNoteRows"), "17");
}

// What the Settings window finds in the table: a slider never offers a value that
// validation would change.
TEST(SettingsTable, SlidersStayInsideWhatValidationKeeps)
{
    for (const SettingDescriptor &setting : SettingsTable::all()) {
        SCOPED_TRACE(QString(setting.key).toStdString());
        if (!setting.slider)
            continue;
        EXPECT_EQ(setting.kind, Kind::number);
        EXPECT_FALSE(setting.label.isEmpty());
        EXPECT_GE(setting.slider->minimum, setting.minimum);
        EXPECT_LE(setting.slider->maximum, setting.maximum);
        EXPECT_LT(setting.slider->minimum, setting.slider->maximum);
        EXPECT_GT(setting.slider->stepsPerUnit, 0);
    }
}
