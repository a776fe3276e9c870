#include "panel/AgeLabels.h"

#include "model/AgeBucket.h"

#include <QTimeZone>

namespace varnel {

QString AgeLabels::label(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    const AgeBucket::Value bucket = AgeBucket::bucket(date, now, zone);
    if (bucket == AgeBucket::today)
        return AgeBucket::label(date, now, zone);
    const QDate today = now.toTimeZone(zone).date();
    if (today != m_day) {
        m_labels.clear();
        m_day = today;
    }
    const std::pair<int, QDate> key(int(bucket), date.toTimeZone(zone).date());
    auto found = m_labels.find(key);
    if (found == m_labels.end())
        found = m_labels.insert(key, AgeBucket::label(date, now, zone));
    return *found;
}

} // namespace varnel
