// The hive as a file a user can trust: what stays in registry.db after the program
// ends, another copy holding the write lock, files of other programs at the hive's
// place, the files' modes and a hive made read-only.
#include "hive_helpers.h"

#include "platform/core/hive.h"
#include "tests/support/testenv.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hivetest;
namespace fs = std::filesystem;

namespace {

// Gives full paths, so a caller can read the files directly. The order is unspecified, which is
// enough for callers that expect none or one. The folder must exist, or the iterator throws.
std::vector<std::string> AsideFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("registry.db.corrupt-", 0) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

// Goes to SQLite directly, past the hive code, and creates the file if it is missing. The same
// helper therefore makes another program's database and alters a closed hive. The handle is closed
// even when opening failed, since sqlite3_open usually returns one then too.
bool MakeDatabase(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    const bool made = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

} // namespace

TEST_F(HiveTest, AfterCloseTheHiveFileAloneHoldsEverything)
{
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(SetString(key, "Memo" + std::to_string(i), std::string(100, 'x')), ERROR_SUCCESS);
    RegCloseKey(key);
    HiveClose();

    // A backup of registry.db alone, as a user makes one, is the whole hive.
    const std::string copy = ConfigHome() + "/backup.db";
    // Only registry.db is copied. A value still waiting in the -wal file would be missing from the
    // copy, and the count would fall below 50.
    fs::copy_file(HivePath(), copy);
    EXPECT_EQ(QueryFile(copy, "SELECT count(*) FROM vals"), std::vector<std::string>{"50"});
    std::error_code ec;
    // Either no log or an empty one will do; what must not remain is a log with content.
    EXPECT_FALSE(fs::exists(HivePath() + "-wal") && fs::file_size(HivePath() + "-wal", ec) > 0);
}

TEST_F(HiveTest, LogLeftByACopyThatDiedGoesIntoTheFileAtTheNextOpen)
{
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    // A SQLite connection must not be carried across fork. The key handle outlives the close, so
    // the child can use its inherited copy and open a connection of its own.
    HiveClose();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends without closing: its writes stay in the log.
        for (int i = 0; i < 20; ++i) {
            if (SetDword(key, "v" + std::to_string(i), DWORD(i)) != ERROR_SUCCESS)
                _exit(2);
        }
        // _exit runs no destructors or exit handlers, so nothing closes the child's connection and
        // folds its log into the file.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Makes sure the case is the one meant: without a log left behind, the checks below would pass
    // and prove nothing.
    ASSERT_GT(fs::file_size(HivePath() + "-wal"), 0u);

    DWORD value = 0;
    // This read is the first call since the child ended, so it is what opens the hive. v19 is the
    // child's last write and lies at the end of the log.
    EXPECT_EQ(GetDword(key, "v19", &value), ERROR_SUCCESS);
    const std::string copy = ConfigHome() + "/backup.db";
    // Copied while the hive is still open, so the 20 values must have reached the file at the open
    // and not at a later close.
    fs::copy_file(HivePath(), copy);
    EXPECT_EQ(QueryFile(copy, "SELECT count(*) FROM vals"), std::vector<std::string>{"20"});
    RegCloseKey(key);
}

TEST_F(HiveTest, AnotherCopyHoldingTheWriteLockStopsWritesButNoReads)
{
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetDword(key, "MemoTime", 7), ERROR_SUCCESS);
    // Closed so that the next call has to open the hive while the other copy already holds the
    // lock.
    HiveClose();

    OtherCopy other(HivePath());
    ASSERT_TRUE(other.HoldWriteLock());
    // A start while the other copy writes: the hive opens and reads what is stored.
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, "MemoTime", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kConfig, 0, KEY_ALL_ACCESS, &opened), ERROR_SUCCESS);
    RegCloseKey(opened);
    // Writes give up and say why, storing nothing.
    EXPECT_EQ(SetDword(key, "MemoTime", 9), ERROR_BUSY);
    // Delete, create and begin are tried as well, since each of them needs the write lock.
    // CreateKey passes no code on; its failure shows as null.
    EXPECT_EQ(RegDeleteValueA(key, "MemoTime"), ERROR_BUSY);
    EXPECT_EQ(CreateKey("Software\\Kivanta\\Memo\\1996\\3"), nullptr);
    EXPECT_EQ(HiveBeginTransaction(), ERROR_BUSY);
    EXPECT_EQ(GetDword(key, "MemoTime", &value), ERROR_SUCCESS);
    // Still 7: neither the refused 9 nor the refused delete left a trace.
    EXPECT_EQ(value, 7u);

    other.Release();
    // The same handle works again as soon as the lock is free, with no reopening by the caller.
    EXPECT_EQ(SetDword(key, "MemoTime", 9), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(HiveTest, TwoCopiesMakingANewHiveAtOnceBothStoreTheirWrites)
{
    // Whether the two copies really collide depends on timing, so the race is run twenty times,
    // each in a folder where no hive exists yet.
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string home = ConfigHome() + "/run" + std::to_string(run);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        HiveClose();
        const std::vector<int> statuses = RunTwoCopiesAtOnce([](int c) {
            const HKEY key = CreateKey(kConfig);
            // ERROR_BUSY is not retried here. Making the hive and the first write must both
            // succeed at the first try, even while the other copy does the same.
            if (!key || SetDword(key, "copy" + std::to_string(c), DWORD(c)) != ERROR_SUCCESS)
                return 2;
            HiveClose();
            return 0;
        });
        EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
        // Both names in one file show that neither copy replaced or set aside the hive the other
        // had just made.
        EXPECT_EQ(QueryFile(home + "/Kivanta/registry.db", "SELECT name FROM vals ORDER BY name"),
                  (std::vector<std::string>{"copy0", "copy1"}));
    }
}

