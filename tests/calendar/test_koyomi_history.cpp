// The lunar calendar of 1851 to 1872 as it was promulgated: the year table of the
// historical calendar compared day by day, events of the time dated in both
// calendars, and the days where the leap-month rule and Kyoto's apparent time
// decide.
#include "calendar/civildate.h"
#include "calendar/koyomi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Date {
    int y, m, d;
};

std::string Notes(const Date& date)
{
    KoyomiDay day{};
    EXPECT_TRUE(GetKoyomiDay(date.y, date.m, date.d, day)) << date.y << "-" << date.m << "-" << date.d;
    return FormatKoyomiNotes(KOYOMI_KYUREKI | KOYOMI_ROKUYOU, day).str();
}

std::string DateText(long nDays)
{
    const CivilDate date = CivilFromDays(nDays);
    char sz[32];
    std::snprintf(sz, sizeof sz, "%04d-%02d-%02d", date.nYear, date.nMonth, date.nDay);
    return sz;
}

// One lunar year as the year tables of the historical calendar give it (内田正男
// 『日本暦日原典』, 雄山閣; 湯浅吉美『日本暦日便覧』, 汲古書院; 国立天文台 暦Wiki
// 「旧暦」): the Gregorian date of 1月1日, the leap month (0 for none) and the months
// in order, 大 for 30 days, 小 for 29, the leap month in its place after the month it
// repeats. The rows were not transcribed from a printed copy: they are the months
// that tests/calendar/koyomi_ephem.py computes from PyEphem with the Tenpō rule in
// Kyoto apparent time (no code shared with the program), checked against what those
// tables are known to give (the new years, such as 1月1日 = 21 January 1852,
// 25 January 1868 and 9 February 1872; the leap months 嘉永5年閏2月, 安政元年閏7月,
// 安政4年閏5月, 万延元年閏3月, 文久2年閏8月, 慶応元年閏5月, 明治元年閏4月, 明治3年閏10月;
// the days of the era proclamations) and against the events dated in both calendars
// below, each of which fixes the first day of its month. Two rows are checked
// against printed calendars: 1870's months (小大大小大小大小大小小大小, 閏10月) as the
// 『明治三庚午暦』 of the National Diet Library gives them, and the months from
// 1851-12-23 to 1852-04-19 (12月, 1月, 2月, 閏2月, 3月) as 暦Wiki's page
// 「置閏法と定気法」 dates them under the Tenpō rule. A reader with one of the books at
// hand can compare the other rows.
struct HistoricalYear {
    int nYear;  // the Gregorian year of 1月1日: 1851 is 嘉永4年, 1872 明治5年
    int nNewYearMonth, nNewYearDay;
    int nLeapMonth;
    const char* pszMonths;  // 大 and 小, UTF-8, 12 or 13 of them
};

const HistoricalYear s_historicalYears[] = {
    {1851, 2, 1, 0, "大大小大小小大小大小大小"},    // 嘉永4年
    {1852, 1, 21, 2, "大大小大大小小大小大小大小"},  // 嘉永5年
    {1853, 2, 8, 0, "大小大大小大小大小大小大"},
    {1854, 1, 29, 7, "小大小大小大大小大小大小大"},  // 嘉永7年, 安政元年 from 11月27日
    {1855, 2, 17, 0, "小大小小大大小大大小大小"},
    {1856, 2, 6, 0, "大小小大小大小大大大小大"},
    {1857, 1, 26, 5, "小大小小大小大小大大小大大"},
    {1858, 2, 14, 0, "小大小小大小小大大小大大"},
    {1859, 2, 3, 0, "大小大小小大小小大小大大"},
    {1860, 1, 23, 3, "大小大大小小大小小大小大大"},  // 安政7年, 万延元年 from 3月18日
    {1861, 2, 10, 0, "小大大小大小大小大小小大"},
    {1862, 1, 30, 8, "大小大大小大小大小大小大小"},
    {1863, 2, 18, 0, "小大大小大小大大小大小大"},
    {1864, 2, 8, 0, "小小大小大小大大大小大小"},
    {1865, 1, 27, 5, "大小小大小大小大大小大大小"},
    {1866, 2, 15, 0, "大小大小小小大大小大大大"},  // 慶応2年: 3月 大, 4月 from 15 May
    {1867, 2, 5, 0, "小大小大小小小大小大大大"},
    {1868, 1, 25, 4, "小大大小小大小小大小大大小"},  // 慶応4年 = 明治元年
    {1869, 2, 11, 0, "大大大小小大小小大小大大"},
    {1870, 2, 1, 10, "小大大小大小大小大小小大小"},
    {1871, 2, 19, 0, "大大小大大小大小大小小大"},
    {1872, 2, 9, 0, "小大小大大小大大小大小大"},  // 明治5年: ended on 12月2日, 31 December 1872
};

