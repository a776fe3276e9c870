#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace varnel {

// The timestamp the user inserts into a note: `date` written with a Unicode date
// pattern (as "yyyy-MM-dd HH:mm"). A pattern that yields nothing falls back to that one.
QString formatTimestamp(const QDateTime &date, const QString &format, const QLocale &locale = QLocale(),
                        const QTimeZone &timeZone = QTimeZone::systemTimeZone());

} // namespace varnel