TEST_F(HiveTest, DatabaseOfAnotherProgramIsRenamedAsideUntouched)
{
    struct Case {
        const char* what;
        const char* sql;
    };
    // The second and third cases use the program's own table names, so the names alone cannot tell
    // whose file it is; the columns have to be looked at too.
    const Case cases[] = {
        {"tables of its own", "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); "
                              "INSERT INTO notes (text) VALUES ('keep me')"},
        {"a keys table of another shape", "CREATE TABLE keys (id INTEGER PRIMARY KEY, secret TEXT); "
                                          "INSERT INTO keys (secret) VALUES ('keep me')"},
        {"a vals table without a column it needs", "CREATE TABLE keys (path TEXT PRIMARY KEY, class TEXT); "
                                                   "CREATE TABLE vals (path TEXT, name TEXT, type INTEGER, "
                                                   "PRIMARY KEY (path, name))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // c refers into the array, so the difference of addresses is the case's index, and the
        // folders are 0, 1 and 2. No case sees the files of another.
        const std::string folder = ConfigHome() + "/" + std::to_string(&c - cases);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        HiveClose();
        fs::create_directories(folder + "/Kivanta");
        ASSERT_TRUE(MakeDatabase(HiveDefaultPath(), c.sql));
        // Taken before the hive code first meets the file, to show later that the renamed file was
        // not changed by a single byte.
        const std::string before = ReadBytes(HiveDefaultPath());

        const HKEY key = CreateKey(kConfig);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(SetDword(key, "MemoTime", 3), ERROR_SUCCESS);
        RegCloseKey(key);
        HiveClose();

        const std::vector<std::string> aside = AsideFiles(folder + "/Kivanta");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), before);
        // The new hive holds just the value written above; nothing was carried over from the other
        // program's tables.
        EXPECT_EQ(QueryFile(HiveDefaultPath(), "SELECT name FROM vals"), std::vector<std::string>{"MemoTime"});
    }
}

// A later version may add an index, a column or a table: the hive is still the
// program's, used with what it knows, and what else it holds stays as it is.
TEST_F(HiveTest, AHiveWithMoreThanItsTablesIsStillOurs)
{
    const struct {
        const char* what;
        const char* sql;
        const char* still;  // what must still be there afterwards
    } cases[] = {
        {"an index", "CREATE INDEX i ON vals(type)", "SELECT name FROM sqlite_master WHERE name = 'i'"},
        {"a column", "ALTER TABLE vals ADD COLUMN note TEXT DEFAULT 'n'",
         "SELECT DISTINCT note FROM vals"},
        {"a table", "CREATE TABLE later (x); INSERT INTO later VALUES ('kept')", "SELECT x FROM later"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = ConfigHome() + "/" + std::to_string(&c - cases);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        HiveClose();
        HKEY key = CreateKey(kConfig);
        ASSERT_EQ(SetDword(key, "Language", 1), ERROR_SUCCESS);
        RegCloseKey(key);
        HiveClose();
        // Changed between two runs, with the hive closed, as another version of the program would
        // leave it.
        ASSERT_TRUE(MakeDatabase(HiveDefaultPath(), c.sql));
        const std::vector<std::string> extra = QueryFile(HiveDefaultPath(), c.still);
        // One row must be there before the hive is used again, or comparing the two answers at the
        // end could match empty with empty.
        ASSERT_EQ(extra.size(), 1u);

        // The key exists already, so this opens it and leaves its values in place, as the read of
        // Language shows.
        key = CreateKey(kConfig);
        DWORD value = 0;
        EXPECT_EQ(GetDword(key, "Language", &value), ERROR_SUCCESS);
        EXPECT_EQ(value, 1u);
        EXPECT_EQ(SetDword(key, "MemoTime", 3), ERROR_SUCCESS);
        RegCloseKey(key);
        HiveClose();
        EXPECT_TRUE(AsideFiles(folder + "/Kivanta").empty()) << "the hive was set aside";
        EXPECT_EQ(QueryFile(HiveDefaultPath(), "SELECT name FROM vals ORDER BY name"),
                  (std::vector<std::string>{"Language", "MemoTime"}));
        EXPECT_EQ(QueryFile(HiveDefaultPath(), c.still), extra);
    }
}

TEST_F(HiveTest, HiveOfOlderRunKeepsItsPlaceAndItsData)
{
    // Our own tables, made by an earlier run: nothing is renamed aside.
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetDword(key, "MemoTime", 3), ERROR_SUCCESS);
    // Closing makes the next read open the file afresh, which stands for a new run; the handle
    // stays usable across it.
    HiveClose();
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, "MemoTime", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 3u);
    RegCloseKey(key);
    EXPECT_TRUE(AsideFiles(ConfigHome() + "/Kivanta").empty());
}