// The last day of the lunar calendar: 1 January 1873 was to be 明治5年12月3日.
constexpr long LAST_LUNAR_DAY = DaysFromCivil(1872, 12, 31);

TEST(KoyomiHistoryTest, EveryDayFollowsTheHistoricalYearTable)
{
    std::vector<std::string> differences;
    long nDaysCompared = 0;
    for (std::size_t y = 0; y < std::size(s_historicalYears); ++y) {
        const HistoricalYear& row = s_historicalYears[y];
        SCOPED_TRACE(row.nYear);
        const std::string months = row.pszMonths;
        const std::size_t nMonths = months.size() / std::string("大").size();
        ASSERT_EQ(nMonths, row.nLeapMonth ? 13u : 12u);
        long nDay = DaysFromCivil(row.nYear, row.nNewYearMonth, row.nNewYearDay);
        int nNumber = 0;
        for (std::size_t i = 0; i < nMonths; ++i) {
            const bool bLong = months.compare(i * 3, 3, "大") == 0;
            const bool bLeap = row.nLeapMonth != 0 && nNumber == row.nLeapMonth && i == std::size_t(row.nLeapMonth);
            if (!bLeap)
                ++nNumber;
            for (int d = 1; d <= (bLong ? 30 : 29) && nDay <= LAST_LUNAR_DAY; ++d, ++nDay) {
                const CivilDate date = CivilFromDays(nDay);
                KoyomiDay day{};
                ASSERT_TRUE(GetKoyomiDay(date.nYear, date.nMonth, date.nDay, day));
                if (day.nMonth != nNumber || day.nDay != d || bool(day.bLeap) != bLeap)
                    differences.push_back(DateText(nDay) + ": program " + FormatKoyomiNotes(KOYOMI_KYUREKI, day).str() +
                                          ", table 旧" + (bLeap ? "閏" : "") + std::to_string(nNumber) + "月" +
                                          std::to_string(d) + "日");
                ++nDaysCompared;
            }
        }
        if (y + 1 < std::size(s_historicalYears)) {
            const HistoricalYear& next = s_historicalYears[y + 1];
            EXPECT_EQ(DateText(nDay), DateText(DaysFromCivil(next.nYear, next.nNewYearMonth, next.nNewYearDay)))
                << "the months of " << row.nYear << " end where the next year begins";
        }
    }
    EXPECT_EQ(nDaysCompared, LAST_LUNAR_DAY - DaysFromCivil(1851, 2, 1) + 1);
    EXPECT_EQ(differences, std::vector<std::string>());
}

// Events of the time with the date the records give them in the lunar calendar and
// its Gregorian equivalent as the history books convert it.
TEST(KoyomiHistoryTest, EventsOfTheTimeFallOnTheirLunarDates)
{
    struct Case {
        Date date;
        const char* kyureki;
        const char* what;
    } cases[] = {
        {{1853, 7, 8}, "旧6月3日", "ペリー来航 (嘉永6年)"},
        {{1854, 2, 13}, "旧1月16日", "ペリー再来航 (嘉永7年)"},
        {{1854, 3, 31}, "旧3月3日", "日米和親条約"},
        {{1854, 12, 23}, "旧11月4日", "安政東海地震"},
        {{1855, 11, 11}, "旧10月2日", "安政江戸地震"},
        {{1858, 7, 29}, "旧6月19日", "日米修好通商条約"},
        {{1859, 11, 21}, "旧10月27日", "吉田松陰の刑死"},
        {{1860, 3, 24}, "旧3月3日", "桜田門外の変"},
        {{1862, 9, 14}, "旧8月21日", "生麦事件"},
        {{1863, 9, 30}, "旧8月18日", "八月十八日の政変"},
        {{1864, 7, 8}, "旧6月5日", "池田屋事件"},
        {{1864, 8, 20}, "旧7月19日", "禁門の変"},
        {{1866, 3, 7}, "旧1月21日", "薩長同盟"},
        {{1866, 8, 29}, "旧7月20日", "徳川家茂の死去"},
        {{1867, 1, 30}, "旧12月25日", "孝明天皇の崩御 (慶応2年)"},
        {{1867, 11, 9}, "旧10月14日", "大政奉還"},
        {{1867, 12, 10}, "旧11月15日", "坂本龍馬の死"},
        {{1868, 1, 3}, "旧12月9日", "王政復古の大号令"},
        {{1868, 4, 6}, "旧3月14日", "五箇条の御誓文"},
        {{1868, 10, 23}, "旧9月8日", "明治改元"},
        {{1869, 6, 27}, "旧5月18日", "五稜郭の開城"},
        {{1869, 7, 25}, "旧6月17日", "版籍奉還"},
        {{1871, 8, 29}, "旧7月14日", "廃藩置県"},
        {{1871, 12, 23}, "旧11月12日", "岩倉使節団の出発"},
        {{1872, 9, 5}, "旧8月3日", "学制"},
        {{1872, 10, 14}, "旧9月12日", "新橋・横浜間の鉄道開業"},
        {{1872, 12, 31}, "旧12月2日", "旧暦の最後の日"},
    };
    for (const Case& c : cases) {
        KoyomiDay day{};
        ASSERT_TRUE(GetKoyomiDay(c.date.y, c.date.m, c.date.d, day)) << c.what;
        EXPECT_EQ(FormatKoyomiNotes(KOYOMI_KYUREKI, day).str(), c.kyureki) << c.what;
    }
}

