// The memo store: the stored layout of month keys, day values and "MapOfMemo", the
// edit of one day, and the window's reads of the shown month.
#include "tests/memo/memo_testing.h"
#include "tests/window/window_testing.h"

#include "memo/memostore.h"
#include "tests/hive/hive_helpers.h"
#include "res/resource.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// The edits need no window: CMemoEdit works on the hive alone. Tests call Open() where the
// window's own reads, LoadMemoMap and ReadMemo, are checked, because m_pWnd is used from then on.
class MemoStoreTest : public CalendarWindowTest {
protected:
    std::string Text(const CString& s) const { return s.str(); }
};

// One row is a whole edit: the key before, the text offered, the text committed and the key after.
// The lists are compared as vectors, so `after` must name every value in the order MemoValues
// gives them, and a stray value fails the row.
struct EditCase {
    const char* name;
    int nMonth;
    UINT nDay;
    std::vector<StoredValue> before;       // the month key's values first; no key when empty
    const char* pszShown;                  // the text the edit starts from
    // An empty string and none differ: "" is committed and deletes the memo, while none never
    // calls Commit.
    std::optional<std::string> commit;     // the text committed; none when the editor is cancelled
    std::vector<StoredValue> after;        // every memo value of the month key afterwards
};

TEST_F(MemoStoreTest, EditOfOneDayStoresTheTextAndTheMap)
{
    // Bits for days 2 and 21. The row that uses it stores no value "21", so that bit can survive
    // the edit only if it is taken from the stored map; a map rebuilt from the day values would
    // lose it.
    const std::string kTwoBits = Dword((1u << 1) | (1u << 20));
    // Day d has bit d - 1: day 3 gives 1 << 2, day 31 gives 1 << 30, so bit 31 belongs to no day.
    const EditCase cases[] = {
        {"a new memo is its day's value and sets its bit", 5, 3, {}, "", "会議",
         {{"3", REG_SZ, Sz("会議")}, {"MapOfMemo", REG_DWORD, Dword(1u << 2)}}},
        {"spaces only are a memo", 6, 10, {}, "", "   ",
         {{"10", REG_SZ, Sz("   ")}, {"MapOfMemo", REG_DWORD, Dword(1u << 9)}}},
        {"an empty text deletes the value and clears the bit; the map stays with 0", 7, 7,
         {{"7", REG_SZ, Sz("予定")}, {"MapOfMemo", REG_DWORD, Dword(1u << 6)}}, "予定", "",
         {{"MapOfMemo", REG_DWORD, Dword(0)}}},
        {"an empty text on a day without memo still writes the map", 8, 15, {}, "", "",
         {{"MapOfMemo", REG_DWORD, Dword(0)}}},
        {"the map written is the hive's own with one bit changed", 9, 4,
         {{"2", REG_SZ, Sz("a")}, {"MapOfMemo", REG_DWORD, kTwoBits}}, "", "b",
         {{"2", REG_SZ, Sz("a")}, {"4", REG_SZ, Sz("b")},
          {"MapOfMemo", REG_DWORD, Dword((1u << 1) | (1u << 20) | (1u << 3))}}},
        {"day 31 uses bit 30", 12, 31, {}, "", "大晦日",
         {{"31", REG_SZ, Sz("大晦日")}, {"MapOfMemo", REG_DWORD, Dword(1u << 30)}}},
        {"29 February is value 29 of key 2", 2, 29, {}, "", "閏日",
         {{"29", REG_SZ, Sz("閏日")}, {"MapOfMemo", REG_DWORD, Dword(1u << 28)}}},
        {"a map longer than 4 bytes is replaced by a 4-byte REG_DWORD", 10, 1,
         {{"MapOfMemo", REG_BINARY, std::string(8, '\xFF')}}, "", "x",
         {{"1", REG_SZ, Sz("x")}, {"MapOfMemo", REG_DWORD, Dword(1)}}},
        {"a changed memo replaces the old text", 11, 3,
         {{"3", REG_SZ, Sz("古い")}, {"MapOfMemo", REG_DWORD, Dword(1u << 2)}}, "古い", "新しい",
         {{"3", REG_SZ, Sz("新しい")}, {"MapOfMemo", REG_DWORD, Dword(1u << 2)}}},
        {"a value of another type is edited as text and stored as REG_SZ", 1, 9,
         {{"9", REG_BINARY, "abc"}}, "abc", "abc",
         {{"9", REG_SZ, Sz("abc")}, {"MapOfMemo", REG_DWORD, Dword(1u << 8)}}},
        {"a value of size 0 starts an empty edit", 1, 6, {{"6", REG_SZ, ""}}, "", std::nullopt,
         {{"6", REG_SZ, ""}}},
        {"cancel in a month without key leaves only an empty key", 3, 20, {}, "", std::nullopt, {}},
        {"cancel keeps an existing memo and its map", 4, 8,
         {{"8", REG_SZ, Sz("old")}, {"MapOfMemo", REG_DWORD, Dword(1u << 7)}}, "old", std::nullopt,
         {{"8", REG_SZ, Sz("old")}, {"MapOfMemo", REG_DWORD, Dword(1u << 7)}}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows may share a month: January is used for day 9 and again for day 6, and leftovers of
        // the first would show up in the second's list.
        EmptyHive(ConfigHome());
        // Without values the key is not made here, so the later MonthKeyExists check proves that
        // the edit itself made it.
        if (!c.before.empty())
            PutValues(c.nMonth, c.before);
        std::optional<DWORD> dwReturned;
        {
            // The block ends the edit's life before the hive is checked. In a row without a
            // commit, leaving it is the cancel.
            CMemoEdit edit;
            // A marker no row expects: a day without memo must give "", so Begin has to write the
            // string even when it finds nothing.
            CString strText = "untouched";
            ASSERT_TRUE(edit.Begin(c.nMonth, c.nDay, strText));
            EXPECT_EQ(Text(strText), c.pszShown);
            DWORD dwMap = 0;
            if (c.commit) {
                EXPECT_EQ(edit.Commit(CString(*c.commit), &dwMap), ERROR_SUCCESS);
                dwReturned = dwMap;
            }
        }
        EXPECT_TRUE(MonthKeyExists(c.nMonth)) << "the edit creates the month key, even when cancelled";
        EXPECT_EQ(MemoValues(c.nMonth), c.after);
        if (dwReturned) {
            // The map handed back must equal the stored bytes. For day 4 on top of days 2 and 21
            // both are 0x100002 | 0x8 = 0x10000A.
            const auto map = GetValue(c.nMonth, "MapOfMemo");
            ASSERT_TRUE(map);
            EXPECT_EQ(Dword(*dwReturned), map->data) << "the window keeps the map that was written";
        }
    }
}

struct ReadCase {
    const char* name;
    std::vector<StoredValue> values;  // of the shown month's key
    UINT nDay;
    BOOL bRead;
    // Where bRead is FALSE this is "untouched": a read that finds no memo must leave the caller's
    // string alone.
    const char* pszText;  // strText afterwards
    DWORD dwMap;          // what LoadMemoMap gives
};

TEST_F(MemoStoreTest, ReadsTakeValuesAsTheyAreWhateverTheirType)
{
    // Two rows worked through: 0x4241 is stored as the bytes 41 42 00 00, which read as "AB" up to
    // the first zero; day 0x10005 has the low 16 bits 5 and so finds value "5".
    const ReadCase cases[] = {
        {"a REG_SZ memo", {{"5", REG_SZ, Sz("花見")}, {"MapOfMemo", REG_DWORD, Dword(1u << 4)}}, 5, TRUE, "花見",
         1u << 4},
        {"a binary value without a zero byte reads whole", {{"5", REG_BINARY, "abc"}}, 5, TRUE, "abc", 0},
        {"a DWORD value reads up to its first zero byte", {{"5", REG_DWORD, Dword(0x4241)}}, 5, TRUE, "AB", 0},
        {"text ends at the first zero byte", {{"5", REG_SZ, std::string("ab\0cd\0", 6)}}, 5, TRUE, "ab", 0},
        {"a value of only a zero byte reads as an empty memo", {{"5", REG_SZ, Sz("")}}, 5, TRUE, "", 0},
        {"a value of size 0 is no memo", {{"5", REG_SZ, ""}}, 5, FALSE, "untouched", 0},
        {"a missing value is no memo", {{"6", REG_SZ, Sz("x")}}, 5, FALSE, "untouched", 0},
        {"readers do not cross-check: a bit without value", {{"MapOfMemo", REG_DWORD, Dword(1u << 4)}}, 5, FALSE,
         "untouched", 1u << 4},
        {"readers do not cross-check: a value without bit",
         {{"5", REG_SZ, Sz("x")}, {"MapOfMemo", REG_DWORD, Dword(0)}}, 5, TRUE, "x", 0},
        {"only the day's low 16 bits name the value", {{"5", REG_SZ, Sz("x")}}, 0x10005, TRUE, "x", 0},
        {"a text longer than the editor's 64 bytes reads whole", {{"5", REG_SZ, Sz(std::string(80, 'm'))}}, 5,
         TRUE, "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", 0},
        {"a 4-byte map of another type is used as it is", {{"MapOfMemo", REG_BINARY, Dword(0x7FFFFFFF)}}, 1,
         FALSE, "untouched", 0x7FFFFFFF},
        {"a map longer than 4 bytes reads as 0", {{"MapOfMemo", REG_DWORD, Dword(3) + Dword(3)}}, 1, FALSE,
         "untouched", 0},
    };
    // The window is opened once, and each row then changes key 4 underneath it. The expected
    // results therefore hold only if the reads go to the hive at each call.
    Open();
    Show(2026, 4);
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyHive(ConfigHome());
        PutValues(4, c.values);
        // A junk map, so that a row expecting 0 fails if LoadMemoMap leaves the member as it was.
        m_pWnd->m_dwMemoMap = 0xDEADBEEF;
        m_pWnd->LoadMemoMap();
        EXPECT_EQ(m_pWnd->m_dwMemoMap, c.dwMap);
        CString strText = "untouched";
        EXPECT_EQ(m_pWnd->ReadMemo(strText, c.nDay), c.bRead);
        EXPECT_EQ(Text(strText), c.pszText);
    }
}

