// Dated memos: their keys, the dates they can have, and the edit of both memos of a
// date as one transaction.
#include "tests/hive/hive_helpers.h"
#include "tests/support/testenv.h"

#include "calendar/calendarmonth.h"
#include "memo/schedulestore.h"
#include "platform/core/hive.h"

#include <string>
#include <vector>

using namespace hivetest;

namespace {

// Fixture for tests that check results twice: through the store's own functions, and by reading
// the hive file directly with SQL. The second way shows which values were written or removed,
// independently of the code under test.
class ScheduleStoreTest : public HiveTest {
protected:
    // "key|name|data in hex" of every memo value, yearly and dated.
    std::vector<std::string> Rows() const
    {
        // SQLite's substr counts from 1 and "Software\Kivanta\" is 17 characters, so each path
        // begins at "Memo" or "Schedule". Names sort as text, so within a month "31" comes before
        // "9" and the digits come before "MapOfMemo"; expected lists must follow that order.
        return QueryFile(HivePath(), "SELECT substr(path, 18) || '|' || name || '|' || hex(data) FROM vals "
                                     "ORDER BY path, name");
    }
};

// Upper-case digits match what SQLite's hex() returns, so the strings can be compared directly.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // The bytes must be unsigned: UTF-8 bytes of 0x80 and above would be negative in a signed char
    // and index outside the digits.
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// String values are expected in the hive with their terminating NUL, so "1" becomes "3100".
std::string SzHex(const std::string& text)
{
    return Hex(text + '\0');
}

// Takes the map's bytes in memory order; on a little-endian machine 1u << 23 gives "00008000".
std::string MapHex(DWORD map)
{
    return Hex(std::string(reinterpret_cast<const char*>(&map), 4));
}

TEST_F(ScheduleStoreTest, DatesTheDatedMemosCanHave)
{
    // Pins both ends of the year range, 1851 and 2150, and the leap rule: 2028 has a 29 February,
    // while 1900, divisible by 100 but not by 400, has none.
    const struct {
        int y, m, d;
        bool ok;
    } cases[] = {
        {2026, 12, 24, true}, {2028, 2, 29, true},  {2026, 2, 29, false}, {2026, 4, 31, false},
        {1851, 1, 1, true},   {1850, 12, 31, false}, {2150, 12, 31, true}, {2151, 1, 1, false},
        {2026, 0, 1, false},  {2026, 13, 1, false}, {2026, 1, 0, false},  {1900, 2, 29, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCalendarDate(c.y, c.m, c.d), c.ok) << c.y << "/" << c.m << "/" << c.d;
    // The month is written without a leading zero, so January is "1".
    EXPECT_EQ(ScheduleMonthKey(2026, 12).str(), "Software\\Kivanta\\Schedule\\2026\\12");
    EXPECT_EQ(ScheduleMonthKey(1851, 1).str(), "Software\\Kivanta\\Schedule\\1851\\1");
}

TEST_F(ScheduleStoreTest, BothMemosOfADateAreStoredTogetherWithTheirMaps)
{
    HKEY yearly = CreateKey("Software\\Kivanta\\Memo\\1996\\12");
    SetString(yearly, "24", "毎年のイブ");
    SetString(yearly, "1", "残る");
    // Day d owns bit d - 1 of the map: bit 23 is day 24 and bit 0 is day 1.
    SetDword(yearly, "MapOfMemo", (1u << 23) | 1u);
    RegCloseKey(yearly);
    // The same month and day of another year must be neither read nor changed by the edit of 2026.
    HKEY other = CreateKey("Software\\Kivanta\\Schedule\\2027\\12");
    SetString(other, "24", "翌年だけ");
    SetDword(other, "MapOfMemo", 1u << 23);
    RegCloseKey(other);

    CDayMemoEdit edit;
    // Both strings start with text so that the checks after Begin prove it overwrites them, even
    // with an empty string where the date has no memo.
    CString strYearly = "untouched";
    CString strDated = "untouched";
    ASSERT_TRUE(edit.Begin(2026, 12, 24, strYearly, strDated));
    EXPECT_EQ(strYearly.str(), "毎年のイブ");
    EXPECT_EQ(strDated.str(), "");
    DWORD dwYearly = 0;
    DWORD dwDated = 0;
    // Empty yearly text deletes value "24" and clears its bit, leaving day 1 and a map of 1, while
    // the dated memo creates its month key and sets bit 23.
    ASSERT_EQ(edit.Commit("", "15:00 歯医者", &dwYearly, &dwDated), ERROR_SUCCESS);
    EXPECT_EQ(dwYearly, 1u);
    EXPECT_EQ(dwDated, 1u << 23);
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Memo\\1996\\12|1|" + SzHex("残る"),
                          "Memo\\1996\\12|MapOfMemo|" + MapHex(1u),
                          "Schedule\\2026\\12|24|" + SzHex("15:00 歯医者"),
                          "Schedule\\2026\\12|MapOfMemo|" + MapHex(1u << 23),
                          "Schedule\\2027\\12|24|" + SzHex("翌年だけ"),
                          "Schedule\\2027\\12|MapOfMemo|" + MapHex(1u << 23),
                      }));
    CString read;
    EXPECT_EQ(ReadScheduleText(2026, 12, 24, read), MemoReadResult::Read);
    EXPECT_EQ(read.str(), "15:00 歯医者");
    EXPECT_EQ(ReadScheduleMap(2026, 12), 1u << 23);
    EXPECT_EQ(ReadScheduleText(2025, 12, 24, read), MemoReadResult::Absent);
    EXPECT_EQ(ReadScheduleMap(2025, 12), 0u);
}

