// The registry calls as the program relies on them.
#include "hive_helpers.h"

#include "platform/core/hive.h"
#include "tests/support/testenv.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace hivetest;

namespace {

// Checks the registry calls for keys, values and transactions, mostly with small tables of cases
// that one loop runs. Results are looked at from two sides: the return codes and out parameters of
// the calls, and the rows of keys and vals that QueryFile reads from the database file. HiveClose
// drops the connection between steps, either before the file is read or to show that a handle goes
// on working afterwards. The last test expects no hive file at all, so it makes no key before its
// calls.
std::string Bytes(const char* text, std::size_t size)
{
    // The explicit size lets the zero that ends a literal be counted in: "IPAGothic" has 9
    // letters, and a size of 10 takes its zero as well.
    return std::string(text, size);
}

// Gives the value's bytes as they lie in memory, which is the form RegSetValueExA is handed for a
// REG_DWORD.
std::string DwordBytes(DWORD value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

TEST_F(HiveTest, KeysAreOpenedOrCreatedWithTheirParents)
{
    struct Step {
        bool create;
        const char* path;
        LONG result;
        DWORD disposition; // create only
    };
    // The order matters, as each step runs on the hive the earlier ones left. The first open fails
    // because nothing exists yet; after the second step made Config, its parents can be opened
    // although no step created them by name.
    const Step steps[] = {
        {false, kConfig, ERROR_FILE_NOT_FOUND, 0},
        {true, kConfig, ERROR_SUCCESS, REG_CREATED_NEW_KEY},
        {true, "SOFTWARE\\kivanta\\CONFIG", ERROR_SUCCESS, REG_OPENED_EXISTING_KEY},
        {false, "software\\KIVANTA", ERROR_SUCCESS, 0},
        {false, "Software", ERROR_SUCCESS, 0},
        {true, "Software\\Kivanta", ERROR_SUCCESS, REG_OPENED_EXISTING_KEY},
        {false, "Software\\Kivanta\\Memo", ERROR_FILE_NOT_FOUND, 0},
        {true, "Software\\Kivanta\\Holiday\\2024", ERROR_SUCCESS, REG_CREATED_NEW_KEY},
        {false, "Software\\Kivanta\\Holiday\\2024", ERROR_SUCCESS, 0},
    };
    int untouched = 0;
    // The address of a local variable stands in for a handle that no call would return, so the
    // checks below can tell whether key was written.
    const HKEY sentinel = reinterpret_cast<HKEY>(&untouched);
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.create ? "create " : "open ") + step.path);
        HKEY key = sentinel;
        DWORD disposition = 0;
        // Only creating reports a disposition. For an open the variable keeps its 0, which is what
        // the table holds for those steps.
        const LONG rc = step.create
                            ? RegCreateKeyExA(HKEY_CURRENT_USER, step.path, 0, kClass, REG_OPTION_NON_VOLATILE,
                                              KEY_ALL_ACCESS, nullptr, &key, &disposition)
                            : RegOpenKeyExA(HKEY_CURRENT_USER, step.path, 0, KEY_ALL_ACCESS, &key);
        EXPECT_EQ(rc, step.result);
        EXPECT_EQ(disposition, step.disposition);
        if (rc == ERROR_SUCCESS) {
            EXPECT_NE(key, sentinel);
            EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        } else {
            // A failed open must leave the caller's handle variable as it was.
            EXPECT_EQ(key, sentinel);
        }
    }
    HiveClose();
    // Parents made on the way carry the class too; failed opens made nothing.
    const std::string suffix = std::string("|") + kClass;
    // The rows keep the casing of the first creation: making the key again as
    // "SOFTWARE\\kivanta\\CONFIG" neither renamed a row nor added one. Memo is absent because it
    // was only ever opened.
    EXPECT_EQ(QueryFile(HivePath(), "SELECT path || '|' || class FROM keys ORDER BY path"),
              (std::vector<std::string>{"Software" + suffix, "Software\\Kivanta" + suffix,
                                        "Software\\Kivanta\\Config" + suffix, "Software\\Kivanta\\Holiday" + suffix,
                                        "Software\\Kivanta\\Holiday\\2024" + suffix}));
}