TEST_F(MemoStoreTest, MonthWithoutKeyHasNoMemosAndNoMarks)
{
    // April has a memo on the 5th so that a read straying from May to another month's key would be
    // noticed.
    PutValues(4, {{"5", REG_SZ, Sz("four")}});
    Open();
    Show(2026, 5);
    m_pWnd->m_dwMemoMap = 0xDEADBEEF;
    m_pWnd->LoadMemoMap();
    EXPECT_EQ(m_pWnd->m_dwMemoMap, 0u);
    for (UINT nDay = 1; nDay <= 31; ++nDay) {
        CString strText = "untouched";
        EXPECT_FALSE(m_pWnd->ReadMemo(strText, nDay)) << "day " << nDay;
        EXPECT_EQ(Text(strText), "untouched");
    }
    EXPECT_FALSE(MonthKeyExists(5)) << "reading creates no key";
}

TEST_F(MemoStoreTest, MemoBelongsToItsMonthInEveryYear)
{
    // The clock decides the month the window opens on; the two assertions make sure the edit below
    // goes to March.
    SetClock(1997, 3, 1);
    Open();
    ASSERT_EQ(m_pWnd->m_month.GetShown().wYear, 1997);
    ASSERT_EQ(m_pWnd->m_month.GetShown().wMonth, 3);
    {
        CMemoEdit edit;
        CString strText;
        ASSERT_TRUE(edit.Begin(m_pWnd->m_month.GetShown().wMonth, 3, strText));
        // The commit writes the new map straight into the window's member, so the mark for day 3
        // is there without a reload.
        ASSERT_EQ(edit.Commit("ひな祭り", &m_pWnd->m_dwMemoMap), ERROR_SUCCESS);
    }
    EXPECT_EQ(m_pWnd->m_dwMemoMap, 1u << 2);

    for (int nYear : {MIN_YEAR, 1996, 2026, MAX_YEAR}) {
        SCOPED_TRACE(nYear);
        Show(nYear, 3);
        // Cleared so that the bit can come back only through LoadMemoMap, for each year up to both
        // ends of the range.
        m_pWnd->m_dwMemoMap = 0;
        m_pWnd->LoadMemoMap();
        EXPECT_EQ(m_pWnd->m_dwMemoMap, 1u << 2);
        CString strText;
        EXPECT_TRUE(m_pWnd->ReadMemo(strText, 3));
        EXPECT_EQ(Text(strText), "ひな祭り");
    }

    // The year field goes the way every navigation goes: the map is read again, from
    // the same key, so that it is the stored one whatever was in memory.
    Show(2026, 3);
    // Sets the field's starting point, so that one step up gives 2027.
    m_pWnd->m_spinYear.SetPos(2026);
    m_pWnd->m_dwMemoMap = 0x5A5A;
    m_pWnd->m_spinYear.Step(+1);
    EXPECT_EQ(m_pWnd->m_month.GetShown().wYear, 2027);
    EXPECT_EQ(m_pWnd->m_dwMemoMap, 1u << 2);

    // The year commands reload it, from the same key.
    for (UINT nID : {ID_NEXT_YEAR, ID_PREV_YEAR}) {
        // Cleared before each command, since a leftover 1 << 2 would pass even without a reload.
        // The two commands cancel out, leaving March 2027 shown.
        m_pWnd->m_dwMemoMap = 0;
        m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), 0), 0);
        EXPECT_EQ(m_pWnd->m_dwMemoMap, 1u << 2) << nID;
    }
    m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_NEXT_MONTH), 0), 0);
    EXPECT_EQ(m_pWnd->m_dwMemoMap, 0u) << "April has a key of its own";
}

