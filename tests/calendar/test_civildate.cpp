// The civil calendar: leap years, month lengths and weekdays at the edges of the
// Gregorian rules, and the weekday names.
#include "calendar/civildate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the date arithmetic against tables of known answers, with no clock or hive involved. The
// rows gather around century years and the ends of February, where a wrong leap rule shows first,
// and weekdays are indexes from 0 for Sunday to 6 for Saturday.
TEST(CivilDateTest, LeapYearsFollowTheGregorianCenturyRule)
{
    struct Case {
        int year;
        bool leap;
    };
    // 1900 and 2100 divide by 100 but not by 400, so they are common years; 2000 divides by 400
    // and is leap.
    const Case cases[] = {
        {1851, false}, {1852, true}, {1900, false}, {1996, true}, {2000, true},
        {2023, false}, {2024, true}, {2100, false}, {2150, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

TEST(CivilDateTest, MonthLengths)
{
    struct Case {
        int year, month, days;
    };
    const Case cases[] = {
        {2026, 1, 31}, {2026, 2, 28}, {2024, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {2026, 4, 30},
        {2026, 6, 30}, {2026, 7, 31}, {2026, 8, 31}, {2026, 9, 30}, {2026, 11, 30}, {2026, 12, 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    // LongestMonth takes no year, so February counts 29 days.
    const int longest[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(LongestMonth(m), longest[m - 1]) << m;
}

TEST(CivilDateTest, WeekdaysOfKnownDates)
{
    struct Case {
        int year, month, day;
        const char* english;
    };
    // In 1900 Wednesday 28 February is followed by Thursday 1 March, which leaves no room for a
    // 29th.
    const Case cases[] = {
        {1851, 1, 1, "Wed"}, {1900, 2, 28, "Wed"}, {1900, 3, 1, "Thu"}, {1984, 1, 1, "Sun"},
        {2000, 2, 29, "Tue"}, {2000, 3, 1, "Wed"}, {2026, 12, 21, "Mon"}, {2150, 12, 31, "Thu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        const WORD w = WeekdayOfDate(c.year, c.month, c.day);
        // Stops before a bad index could read past the seven names.
        ASSERT_LT(w, 7);
        EXPECT_STREQ(WEEKDAY_NAMES_ENGLISH[w], c.english);
    }
    EXPECT_STREQ(WEEKDAY_NAMES_JAPANESE[0], "日");
    EXPECT_STREQ(WEEKDAY_NAMES_JAPANESE[WeekdayOfDate(2026, 12, 19)], "土");
}

}  // namespace
