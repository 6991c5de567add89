// Holiday rules: the fixed national holidays, the equinoxes, substitute holidays,
// weekly days off, stored overrides and the names of days.
#include "tests/calendar/calendar_testing.h"
#include "tests/support/testenv.h"

#include "calendar/calendarsettings.h"
#include "platform/core/registry.h"
#include "res/resource.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

// Checks the marks and names that CCalendarMonth computes for a month under the built-in table. A
// test first puts the shared settings or the hive in the state it needs, then builds the month
// with MonthShowing, which computes the marks from both. Marks are bit masks in which bit d-1
// stands for day d, and names come from a separate per-day lookup, so a day can have either
// without the other. The weekly days off stay on unless a test calls NoWeeklyDaysOff.
class HolidayRulesTest : public TableRulesTest {
protected:
    // Call this before building a month: a model keeps the marks it computed and does not follow a
    // later change of the settings by itself.
    void NoWeeklyDaysOff()
    {
        for (BOOL& flag : TestSettings().m_bDayOff)
            flag = 0;
        // The weekly pattern is derived from the flags, so clearing them without this rebuild
        // would leave the old days off in force.
        TestSettings().BuildRegularHoliday();
    }
};

TEST_F(HolidayRulesTest, NationalHolidaysEquinoxesAndSubstitutesWithoutWeeklyDaysOff)
{
    NoWeeklyDaysOff();
    // Weekdays checked against a printed calendar of each year.
    struct Case {
        const char* why;
        int year, month;
        std::vector<int> holidays;
    };
    // The expected days follow the table, not the law of the year: September 2012 has the 15th
    // here, where the law gives the third Monday, the 17th.
    const std::vector<Case> cases = {
        {"fixed days of January", 1996, 1, {1, 15}},
        {"11 February 1996 is a Sunday: the 12th too", 1996, 2, {11, 12}},
        {"vernal equinox 1996", 1996, 3, {20}},
        {"5 May 1996 is a Sunday: the 6th too", 1996, 5, {3, 4, 5, 6}},
        {"3 May 1998 is a Sunday: nothing beyond the three days", 1998, 5, {3, 4, 5}},
        {"15 September 1996 is a Sunday; autumnal equinox the 23rd", 1996, 9, {15, 16, 23}},
        {"2000 takes the second pair of constants: 20 March", 2000, 3, {20}},
        {"2000 takes the second pair of constants: 23 September", 2000, 9, {15, 23}},
        {"2012 autumnal equinox on the 22nd", 2012, 9, {15, 22}},
        {"2150 vernal equinox", 2150, 3, {21}},
        {"2150 autumnal equinox", 2150, 9, {15, 23}},
        {"no national holiday in June", 1996, 6, {}},
        {"25 December is named but no holiday", 1996, 12, {23}},
        {"Sundays are ordinary days without weekly days off", 1996, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CCalendarMonth m = MonthShowing(c.year, c.month);
        EXPECT_EQ(DaysOf(m.m_dwHolidays, m.m_nDaysInMonth), c.holidays);
    }
}

TEST_F(HolidayRulesTest, EquinoxesStayInTheirKnownRangeOverAllYears)
{
    NoWeeklyDaysOff();
    for (int y = MIN_YEAR; y <= MAX_YEAR; ++y) {
        // One model is enough for both equinoxes, because its names and national marks cover all
        // twelve months, not just the March it shows.
        const CCalendarMonth m = MonthShowing(y, 3);
        // The one day of the month named for its equinox, which is a holiday.
        auto named = [&m](int month, UINT nId) {
            std::vector<int> days;
            for (int d = 1; d <= 31; ++d) {
                // Searching by name id singles out the equinox; the marks alone could not tell it
                // from 15 September or a substitute day.
                if (m.m_nDayNameIds[month - 1][d - 1] == nId)
                    days.push_back(d);
            }
            return days;
        };
        const std::vector<int> march = named(3, IDS_HOLIDAY_SHUNBUN);
        const std::vector<int> september = named(9, IDS_HOLIDAY_SHUUBUN);
        // These two must be ASSERTs, since element 0 is read below and an empty list has none.
        ASSERT_EQ(march.size(), 1u) << y;
        ASSERT_EQ(september.size(), 1u) << y;
        EXPECT_TRUE(m.m_dwNationalHolidays[2] & DayMask({march[0]})) << y;
        EXPECT_TRUE(m.m_dwNationalHolidays[8] & DayMask({september[0]})) << y;
        EXPECT_GE(march[0], 19) << y;
        EXPECT_LE(march[0], 22) << y;
        // Both ends of this range occur: the equinox is on the 22nd in 2012 and on the 24th in
        // 1851.
        EXPECT_GE(september[0], 22) << y;
        EXPECT_LE(september[0], 24) << y;
    }
}

// Two month models of different years keep their own names, whichever was computed
// last: nothing of one year's computation is shared with another model.
TEST_F(HolidayRulesTest, TwoMonthModelsOfDifferentYearsKeepTheirOwnNames)
{
    // The equinox falls on 20 March 2026 and on 21 March 2027.
    for (bool b2027First : {false, true}) {
        SCOPED_TRACE(b2027First ? "2027 computed first" : "2026 computed first");
        CCalendarMonth first = MonthShowing(b2027First ? 2027 : 2026, 3);
        CCalendarMonth second = MonthShowing(b2027First ? 2026 : 2027, 3);
        // The references pick the models by year, whatever the order. Names shared between models
        // would spoil only the one computed first, so both orders are run.
        const CCalendarMonth& m2026 = b2027First ? second : first;
        const CCalendarMonth& m2027 = b2027First ? first : second;
        CString name;
        EXPECT_EQ(m2026.GetHolidayName(name, 20), 1);
        EXPECT_STREQ(name, "春分の日");
        EXPECT_EQ(m2026.GetHolidayName(name, 21), 0);
        EXPECT_EQ(m2027.GetHolidayName(name, 21), 1);
        EXPECT_STREQ(name, "春分の日");
        EXPECT_EQ(m2027.GetHolidayName(name, 20), 0);
    }
}

TEST_F(HolidayRulesTest, DefaultWeeklyDaysOffMarkSundaysAndSaturdays)
{
    // January 1998 begins on a Thursday.
    const CCalendarMonth m = MonthShowing(1998, 1);
    ASSERT_EQ(m.m_nFirstWeekday, 4);
    // Thursday the 1st makes the 3rd the first Saturday and the 4th the first Sunday. The 1st and
    // 15th are Thursdays, marked only as national holidays.
    EXPECT_EQ(DaysOf(m.m_dwHolidays, 31), (std::vector<int>{1, 3, 4, 10, 11, 15, 17, 18, 24, 25, 31}));
    EXPECT_EQ(m.IsHoliday(31), 1);
    EXPECT_EQ(m.IsHoliday(2), 0);
}

TEST_F(HolidayRulesTest, RotateWeekPatternGivesTheWeekdaysOfEachDay)
{
    // Bit 0 of a pattern is Sunday and bit 6 Saturday, repeated every seven bits: 0x183060C1 has
    // bits 0, 7, 14, 21, 28 and 6, 13, 20, 27.
    const DWORD patterns[] = {0x183060C1 /* Sunday and Saturday */, SUNDAY_PATTERN, 0x0, 0x7FFFFFFF /* every day */,
                              0x08102040 /* Saturday */};
    for (DWORD pattern : patterns) {
        for (WORD w = 0; w < 7; ++w) {
            const DWORD mask = CCalendarMonth::RotateWeekPattern(pattern, w);
            for (int d = 1; d <= 31; ++d) {
                // With w=4 (the 1st a Thursday), day 3 gives (4+3-1)%7 = 6, so bit 2 of the mask
                // must equal the pattern's Saturday bit.
                const int weekday = (w + d - 1) % 7;
                EXPECT_EQ(bool(mask & (DWORD(1) << (d - 1))), bool(pattern & (DWORD(1) << weekday)))
                    << std::hex << pattern << " w=" << w << " d=" << d;
            }
        }
    }
    // A month beginning on a Sunday needs no shift. This compares the whole value, including bit
    // 31, which the loop above does not look at.
    EXPECT_EQ(CCalendarMonth::RotateWeekPattern(0x183060C1, 0), 0x183060C1u);
}

TEST_F(HolidayRulesTest, StoredOverridesInvertTheComputedMarks)
{
    // March 1996: the 20th is the equinox, the 21st an ordinary Thursday.
    CRegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Holiday\\1996", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Bits 19, 20 and 1, which is 0x180002. A set bit means "the opposite of the computed mark",
    // not "holiday".
    const DWORD mask = DayMask({20, 21, 2});
    // The value is named after the month number without a leading zero. No RegularHoliday pattern
    // is stored beside it, so the mask is applied as it stands and not re-based.
    ASSERT_EQ(RegSetValueExA(key, "3", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), 4), ERROR_SUCCESS);
    key.Close();

    const CCalendarMonth m = MonthShowing(1996, 3);
    EXPECT_EQ(m.IsHoliday(20), 0);
    EXPECT_EQ(m.IsHoliday(21), 1);
    EXPECT_EQ(m.IsHoliday(2), 0);  // a Saturday made a working day
    // A Sunday outside the mask keeps its weekly mark.
    EXPECT_EQ(m.IsHoliday(3), 1);

    const CCalendarMonth april = MonthShowing(1996, 4);  // other months untouched
    // 29 April 1996 is a Monday, so this mark can come only from the national table.
    EXPECT_EQ(april.IsHoliday(29), 1);
}