TEST_F(MemoStoreTest, EditIsAbandonedWhenTheMonthKeyCannotBeMade)
{
    PutValues(6, {{"1", REG_SZ, Sz("one")}});
    // Closed before each change of the flag, so that the next access has to open the hive with the
    // new setting in force.
    HiveClose();
    HiveSetReadOnlyForTesting(true);
    // June has a key and a memo on the 1st, July has neither. Begin fails for both: an existing
    // key is not enough when it cannot be opened for writing.
    for (int nMonth : {6, 7}) {
        SCOPED_TRACE(nMonth);
        CMemoEdit edit;
        CString strText = "untouched";
        EXPECT_FALSE(edit.Begin(nMonth, 1, strText));
        EXPECT_EQ(Text(strText), "untouched");
    }
    HiveClose();
    HiveSetReadOnlyForTesting(false);
    EXPECT_EQ(MemoValues(6), (std::vector<StoredValue>{{"1", REG_SZ, Sz("one")}}));
    EXPECT_FALSE(MonthKeyExists(7));
}

// A memo that exists but cannot be read must not be offered as an empty text: OK
// would then delete a memo the user never saw.
TEST_F(MemoStoreTest, EditIsAbandonedWhenAnExistingMemoCannotBeRead)
{
    // 0x18 is bits 3 and 4, the marks of days 4 and 5.
    PutValues(3, {{"4", REG_SZ, Sz("four")}, {"5", REG_SZ, Sz("five")}, {"MapOfMemo", REG_DWORD, Dword(0x18)}});
    DamageValueRow(HivePath(), 3, "5");

    {
        CMemoEdit edit;
        CString strText = "untouched";
        EXPECT_FALSE(edit.Begin(3, 5, strText));
        EXPECT_EQ(Text(strText), "untouched");
    }
    {
        // The damage is the one value's alone: its neighbours still edit.
        CMemoEdit edit;
        CString strText;
        EXPECT_TRUE(edit.Begin(3, 4, strText));
        EXPECT_EQ(Text(strText), "four");
    }
    Open();
    Show(2026, 3);
    CString strText = "untouched";
    EXPECT_FALSE(m_pWnd->ReadMemo(strText, 5));
    EXPECT_EQ(Text(strText), "untouched");
    m_pWnd->LoadMemoMap();
    EXPECT_EQ(m_pWnd->m_dwMemoMap, 0x18u) << "the map still reads, and still marks the day";
}