// A key 512 levels deep makes its 511 parents with it; a sibling then makes its
// own row alone, and a key made again makes nothing.
TEST_F(HiveTest, ADeepKeyMakesItsParentsOnceAndASiblingOnlyItself)
{
    // Software\Kivanta\Deep is 3 levels. The loop runs from 3 to 510 and adds 508 more, so chain
    // has 511 levels and a child of it is level 512.
    std::string chain = "Software\\Kivanta\\Deep";
    for (int level = 3; level < 511; ++level)
        chain += "\\k";
    // Returns the disposition, so that each check below shows whether the key was made or found.
    // Every creation here must succeed.
    auto create = [](const std::string& path) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, kClass, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        return disposition;
    };
    auto rows = [this] { return QueryFile(HivePath(), "SELECT count(*) FROM keys"); };
    EXPECT_EQ(create(chain + "\\1"), REG_CREATED_NEW_KEY);
    EXPECT_EQ(rows(), std::vector<std::string>{"512"});
    EXPECT_EQ(create(chain + "\\2"), REG_CREATED_NEW_KEY);
    EXPECT_EQ(rows(), std::vector<std::string>{"513"});
    EXPECT_EQ(create(chain + "\\1"), REG_OPENED_EXISTING_KEY);
    // The parent was never created by its own path, only on the way to its first child, yet it
    // counts as existing.
    EXPECT_EQ(create(chain), REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(rows(), std::vector<std::string>{"513"});
    // Below a parent that is there, the missing levels between are all made.
    EXPECT_EQ(create("Software\\Kivanta\\Deep\\k\\x\\y\\z"), REG_CREATED_NEW_KEY);
    // Deep\k is already there from the chain, so only x, y and z are new: 513 + 3 = 516.
    EXPECT_EQ(rows(), std::vector<std::string>{"516"});
}

TEST_F(HiveTest, ValuesReadAsTheHeaderSays)
{
    // One value to store and one query for it. The two names differ where casing or absence is
    // under test; without a buffer the query passes null for the data and asks only for the size.
    struct Case {
        const char* what;
        DWORD type;
        std::string stored;
        const char* storeName;
        const char* queryName;
        bool withBuffer;
        DWORD bufferSize;
        LONG result;
        DWORD reportedSize;
    };
    // The cases share one key and nothing is deleted between them, so each stores under a name of
    // its own, and "Absent" is never stored.
    const Case cases[] = {
        {"REG_DWORD round trip", REG_DWORD, DwordBytes(0x12345678), "Year", "Year", true, 4, ERROR_SUCCESS, 4},
        {"a larger buffer reports the stored size", REG_DWORD, DwordBytes(7), "Size", "Size", true, 16,
         ERROR_SUCCESS, 4},
        {"REG_SZ size query counts the terminating zero", REG_SZ, Bytes("IPAGothic", 10), "FontName", "FontName",
         false, 0, ERROR_SUCCESS, 10},
        {"REG_SZ read into a buffer of that size", REG_SZ, Bytes("IPAGothic", 10), "Face", "Face", true, 10,
         ERROR_SUCCESS, 10},
        {"a 4-byte buffer refuses a longer value", REG_SZ, Bytes("IPAGothic", 10), "Point", "Point", true, 4,
         ERROR_MORE_DATA, 10},
        {"the type is not examined", REG_SZ, Bytes("abc", 4), "Word", "Word", true, 4, ERROR_SUCCESS, 4},
        {"names compare case-insensitively", REG_DWORD, DwordBytes(3), "MapOfMemo", "MAPOFMEMO", true, 4,
         ERROR_SUCCESS, 4},
        {"an empty value has size 0", REG_SZ, std::string(), "Memo", "Memo", false, 0, ERROR_SUCCESS, 0},
        {"an absent value is not found", REG_DWORD, DwordBytes(1), "Stored", "Absent", true, 4,
         ERROR_FILE_NOT_FOUND, 4},
    };
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RegSetValueExA(key, c.storeName, 0, c.type, reinterpret_cast<const BYTE*>(c.stored.data()),
                                 static_cast<DWORD>(c.stored.size())),
                  ERROR_SUCCESS);
        // The 8 bytes beyond the size told to the call are there to catch an overrun: any that no
        // longer hold 0xCC were written without leave.
        std::vector<BYTE> buffer(c.bufferSize + 8, 0xCC);
        // 99 is the type of no case, so a call that leaves the type unset is noticed.
        DWORD type = 99;
        DWORD size = c.bufferSize;
        EXPECT_EQ(RegQueryValueExA(key, c.queryName, nullptr, &type, c.withBuffer ? buffer.data() : nullptr, &size),
                  c.result);
        // The size goes in as the buffer's room and comes out as the value's length: 16 becomes 4
        // for the larger buffer, and 4 becomes 10 for the one that is too small. For an absent
        // value it stays as it was.
        EXPECT_EQ(size, c.reportedSize);
        // Nothing is expected of the type when the value was not found.
        if (c.result != ERROR_FILE_NOT_FOUND) {
            EXPECT_EQ(type, c.type);
        }
        // Copied only by a successful read into a buffer, and never beyond the value.
        const std::size_t copied = c.result == ERROR_SUCCESS && c.withBuffer ? c.stored.size() : 0;
        // With room for 16, the buffer has 24 bytes: the first 4 must be the stored value and the
        // other 20 still 0xCC. After a refused read copied is 0, so the whole buffer must be
        // untouched.
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + copied), c.stored.substr(0, copied));
        EXPECT_EQ(std::vector<BYTE>(buffer.begin() + copied, buffer.end()),
                  std::vector<BYTE>(buffer.size() - copied, 0xCC));
    }
    RegCloseKey(key);
}