// 1851-52 has two months without 中気; the first, from 23 December 1851, would put
// 春分 in month 1, so the second is the leap month, 嘉永5年閏2月, and the year begins on
// 21 January. 1866: the new moon of 15 May falls at 23:58 JST, after midnight in
// Kyoto's apparent time, so 14 May is the 30th of month 3.
TEST(KoyomiHistoryTest, TheLeapRuleAndKyotoTimeDecide)
{
    struct Case {
        Date date;
        const char* notes;  // 旧暦 and 六曜
    } cases[] = {
        {{1851, 12, 22}, "旧11月30日 仏滅"}, {{1851, 12, 23}, "旧12月1日 赤口"},
        {{1852, 1, 21}, "旧1月1日 先勝"},   {{1852, 3, 20}, "旧2月30日 先勝"},
        {{1852, 3, 21}, "旧閏2月1日 友引"}, {{1852, 4, 19}, "旧3月1日 先負"},
        {{1866, 5, 14}, "旧3月30日 友引"},  {{1866, 5, 15}, "旧4月1日 仏滅"},
        {{1872, 1, 10}, "旧12月1日 赤口"},  // Kyoto mean time would have put this new moon on the 11th
    };
    for (const Case& c : cases)
        EXPECT_EQ(Notes(c.date), c.notes) << c.date.y << "-" << c.date.m << "-" << c.date.d;
}

// The Tenpō calendar keeps 春分, 夏至 and 秋分 in months 2, 5 and 8 (and 冬至 in 11)
// in every lunar year the calendar shows, leap year or not, but one: in 2033 no
// numbering keeps all four (the "2033 problem"), and the 閏11月 that the Calendar
// Society of Japan recommends puts 秋分, 23 September 2033, on the 1st of month 9.
TEST(KoyomiHistoryTest, TheSeasonsKeepTheirMonthsInEveryYear)
{
    struct Season {
        int nSekki;
        int nMonth;
    } seasons[] = {{0, 2}, {6, 5}, {12, 8}, {18, 11}};
    std::vector<std::string> exceptions;
    int nSeen = 0;
    for (int y = 1851; y <= 2150; ++y) {
        for (int m = 1; m <= 12; ++m) {
            KoyomiDay days[31];
            const int n = GetKoyomiMonth(y, m, days);
            for (int d = 0; d < n; ++d) {
                for (const Season& s : seasons) {
                    if (days[d].nSekki != s.nSekki)
                        continue;
                    ++nSeen;
                    EXPECT_FALSE(days[d].bLeap) << y << "-" << m << "-" << d + 1;
                    if (days[d].nMonth != s.nMonth)
                        exceptions.push_back(DateText(DaysFromCivil(y, m, d + 1)) + " " + SekkiName(s.nSekki) + " " +
                                             FormatKoyomiNotes(KOYOMI_KYUREKI, days[d]).str());
                }
            }
        }
    }
    EXPECT_EQ(nSeen, 4 * 300);
    EXPECT_EQ(exceptions, std::vector<std::string>{"2033-09-23 秋分 旧9月1日"});
}

}  // namespace
