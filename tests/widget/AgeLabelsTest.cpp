#include "panel/AgeLabels.h"

#include "model/AgeBucket.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// The labels of earlier days are kept for the current day only; each is the one AgeBucket
// gives, whichever day asks.
TEST(AgeLabels, EachLabelIsAgeBucketsForTheDayItIsAskedOn)
{
    const QTimeZone zone = QTimeZone::utc();
    const QDateTime monday(QDate(2024, 3, 4), QTime(9, 0), zone);
    const QDateTime dates[] = {monday.addSecs(-60), monday.addDays(-1), monday.addDays(-3),
                               monday.addDays(-40)};
    AgeLabels labels;
    for (const QDateTime &now : {monday, monday.addSecs(3600), monday.addDays(1), monday.addDays(9)}) {
        for (const QDateTime &date : dates) {
            EXPECT_EQ(labels.label(date, now, zone), AgeBucket::label(date, now, zone))
                << date.toString(Qt::ISODate).toStdString() << " at "
                << now.toString(Qt::ISODate).toStdString();
            // Asked again, from what is kept.
            EXPECT_EQ(labels.label(date, now, zone), AgeBucket::label(date, now, zone));
        }
    }
}

} // namespace
