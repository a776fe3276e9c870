#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <utility>

class QTimeZone;

namespace varnel {

// The age shown on a card ("Today, 9:41", "Yesterday", …). Labels of earlier days name only
// the day, so a thousand notes need a few labels: those are kept for the current day.
class AgeLabels {
public:
    QString label(const QDateTime &date, const QDateTime &now, const QTimeZone &zone);

private:
    // By bucket and local day.
    QHash<std::pair<int, QDate>, QString> m_labels;
    QDate m_day;
};

} // namespace varnel
