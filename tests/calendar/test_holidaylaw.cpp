// Holidays by the law of each year: every year from 1948 to 2150 against a list
// written out from the Act, hand-checked years spelled out date by date, the names,
// and the built-in table unchanged beside it.
//
// The rules as they stood, each with its years (the source of the expected data
// here and in law_holidays.inc):
//   元日 1 Jan from 1949; 成人の日 15 Jan 1949-1999, 2nd Monday of January from 2000;
//   建国記念の日 11 Feb from 1967; 天皇誕生日 29 Apr 1949-1988, 23 Dec 1989-2018, none
//   in 2019, 23 Feb from 2020; みどりの日 29 Apr 1989-2006, 4 May from 2007; 昭和の日
//   29 Apr from 2007; 憲法記念日 3 May and こどもの日 5 May from 1949; 海の日 20 Jul
//   1996-2002, 3rd Monday of July from 2003; 山の日 11 Aug from 2016; 敬老の日 15 Sep
//   1966-2002, 3rd Monday of September from 2003; 体育の日 10 Oct 1966-1999, 2nd
//   Monday of October 2000-2019, スポーツの日 from 2020; 文化の日 3 Nov and 勤労感謝の日
//   23 Nov from 1948; the equinoxes (vernal from 1949); six days of the imperial
//   house; in 2020 and 2021 海の日, スポーツの日 and 山の日 on the days of the games.
//   振替休日 from 12 April 1973 (the next day until 2006, the first day that is no
//   holiday from 2007); 国民の休日 from 27 December 1985 (until 2006 never a Sunday
//   or a substitute day). Before 20 July 1948 the built-in table holds.
#include "tests/calendar/calendar_testing.h"

#include "calendar/calendarsettings.h"
#include "calendar/holidaylaw.h"
#include "res/resource.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

struct YearList {
    int year;
    const char* days;  // "MMDD MMDD ..."
};

const YearList s_lawYears[] = {
#include "tests/calendar/law_holidays.inc"
};

// The days of each month (index 0 January) of a "MMDD ..." list.
std::vector<std::vector<int>> ParseDays(const char* list)
{
    std::vector<std::vector<int>> months(12);
    std::istringstream in(list);
    std::string mmdd;
    while (in >> mmdd)
        months[std::stoi(mmdd.substr(0, 2)) - 1].push_back(std::stoi(mmdd.substr(2, 2)));
    return months;
}

class HolidayLawTest : public HiveTest {
protected:
    void SetUp() override
    {
        HiveTest::SetUp();
        UseRules(HOLIDAY_RULES_LAW);
        for (BOOL& flag : TestSettings().m_bDayOff)
            flag = 0;
        TestSettings().BuildRegularHoliday();
    }

    static void UseRules(int rules) { TestSettings().m_nHolidayRules = rules; }

    // The marked days of every month of a year, as the month model shows them.
    static std::vector<std::vector<int>> ShownYear(int year)
    {
        std::vector<std::vector<int>> months;
        CCalendarMonth m = MonthShowing(year, 1);
        for (int month = 1; month <= 12; ++month) {
            months.push_back(DaysOf(m.m_dwHolidays, m.m_nDaysInMonth));
            m.NextMonth();
        }
        return months;
    }

    static std::string NameOf(int year, int month, int day)
    {
        const CCalendarMonth m = MonthShowing(year, month);
        CString name;
        return m.GetHolidayName(name, static_cast<WORD>(day)) ? std::string(name) : std::string();
    }
};

TEST_F(HolidayLawTest, EveryYearFrom1948To2150MatchesTheWrittenOutList)
{
    // Before 20 July 1948 the table holds: take its marks for those days.
    UseRules(HOLIDAY_RULES_TABLE);
    const std::vector<std::vector<int>> table1948 = ShownYear(1948);
    UseRules(HOLIDAY_RULES_LAW);

    ASSERT_EQ(std::size(s_lawYears), 203u);
    for (const YearList& list : s_lawYears) {
        SCOPED_TRACE(list.year);
        std::vector<std::vector<int>> expected = ParseDays(list.days);
        if (list.year == 1948) {
            for (int month = 0; month < 7; ++month) {
                std::vector<int> before;
                for (int day : table1948[month]) {
                    if (month < 6 || day < 20)
                        before.push_back(day);
                }
                before.insert(before.end(), expected[month].begin(), expected[month].end());
                expected[month] = before;
            }
        }
        EXPECT_EQ(ShownYear(list.year), expected);

        NationalHolidayYear year;
        ComputeNationalHolidays(static_cast<WORD>(list.year), HOLIDAY_RULES_LAW, year);
        for (int month = 0; month < 12; ++month)
            EXPECT_EQ(DaysOf(year.dwDays[month], 31), expected[month]) << "month " << month + 1;
    }
}

