/*
 * Checks how a date is sorted into today, this week or earlier, and how its age is written as a
 * short label. Both are table tests: a row names a zone and the expected answer, and one
 * parameterised body runs each row. The current time, the zone and, for labels, the locale are
 * passed in, so the results do not hang on the machine's own clock or settings.
 */
#include "model/AgeBucket.h"

#include <gtest/gtest.h>

using varnel::AgeBucket;

namespace {

struct BucketCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char *name;
    QByteArray zone;
    QDateTime now; // wall clock in the zone
    // May be given in another zone than the row's; the bucket must follow the row's zone.
    QDateTime date;
    AgeBucket::Value expected;
};

// Reads the fields as wall clock time in the zone, so the same fields mean another instant
// elsewhere: 09:00 in Tokyo is 00:00 UTC.
QDateTime at(const QByteArray &zone, int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone(zone));
}

class BucketCases : public testing::TestWithParam<BucketCase> {};

TEST_P(BucketCases, ChoosesTheBucket)
{
    const BucketCase &c = GetParam();
    EXPECT_EQ(AgeBucket::bucket(c.date, c.now, QTimeZone(c.zone)), c.expected);
}

const QByteArray utc = "UTC";
const QByteArray tokyo = "Asia/Tokyo";
const QByteArray newYork = "America/New_York"; // clocks went forward on 9 March 2025

// The week is bounded by calendar days, not by hours. With now on 14 March, 8 March 00:00 is still
// in it and one second earlier is not; a later day also counts as this week. Around the New York
// clock change, 144 hours before midnight of the 14th (04:00 UTC) is 04:00 UTC on the 8th, an hour
// before that day begins, so plain hour arithmetic would fail the 04:59:59 row.
INSTANTIATE_TEST_SUITE_P(
    AgeBucket, BucketCases,
    testing::Values(BucketCase{"MidnightToday", utc, at(utc, 2025, 3, 14, 0, 30), at(utc, 2025, 3, 14, 0, 0),
                               AgeBucket::today},
                    BucketCase{"LastMinuteOfYesterday", utc, at(utc, 2025, 3, 14, 0, 30),
                               at(utc, 2025, 3, 13, 23, 59), AgeBucket::thisWeek},
                    BucketCase{"StartOfSixDaysBack", utc, at(utc, 2025, 3, 14, 12, 0),
                               at(utc, 2025, 3, 8, 0, 0), AgeBucket::thisWeek},
                    BucketCase{"SecondBeforeSixDaysBack", utc, at(utc, 2025, 3, 14, 12, 0),
                               at(utc, 2025, 3, 7, 23, 59, 59), AgeBucket::earlier},
                    BucketCase{"LaterThanToday", utc, at(utc, 2025, 3, 14, 12, 0), at(utc, 2025, 3, 20, 0, 0),
                               AgeBucket::thisWeek},
                    // 23:30 UTC on the 13th is already the 14th in Tokyo.
                    BucketCase{"DayOfTheZoneNotOfUtc", tokyo, at(tokyo, 2025, 3, 14, 9, 0),
                               at(utc, 2025, 3, 13, 23, 30), AgeBucket::today},
                    BucketCase{"ZoneMidnight", tokyo, at(tokyo, 2025, 3, 14, 0, 0),
                               at(tokyo, 2025, 3, 13, 23, 59, 59), AgeBucket::thisWeek},
                    BucketCase{"SixDaysBackInZone", tokyo, at(tokyo, 2025, 3, 14, 0, 0),
                               at(tokyo, 2025, 3, 8, 0, 0), AgeBucket::thisWeek},
                    BucketCase{"BeforeSixDaysBackInZone", tokyo, at(tokyo, 2025, 3, 14, 0, 0),
                               at(tokyo, 2025, 3, 7, 23, 59, 59), AgeBucket::earlier},
                    // Six days back crosses the change to summer time: that day began at 05:00 UTC.
                    BucketCase{"SixDaysBackAcrossDst", newYork, at(newYork, 2025, 3, 14, 12, 0),
                               at(utc, 2025, 3, 8, 5, 0), AgeBucket::thisWeek},
                    BucketCase{"BeforeSixDaysBackAcrossDst", newYork, at(newYork, 2025, 3, 14, 12, 0),
                               at(utc, 2025, 3, 8, 4, 59, 59), AgeBucket::earlier}),
    [](const testing::TestParamInfo<BucketCase> &info) { return std::string(info.param.name); });

struct LabelCase {
    const char *name;
    QByteArray zone;
    const char *locale;
    // Negative for a date in the future.
    qint64 secondsAgo;
    QString expected;
};

class LabelCases : public testing::TestWithParam<LabelCase> {};

// Noon on Friday 14 March 2025 in the case's zone.
TEST_P(LabelCases, LabelsTheAge)
{
    const LabelCase &c = GetParam();
    const QDateTime now = at(c.zone, 2025, 3, 14, 12, 0);
    EXPECT_EQ(AgeBucket::label(now.addSecs(-c.secondsAgo), now, QTimeZone(c.zone), QLocale(c.locale)),
              c.expected);
}

// Steps of 24 hours match calendar days here because the rows using them are in UTC, which has no
// clock changes: 10 * day before noon on the 14th is noon on the 4th.
constexpr qint64 day = 24 * 3600;

// Units are rounded down: 3599 seconds are 59 whole minutes. Anything under a minute, the future
// included, reads "now". Hours serve only within the same day, so 12 hours back is midnight and
// "12h", while 13 hours back is a weekday. The last row returns to English after German, which
// would expose a remembered locale when the rows share a process.
INSTANTIATE_TEST_SUITE_P(
    AgeBucket, LabelCases,
    testing::Values(LabelCase{"AFewSecondsAgo", utc, "en_US", 59, "now"},
                    LabelCase{"InTheFuture", utc, "en_US", -30, "now"},
                    LabelCase{"OneMinute", utc, "en_US", 60, "1m"},
                    LabelCase{"AlmostAnHour", utc, "en_US", 3599, "59m"},
                    LabelCase{"OneHour", utc, "en_US", 3600, "1h"},
                    LabelCase{"SinceMidnight", utc, "en_US", 12 * 3600, "12h"},
                    LabelCase{"Yesterday", utc, "en_US", day, "Thu"},
                    LabelCase{"SixDaysAgo", utc, "en_US", 6 * day, "Sat"},
                    LabelCase{"TenDaysAgo", utc, "en_US", 10 * day, "4 Mar"},
                    LabelCase{"YesterdayInGerman", utc, "de_DE", day, "Do."},
                    LabelCase{"TenDaysAgoInGerman", utc, "de_DE", 10 * day, "4 M\u00e4rz"},
                    // Noon in Tokyo is 03:00 UTC: thirteen hours back is 23:00 of the 13th there.
                    LabelCase{"WeekdayOfTheZone", tokyo, "en_US", 13 * 3600, "Thu"},
                    LabelCase{"BackToEnglish", utc, "en_US", 10 * day, "4 Mar"}),
    [](const testing::TestParamInfo<LabelCase> &info) { return std::string(info.param.name); });

} // namespace