TEST_F(HiveTest, StringsRoundTripInTwoSteps)
{
    const HKEY key = CreateKey("Software\\Kivanta\\Memo\\2024");
    ASSERT_NE(key, nullptr);
    // Each text replaces the one before under the same name. The empty one must read back as found
    // and empty, and the last has bytes above 0x7F, which must come back unchanged.
    for (const std::string text : {"", "a", "IPAPGothic", "\xE4\xBC\x9A\xE8\xAD\xB0 10:00"}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(SetString(key, "15", text), ERROR_SUCCESS);
        // Differs from every text in the list, the empty one included, so a read that succeeds
        // without filling the string fails the comparison.
        std::string read = "stale";
        EXPECT_EQ(GetString(key, "15", &read), ERROR_SUCCESS);
        EXPECT_EQ(read, text);
    }
    RegCloseKey(key);
}

TEST_F(HiveTest, DeletingValuesRemovesThemAndReportsAbsentOnes)
{
    const HKEY key = CreateKey("Software\\Kivanta\\Holiday\\2024");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetDword(key, "5", 0x10), ERROR_SUCCESS);
    struct Step {
        const char* name;
        LONG result;
    };
    // The second deletion of "5" finds it already gone, and "6" was never stored; both must report
    // the same error.
    for (const Step step : {Step{"5", ERROR_SUCCESS}, Step{"5", ERROR_FILE_NOT_FOUND}, Step{"6", ERROR_FILE_NOT_FOUND}}) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(RegDeleteValueA(key, step.name), step.result);
        DWORD value = 0;
        EXPECT_EQ(GetDword(key, step.name, &value), ERROR_FILE_NOT_FOUND);
    }
    RegCloseKey(key);
    HiveClose();
    // The value's row itself must be gone, not merely emptied.
    EXPECT_EQ(QueryFile(HivePath(), "SELECT count(*) FROM vals"), std::vector<std::string>{"0"});
}