// A map that exists but cannot be read must not count as 0: writing it back with
// one bit would wipe the marks of every other memo of the month.
TEST_F(MemoStoreTest, EditIsAbandonedWhenTheMapCannotBeRead)
{
    PutValues(3, {{"4", REG_SZ, Sz("four")}, {"MapOfMemo", REG_DWORD, Dword((1u << 3) | (1u << 5))},
                  {"6", REG_SZ, Sz("six")}});
    DamageValueRow(HivePath(), 3, "MapOfMemo");
    // Reads the rows from the SQLite file itself, because the hive's own calls fail on the damaged
    // map. NOT INDEXED makes SQLite scan the table rather than an index, and hex() lets the raw
    // bytes be compared as text.
    const auto storedRows = [&] {
        return hivetest::QueryFile(HivePath(), "SELECT name || '=' || hex(data) FROM vals NOT INDEXED ORDER BY name");
    };
    // Taken after the damage, so the comparison at the end is with the damaged rows as they stood.
    const std::vector<std::string> before = storedRows();
    {
        CMemoEdit edit;
        CString strText;
        // Begin succeeds despite the damaged map, since day 9 merely has no memo; the failure
        // comes from Commit, which needs the old map to add a bit to it.
        ASSERT_TRUE(edit.Begin(3, 9, strText));
        DWORD dwMap = 0xDEADBEEF;
        EXPECT_NE(edit.Commit("nine", &dwMap), ERROR_SUCCESS);
        EXPECT_EQ(dwMap, 0xDEADBEEFu) << "no map is handed to the window";
    }
    HiveClose();
    EXPECT_EQ(storedRows(), before) << "neither the day nor a new map was stored";
}

