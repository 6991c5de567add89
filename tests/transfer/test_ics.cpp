// Which days the iCalendar export takes as holidays and memos.
#include "tests/transfer/transfer_testing.h"

#include "app/calendarapp.h"
#include "transfer/icsexport.h"

#include <QByteArray>

#include <algorithm>

using namespace hivetest;

namespace {

class IcsTest : public HiveTest {};

bool Has(const std::vector<CIcsHoliday>& holidays, int y, int m, int d, const char* name = nullptr)
{
    return std::any_of(holidays.begin(), holidays.end(), [&](const CIcsHoliday& h) {
        return h.nYear == y && h.nMonth == m && h.nDay == d && (!name || h.strName == name);
    });
}

TEST_F(IcsTest, HolidaysAreTheMarkedDaysWithoutTheWeeklyDaysOff)
{
    // The user made Wednesday 6 November 2024 a holiday and 23 November 2024 (a
    // Saturday, a national holiday) a working day.
    HKEY year = CreateKey("Software\\Kivanta\\Holiday\\2024");
    SetDword(year, "RegularHoliday", GetCalendarApp()->m_dwRegularHoliday);
    SetDword(year, "11", (1u << 5) | (1u << 22));
    RegCloseKey(year);
    const std::vector<CIcsHoliday> holidays = ComputeIcsHolidays(2024, 2024);
    EXPECT_TRUE(Has(holidays, 2024, 11, 3, "文化の日"));   // a Sunday, and a national holiday
    EXPECT_TRUE(Has(holidays, 2024, 11, 4));               // the Monday after it
    EXPECT_TRUE(Has(holidays, 2024, 11, 6, "休日"));       // switched on by the user
    EXPECT_FALSE(Has(holidays, 2024, 11, 23));             // switched off by the user
    EXPECT_FALSE(Has(holidays, 2024, 11, 10));             // an ordinary Sunday
    EXPECT_FALSE(Has(holidays, 2024, 12, 25));             // named, but no holiday
    EXPECT_TRUE(std::all_of(holidays.begin(), holidays.end(), [](const CIcsHoliday& h) { return h.nYear == 2024; }));
}

TEST_F(IcsTest, MemosOnDaysNoMonthHasAreLeftOutAndNamed)
{
    HKEY feb = CreateKey("Software\\Kivanta\\Memo\\1996\\2");
    SetString(feb, "29", "閏日");
    SetString(feb, "30", "ない日");
    SetString(feb, "3", "");  // an empty memo is no memo
    RegCloseKey(feb);
    HKEY apr = CreateKey("Software\\Kivanta\\Memo\\1996\\4");
    SetString(apr, "31", "ない日");
    SetString(apr, "30", "月末");
    RegCloseKey(apr);
    std::vector<std::string> skipped;
    const std::vector<CIcsMemo> memos = ReadIcsMemos(&skipped);
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(memos[0].nMonth * 100 + memos[0].nDay, 229);
    EXPECT_EQ(memos[1].nMonth * 100 + memos[1].nDay, 430);
    EXPECT_EQ(skipped, (std::vector<std::string>{"2/30", "4/31"}));
    // The leap day starts in the first leap year from the first year asked for.
    const std::string ics = WriteIcs(memos, {}, 2025);
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20280229"), std::string::npos) << ics;
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20250430"), std::string::npos) << ics;
}

TEST_F(IcsTest, AMemoWithCrLfKeepsItsExactText)
{
    const std::string text = "一行目\r\n二行目\rと\n三行目";
    const std::vector<CIcsMemo> memos = {{3, 3, text}, {3, 4, "一行"}};
    std::string ics = WriteIcs(memos, {}, 2025);
    // Unfolded, as any reader sees it.
    for (std::size_t at; (at = ics.find("\r\n ")) != std::string::npos;)
        ics.erase(at, 3);
    EXPECT_NE(ics.find("SUMMARY:一行目\\n二行目"), std::string::npos) << ics;
    const std::string name = "X-KIVANTA-TEXT;VALUE=BINARY;ENCODING=BASE64:";
    const std::size_t at = ics.find(name);
    ASSERT_NE(at, std::string::npos) << ics;
    const std::size_t start = at + name.size();
    const QByteArray exact = QByteArray::fromBase64(QByteArray::fromStdString(ics.substr(start, ics.find("\r\n", start) - start)));
    EXPECT_EQ(exact.toStdString(), text);
    EXPECT_EQ(ics.find(name, start), std::string::npos) << "a memo without CR needs no copy";
}

} // namespace
