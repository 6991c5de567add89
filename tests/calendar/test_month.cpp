// The month model: weekday arithmetic, navigation, the year limits and today.
// Weekdays and month lengths are checked against the C++ standard library's civil
// calendar (std::chrono), which is proleptic Gregorian like the program.
#include "tests/calendar/calendar_testing.h"
#include "tests/support/testenv.h"

#include "platform/core/datefmt.h"

#include <chrono>
#include <string>

namespace {

using namespace std::chrono;

// Drives CCalendarMonth step by step and compares its computed fields with independent answers
// after each step. Most tests get a model from MonthShowing, call one navigation or setter method,
// then read GetShown() and the public fields; the ones about today set the test clock first and
// call Initialize themselves. ExpectMatchesCivilCalendar is the common check: it derives every
// expected value from the year and month the model says it shows, so it proves the fields agree
// with each other but not that the right month is shown. Tests therefore check wYear and wMonth
// separately.
class MonthModelTest : public TableRulesTest {};

// Weekdays count from 0 for Sunday to 6 for Saturday, which is what c_encoding() gives. An ASSERT
// here leaves only this helper, so the calling test goes on with its next step after a failure.
void ExpectMatchesCivilCalendar(const CCalendarMonth& m)
{
    const int y = m.GetShown().wYear;
    const unsigned mo = m.GetShown().wMonth;
    const year_month_day first{year(y), month(mo), day(1)};
    const year_month_day_last last{year(y), month_day_last(month(mo))};
    SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(mo));
    ASSERT_EQ(m.m_nFirstWeekday, weekday(sys_days(first)).c_encoding());
    ASSERT_EQ(m.m_nDaysInMonth, static_cast<unsigned>(last.day()));
    ASSERT_EQ(m.m_bLeapYear, year(y).is_leap() ? 1 : 0);
    ASSERT_EQ(m.m_nJan1Weekday, weekday(sys_days(year(y) / January / 1)).c_encoding());
    // The shown date stands for a whole month, so its day stays 1 whatever today is.
    ASSERT_EQ(m.GetShown().wDay, 1);
}

TEST_F(MonthModelTest, EveryMonthOfTheRangeMatchesTheCivilCalendarForwardAndBack)
{
    CCalendarMonth m = MonthShowing(MIN_YEAR, 1);
    ExpectMatchesCivilCalendar(m);
    // January 1851 is already checked, so counting starts at 1. The 300 years from 1851 to 2150
    // make 300 * 12 = 3600 months.
    int months = 1;
    while (!(m.GetShown().wYear == MAX_YEAR && m.GetShown().wMonth == 12)) {
        m.NextMonth();
        ExpectMatchesCivilCalendar(m);
        ++months;
        // Ends the walk if NextMonth stops advancing before December of the last year; the loop
        // condition alone would then not end it.
        ASSERT_LE(months, 3600);
    }
    EXPECT_EQ(months, 3600);
    // Walking back reaches each month from its successor, so a year's data must also be recomputed
    // when January steps to the December before it.
    while (!(m.GetShown().wYear == MIN_YEAR && m.GetShown().wMonth == 1)) {
        m.PrevMonth();
        ExpectMatchesCivilCalendar(m);
    }
}

