#pragma once

#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace varnel {

struct Settings;

// One setting as the whole program knows it: its key in config.json, its default, how
// it is read, brought into range and written, how the state report shows it and what
// the Settings window needs to show a control for it. SettingsTable holds one for each
// field of Settings; the rules of a kind live here once.
struct SettingDescriptor {
    enum class Kind {
        // true or false.
        toggle,
        // Any finite number, clamped to [minimum, maximum]; a NaN takes the default.
        number,
        // A whole number, clamped to [minimum, maximum].
        wholeNumber,
        // Any string; one that `accepts` turns down takes the default.
        text,
        // One of `choices`; any other string takes the default.
        choice,
        // A folder's path, or nothing; written only when set.
        folder,
    };

    // How the Settings window's slider for a number moves; its range may be narrower
    // than the values config.json accepts.
    struct Slider {
        double minimum = 0;
        double maximum = 0;
        int stepsPerUnit = 1;
        QString unit;
        // Shown as a percentage of 1.
        bool percent = false;
    };

    QLatin1String key;
    Kind kind = Kind::text;
    // In the form value() hands out: bool, double, int or QString; an invalid QVariant
    // is an unset folder.
    QVariant defaultValue;
    double minimum = 0;
    double maximum = 0;
    // A number kept whole by rounding (after clamping).
    bool rounded = false;
    QStringList choices;
    std::function<bool(const QString &)> accepts;

    // The field's value, and setting it from that form; a value that does not fit the
    // field (an unknown edge, say) leaves it alone.
    std::function<QVariant(const Settings &)> value;
    std::function<void(Settings &, const QVariant &)> assign;

    // In the state report, and then with this printf format for a number (C's rounding:
    // a half goes to even).
    bool reported = false;
    const char *reportFormat = "%g";

    // The Settings window's label for the row, and its slider for a number.
    QString label;
    std::optional<Slider> slider;

    bool isNumber() const { return kind == Kind::number || kind == Kind::wholeNumber; }

    // Takes the value from config.json when it has the kind's JSON type (and, for a whole
    // number, no fraction); anything else (missing, null, another type) leaves the field.
    void read(const QJsonValue &json, Settings &settings) const;
    // Brings the field into range.
    void validate(Settings &settings) const;
    // The field as config.json holds it: nothing for an unset folder.
    std::optional<QJsonValue> written(const Settings &settings) const;
    // False for a number JSON cannot spell (NaN, infinity).
    bool isWritable(const Settings &settings) const;
    // The state report's text for the field.
    QString reportText(const Settings &settings) const;
};

} // namespace varnel
