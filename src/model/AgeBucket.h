#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace varnel {

// How old a note's date is, which chooses the form of the short age label on its
// card. Days are the days of the Gregorian calendar in `timeZone`.
class AgeBucket {
public:
    enum Value { today, thisWeek, earlier };

    // `thisWeek` covers the six days before today, and any date later than today.
    static Value bucket(const QDateTime &date, const QDateTime &now,
                        const QTimeZone &timeZone = QTimeZone::systemTimeZone());

    // "now", minutes ("5m") or hours ("3h") today; the abbreviated weekday this week;
    // the day and abbreviated month before that. Main thread only: the names come from
    // one shared formatter.
    static QString label(const QDateTime &date, const QDateTime &now,
                         const QTimeZone &timeZone = QTimeZone::systemTimeZone(),
                         const QLocale &locale = QLocale());
};

} // namespace varnel
