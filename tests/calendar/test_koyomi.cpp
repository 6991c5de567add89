// The almanac notes: 旧暦, 六曜 and 二十四節気 on known days, the leap-month rule
// around 2033, the equinoxes against the Cabinet Office's days, and the line the
// pop-up and the .ics export show.
#include "calendar/koyomi.h"

#include "calendar/calendarmonth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Date {
    int y, m, d;
};

KoyomiDay DayOf(const Date& date)
{
    KoyomiDay day{};
    EXPECT_TRUE(GetKoyomiDay(date.y, date.m, date.d, day)) << date.y << "-" << date.m << "-" << date.d;
    return day;
}

std::string Kyureki(const Date& date)
{
    return FormatKoyomiNotes(KOYOMI_KYUREKI, DayOf(date)).str();
}

// The leap months of today's almanacs (国立天文台's 暦要項 and the tables that follow
// them) and the day each begins; 2033 is the month the Calendar Society of Japan
// recommends.
TEST(KoyomiTest, LeapMonthsFallWhereTheAlmanacsHaveThem)
{
    struct Case {
        Date first;
        const char* firstDay;   // the leap month's first day
        const char* dayBefore;  // the last day of the month it repeats
    } cases[] = {
        {{2012, 4, 21}, "旧閏3月1日", "旧3月30日"},  {{2014, 10, 24}, "旧閏9月1日", "旧9月30日"},
        {{2017, 6, 24}, "旧閏5月1日", "旧5月29日"},  {{2020, 5, 23}, "旧閏4月1日", "旧4月30日"},
        {{2023, 3, 22}, "旧閏2月1日", "旧2月30日"},  {{2025, 7, 25}, "旧閏6月1日", "旧6月30日"},
        {{2028, 6, 23}, "旧閏5月1日", "旧5月30日"},  {{2033, 12, 22}, "旧閏11月1日", "旧11月30日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.y);
        EXPECT_EQ(Kyureki(c.first), c.firstDay);
        Date before = c.first;
        if (--before.d == 0) {
            --before.m;
            before.d = before.m == 2 ? 29 : 31;  // none of the cases starts a March or on the 1st after a 30-day month
        }
        EXPECT_EQ(Kyureki(before), c.dayBefore);
        // No other leap month in the Gregorian year.
        KoyomiDay days[31];
        for (int m = 1; m <= 12; ++m) {
            const int n = GetKoyomiMonth(c.first.y, m, days);
            for (int d = 1; d <= n; ++d) {
                if (days[d - 1].bLeap && days[d - 1].nMonth != DayOf(c.first).nMonth) {
                    ADD_FAILURE() << "a second leap month on " << m << "/" << d;
                }
            }
        }
    }
}

// The "2033 problem": from 冬至 2032 to 冬至 2033 twelve months, of which the one
// from 25 August 2033 holds no 中気 and is no leap month; the month from 22 November
// holds 小雪 and 冬至; from 冬至 2033 to 冬至 2034 thirteen months, the first without a
// 中気 being the one from 22 December 2033, 閏11月. Readings that would make it 閏7月
// 2033 or 閏1月 2034 are not today's rule.
TEST(KoyomiTest, TheLeapMonthOf2033IsTheEleventh)
{
    struct Case {
        Date date;
        const char* kyureki;
    } cases[] = {
        {{2033, 7, 26}, "旧7月1日"},   {{2033, 8, 24}, "旧7月30日"},  {{2033, 8, 25}, "旧8月1日"},
        {{2033, 9, 23}, "旧9月1日"},   {{2033, 10, 23}, "旧10月1日"}, {{2033, 11, 22}, "旧11月1日"},
        {{2033, 12, 21}, "旧11月30日"}, {{2033, 12, 22}, "旧閏11月1日"}, {{2034, 1, 19}, "旧閏11月29日"},
        {{2034, 1, 20}, "旧12月1日"},  {{2034, 2, 19}, "旧1月1日"},   {{2034, 12, 11}, "旧11月1日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.y << "-" << c.date.m << "-" << c.date.d);
        EXPECT_EQ(Kyureki(c.date), c.kyureki);
    }
    EXPECT_EQ(DayOf({2033, 12, 21}).nSekki, 18) << "冬至 on the last day of the 11th month";
    EXPECT_EQ(DayOf({2033, 11, 22}).nSekki, 16) << "小雪 on the first";
}

TEST(KoyomiTest, NewYearAndRokuyouOnKnownDays)
{
    struct Case {
        Date date;
        const char* notes;  // all three
    } cases[] = {
        {{2024, 2, 10}, "旧1月1日 先勝"},  // 旧正月: every 1月1日 is 先勝
        {{2025, 1, 29}, "旧1月1日 先勝"},
        {{2026, 2, 17}, "旧1月1日 先勝"},
        {{2026, 2, 16}, "旧12月29日 仏滅"},  // (12 + 29) mod 6 = 5
        {{2026, 12, 21}, "旧11月13日 大安"},
        {{2026, 12, 22}, "旧11月14日 赤口 冬至"},
        {{2026, 3, 20}, "旧2月2日 先負 春分"},
        {{2024, 2, 4}, "旧12月25日 赤口 立春"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.y << "-" << c.date.m << "-" << c.date.d);
        EXPECT_EQ(FormatKoyomiNotes(KOYOMI_ALL, DayOf(c.date)).str(), c.notes);
    }
}

// The line shows the notes that are on, always in the order 旧暦, 六曜, 節気.
TEST(KoyomiTest, TheLineHoldsTheNotesThatAreOn)
{
    const KoyomiDay solstice = DayOf({2026, 12, 22});  // 旧11月14日 赤口 冬至
    const KoyomiDay plain = DayOf({2026, 12, 21});     // 旧11月13日 大安
    const KoyomiDay leap = DayOf({2033, 12, 22});      // 旧閏11月1日 大安: (11 + 1) mod 6 = 0
    struct Case {
        DWORD dwKoyomi;
        const char* solstice;
        const char* plain;
        const char* leap;
    } cases[] = {
        {0, "", "", ""},
        {KOYOMI_ROKUYOU, "赤口", "大安", "大安"},
        {KOYOMI_KYUREKI, "旧11月14日", "旧11月13日", "旧閏11月1日"},
        {KOYOMI_SEKKI, "冬至", "", ""},
        {KOYOMI_ROKUYOU | KOYOMI_KYUREKI, "旧11月14日 赤口", "旧11月13日 大安", "旧閏11月1日 大安"},
        {KOYOMI_ROKUYOU | KOYOMI_SEKKI, "赤口 冬至", "大安", "大安"},
        {KOYOMI_KYUREKI | KOYOMI_SEKKI, "旧11月14日 冬至", "旧11月13日", "旧閏11月1日"},
        {KOYOMI_ALL, "旧11月14日 赤口 冬至", "旧11月13日 大安", "旧閏11月1日 大安"},
        {KOYOMI_ALL | 0x100, "旧11月14日 赤口 冬至", "旧11月13日 大安", "旧閏11月1日 大安"},  // other bits mean nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwKoyomi);
        EXPECT_EQ(FormatKoyomiNotes(c.dwKoyomi, solstice).str(), c.solstice);
        EXPECT_EQ(FormatKoyomiNotes(c.dwKoyomi, plain).str(), c.plain);
        EXPECT_EQ(FormatKoyomiNotes(c.dwKoyomi, leap).str(), c.leap);
        CString strNotes = "unchanged";
        EXPECT_EQ(GetKoyomiNotes(c.dwKoyomi, 2026, 12, 21, strNotes), *c.plain ? TRUE : FALSE);
        if (*c.plain) {
            EXPECT_EQ(strNotes.str(), c.plain);
        }
    }
}

// Every 24th of the Sun's circle on its day, one a day, and the names by longitude.
TEST(KoyomiTest, TwentyFourTermsAYearEachOnce)
{
    for (int y : {MIN_YEAR, 2026, MAX_YEAR}) {
        int seen[24] = {};
        KoyomiDay days[31];
        for (int m = 1; m <= 12; ++m) {
            const int n = GetKoyomiMonth(y, m, days);
            for (int d = 0; d < n; ++d) {
                if (days[d].nSekki != SEKKI_NONE)
                    ++seen[days[d].nSekki];
            }
        }
        for (int t = 0; t < 24; ++t)
            EXPECT_EQ(seen[t], 1) << y << " " << SekkiName(t);
    }
    EXPECT_STREQ(SekkiName(0), "春分");
    EXPECT_STREQ(SekkiName(6), "夏至");
    EXPECT_STREQ(SekkiName(18), "冬至");
    EXPECT_STREQ(SekkiName(21), "立春");
    EXPECT_STREQ(RokuyouName(ROKUYOU_SENSHOU), "先勝");
    EXPECT_STREQ(RokuyouName(ROKUYOU_BUTSUMETSU), "仏滅");
}

TEST(KoyomiTest, NothingOutsideTheCalendarsYears)
{
    const Date outside[] = {{1850, 12, 31}, {2151, 1, 1}, {2026, 2, 29}, {2026, 4, 31}, {2026, 13, 1}, {2026, 0, 1}};
    for (const Date& date : outside) {
        KoyomiDay day{};
        day.nMonth = 99;
        EXPECT_FALSE(GetKoyomiDay(date.y, date.m, date.d, day)) << date.y << "-" << date.m << "-" << date.d;
        EXPECT_EQ(day.nMonth, 99) << "left untouched";
        CString strNotes;
        EXPECT_FALSE(GetKoyomiNotes(KOYOMI_ALL, date.y, date.m, date.d, strNotes));
    }
    KoyomiDay days[31];
    EXPECT_EQ(GetKoyomiMonth(1850, 12, days), 0);
    EXPECT_EQ(GetKoyomiMonth(2151, 1, days), 0);
    // The first and last days shown have their notes.
    EXPECT_EQ(GetKoyomiMonth(MIN_YEAR, 1, days), 31);
    EXPECT_EQ(GetKoyomiMonth(MAX_YEAR, 12, days), 31);
    EXPECT_EQ(GetKoyomiMonth(2024, 2, days), 29);
}

}  // namespace