TEST_F(MonthModelTest, KnownDates)
{
    struct Case {
        int year, month;
        int firstWeekday, daysInMonth, jan1Weekday;
    };
    // Fixed numbers that do not depend on the helper. They cover century years without a leap day
    // (1900, 2100), one with it (2000) and both ends of the range. For 1900: 1 January is 1,
    // February starts 31 days later at (1 + 31) % 7 = 4, and March 28 days after that, again at 4.
    const Case cases[] = {
        {1900, 3, 4, 31, 1},  // 1 March 1900 is a Thursday; 1900 is no leap year
        {2100, 3, 1, 31, 5},  // 1 March 2100 is a Monday
        {1984, 1, 0, 31, 0},  // the base year starts on a Sunday
        {1984, 3, 4, 31, 0},
        {2000, 2, 2, 29, 6},
        {1900, 2, 4, 28, 1},
        {2100, 2, 1, 28, 5},
        {1851, 1, 3, 31, 3},
        {1996, 1, 1, 31, 1},
        {2150, 12, 2, 31, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        const CCalendarMonth m = MonthShowing(c.year, c.month);
        EXPECT_EQ(m.m_nFirstWeekday, c.firstWeekday);
        EXPECT_EQ(m.m_nDaysInMonth, c.daysInMonth);
        EXPECT_EQ(m.m_nJan1Weekday, c.jan1Weekday);
    }
}

TEST_F(MonthModelTest, NavigationStopsAtTheYearLimits)
{
    struct Case {
        const char* name;
        int year, month;
        // A pointer to the navigation method, so one loop can run all four against their limits.
        void (CCalendarMonth::*step)();
    };
    const Case cases[] = {
        {"NextYear in 2150", 2150, 6, &CCalendarMonth::NextYear},
        {"PrevYear in 1851", 1851, 6, &CCalendarMonth::PrevYear},
        {"NextMonth in December 2150", 2150, 12, &CCalendarMonth::NextMonth},
        {"PrevMonth in January 1851", 1851, 1, &CCalendarMonth::PrevMonth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCalendarMonth m = MonthShowing(c.year, c.month);
        // Kept to show that a refused step leaves the derived fields alone too, not just the year
        // and month.
        const WORD firstWeekday = m.m_nFirstWeekday;
        (m.*c.step)();
        EXPECT_EQ(m.GetShown().wYear, c.year);
        // A step from December 2150 must not wrap the month to 1 while the year stays, nor one
        // from January 1851 wrap it to 12.
        EXPECT_EQ(m.GetShown().wMonth, c.month);
        EXPECT_EQ(m.m_nFirstWeekday, firstWeekday);
    }
}

// In the holiday masks the index is the month less one and the bit is the day less one, so [8]
// with bit 22 is 23 September.
TEST_F(MonthModelTest, YearStepsKeepTheMonthAndRecomputeTheYear)
{
    CCalendarMonth m = MonthShowing(1999, 12);
    m.NextMonth();
    EXPECT_EQ(m.GetShown().wYear, 2000);
    EXPECT_EQ(m.GetShown().wMonth, 1);
    EXPECT_EQ(m.m_bLeapYear, 1);
    EXPECT_EQ(m.m_nJan1Weekday, 6);
    EXPECT_EQ(m.m_nFirstWeekday, 6);
    // 2000's own equinox: its September mask carries the 23rd.
    EXPECT_TRUE(m.m_dwNationalHolidays[8] & (DWORD(1) << 22));

    m.NextYear();
    EXPECT_EQ(m.GetShown().wYear, 2001);
    EXPECT_EQ(m.GetShown().wMonth, 1);
    // 2000 has 366 days, two more than 52 weeks, so 1 January moves from 6 to (6 + 2) % 7 = 1.
    EXPECT_EQ(m.m_nFirstWeekday, 1);
    // Two steps back pass through leap year 2000 again and end in 1999, whose 1 January is a
    // Friday, 5.
    m.PrevYear();
    m.PrevYear();
    EXPECT_EQ(m.GetShown().wYear, 1999);
    EXPECT_EQ(m.m_nFirstWeekday, 5);
}

TEST_F(MonthModelTest, SetYearAcceptsOnlyTheShownRange)
{
    struct Case {
        int year;
        BOOL accepted;
    };
    // The values just outside each limit, both ends of WORD, then the limits themselves and a leap
    // year.
    const Case cases[] = {{1850, 0}, {2151, 0}, {0, 0}, {65535, 0}, {1851, 1}, {2150, 1}, {1996, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        CCalendarMonth m = MonthShowing(2001, 2);
        EXPECT_EQ(m.SetYear(static_cast<WORD>(c.year)), c.accepted);
        EXPECT_EQ(m.GetShown().wYear, c.accepted ? c.year : 2001);
        EXPECT_EQ(m.GetShown().wMonth, 2);
        // Starting from February makes the leap year matter: 1996 must give 29 days, while a
        // refused year must leave the 28 of 2001.
        ExpectMatchesCivilCalendar(m);
    }
}

TEST_F(MonthModelTest, ShowMonthAcceptsOnlyTheShownRangeAndComputesTheMonthInFull)
{
    struct Case {
        const char* name;
        int year, month;
        BOOL accepted;
    };
    // Year and month are each tried out of range while the other is valid, so a refusal for one
    // must not let the other through.
    const Case cases[] = {
        {"another month of the year", 2001, 9, 1},     {"another year", 1996, 2, 1},
        {"the first month shown", MIN_YEAR, 1, 1},     {"the last month shown", MAX_YEAR, 12, 1},
        {"before the range", 1850, 12, 0},             {"after the range", 2151, 1, 0},
        {"month 0", 2001, 0, 0},                       {"month 13", 2001, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCalendarMonth m = MonthShowing(2001, 2);
        EXPECT_EQ(m.ShowMonth(static_cast<WORD>(c.year), static_cast<WORD>(c.month)), c.accepted);
        EXPECT_EQ(m.GetShown().wYear, c.accepted ? c.year : 2001);
        EXPECT_EQ(m.GetShown().wMonth, c.accepted ? c.month : 2);
        ExpectMatchesCivilCalendar(m);
    }
}

TEST_F(MonthModelTest, ShowMonthRightAfterInitializeComputesTodaysYearToo)
{
    // The clock's own year asked for first: nothing was computed for it yet.
    SetClock(1996, 7, 4);
    // Initialize is the only call before ShowMonth, with no Refresh between. A model that skips
    // the yearly work because the year equals today's would have no holidays for September.
    CCalendarMonth m(TestSettings());
    m.Initialize();
    ASSERT_EQ(m.ShowMonth(1996, 9), 1);
    ExpectMatchesCivilCalendar(m);
    EXPECT_TRUE(m.m_dwNationalHolidays[8] & (DWORD(1) << 14));  // 敬老の日, 15 September
    EXPECT_EQ(m.IsHoliday(15), 1);
}

TEST_F(MonthModelTest, ShowTodayReadsTheClockAndShowsTodaysMonth)
{
    SetClock(2026, 3, 5);
    CCalendarMonth m = MonthShowing(1999, 12);
    // The clock moves after the model is made, so ShowToday passes only if it reads the clock
    // again instead of using the date it had.
    SetClock(2027, 2, 11);
    m.ShowToday();
    EXPECT_EQ(m.m_stToday.wYear, 2027);
    EXPECT_EQ(m.m_stToday.wDay, 11);
    EXPECT_EQ(m.GetShown().wYear, 2027);
    EXPECT_EQ(m.GetShown().wMonth, 2);
    ExpectMatchesCivilCalendar(m);
    EXPECT_EQ(m.IsToday(11), 1);
    EXPECT_EQ(m.IsHoliday(11), 1);  // 建国記念の日
}

TEST_F(MonthModelTest, InitializeShowsTodaysMonthAndIsTodayMatchesOnlyToday)
{
    SetClock(2026, 12, 20);
    CCalendarMonth m(TestSettings());
    m.Initialize();
    EXPECT_EQ(m.GetShown().wYear, 2026);
    EXPECT_EQ(m.GetShown().wMonth, 12);
    EXPECT_EQ(m.GetShown().wDay, 1);
    EXPECT_EQ(m.m_stToday.wDay, 20);
    m.Refresh();
    for (WORD d = 1; d <= 31; ++d)
        EXPECT_EQ(m.IsToday(d), d == 20 ? 1 : 0) << d;

    // January 2027 has a 20th as well, so comparing the day alone would mark it.
    m.NextMonth();
    for (WORD d = 1; d <= 31; ++d)
        EXPECT_EQ(m.IsToday(d), 0) << d;
    m.PrevMonth();
    m.PrevYear();  // December 2025: same month and day, another year
    EXPECT_EQ(m.IsToday(20), 0);
}

// CheckToday returns 1 when the clock's date differs from m_stToday and stores the new date,
// otherwise 0.
TEST_F(MonthModelTest, CheckTodayNoticesEveryChangeOfDate)
{
    SetClock(2026, 3, 5);
    CCalendarMonth m(TestSettings());
    m.Initialize();
    m.Refresh();

    EXPECT_EQ(m.CheckToday(), 0);
    // A clock set by hand to the same day of another month, or of another year.
    SetClock(2026, 4, 5);
    EXPECT_EQ(m.CheckToday(), 1);
    EXPECT_EQ(m.m_stToday.wMonth, 4);
    SetClock(2027, 4, 5);
    EXPECT_EQ(m.CheckToday(), 1);
    EXPECT_EQ(m.m_stToday.wYear, 2027);

    // The date goes back here, from 5 April 2027 to 6 April 2026; a change in either direction
    // counts.
    SetClock(2026, 4, 6);
    EXPECT_EQ(m.CheckToday(), 1);
    EXPECT_EQ(m.m_stToday.wMonth, 4);
    EXPECT_EQ(m.m_stToday.wDay, 6);
    EXPECT_EQ(m.GetShown().wMonth, 3);  // the shown month does not follow today
    // The call before stored the new date, so asking again without moving the clock reports
    // nothing.
    EXPECT_EQ(m.CheckToday(), 0);
}

TEST_F(MonthModelTest, FormatDateFormatsTodayOrTheShownMonth)
{
    SetClock(1996, 5, 3);
    CCalendarMonth m(TestSettings());
    m.Initialize();
    m.Refresh();

    struct Case {
        LCID locale;
        const char* picture;
        // 0 formats the first day of the shown month, 1 formats today: with the clock at 3 May,
        // "d" gives 1 or 3.
        int which;
        const char* expected;
    };
    const Case cases[] = {
        {LOCALE_SYSTEM_DEFAULT, "yyyy'年' MMMM", 0, "1996年 5月"},
        {0x409, "MMM'.' yyyy", 0, "May. 1996"},
        {LOCALE_SYSTEM_DEFAULT, "yy'年' MMMM d'日' '('ddd')'", 1, "96年 5月 3日 (金)"},
        {0x409, "ddd',' MMM dd yy", 1, "Fri, May 03 96"},
        {0x409, "dddd d MMMM yyyy", 0, "Wednesday 1 May 1996"},
        {0x409, "M/MM/y 'it''s'", 1, "5/05/96 it's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // A null buffer of size 0 asks for the size needed, terminator included: "May. 1996" has 9
        // characters and needs 10. The count is in bytes, so a Japanese character counts more than
        // once.
        const int needed = m.FormatDate(c.locale, 0, c.picture, nullptr, 0, c.which);
        EXPECT_EQ(needed, static_cast<int>(std::string(c.expected).size()) + 1);
        // The filler makes a missing terminator show: the string would then end in a '?' that the
        // comparison rejects.
        std::string buffer(static_cast<size_t>(needed), '?');
        EXPECT_EQ(m.FormatDate(c.locale, 0, c.picture, buffer.data(), needed, c.which), needed);
        EXPECT_STREQ(buffer.c_str(), c.expected);
        // One byte short: nothing fits, the call fails.
        EXPECT_EQ(m.FormatDate(c.locale, 0, c.picture, buffer.data(), needed - 1, c.which), 0);
    }
    // "yyyy" needs 5 bytes and 32 are given, so the 0 comes from the locale and not from the size.
    char buffer[32];
    EXPECT_EQ(m.FormatDate(0x407, 0, "yyyy", buffer, sizeof(buffer), 0), 0);  // a locale this system lacks
}

}  // namespace
