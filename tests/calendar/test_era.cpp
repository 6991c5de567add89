// The Japanese era year: the first day of every era from 嘉永 to 令和 and the day
// before it, the lunar new year as the year's change before 1873, 元年, and the texts
// of the heading, the title bar and a day.
#include "calendar/era.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Date {
    int y, m, d;
};

std::string EraDate(const Date& date)
{
    return FormatEraDate(date.y, date.m, date.d).str();
}

// The first days of the eras, with the day before each. Before 1873 the day of the
// proclamation (改元) as 国立天文台's 暦Wiki「改元」 and 内田正男『日本暦日原典』
// (雄山閣) convert it: 嘉永 弘化5年2月28日, 安政 嘉永7年11月27日, 万延 安政7年3月18日,
// 文久 万延2年2月19日, 元治 文久4年2月20日, 慶応 元治2年4月7日; 明治 from 慶応4年1月1日,
// to which the proclamation of 慶応4年9月8日 (23 October 1868) applied it. From 1873
// the days of the imperial succession and the cabinet orders on the era: 大正
// 30 July 1912, 昭和 25 December 1926, 平成 8 January 1989 (昭和64年政令第1号), 令和
// 1 May 2019 (平成31年政令第143号).
TEST(EraTest, EachEraStartsOnItsDay)
{
    struct Case {
        Date first;
        const char* firstDay;
        Date before;
        const char* dayBefore;
    } cases[] = {
        {{1855, 1, 15}, "安政元年11月27日", {1855, 1, 14}, "嘉永7年11月26日"},
        {{1860, 4, 8}, "万延元年3月18日", {1860, 4, 7}, "安政7年3月17日"},
        {{1861, 3, 29}, "文久元年2月19日", {1861, 3, 28}, "万延2年2月18日"},
        {{1864, 3, 27}, "元治元年2月20日", {1864, 3, 26}, "文久4年2月19日"},
        {{1865, 5, 1}, "慶応元年4月7日", {1865, 4, 30}, "元治2年4月6日"},
        {{1868, 1, 25}, "明治元年1月1日", {1868, 1, 24}, "慶応3年12月30日"},
        {{1912, 7, 30}, "大正元年7月30日", {1912, 7, 29}, "明治45年7月29日"},
        {{1926, 12, 25}, "昭和元年12月25日", {1926, 12, 24}, "大正15年12月24日"},
        {{1989, 1, 8}, "平成元年1月8日", {1989, 1, 7}, "昭和64年1月7日"},
        {{2019, 5, 1}, "令和元年5月1日", {2019, 4, 30}, "平成31年4月30日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstDay);
        EXPECT_EQ(EraDate(c.first), c.firstDay);
        EXPECT_EQ(EraDate(c.before), c.dayBefore);
    }
}

// Before 1873 the year changes on the lunar new year, and a day reads as its lunar
// date; from 1873 the era year goes with the Gregorian date.
TEST(EraTest, TheYearFollowsTheCalendarOfItsTime)
{
    struct Case {
        Date date;
        const char* eraDate;
        const char* eraYear;
    } cases[] = {
        {{1851, 1, 1}, "嘉永3年11月29日", "嘉永3年"},     // 嘉永元年 is 弘化5年, 1848
        {{1852, 1, 20}, "嘉永4年12月29日", "嘉永4年"},    // the last day of 嘉永4年
        {{1852, 1, 21}, "嘉永5年1月1日", "嘉永5年"},
        {{1852, 3, 21}, "嘉永5年閏2月1日", "嘉永5年"},
        {{1855, 2, 16}, "安政元年12月30日", "安政元年"},  // 安政's first year ends with 嘉永7年
        {{1855, 2, 17}, "安政2年1月1日", "安政2年"},
        {{1872, 12, 31}, "明治5年12月2日", "明治5年"},  // the last lunar day
        {{1873, 1, 1}, "明治6年1月1日", "明治6年"},
        {{1912, 7, 29}, "明治45年7月29日", "明治45年"},
        {{2026, 12, 21}, "令和8年12月21日", "令和8年"},
        {{2150, 12, 31}, "令和132年12月31日", "令和132年"},  // no later era is known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eraDate);
        EXPECT_EQ(EraDate(c.date), c.eraDate);
        EraYear era{};
        ASSERT_TRUE(GetEraYear(c.date.y, c.date.m, c.date.d, era));
        EXPECT_EQ(FormatEraYear(era).str(), c.eraYear);
    }
}

TEST(EraTest, HeadingAndTitleDate)
{
    struct Heading {
        int y, m;
        const char* text;
    } headings[] = {
        {2026, 12, "令和8年 12月"}, {2019, 5, "令和元年 5月"}, {2019, 4, "平成31年 4月"},
        {1989, 1, "昭和64年 1月"},  // 平成 begins on the 8th
        {1873, 1, "明治6年 1月"},   {1926, 12, "大正15年 12月"},
        {1852, 1, "嘉永4年 1月"},   // 1 January 1852 lies in 嘉永4年12月
        {1852, 2, "嘉永5年 2月"},
    };
    for (const Heading& h : headings)
        EXPECT_EQ(FormatEraHeading(h.y, h.m).str(), h.text) << h.y << "-" << h.m;
    EXPECT_EQ(FormatEraTitleDate(2026, 12, 21).str(), "令和8年 12月 21日 (月)");
    EXPECT_EQ(FormatEraTitleDate(2019, 5, 1).str(), "令和元年 5月 1日 (水)");
    EXPECT_EQ(FormatEraTitleDate(1989, 1, 7).str(), "昭和64年 1月 7日 (土)");
}

// The notes line with the era on: the era date first whenever a note is on, the line
// unchanged with the era off or no note on.
TEST(EraTest, TheNotesLineStartsWithTheEraDate)
{
    struct Case {
        DWORD dwKoyomi;
        BOOL bEra;
        Date date;
        const char* line;  // "" for none
    } cases[] = {
        {KOYOMI_KYUREKI | KOYOMI_ROKUYOU, TRUE, {2026, 12, 21}, "令和8年12月21日 旧11月13日 大安"},
        {KOYOMI_ALL, TRUE, {2026, 12, 22}, "令和8年12月22日 旧11月14日 赤口 冬至"},
        {KOYOMI_SEKKI, TRUE, {2026, 12, 21}, "令和8年12月21日"},  // no term that day
        {KOYOMI_ALL, TRUE, {1852, 3, 21}, "嘉永5年閏2月1日 旧閏2月1日 友引"},
        {KOYOMI_ALL, TRUE, {1989, 1, 7}, "昭和64年1月7日 旧11月30日 仏滅"},
        {KOYOMI_KYUREKI | KOYOMI_ROKUYOU, FALSE, {2026, 12, 21}, "旧11月13日 大安"},
        {KOYOMI_SEKKI, FALSE, {2026, 12, 21}, ""},
        {0, TRUE, {2026, 12, 21}, ""},  // the era alone adds no line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CString strLine = "unchanged";
        EXPECT_EQ(GetDayNotes(c.dwKoyomi, c.bEra, c.date.y, c.date.m, c.date.d, strLine), *c.line ? TRUE : FALSE);
        EXPECT_EQ(strLine.str(), *c.line ? c.line : "unchanged");
        KoyomiDay day{};
        ASSERT_TRUE(GetKoyomiDay(c.date.y, c.date.m, c.date.d, day));
        EXPECT_EQ(FormatDayNotes(c.dwKoyomi, c.bEra, c.date.y, c.date.m, c.date.d, day).str(), c.line);
    }
    CString strLine;
    EXPECT_FALSE(GetDayNotes(KOYOMI_ALL, TRUE, 2151, 1, 1, strLine));
}

TEST(EraTest, NothingOutsideTheCalendarsYears)
{
    const Date outside[] = {{1850, 12, 31}, {2151, 1, 1}, {2026, 2, 29}, {2026, 13, 1}, {2026, 4, 0}};
    for (const Date& date : outside) {
        EraYear era{"unchanged", 99};
        EXPECT_FALSE(GetEraYear(date.y, date.m, date.d, era)) << date.y << "-" << date.m << "-" << date.d;
        EXPECT_EQ(era.nYear, 99);
        EXPECT_EQ(EraDate(date), "");
        EXPECT_EQ(FormatEraTitleDate(date.y, date.m, date.d).str(), "");
    }
    EXPECT_EQ(FormatEraHeading(1850, 12).str(), "");
    EXPECT_EQ(FormatEraHeading(2151, 1).str(), "");
    EXPECT_EQ(FormatEraHeading(2026, 13).str(), "");
}

}  // namespace
