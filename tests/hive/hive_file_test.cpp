// The hive file: where it lives, who may read it, and what happens when it is
// damaged, read-only or full.
#include "hive_helpers.h"

#include "platform/core/hive.h"
#include "tests/support/testenv.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace hivetest;
namespace fs = std::filesystem;

namespace {

// Puts an environment variable back as it was when the test ends.
class EnvGuard {
public:
    // Copies the value, because a later setenv may change or free the text getenv points to. The
    // name is kept as a pointer only, so it must outlive the guard, as a string literal does.
    explicit EnvGuard(const char* name) : m_name(name)
    {
        if (const char* value = std::getenv(name))
            m_saved = value;
    }
    ~EnvGuard()
    {
        if (m_saved)
            setenv(m_name, m_saved->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    // Empty when the variable was unset, which differs from a variable set to an empty string; the
    // destructor unsets it in the first case and sets it in the second.
    std::optional<std::string> m_saved;
};

// registry.db.corrupt-YYYYMMDD-HHMMSS, optionally followed by -N.
bool IsAsideName(const std::string& name)
{
    const std::string prefix = "registry.db.corrupt-";
    if (name.rfind(prefix, 0) != 0)
        return false;
    // Each digit becomes 'd', so the form can be compared as text: "20240101-120000-2" gives
    // "dddddddd-dddddd-d".
    std::string shape;
    for (const char ch : name.substr(prefix.size()))
        shape += std::isdigit(static_cast<unsigned char>(ch)) ? 'd' : ch;
    const std::string stamp = "dddddddd-dddddd";
    // After the stamp only a hyphen and digits may follow. A companion such as "...-120000-wal" is
    // refused, so AsideFiles counts databases and not their logs.
    return shape == stamp ||
           (shape.rfind(stamp + "-d", 0) == 0 && shape.find_first_not_of('d', stamp.size() + 1) == std::string::npos);
}

// The files beside the hive whose names mark them as renamed aside.
std::vector<std::string> AsideFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (IsAsideName(entry.path().filename().string()))
            found.push_back(entry.path().string());
    }
    return found;
}

// A real hive of several pages, closed, as its bytes.
std::string RealHiveBytes(const std::string& hivePath)
{
    const HKEY key = CreateKey(kConfig);
    if (!key)
        return {};
    // 200 values of 60 characters spread the hive over more pages than the damage below
    // overwrites.
    for (int i = 0; i < 200; ++i)
        SetString(key, "Memo" + std::to_string(i), std::string(60, char('a' + i % 26)));
    RegCloseKey(key);
    // Closing comes before reading, as SQLite moves what is still in the -wal file into the
    // database when its last connection closes.
    HiveClose();
    return ReadBytes(hivePath);
}

} // namespace

TEST_F(HiveTest, LivesWhereTheEnvironmentSaysAndOnlyItsOwnerMayReadIt)
{
    struct Case {
        const char* xdg; // relative to the test's folder; nullptr leaves it unset
        const char* expected;
        std::vector<const char*> madeFolders;
    };
    // An empty XDG_CONFIG_HOME must act like an unset one and fall back to .config under HOME.
    const Case cases[] = {
        {"cfg", "cfg/Kivanta/registry.db", {"cfg", "cfg/Kivanta"}},
        {"", "home/.config/Kivanta/registry.db", {"home", "home/.config", "home/.config/Kivanta"}},
        {nullptr, "home2/.config/Kivanta/registry.db", {"home2", "home2/.config", "home2/.config/Kivanta"}},
    };
    EnvGuard home("HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string root = ConfigHome() + "/";
        // The unset case gets a HOME of its own. With "home" again, its folders would exist from
        // the case before and their modes would not show how they are made.
        setenv("HOME", (root + (c.xdg ? "home" : "home2")).c_str(), 1);
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg[0] ? (root + c.xdg).c_str() : "", 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // Closes the hive of the case before, so the next registry call opens one at the path the
        // new environment gives.
        HiveClose();
        EXPECT_EQ(HiveDefaultPath(), root + c.expected);

        const HKEY key = CreateKey(kConfig);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(SetDword(key, "Year", 2024), ERROR_SUCCESS);
        RegCloseKey(key);
        // ModeOf gives 0 for a missing path, so this also checks that each folder exists, the ones
        // in between included.
        for (const char* folder : c.madeFolders)
            EXPECT_EQ(ModeOf(root + folder), 0700u) << folder;
        // Checked while the hive is open, because SQLite removes the -wal and -shm files when the
        // last connection closes.
        for (const char* file : {"", "-wal", "-shm"})
            EXPECT_EQ(ModeOf(root + c.expected + file), 0600u) << file;
        HiveClose();
    }
}