// Only an absent map or one of another size than 4 bytes counts as 0.
TEST_F(MemoStoreTest, MapOfAnotherSizeCountsAsEmpty)
{
    const struct {
        const char* name;
        std::string map;
    } cases[] = {
        {"absent", ""},
        {"two bytes", std::string("\x01\x02", 2)},
        {"eight bytes", Dword(0xFFFFFFFF) + Dword(0xFFFFFFFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyHive(ConfigHome());
        // An empty string stands for no map at all, so neither the value nor the month key is made
        // beforehand.
        if (!c.map.empty())
            PutValues(3, {{"MapOfMemo", REG_BINARY, c.map}});
        CMemoEdit edit;
        CString strText;
        ASSERT_TRUE(edit.Begin(3, 2, strText));
        DWORD dwMap = 0;
        ASSERT_EQ(edit.Commit("two", &dwMap), ERROR_SUCCESS);
        // Day 2 alone. Had the old bytes counted, the two-byte map would give 0x0201 | 0x2 =
        // 0x0203, and the first half of the eight-byte one 0xFFFFFFFF.
        EXPECT_EQ(dwMap, 1u << 1);
        // The type is compared too: the REG_BINARY map must have become a REG_DWORD.
        EXPECT_EQ(GetValue(3, "MapOfMemo"), (StoredValue{"MapOfMemo", REG_DWORD, Dword(1u << 1)}));
    }
}

}  // namespace
