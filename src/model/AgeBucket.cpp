/*
 * Sorts a date by calendar day relative to now, then words the label to suit. Both steps use the
 * same time zone, so the label changes form at that zone's midnight and not after 24 hours.
 */
#include "model/AgeBucket.h"

#include "model/DateFormatter.h"

namespace varnel {

namespace {

// Labels are made for every card each time the panel opens; one formatter, adjusted
// only when its settings change, saves rebuilding ICU's formatter for each.
DateFormatter &labelFormatter()
{
    static DateFormatter formatter(QString(), QLocale(), QTimeZone::systemTimeZone());
    return formatter;
}

} // namespace

AgeBucket::Value AgeBucket::bucket(const QDateTime &date, const QDateTime &now, const QTimeZone &timeZone)
{
    const QDate today = now.toTimeZone(timeZone).date();
    if (date.toTimeZone(timeZone).date() == today)
        return AgeBucket::today;
    // On the 14th the week starts with the 8th. startOfDay gives the first moment that exists,
    // since a clock change can skip midnight.
    const QDateTime weekStart = today.addDays(-6).startOfDay(timeZone);
    if (!weekStart.isValid())
        return earlier;
    return date >= weekStart ? thisWeek : earlier;
}

QString AgeBucket::label(const QDateTime &date, const QDateTime &now, const QTimeZone &timeZone,
                         const QLocale &locale)
{
    const Value value = bucket(date, now, timeZone);
    if (value == today) {
        // A time later today gives a negative age and so reads "now". Fractions are cut off: 3599
        // seconds are "59m", 3600 are "1h".
        const double age = double(now.toMSecsSinceEpoch() - date.toMSecsSinceEpoch()) / 1000.0;
        if (age < 60)
            return QStringLiteral("now");
        if (age < 3600)
            return QString::number(qint64(age / 60)) + u'm';
        return QString::number(qint64(age / 3600)) + u'h';
    }
    // The formatter still holds the last call's settings, so all three are set before it is used.
    DateFormatter &formatter = labelFormatter();
    formatter.setLocale(locale);
    formatter.setTimeZone(timeZone);
    formatter.setPattern(value == thisWeek ? QStringLiteral("EEE") : QStringLiteral("d MMM"));
    return formatter.format(date);
}

} // namespace varnel