TEST_F(HolidayLawTest, HandCheckedMonths)
{
    struct Case {
        const char* why;
        int year, month;
        std::vector<int> holidays;
    };
    const std::vector<Case> cases = {
        {"1948: the table until 19 July, nothing of the law in July", 1948, 7, {}},
        {"1948: the law's first holiday, the autumnal equinox", 1948, 9, {23}},
        {"1948: no 天皇誕生日 of the table in December", 1948, 12, {}},
        {"1949: 元日 and 成人の日", 1949, 1, {1, 15}},
        {"1949: 天皇誕生日, 憲法記念日, こどもの日; no 4 May", 1949, 4, {29}},
        {"1959: the Crown Prince's wedding", 1959, 4, {10, 29}},
        {"1959: 3 May on a Sunday, before substitutes", 1959, 5, {3, 5}},
        {"1966: the first 敬老の日", 1966, 9, {15, 23}},
        {"1966: the first 体育の日", 1966, 10, {10}},
        {"1966: no 建国記念の日 yet", 1966, 2, {}},
        {"1967: the first 建国記念の日", 1967, 2, {11}},
        {"1967: the equinox on a Sunday, no substitute yet", 1967, 9, {15, 24}},
        {"1973: the first substitute, 30 April", 1973, 4, {29, 30}},
        {"1973: the autumnal equinox on a Sunday", 1973, 9, {15, 23, 24}},
        {"1973: 11 February on a Sunday, before 12 April", 1973, 2, {11}},
        {"1982: 4 May between holidays, before 国民の休日", 1982, 5, {3, 5}},
        {"1987: 3 May on a Sunday: 4 May is the substitute", 1987, 5, {3, 4, 5}},
        {"1988: the first 国民の休日", 1988, 5, {3, 4, 5}},
        {"1988: the vernal equinox on a Sunday", 1988, 3, {20, 21}},
        {"1988: the last 天皇誕生日 in April", 1988, 4, {29}},
        {"1989: 元日 and 成人の日 on Sundays", 1989, 1, {1, 2, 15, 16}},
        {"1989: the state funeral", 1989, 2, {11, 24}},
        {"1989: 天皇誕生日 moves to 23 December", 1989, 12, {23}},
        {"1990: the enthronement", 1990, 11, {3, 12, 23}},
        {"1990: 23 December on a Sunday", 1990, 12, {23, 24}},
        {"1993: the Crown Prince's wedding", 1993, 6, {9}},
        {"1995: the last year without 海の日", 1995, 7, {}},
        {"1996: the first 海の日", 1996, 7, {20}},
        {"1996: 国民の休日 on a Saturday", 1996, 5, {3, 4, 5, 6}},
        {"1997: 4 May on a Sunday is no 国民の休日", 1997, 5, {3, 5}},
        {"1999: the last 成人の日 on the 15th", 1999, 1, {1, 15}},
        {"2000: 成人の日 on the second Monday", 2000, 1, {1, 10}},
        {"2000: 体育の日 on the second Monday", 2000, 10, {9}},
        {"2002: the last fixed 海の日", 2002, 7, {20}},
        {"2003: 海の日 on the third Monday", 2003, 7, {21}},
        {"2003: 敬老の日 on the third Monday", 2003, 9, {15, 23}},
        {"2006: the last みどりの日 on 29 April", 2006, 4, {29}},
        {"2006: 元日 on a Sunday, the old substitute rule", 2006, 1, {1, 2, 9}},
        {"2007: 昭和の日 on a Sunday", 2007, 4, {29, 30}},
        {"2008: 4 May on a Sunday: the substitute moves past 5 May", 2008, 5, {3, 4, 5, 6}},
        {"2009: 3 May on a Sunday gives 6 May", 2009, 5, {3, 4, 5, 6}},
        {"2009: 国民の休日 in September", 2009, 9, {21, 22, 23}},
        {"2015: 国民の休日 in September", 2015, 9, {21, 22, 23}},
        {"2015: no holiday in August before 山の日", 2015, 8, {}},
        {"2016: the first 山の日", 2016, 8, {11}},
        {"2018: the last 天皇誕生日 in December", 2018, 12, {23, 24}},
        {"2019: ten days from 27 April", 2019, 4, {29, 30}},
        {"2019: ten days from 27 April, in May", 2019, 5, {1, 2, 3, 4, 5, 6}},
        {"2019: the enthronement ceremony", 2019, 10, {14, 22}},
        {"2019: no 天皇誕生日", 2019, 12, {}},
        {"2019: 体育の日 still on the second Monday", 2019, 10, {14, 22}},
        {"2020: the first 天皇誕生日 in February, on a Sunday", 2020, 2, {11, 23, 24}},
        {"2020: 海の日 and スポーツの日 moved", 2020, 7, {23, 24}},
        {"2020: 山の日 moved", 2020, 8, {10}},
        {"2020: no holiday in October", 2020, 10, {}},
        {"2021: 海の日 and スポーツの日 moved", 2021, 7, {22, 23}},
        {"2021: 山の日 moved onto a Sunday", 2021, 8, {8, 9}},
        {"2021: no holiday in October", 2021, 10, {}},
        {"2022: スポーツの日 back in October", 2022, 10, {10}},
        {"2026: 天皇誕生日 on Monday 23 February", 2026, 2, {11, 23}},
        {"2026: 国民の休日 in September", 2026, 9, {21, 22, 23}},
        {"2026: no holiday on 23 December", 2026, 12, {}},
        {"2027: the vernal equinox on a Sunday", 2027, 3, {21, 22}},
        {"2150: the law's rules still hold", 2150, 1, {1, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CCalendarMonth m = MonthShowing(c.year, c.month);
        EXPECT_EQ(DaysOf(m.m_dwHolidays, m.m_nDaysInMonth), c.holidays);
    }
}

TEST_F(HolidayLawTest, TheTableDiffersFromTheLawWhereItIsKnownToBeWrong)
{
    auto differingDays = [](int year) {
        NationalHolidayYear table;
        NationalHolidayYear law;
        ComputeNationalHolidays(static_cast<WORD>(year), HOLIDAY_RULES_TABLE, table);
        ComputeNationalHolidays(static_cast<WORD>(year), HOLIDAY_RULES_LAW, law);
        int n = 0;
        for (int month = 0; month < 12; ++month)
            n += static_cast<int>(DaysOf(table.dwDays[month] ^ law.dwDays[month], 31).size());
        return n;
    };
    EXPECT_EQ(differingDays(2026), 11);
    int since2000 = 0;
    for (int year = 2000; year <= 2027; ++year)
        since2000 += differingDays(year);
    EXPECT_EQ(since2000, 234);
    // The table was the law of its time; only 4 May 1997, a Sunday, differs.
    EXPECT_EQ(differingDays(1996), 0);
    EXPECT_EQ(differingDays(1997), 1);
    EXPECT_EQ(differingDays(1998), 0);
    EXPECT_EQ(differingDays(1999), 0);
    for (int year = MIN_YEAR; year < 1948; ++year)
        EXPECT_EQ(differingDays(year), 0) << year;
}

TEST_F(HolidayLawTest, Names)
{
    struct Case {
        int year, month, day;
        const char* name;  // "": no name
    };
    const Case cases[] = {
        {1948, 1, 1, "A Happy New Year!!"},  // before the law: the table's names
        {1948, 4, 29, "みどりの日"},
        {1948, 9, 23, "秋分の日"},
        {1949, 1, 1, "元日"},
        {1949, 4, 29, "天皇誕生日"},
        {1967, 2, 11, "建国記念の日"},
        {1973, 4, 30, "振替休日"},
        {1988, 5, 4, "国民の休日"},
        {1989, 4, 29, "みどりの日"},
        {1959, 4, 10, "皇太子明仁親王の結婚の儀"},
        {1989, 2, 24, "昭和天皇の大喪の礼"},
        {1990, 11, 12, "即位礼正殿の儀"},
        {1993, 6, 9, "皇太子徳仁親王の結婚の儀"},
        {2019, 5, 1, "天皇の即位の日"},
        {2019, 10, 22, "即位礼正殿の儀の行われる日"},
        {2019, 4, 30, "国民の休日"},
        {2019, 10, 14, "体育の日"},
        {2020, 7, 24, "スポーツの日"},
        {2021, 8, 8, "山の日"},
        {2021, 8, 9, "振替休日"},
        {2007, 4, 29, "昭和の日"},
        {2007, 5, 4, "みどりの日"},
        {2026, 1, 12, "成人の日"},
        {2026, 1, 15, ""},
        {2026, 2, 23, "天皇誕生日"},
        {2026, 3, 20, "春分の日"},
        {2026, 5, 6, "振替休日"},
        {2026, 7, 20, "海の日"},
        {2026, 9, 21, "敬老の日"},
        {2026, 9, 22, "国民の休日"},
        {2026, 9, 23, "秋分の日"},
        {2026, 10, 12, "スポーツの日"},
        {2026, 11, 3, "文化の日"},
        {2026, 11, 23, "勤労感謝の日"},
        {2026, 12, 23, ""},
        {2026, 12, 25, "Merry Christmas!!"},  // named, yet no holiday
        {2026, 7, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        EXPECT_EQ(NameOf(c.year, c.month, c.day), c.name);
    }
    EXPECT_EQ(MonthShowing(2026, 12).IsHoliday(25), 0);
}

TEST_F(HolidayLawTest, ASubstituteCrossesTheMonthEnd)
{
    // No holiday of the law falls on a month's last day, so the rule is shown on
    // days of their own: 31 March is a Sunday in 2002 (the old rule) and 2030.
    for (const int year : {2002, 2030}) {
        SCOPED_TRACE(year);
        ASSERT_EQ(WeekdayOfDate(year, 3, 31), 0);
        std::vector<LawDayKind> kinds(366, LAW_NO_HOLIDAY);  // room for a leap year
        const int march31 = 31 + 28 + 31 - 1;
        kinds[march31] = LAW_NATIONAL_HOLIDAY;
        AddLawRestDays(year, kinds.data());
        EXPECT_EQ(kinds[march31 + 1], LAW_SUBSTITUTE);
    }
}

TEST_F(HolidayLawTest, RestDayRulesBeforeAndAfter2007)
{
    struct Case {
        const char* why;
        int year;
        std::vector<int> holidays;  // days of the year from 0, a run from a Sunday
        std::vector<int> substitutes, citizens;
    };
    // Days counted from 1 January; the first Sunday of each year is day s.
    auto firstSunday = [](int year) { return (7 - WeekdayOfDate(year, 1, 1)) % 7; };
    const int s06 = firstSunday(2006);
    const int s08 = firstSunday(2008);
    const std::vector<Case> cases = {
        {"until 2006 a Sunday holiday followed by a holiday gives nothing", 2006, {s06 + 7, s06 + 8}, {}, {}},
        {"from 2007 the substitute moves past the holidays", 2008, {s08 + 7, s08 + 8}, {s08 + 9}, {}},
        {"until 2006 a Sunday between holidays stays ordinary", 2006, {s06 + 6, s06 + 8}, {}, {}},
        {"from 2007 a Sunday between holidays is 国民の休日", 2008, {s08 + 6, s08 + 8}, {}, {s08 + 7}},
        {"until 2006 a substitute day does not become 国民の休日", 2006, {s06 + 7, s06 + 9}, {s06 + 8}, {}},
        {"a weekday between holidays", 2006, {s06 + 9, s06 + 11}, {}, {s06 + 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<LawDayKind> kinds(366, LAW_NO_HOLIDAY);  // room for a leap year
        for (int d : c.holidays)
            kinds[d] = LAW_NATIONAL_HOLIDAY;
        AddLawRestDays(c.year, kinds.data());
        std::vector<int> substitutes, citizens;
        for (int d = 0; d < 366; ++d) {
            if (kinds[d] == LAW_SUBSTITUTE)
                substitutes.push_back(d);
            if (kinds[d] == LAW_CITIZENS_HOLIDAY)
                citizens.push_back(d);
        }
        EXPECT_EQ(substitutes, c.substitutes);
        EXPECT_EQ(citizens, c.citizens);
    }
}

TEST_F(HolidayLawTest, WeeklyDaysOffAndTenDaysOf2019)
{
    TestSettings().m_bDayOff[0] = 1;
    TestSettings().m_bDayOff[6] = 1;
    TestSettings().BuildRegularHoliday();
    const CCalendarMonth april = MonthShowing(2019, 4);
    const CCalendarMonth may = MonthShowing(2019, 5);
    for (int day = 27; day <= 30; ++day)
        EXPECT_EQ(april.IsHoliday(static_cast<WORD>(day)), 1) << day;
    for (int day = 1; day <= 6; ++day)
        EXPECT_EQ(may.IsHoliday(static_cast<WORD>(day)), 1) << day;
    EXPECT_EQ(april.IsHoliday(26), 0);
    EXPECT_EQ(may.IsHoliday(7), 0);
}

TEST_F(HolidayLawTest, TheMonthModelFollowsAChangeOfTheSetting)
{
    CCalendarMonth m = MonthShowing(2026, 12);
    EXPECT_EQ(m.IsHoliday(23), 0);
    UseRules(HOLIDAY_RULES_TABLE);
    m.CalcHolidays();  // what the window does after settings are applied
    EXPECT_EQ(m.IsHoliday(23), 1);
    CString name;
    EXPECT_EQ(m.GetHolidayName(name, 23), 1);
    EXPECT_STREQ(name, "天皇誕生日");
    // A stored value other than 0 counts as the law.
    TestSettings().m_nHolidayRules = 7;
    m.CalcHolidays();
    EXPECT_EQ(m.IsHoliday(23), 0);
}

TEST_F(HolidayLawTest, ListOfAYear)
{
    NationalHolidayEntry entries[40];
    const int n = ListNationalHolidays(2026, HOLIDAY_RULES_LAW, entries, 40);
    ASSERT_EQ(n, 18);
    EXPECT_EQ(entries[3].nMonth, 2);
    EXPECT_EQ(entries[3].nDay, 23);
    EXPECT_EQ(entries[3].nWeekday, 1);
    EXPECT_EQ(entries[3].nNameId, UINT(IDS_HOLIDAY_TENNOU));

    // The table names neither its substitutes nor 4 May; the list does.
    const int m = ListNationalHolidays(1996, HOLIDAY_RULES_TABLE, entries, 40);
    std::vector<UINT> may;
    for (int i = 0; i < m; ++i) {
        if (entries[i].nMonth == 5)
            may.push_back(entries[i].nNameId);
    }
    EXPECT_EQ(may, (std::vector<UINT>{IDS_HOLIDAY_KENPOU, IDS_HOLIDAY_DAY_OFF, IDS_HOLIDAY_KODOMO,
                                      IDS_HOLIDAY_FURIKAE}));
    // A short buffer is never overrun.
    EXPECT_EQ(ListNationalHolidays(2019, HOLIDAY_RULES_LAW, entries, 5), 5);
    EXPECT_EQ(ListNationalHolidays(2019, HOLIDAY_RULES_LAW, entries, 40), 22);
}

}  // namespace

// The table under both rule sets before 1948, and the table's days in years far
// from 1996: the fixed days, the year's equinoxes and the day after a holiday on a
// Sunday within its month, worked out by hand from the weekdays (1 January 1851 a
// Wednesday, 1900 a Monday, 2000 a Saturday, 2150 a Thursday).
class TableEverywhereTest : public TableRulesTest {};

TEST_F(TableEverywhereTest, WholeYearsOfTheTable)
{
    for (BOOL& flag : TestSettings().m_bDayOff)
        flag = 0;
    TestSettings().BuildRegularHoliday();
    const YearList years[] = {
        {1851, "0101 0115 0211 0321 0429 0503 0504 0505 0720 0721 0915 0924 1010 1103 1123 1124 1223"},
        {1900, "0101 0115 0211 0212 0321 0429 0430 0503 0504 0505 0720 0915 0923 0924 1010 1103 1123 1223 1224"},
        {2000, "0101 0115 0211 0320 0429 0503 0504 0505 0720 0915 0923 1010 1103 1123 1223"},
        {2150, "0101 0115 0211 0321 0429 0503 0504 0505 0720 0915 0923 1010 1103 1123 1223"},
    };
    for (const YearList& list : years) {
        SCOPED_TRACE(list.year);
        const std::vector<std::vector<int>> expected = ParseDays(list.days);
        CCalendarMonth m = MonthShowing(list.year, 1);
        NationalHolidayYear table;
        ComputeNationalHolidays(static_cast<WORD>(list.year), HOLIDAY_RULES_TABLE, table);
        for (int month = 1; month <= 12; ++month) {
            EXPECT_EQ(DaysOf(m.m_dwHolidays, m.m_nDaysInMonth), expected[month - 1]) << "month " << month;
            EXPECT_EQ(DaysOf(table.dwDays[month - 1], m.m_nDaysInMonth), expected[month - 1]) << "month " << month;
            m.NextMonth();
        }
    }
    // Before the law, the law's rule set is the table, names and all.
    TestSettings().m_nHolidayRules = HOLIDAY_RULES_LAW;
    const CCalendarMonth may1900 = MonthShowing(1900, 5);
    EXPECT_EQ(DaysOf(may1900.m_dwHolidays, 31), (std::vector<int>{3, 4, 5}));
    CString name;
    EXPECT_EQ(MonthShowing(1900, 1).GetHolidayName(name, 1), 1);
    EXPECT_STREQ(name, "A Happy New Year!!");
}