TEST_F(HiveTest, DamagedFileIsRenamedAsideAndANewHiveStarts)
{
    struct Case {
        const char* what;
        std::string (*damage)(const std::string& real);
    };
    // Three depths of damage: no SQLite header at all, a good header with the file cut off inside
    // a page, and a file of the right size with broken pages in it.
    const Case cases[] = {
        {"random bytes",
         [](const std::string&) {
             // A fixed seed gives the same bytes on every run.
             std::mt19937 random(20240101);
             std::string bytes(8192, '\0');
             for (char& b : bytes)
                 b = static_cast<char>(random());
             return bytes;
         }},
        {"truncated database", [](const std::string& real) { return real.substr(0, real.size() / 2 + 100); }},
        {"garbled database",
         [](const std::string& real) {
             std::string bytes = real;
             // Overwrites bytes 4096 to 12287 and keeps the length. The header in the first 4096
             // bytes stays intact, so the damage does not show from the header alone.
             bytes.replace(4096, 8192, 8192, '\x5A');
             return bytes;
         }},
    };
    const std::string folder = ConfigHome() + "/Kivanta";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty folder; otherwise the files renamed aside earlier would
        // add to the count of one expected below.
        fs::remove_all(folder);
        const std::string real = RealHiveBytes(HivePath());
        // The garbled case needs at least 12288 bytes to overwrite, and pages left over after
        // them.
        ASSERT_GT(real.size(), 4u * 4096);
        const std::string damaged = c.damage(real);
        // A log that belongs to the damaged file. Left in place, it would lie beside the new hive
        // under the name SQLite looks for.
        const std::string wal(1000, 'W');
        WriteBytes(HivePath(), damaged);
        WriteBytes(HivePath() + "-wal", wal);

        HKEY key = nullptr;
        // Opening must not create the key: a damaged hive answers like an empty one, with the key
        // missing, and not with a read error.
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kConfig, 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
        DWORD disposition = 0;
        key = CreateKey(kConfig, &disposition);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
        EXPECT_EQ(SetDword(key, "Year", 2024), ERROR_SUCCESS);
        RegCloseKey(key);
        HiveClose();

        EXPECT_EQ(QueryFile(HivePath(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        // The one row is the Year just written; none of the 200 old values came across.
        EXPECT_EQ(QueryFile(HivePath(), "SELECT count(*) FROM vals"), std::vector<std::string>{"1"});
        const std::vector<std::string> aside = AsideFiles(folder);
        ASSERT_EQ(aside.size(), 1u);
        // The damaged bytes are kept unchanged, and the log goes along under the matching name, so
        // the two still form a pair.
        EXPECT_EQ(ReadBytes(aside[0]), damaged);
        EXPECT_EQ(ReadBytes(aside[0] + "-wal"), wal);
    }
}

TEST_F(HiveTest, RenamingAsideOverwritesNoEarlierFile)
{
    // Take the names of the next few seconds, so the hive has to pick another.
    const std::string folder = ConfigHome() + "/Kivanta";
    fs::create_directories(folder);
    std::vector<std::string> decoys;
    const std::time_t now = std::time(nullptr);
    // Covers the present second and the two after it, since the renaming happens a little later
    // than this loop.
    for (std::time_t t = now; t < now + 3; ++t) {
        std::tm local {};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        decoys.push_back(HivePath() + ".corrupt-" + stamp);
        // Each decoy holds its own path, so one overwritten by another file, even by another
        // decoy, would show.
        WriteBytes(decoys.back(), "decoy " + decoys.back());
    }
    WriteBytes(HivePath(), "not a database, but somebody's file");

    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    RegCloseKey(key);
    HiveClose();

    for (const std::string& decoy : decoys)
        EXPECT_EQ(ReadBytes(decoy), "decoy " + decoy);
    // Counts the files that hold the damaged content, whatever suffix the hive chose. The decoys
    // are listed too but do not match, so exactly 1 means it was moved once and not lost.
    int holding = 0;
    for (const std::string& file : AsideFiles(folder))
        holding += ReadBytes(file) == "not a database, but somebody's file";
    EXPECT_EQ(holding, 1);
}

namespace {

// Stores one value for each kind of attempt in kWrites to work on: a number, a string to enlarge
// and a string to delete.
void StoreBaseline()
{
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(SetDword(key, "Year", 2024), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, "FontName", "IPAGothic"), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, "Memo", "x"), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Opens a handle of its own, so it can run while a test holds another. It looks for what must be
// there and also for what a write that slipped through would leave: the value Extra and the key
// Memo.
void ExpectBaseline()
{
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kConfig, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    DWORD year = 0;
    EXPECT_EQ(GetDword(key, "Year", &year), ERROR_SUCCESS);
    EXPECT_EQ(year, 2024u);
    std::string text;
    EXPECT_EQ(GetString(key, "FontName", &text), ERROR_SUCCESS);
    EXPECT_EQ(text, "IPAGothic");
    EXPECT_EQ(GetString(key, "Memo", &text), ERROR_SUCCESS);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(GetString(key, "Extra", &text), ERROR_FILE_NOT_FOUND);
    // This is a key beside Config, not the value Memo inside it, which must still exist.
    HKEY memo = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Memo", 0, KEY_ALL_ACCESS, &memo),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

struct WriteAttempt {
    const char* what;
    bool grows; // needs new pages, so a full hive refuses it too
    LONG (*write)(HKEY config);
};

// At 64 KiB it is far larger than a database page, so storing it takes pages the baseline did not
// need.
const std::string kLarge(64 * 1024, 'L');

const WriteAttempt kWrites[] = {
    {"replace a value with a large one", true, [](HKEY k) { return SetString(k, "FontName", kLarge); }},
    {"add a large value", true, [](HKEY k) { return SetString(k, "Extra", kLarge); }},
    {"replace a number", false, [](HKEY k) { return SetDword(k, "Year", 1999); }},
    {"delete a value", false, [](HKEY k) { return RegDeleteValueA(k, "Memo"); }},
    {"create a key", false,
     [](HKEY) {
         int untouched = 0;
         // The address of a local is no handle the registry could return. If memo changes at all,
         // even to nullptr, the call has written to it and the attempt is reported as a success,
         // which fails the test.
         const HKEY sentinel = reinterpret_cast<HKEY>(&untouched);
         HKEY memo = sentinel;
         const LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Memo", 0, kClass,
                                         REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &memo, nullptr);
         // A failure that still hands out a handle counts as success here.
         return memo != sentinel ? ERROR_SUCCESS : rc;
     }},
};

} // namespace

TEST_F(HiveTest, ReadOnlyHiveStillReadsAndRefusesEveryWrite)
{
    StoreBaseline();
    // The hive is closed before the switch changes, here and at the end, so the next call opens it
    // in the new mode.
    HiveClose();
    HiveSetReadOnlyForTesting(true);
    ExpectBaseline();
    HKEY key = nullptr;
    // Asking for full access still succeeds on a read-only hive; the refusal comes with the write
    // itself.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kConfig, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    for (const WriteAttempt& attempt : kWrites)
        EXPECT_EQ(attempt.write(key), ERROR_ACCESS_DENIED) << attempt.what;
    ExpectBaseline();
    RegCloseKey(key);
    HiveClose();
    HiveSetReadOnlyForTesting(false);
    // Reads through a newly opened hive, so it shows what is on disk and not what an earlier
    // connection remembered.
    ExpectBaseline();
}

TEST_F(HiveTest, FullHiveRefusesGrowthAndKeepsWhatItHolds)
{
    StoreBaseline();
    // Comes after the baseline is stored, as those values need room of their own.
    ASSERT_TRUE(HiveCapSizeForTesting());
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    for (const WriteAttempt& attempt : kWrites) {
        // The other attempts are left out: they may fit into pages the hive already has, so being
        // full does not settle whether they fail.
        if (attempt.grows) {
            EXPECT_EQ(attempt.write(key), ERROR_CANTWRITE) << attempt.what;
        }
    }
    // Replacing FontName has failed by now, and its old text must still be there: a refused
    // replacement may not remove the value first.
    ExpectBaseline();
    RegCloseKey(key);
    HiveClose();
    ExpectBaseline();
    EXPECT_EQ(QueryFile(HivePath(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}