TEST_F(HiveTest, ModesOpenToOthersAreTightenedAtOpen)
{
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetDword(key, "MemoTime", 3), ERROR_SUCCESS);
    HiveClose();
    // A folder made by hand and a hive restored from a backup, both readable by all.
    const std::string folder = ConfigHome() + "/Kivanta";
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(HivePath().c_str(), 0644), 0);
    // The modes are put right when the hive is opened, and this write is the first call to open it
    // since the chmods.
    EXPECT_EQ(SetDword(key, "MemoTime", 4), ERROR_SUCCESS);
    EXPECT_EQ(ModeOf(folder), 0700u);
    // Checked before any close, while the log and the shared-memory file are still there. The
    // empty suffix stands for the hive itself.
    for (const char* file : {"", "-wal", "-shm"})
        EXPECT_EQ(ModeOf(HivePath() + file), 0600u) << file;
    // The folder above the hive's own is the user's business.
    EXPECT_EQ(ModeOf(ConfigHome()), 0700u);
    RegCloseKey(key);
}

TEST_F(HiveTest, WriteProtectedHiveReadsSaysSoAndRecoversWhenWritableAgain)
{
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetDword(key, "MemoTime", 3), ERROR_SUCCESS);
    HiveClose();
    ASSERT_EQ(chmod(HivePath().c_str(), 0400), 0);

    // Asked first, with the hive closed, so the answer has to come from opening the file and not
    // from an earlier refused write.
    EXPECT_TRUE(HiveIsReadOnly());
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, "MemoTime", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(SetDword(key, "MemoTime", 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateKey("Software\\Kivanta\\Memo\\1996\\3"), nullptr);
    EXPECT_EQ(ModeOf(HivePath()), 0400u); // the user's protection stays

    // The user gives the write permission back while the program runs.
    ASSERT_EQ(chmod(HivePath().c_str(), 0600), 0);
    // No HiveClose comes before this, so the write itself has to notice that the file may be
    // written again.
    EXPECT_EQ(SetDword(key, "MemoTime", 4), ERROR_SUCCESS);
    EXPECT_FALSE(HiveIsReadOnly());
    HiveClose();
    // And at the next start, whatever modes the read-only run left beside the file.
    ASSERT_EQ(chmod(HivePath().c_str(), 0400), 0);
    // Opens the protected hive and closes it again, so that the writable open below meets whatever
    // files this run left.
    EXPECT_EQ(GetDword(key, "MemoTime", &value), ERROR_SUCCESS);
    HiveClose();
    ASSERT_EQ(chmod(HivePath().c_str(), 0600), 0);
    EXPECT_EQ(GetDword(key, "MemoTime", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 4u);
    EXPECT_EQ(SetDword(key, "MemoTime", 5), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(HiveTest, RelativeConfigHomeIsIgnored)
{
    const char* saved = std::getenv("HOME");
    // Keeps an unset HOME apart from an empty one, and copies the text before setenv can
    // invalidate the pointer.
    const std::optional<std::string> home = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("HOME", (ConfigHome() + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    // The XDG rules call a relative path invalid, so the default of .config under HOME applies.
    // EXPECT rather than ASSERT lets a failure go on to the lines that restore HOME.
    EXPECT_EQ(HiveDefaultPath(), ConfigHome() + "/home/.config/Kivanta/registry.db");
    if (home)
        setenv("HOME", home->c_str(), 1);
    else
        unsetenv("HOME");
}
