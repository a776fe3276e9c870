/*
 * Formats a date with the given pattern and, when the result is empty, reuses the same formatter,
 * with its locale and time zone, for a fixed pattern.
 */
#include "model/Timestamp.h"

#include "model/DateFormatter.h"

namespace varnel {

QString formatTimestamp(const QDateTime &date, const QString &format, const QLocale &locale,
                        const QTimeZone &timeZone)
{
    DateFormatter formatter(format, locale, timeZone);
    const QString text = formatter.format(date);
    if (!text.isEmpty())
        return text;
    formatter.setPattern(QStringLiteral("yyyy-MM-dd HH:mm"));
    return formatter.format(date);
}

} // namespace varnel