TEST_F(HiveTest, KeysAndNamesMatchWhateverTheirCase)
{
    const HKEY written = CreateKey(kConfig);
    ASSERT_NE(written, nullptr);
    ASSERT_EQ(SetDword(written, "Language", 1), ERROR_SUCCESS);
    HKEY other = nullptr;
    // A second handle to the same key, opened under another casing while the first stays open;
    // each must see what was written through the other.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\KIVANTA\\CONFIG", 0, KEY_ALL_ACCESS, &other),
              ERROR_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(GetDword(other, "language", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    // Writing under another casing replaces the value rather than adding one.
    ASSERT_EQ(SetDword(other, "LANGUAGE", 2), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(written, "Language", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    RegCloseKey(other);
    RegCloseKey(written);
    HiveClose();
    EXPECT_EQ(QueryFile(HivePath(), "SELECT count(*) FROM vals"), std::vector<std::string>{"1"});
}

TEST_F(HiveTest, HandlesAreNamesThatOutliveTheConnection)
{
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetDword(key, "MemoTime", 5), ERROR_SUCCESS);
    // Closes the connection but not the handle. The next call has to open the hive again by itself
    // and find the key from what the handle holds.
    HiveClose();
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, "MemoTime", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 5u);
    HiveClose();
    EXPECT_EQ(SetDword(key, "MemoTime", 6), ERROR_SUCCESS);
    HiveClose();
    EXPECT_EQ(GetDword(key, "MemoTime", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 6u);

    // In a hive where the key's row does not exist, the handle names nothing:
    // it neither reads nor makes a value without a key.
    HiveClose();
    const std::string otherHome = ConfigHome() + "/other";
    // Changed while the hive is closed, so the next call opens a registry.db under the new
    // directory, where Config was never made.
    setenv("XDG_CONFIG_HOME", otherHome.c_str(), 1);
    EXPECT_EQ(GetDword(key, "MemoTime", &value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SetDword(key, "MemoTime", 7), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    HiveClose();
    // The calls did make the other hive's file, but the refused write left no row in it that would
    // belong to no key.
    EXPECT_EQ(QueryFile(otherHome + "/Kivanta/registry.db", "SELECT count(*) FROM vals"),
              std::vector<std::string>{"0"});
}

TEST_F(HiveTest, TransactionsShowAllOfTheirWritesOrNone)
{
    const std::string db = ConfigHome() + "/Kivanta/registry.db";
    // Lists each stored value as its key's path and its name, without the data. It is run again at
    // each stage to see what has reached the file.
    const auto stored = [&] {
        return QueryFile(db, "SELECT path || '=' || name FROM vals ORDER BY path, name");
    };
    {
        // Rolled back (by the scope's end): neither the new key nor its value stays.
        CHiveTransaction transaction;
        ASSERT_EQ(transaction.Status(), ERROR_SUCCESS);
        // Its parents are made inside the transaction too, so the rollback has to remove them
        // along with the key: the count of keys below is 0, not 4.
        const HKEY key = CreateKey("Software\\Kivanta\\Memo\\1996\\3");
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(SetDword(key, "MapOfMemo", 1), ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(HiveBeginTransaction(), ERROR_INVALID_FUNCTION); // one at a time
    }
    EXPECT_EQ(stored(), std::vector<std::string>{});
    EXPECT_EQ(QueryFile(db, "SELECT count(*) FROM keys"), std::vector<std::string>{"0"});

    {
        CHiveTransaction transaction;
        // The same path as before, made afresh, since the rollback left nothing of it.
        const HKEY key = CreateKey("Software\\Kivanta\\Memo\\1996\\3");
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(SetString(key, "4", "memo"), ERROR_SUCCESS);
        // Bit day - 1 stands for a day in the map, so the memo of day 4 gives 1 << 3 = 8. The text
        // and the map are written in one transaction so that they appear together.
        EXPECT_EQ(SetDword(key, "MapOfMemo", 8), ERROR_SUCCESS);
        // Closing the key does not end the transaction: its writes stay unseen by others until
        // Commit().
        RegCloseKey(key);
        // Another connection reads what was stored before, until the commit.
        EXPECT_EQ(stored(), std::vector<std::string>{});
        EXPECT_EQ(transaction.Commit(), ERROR_SUCCESS);
        // The first Commit() ended the transaction, so a second has nothing to commit. The end of
        // the scope must not undo what was committed, as the check after it shows.
        EXPECT_EQ(transaction.Commit(), ERROR_INVALID_FUNCTION);
    }
    EXPECT_EQ(stored(), (std::vector<std::string>{"Software\\Kivanta\\Memo\\1996\\3=4",
                                                  "Software\\Kivanta\\Memo\\1996\\3=MapOfMemo"}));
    EXPECT_EQ(HiveCommitTransaction(), ERROR_INVALID_FUNCTION); // none open
    HiveRollbackTransaction();                                  // harmless
}

// Every call refuses a null handle, then arguments it cannot use, before it opens or
// makes the hive: a wrong call leaves no file behind.
TEST_F(HiveTest, EveryCallRefusesANullHandleAndBadArgumentsWithoutMakingTheHive)
{
    // The lambdas below use these by reference. They give each call otherwise usable arguments, so
    // that the one it is named for is the reason it is refused.
    HKEY key = nullptr;
    DWORD size = 4;
    DWORD value = 0;
    char name[16];
    DWORD cch = sizeof name;
    std::vector<RegBranchKey> branch;
    const BYTE data[4] = {};
    // Wrapping each call in a function without arguments lets calls of different shapes share a
    // table, and delays them until the loop runs them one by one.
    struct Case {
        const char* name;
        std::function<LONG()> call;
        LONG expected;
    };
    const Case cases[] = {
        {"open, no handle", [&] { return RegOpenKeyExA(nullptr, "a", 0, KEY_READ, &key); }, ERROR_INVALID_HANDLE},
        {"open, no result", [&] { return RegOpenKeyExA(HKEY_CURRENT_USER, "a", 0, KEY_READ, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"create, no handle", [&] { return RegCreateKeyExA(nullptr, "a", 0, kClass, 0, KEY_ALL_ACCESS, nullptr, &key,
                                                           nullptr); },
         ERROR_INVALID_HANDLE},
        {"create, no result", [&] { return RegCreateKeyExA(HKEY_CURRENT_USER, "a", 0, kClass, 0, KEY_ALL_ACCESS,
                                                           nullptr, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"query, no handle", [&] { return RegQueryValueExA(nullptr, "v", nullptr, nullptr, nullptr, &size); },
         ERROR_INVALID_HANDLE},
        {"query, a buffer without its size",
         [&] { return RegQueryValueExA(HKEY_CURRENT_USER, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                                       nullptr); },
         ERROR_INVALID_PARAMETER},
        {"set, no handle", [&] { return RegSetValueExA(nullptr, "v", 0, REG_DWORD, data, 4); }, ERROR_INVALID_HANDLE},
        {"set, a size without data", [&] { return RegSetValueExA(HKEY_CURRENT_USER, "v", 0, REG_DWORD, nullptr, 4); },
         ERROR_INVALID_PARAMETER},
        {"delete value, no handle", [&] { return RegDeleteValueA(nullptr, "v"); }, ERROR_INVALID_HANDLE},
        {"enumerate keys, no handle",
         [&] { return RegEnumKeyExA(nullptr, 0, name, &cch, nullptr, nullptr, nullptr, nullptr); },
         ERROR_INVALID_HANDLE},
        {"enumerate keys, no buffer",
         [&] { return RegEnumKeyExA(HKEY_CURRENT_USER, 0, nullptr, &cch, nullptr, nullptr, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"enumerate values, no handle",
         [&] { return RegEnumValueA(nullptr, 0, name, &cch, nullptr, nullptr, nullptr, nullptr); },
         ERROR_INVALID_HANDLE},
        {"enumerate values, no name size",
         [&] { return RegEnumValueA(HKEY_CURRENT_USER, 0, name, nullptr, nullptr, nullptr, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"delete tree, no handle", [&] { return RegDeleteTreeA(nullptr, "a"); }, ERROR_INVALID_HANDLE},
        {"read branch, no handle", [&] { return RegReadBranch(nullptr, "a", branch); }, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
        // A mode of 0 stands for no file. Checking after every call, under its trace, names the
        // one that made the hive; a single check at the end could not.
        EXPECT_EQ(ModeOf(HivePath()), 0u) << "a refused call made the hive";
    }
}
