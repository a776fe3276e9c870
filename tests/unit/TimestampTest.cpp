/*
 * Formats one fixed instant with different patterns, locales and time zones and compares the exact
 * text. Passing all of these in keeps the results independent of the machine's own locale and zone
 * settings.
 */
#include "model/Timestamp.h"

#include <gtest/gtest.h>

using varnel::formatTimestamp;

namespace {

struct TimestampCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char *name;
    QString format;
    const char *locale;
    QByteArray zone;
    QString expected;
};

// 09:05:07 UTC on Friday 14 March 2025.
const QDateTime instant(QDate(2025, 3, 14), QTime(9, 5, 7), QTimeZone::utc());

class TimestampCases : public testing::TestWithParam<TimestampCase> {};

TEST_P(TimestampCases, FormatsInTheLocaleAndZone)
{
    const TimestampCase &c = GetParam();
    EXPECT_EQ(formatTimestamp(instant, c.format, QLocale(c.locale), QTimeZone(c.zone)), c.expected);
}

// Patterns use Unicode letters, such as EEEE for the weekday where Qt's own formatter has dddd.
// Kolkata is 5:30 ahead of UTC, so 09:05 becomes 14:35; an empty pattern uses the default one,
// still in the given zone.
INSTANTIATE_TEST_SUITE_P(
    Timestamp, TimestampCases,
    testing::Values(
        TimestampCase{"Default", "yyyy-MM-dd HH:mm", "en_US", "UTC", "2025-03-14 09:05"},
        TimestampCase{"OtherZone", "yyyy-MM-dd HH:mm", "en_US", "Asia/Kolkata", "2025-03-14 14:35"},
        TimestampCase{"ZoneCrossesMidnight", "yyyy-MM-dd HH:mm:ss", "en_US", "Pacific/Kiritimati",
                      "2025-03-14 23:05:07"},
        TimestampCase{"NamesInLocale", "EEEE d MMMM", "en_US", "UTC", "Friday 14 March"},
        TimestampCase{"NamesInOtherLocale", "EEEE d MMMM", "de_DE", "UTC", "Freitag 14 M\u00e4rz"},
        TimestampCase{"TwelveHourClock", "h:mm a", "en_US", "UTC", "9:05 AM"},
        TimestampCase{"QuotedText", "'at' HH:mm", "en_US", "UTC", "at 09:05"},
        TimestampCase{"EmptyPatternFallsBack", "", "en_US", "UTC", "2025-03-14 09:05"},
        TimestampCase{"FallbackUsesZone", "", "en_US", "Asia/Kolkata", "2025-03-14 14:35"}),
    [](const testing::TestParamInfo<TimestampCase> &info) { return std::string(info.param.name); });

TEST(Timestamp, FixedOffsetZoneWithoutAName)
{
    // The zone is built from seconds east of UTC, here three hours.
    EXPECT_EQ(formatTimestamp(instant, "HH:mm", QLocale("en_US"), QTimeZone(3 * 3600)), "12:05");
}

} // namespace