TEST_F(ScheduleStoreTest, ACommitThatFailsStoresNeitherMemo)
{
    CDayMemoEdit edit;
    CString strYearly;
    CString strDated;
    ASSERT_TRUE(edit.Begin(2026, 3, 3, strYearly, strDated));
    // Taken after Begin, so the later comparison covers only what the failed Commit did.
    const std::vector<std::string> before = Rows();
    // Marker values show that a failed Commit leaves the caller's maps alone.
    DWORD dwYearly = 0xDEAD;
    DWORD dwDated = 0xBEEF;
    {
        // The inner scope ends the other holder's life before the second Commit, which needs the
        // write lock.
        OtherCopy other(HivePath());
        ASSERT_TRUE(other.HoldWriteLock());
        EXPECT_EQ(edit.Commit("ひな祭り", "歯医者", &dwYearly, &dwDated), ERROR_BUSY);
    }
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(dwYearly, 0xDEADu);
    EXPECT_EQ(dwDated, 0xBEEFu);
    // The same edit may be committed again once the hive is free.
    ASSERT_EQ(edit.Commit("ひな祭り", "歯医者", &dwYearly, &dwDated), ERROR_SUCCESS);
    EXPECT_EQ(dwYearly, 1u << 2);
    EXPECT_EQ(dwDated, 1u << 2);
}

TEST_F(ScheduleStoreTest, ADateNoMonthOfThatYearHasCannotBeEdited)
{
    // 1 January 1850 is a real day but lies before the first year accepted, so it is refused like
    // the impossible ones.
    for (const auto& [y, m, d] : {std::tuple{2026, 2, 29}, std::tuple{1850, 1, 1}, std::tuple{2026, 4, 31}}) {
        CDayMemoEdit edit;
        CString strYearly;
        CString strDated;
        EXPECT_FALSE(edit.Begin(y, m, static_cast<UINT>(d), strYearly, strDated));
        // A refused date is not a storage error: Begin returns false while GetError stays at
        // ERROR_SUCCESS, so callers must test the return value.
        EXPECT_EQ(edit.GetError(), ERROR_SUCCESS);
    }
    EXPECT_EQ(Rows(), std::vector<std::string>{"<error>"}) << "nothing, not even a hive, was made";
}

TEST_F(ScheduleStoreTest, SeveralDaysOfAMonthInOneWrite)
{
    HKEY month = CreateKey("Software\\Kivanta\\Schedule\\2026\\5");
    SetString(month, "2", "消える");
    SetString(month, "9", "残る");
    SetDword(month, "MapOfMemo", (1u << 1) | (1u << 8));
    RegCloseKey(month);
    {
        CHiveTransaction transaction;
        DWORD dwMap = 0;
        // Covers the three cases of a batch: days 1 and 31 are added, day 2 is removed by its
        // empty text, and day 9, not listed, is kept. The map goes from bits 1 and 8 to bits 0, 8
        // and 30.
        ASSERT_EQ(StoreMonthMemos(ScheduleMonthKey(2026, 5), {{1, "一日"}, {2, ""}, {31, "末日"}}, &dwMap),
                  ERROR_SUCCESS);
        EXPECT_EQ(dwMap, 1u | (1u << 8) | (1u << 30));
        // One invalid day rejects the whole batch, so the valid day 3 listed before it must not be
        // stored either. The earlier batch in the same transaction survives and is still
        // committed.
        EXPECT_EQ(StoreMonthMemos(ScheduleMonthKey(2026, 5), {{3, "x"}, {32, "no such day"}}, &dwMap),
                  ERROR_INVALID_PARAMETER);
        ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Schedule\\2026\\5|1|" + SzHex("一日"),
                          "Schedule\\2026\\5|31|" + SzHex("末日"),
                          "Schedule\\2026\\5|9|" + SzHex("残る"),
                          "Schedule\\2026\\5|MapOfMemo|" + MapHex(1u | (1u << 8) | (1u << 30)),
                      }));
}

} // namespace
