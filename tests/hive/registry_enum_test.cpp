// Enumeration and removal of whole keys, as a copy of a branch of the hive uses them.
#include "tests/hive/hive_helpers.h"
#include "tests/support/testenv.h"

#include "platform/core/hive.h"
#include "platform/core/registry.h"

#include <string>
#include <vector>

using namespace hivetest;

namespace {

// Runs the enumeration and tree-deletion calls against the hive that the HiveTest fixture sets up.
// Two helpers walk an index up from 0 until the call reports no more items and return the names in
// the order they came, so one comparison with an expected list checks both order and completeness.
// The deletion tests also look past the calls: they read the keys and vals tables through
// QueryFile to see which rows are left. A handle opened before a deletion is used again after it,
// to show that the key it names survived.
class RegistryEnumTest : public HiveTest {};

std::vector<std::string> SubkeyNames(HKEY key)
{
    std::vector<std::string> names;
    char name[64];
    for (DWORD i = 0;; ++i) {
        // The call takes the buffer's size in cch and gives back the name's length in it, so it is
        // set anew on each turn; otherwise a short name would leave too little room for the next.
        DWORD cch = sizeof name;
        const LONG rc = RegEnumKeyExA(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) {
            // Any error ends the walk, but only the end of the list passes: a name too long for
            // the buffer fails the test instead of quietly shortening the result.
            EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.emplace_back(name, cch);
    }
}

std::vector<std::string> ValueNames(HKEY key)
{
    std::vector<std::string> names;
    char name[64];
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof name;
        const LONG rc = RegEnumValueA(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) {
            EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.emplace_back(name, cch);
    }
}

TEST_F(RegistryEnumTest, SubkeysAreTheDirectChildrenOnlyInNameOrder)
{
    // Created out of order on purpose of the check below, and closed at once, since a key stays in
    // the hive without an open handle. The first path also makes Memo and 1996.
    for (const char* path : {"Software\\Kivanta\\Memo\\1996\\12", "Software\\Kivanta\\Memo\\1996\\2",
                             "Software\\Kivanta\\config", "Software\\Kivanta\\Holiday", "Software\\KivantaOther",
                             "Software\\Kivanta\\祝日"})
        RegCloseKey(CreateKey(path));
    HKEY kivanta = CreateKey("software\\KIVANTA");
    // By plain byte values "Holiday" would come before "config", as capitals are lower.
    ASSERT_NE(kivanta, nullptr);
    // Names compare without case, and a sibling that only begins alike is no child.
    EXPECT_EQ(SubkeyNames(kivanta), (std::vector<std::string>{"config", "Holiday", "Memo", "祝日"}));
    HKEY year = CreateKey("Software\\Kivanta\\Memo\\1996");
    // Names sort as text, not as numbers, so "12" comes before "2".
    EXPECT_EQ(SubkeyNames(year), (std::vector<std::string>{"12", "2"}));
    EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), std::vector<std::string>{"Software"});
    RegCloseKey(year);
    RegCloseKey(kivanta);
}

TEST_F(RegistryEnumTest, ValuesComeWithTypeAndDataAndReportWhatDoesNotFit)
{
    HKEY key = CreateKey("Software\\Kivanta\\Config");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetString(key, "TypeFace", "ＭＳ ゴシック"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Language", 1), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "", "default"), ERROR_SUCCESS);
    // The unnamed value sorts first, which puts Language at index 1 and TypeFace at 2, the indices
    // used below.
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"", "Language", "TypeFace"}));

    char name[16];
    BYTE data[4];
    DWORD cch = sizeof name, cb = sizeof data, type = 0;
    // "ＭＳ ゴシック" takes 20 bytes with its zero: too long for the buffer.
    EXPECT_EQ(RegEnumValueA(key, 2, name, &cch, nullptr, &type, data, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 20u);
    cch = 3, cb = sizeof data;
    // The data buffer is large enough here, so the 3-byte name buffer alone causes the refusal.
    EXPECT_EQ(RegEnumValueA(key, 1, name, &cch, nullptr, &type, data, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cch, 8u);  // "Language" needs 8 bytes and its zero
    cch = sizeof name, cb = sizeof data;
    ASSERT_EQ(RegEnumValueA(key, 1, name, &cch, nullptr, &type, data, &cb), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(cb, 4u);
    EXPECT_EQ(data[0], 1);
    RegCloseKey(key);
}

TEST_F(RegistryEnumTest, TreeDeletionTakesTheBranchAndNothingBeside)
{
    HKEY memo = CreateKey("Software\\Kivanta\\Memo\\1996\\3");
    ASSERT_EQ(SetString(memo, "3", "ひな祭り"), ERROR_SUCCESS);
    RegCloseKey(memo);
    // MemoBook begins with the same letters as Memo; a deletion that matched by prefix without the
    // separator would take it too.
    HKEY other = CreateKey("Software\\Kivanta\\MemoBook");
    ASSERT_EQ(SetDword(other, "x", 1), ERROR_SUCCESS);
    RegCloseKey(other);
    HKEY kivanta = CreateKey("Software\\Kivanta");
    ASSERT_EQ(SetDword(kivanta, "own", 1), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "software\\kivanta\\memo"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kivanta\\Memo"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SubkeyNames(kivanta), std::vector<std::string>{"MemoBook"});
    EXPECT_EQ(QueryFile(HivePath(), "SELECT path FROM vals ORDER BY path"),
              (std::vector<std::string>{"Software\\Kivanta", "Software\\Kivanta\\MemoBook"}));

    // Without a subkey the key stays and loses what it holds.
    EXPECT_EQ(RegDeleteTreeA(kivanta, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(QueryFile(HivePath(), "SELECT path FROM keys ORDER BY path"),
              (std::vector<std::string>{"Software", "Software\\Kivanta"}));
    EXPECT_TRUE(ValueNames(kivanta).empty());
    RegCloseKey(kivanta);
    // A lone separator names no key below the root, and the call must refuse it rather than empty
    // the hive.
    EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "\\"), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryEnumTest, TreeDeletionJoinsAnOpenTransaction)
{
    RegCloseKey(CreateKey("Software\\Kivanta\\Holiday\\1997"));
    {
        CHiveTransaction transaction;
        ASSERT_EQ(transaction.Status(), ERROR_SUCCESS);
        EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kivanta\\Holiday"), ERROR_SUCCESS);
        // Dropped without Commit(): the deletion is undone.
    }
    // The pattern matches Holiday and Holiday\1997, so 2 means that both rows came back.
    EXPECT_EQ(QueryFile(HivePath(), "SELECT count(*) FROM keys WHERE path LIKE 'Software\\Kivanta\\Holiday%'"),
              std::vector<std::string>{"2"});
}

} // namespace