TEST_F(HolidayRulesTest, HolidayNames)
{
    struct Case {
        int year, month, day;
        const char* name;  // nullptr: no name
    };
    const Case cases[] = {
        {1996, 1, 1, "A Happy New Year!!"},
        {1996, 1, 15, "成人の日"},
        {1996, 3, 20, "春分の日"},
        {1996, 3, 21, nullptr},
        {2150, 3, 21, "春分の日"},
        {1996, 5, 3, "憲法記念日"},
        {1996, 5, 4, nullptr},  // a holiday without a name
        {1996, 5, 5, "こどもの日"},
        {1996, 6, 15, nullptr},
        {1996, 9, 15, "敬老の日"},
        {1996, 9, 23, "秋分の日"},
        {2012, 9, 22, "秋分の日"},
        {2012, 9, 23, nullptr},
        {1996, 11, 23, "勤労感謝の日"},
        {1996, 12, 23, "天皇誕生日"},
        {1996, 12, 25, "Merry Christmas!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        const CCalendarMonth m = MonthShowing(c.year, c.month);
        // The preset text shows that a lookup without a result returns 0 and also leaves the
        // caller's string alone.
        CString name("unchanged");
        const BOOL found = m.GetHolidayName(name, static_cast<WORD>(c.day));
        EXPECT_EQ(found, c.name ? 1 : 0);
        EXPECT_STREQ(name, c.name ? c.name : "unchanged");
    }
    // Named, yet not marked.
    const CCalendarMonth december = MonthShowing(1996, 12);
    // 25 December 1996 is a Wednesday, so the default weekly days off do not mark it either.
    EXPECT_EQ(december.IsHoliday(25), 0);
    // Marked, yet not named.
    const CCalendarMonth may = MonthShowing(1996, 5);
    EXPECT_EQ(may.IsHoliday(4), 1);
}

}  // namespace
