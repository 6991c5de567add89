// The command line against hostile or odd input: deep and long key paths, names
// holding NUL, a big-endian file, a deep hive; and the exports that only read.
#include "tests/transfer/transfer_testing.h"

#include "calendar/calendarsettings.h"
#include "calendar/holidaykey.h"
#include "platform/core/hive.h"
#include "platform/core/registry.h"
#include "res/resource.h"
#include "transfer/regfile.h"

#include <filesystem>
#include <string>
#include <vector>

#include <pthread.h>

using namespace hivetest;
using namespace transfertest;
namespace fs = std::filesystem;

namespace {

// Loads a message from the program's own resources, so the last test compares with the wording the
// program has, not a copy of it.
std::string Text(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text.str();
}

class HostileInputTest : public HiveTest {
protected:
    // The path lies beside the Kivanta folder that holds the hive, not in it. The tests that check
    // or count what is in that folder rely on this.
    std::string File(const char* name) const { return ConfigHome() + "/" + name; }
};

// Software\Kivanta\Deep\k\k\...: a path of the given number of levels.
std::string DeepPath(std::size_t levels)
{
    // The fixed start is already three levels, so the loop begins at 3: DeepPath(5) adds two and
    // gives Software\Kivanta\Deep\k\k. Fewer than three levels cannot be had. The root key is not
    // counted.
    std::string path = "Software\\Kivanta\\Deep";
    for (std::size_t level = 3; level < levels; ++level)
        path += "\\k";
    return path;
}

} // namespace

TEST_F(HostileInputTest, AKeyBeyondTheRegistrysLimitsOrANameWithNulImportsNothingAndNamesTheLine)
{
    HKEY config = CreateKey(kConfig);
    SetDword(config, "Language", 0);
    RegCloseKey(config);
    const std::vector<std::string> before = HiveRows(HivePath());
    const std::string longName(256, 'n');
    // The NUL is appended as a single char, because a literal with NUL inside would be cut there
    // when turned into a std::string.
    const struct {
        const char* what;
        std::string line3;  // the third line of a file whose first two import fine
        const char* says;
    } cases[] = {
        {"513 levels", "[HKEY_CURRENT_USER\\" + DeepPath(513) + "]", "beyond the registry's limits"},
        {"a name of 256 characters", "[HKEY_CURRENT_USER\\Software\\Kivanta\\" + longName + "]",
         "beyond the registry's limits"},
        {"a key name with NUL", std::string("[HKEY_CURRENT_USER\\Software\\Kivanta\\Config") + '\0' + "Evil]",
         "holds a NUL character"},
        {"a value name with NUL", std::string("\"Language") + '\0' + "junk\"=dword:00000007", "holds a NUL character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Config]\n" +
                                 c.line3 + "\n\"Language\"=dword:00000001\n";
        WriteBytes(File("hostile.reg"), Version5File(text));
        const CommandRun run = RunCommand({"--import", File("hostile.reg")});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("hostile.reg:3: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(HiveRows(HivePath()), before);
    }
    // The limits themselves are allowed.
    const std::string text = "REGEDIT4\n[HKEY_CURRENT_USER\\" + DeepPath(512) + "]\n\"v\"=dword:00000001\n" +
                             "[HKEY_CURRENT_USER\\Software\\Kivanta\\" + std::string(255, 'n') + "]\n";
    WriteBytes(File("limits.reg"), text);
    const CommandRun run = RunCommand({"--import", File("limits.reg")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Imported 2 keys and 1 value"), std::string::npos) << run.out;
}

TEST_F(HostileInputTest, ABigEndianFileIsCalledWhatItIs)
{
    // The length is given because the text holds NULs: two bytes of byte order mark and three
    // characters of two bytes each make 8. Without it the string would end after the mark.
    const CRegFileParse parse = ParseRegFile(std::string("\xFE\xFF\0W\0i\0n", 8));
    EXPECT_FALSE(parse.bOk);
    EXPECT_EQ(parse.nErrorLine, 1);
    EXPECT_NE(parse.strError.find("UTF-16 big-endian"), std::string::npos) << parse.strError;
}

namespace {

// Carries the work to the thread and its result back. The test owns it on its own stack and reads
// run only after the join, so no lock is needed.
struct DeepExport {
    HostileInputTest* test;
    std::string file;
    CommandRun run;
};

// Has the signature pthread_create asks for. The result goes back through the job, so the return
// value is unused.
void* RunExport(void* arg)
{
    auto* job = static_cast<DeepExport*>(arg);
    job->run = RunCommand({"--export", job->file});
    return nullptr;
}

} // namespace

TEST_F(HostileInputTest, ADeepHiveExportsOnASmallStack)
{
    // An older hive may hold keys deeper than an import now makes: 3000 levels, each
    // a row, written to the file directly.
    RegCloseKey(CreateKey("Software\\Kivanta"));
    // The rows below go in through a separate SQLite connection, so the hive is closed first.
    // Creating a key before that made the file and its tables.
    HiveClose();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(HivePath().c_str(), &db), SQLITE_OK);
        // One transaction for all the rows; otherwise SQLite would commit each insert by itself,
        // which is far slower.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO keys (path) VALUES (?1)", -1, &insert, nullptr);
        std::string path = "Software\\Kivanta\\Deep";
        // Inserts levels 3 to 3000, which is 2998 rows. With Software\Kivanta itself the export
        // has 2999 keys; Software lies above the exported branch and is not counted.
        for (int level = 3; level <= 3000; ++level) {
            // SQLITE_TRANSIENT makes SQLite copy the text. The binding outlives the reset, while
            // the append below may move the string's buffer.
            sqlite3_bind_text(insert, 1, path.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            path += "\\k";
        }
        sqlite3_finalize(insert);
        // The type 4 is REG_DWORD and the blob is its little-endian data, so this is the value 1.
        sqlite3_exec(db, "INSERT INTO vals VALUES ('Software\\Kivanta\\Deep', 'v', 4, x'01000000')", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A walk that recursed once per level would overflow a stack this small.
    DeepExport job{this, File("deep.reg"), {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 512 KiB over 3000 levels leaves about 174 bytes for each, too little for a call frame per
    // level.
    pthread_attr_setstacksize(&attr, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, RunExport, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(job.run.status, 0) << job.run.err;
    EXPECT_NE(job.run.out.find("Exported 2999 keys and 1 value"), std::string::npos) << job.run.out;
    // Each key before the keys below it.
    std::string text;
    // The first two bytes are the byte order mark, which is no part of the text to convert.
    ASSERT_TRUE(Utf16LeToUtf8(ReadBytes(job.file).substr(2), text));
    std::vector<std::string> sections;
    // Each section line is taken from its '[' up to, but without, the ']'. With the line break at
    // 10 and ']' at 20, the '[' is at 12 and 8 characters are copied.
    for (std::size_t at = text.find("\r\n["); at != std::string::npos; at = text.find("\r\n[", at + 1))
        sections.push_back(text.substr(at + 2, text.find(']', at) - at - 2));
    ASSERT_EQ(sections.size(), 2999u);
    EXPECT_EQ(sections[0], "[HKEY_CURRENT_USER\\Software\\Kivanta");
    // Starts at 2 because the section before it ends in Deep; from there on each path is its
    // parent's plus one \k.
    for (std::size_t i = 2; i < sections.size(); ++i)
        ASSERT_EQ(sections[i], sections[i - 1] + "\\k") << i;
}

// Key names compare without regard to case, so a\X and A\x\1 belong to the same branch under A.
// Each keeps the spelling it was created with, while the top key comes back as the caller spelled
// it.
TEST_F(HostileInputTest, ABranchIsExportedInTheOrderOfItsKeys)
{
    // Names that sort before the separator ('0', ' ', '-') must not come between a
    // key and the keys below it.
    for (const char* path : {"Software\\Kivanta\\A", "Software\\Kivanta\\A0", "Software\\Kivanta\\a\\X",
                             "Software\\Kivanta\\A-B", "Software\\Kivanta\\A\\x\\1", "Software\\Kivanta\\A B"})
        RegCloseKey(CreateKey(path));
    std::vector<RegBranchKey> keys;
    ASSERT_EQ(RegReadBranch(HKEY_CURRENT_USER, "software\\kivanta", keys), ERROR_SUCCESS);
    std::vector<std::string> paths;
    for (const RegBranchKey& key : keys)
        paths.push_back(key.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"software\\kivanta", "Software\\Kivanta\\A", "Software\\Kivanta\\a\\X",
                                               "Software\\Kivanta\\A\\x\\1", "Software\\Kivanta\\A B",
                                               "Software\\Kivanta\\A-B", "Software\\Kivanta\\A0"}));
}

// Having nothing to export is no failure: the status is 0, a message tells it and no output file
// is made.
TEST_F(HostileInputTest, AnExportWithoutAHiveMakesNothing)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--export", File("none.reg")}, {"--export-ics", File("none.ics")}}) {
        SCOPED_TRACE(args[0]);
        const CommandRun run = RunCommand(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(fs::exists(ConfigHome() + "/Kivanta")) << "no hive, not even its folder";
    }
    EXPECT_NE(RunCommand({"--export", File("none.reg")}).out.find("There is nothing to export"), std::string::npos);
    EXPECT_FALSE(fs::exists(File("none.reg")));
}

TEST_F(HostileInputTest, TheIcsExportRebasesAYearWithoutStoringIt)
{
    // 2025's switched days were recorded with Saturday and Sunday off; Saturday
    // 4 January was switched to a working day.
    char szKey[64];
    FormatHolidayYearKey(szKey, 2025);
    HKEY year = CreateKey(szKey);
    ASSERT_NE(year, nullptr);
    SetDword(year, "RegularHoliday", 0x183060C1);
    SetDword(year, "HolidayRules", 1);
    // Bit 3 is the 4th: the value named after the month has one bit for each day, counted from 0.
    // A set bit flips that day against the weekly days off.
    SetDword(year, "1", DWORD(1) << 3);
    RegCloseKey(year);
    // Now only Sunday is a weekly day off: 4 January is an ordinary Saturday.
    HKEY config = CreateKey(kConfig);
    SetDword(config, "RegularHoliday", 0x02040810 | 0x00000001 | 0x00000080 | 0x00004000 | 0x00200000 | 0x10000000);
    RegCloseKey(config);
    const std::vector<std::string> before = HiveRows(HivePath());
    HiveClose();

    const CommandRun run = RunCommand({"--export-ics", File("year.ics"), "--years", "2025"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(HiveRows(HivePath()), before) << "the export wrote to the hive";
    const std::string ics = ReadBytes(File("year.ics"));
    // Applied to the new weekly days off, the old flip would turn this ordinary Saturday into a
    // holiday.
    EXPECT_EQ(ics.find("holiday-20250104@kivanta"), std::string::npos) << "the old switch was not re-based";
    // New Year's Day must still be there, which shows that the file was not simply left without
    // holidays.
    EXPECT_NE(ics.find("holiday-20250101@kivanta"), std::string::npos);
}

// A command that only reads moves nothing: a damaged file, or another program's
// database, at the hive's place fails the export with a message and stays where it
// is, for the window to set aside. An import, which writes, sets it aside and tells.
TEST_F(HostileInputTest, AnExportLeavesADamagedHiveWhereItIsAndAnImportSetsItAside)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"damaged", std::string(4096, 'D')},
        {"another program's database", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HiveClose();
        // Each case starts with an empty folder, so that a file set aside by the case before does
        // not upset the count below.
        fs::remove_all(ConfigHome() + "/Kivanta");
        fs::create_directories(ConfigHome() + "/Kivanta");
        // The other program's database is made by SQLite itself, so it opens without error and
        // only its tables show that it is no hive.
        if (c.bytes.empty()) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(HivePath().c_str(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else {
            WriteBytes(HivePath(), c.bytes);
        }
        const std::string before = ReadBytes(HivePath());
        for (const char* command : {"--export", "--export-ics"}) {
            const CommandRun run = RunCommand({command, File("out")});
            EXPECT_EQ(run.status, 1) << command;
            EXPECT_NE(run.err.find("cannot read the hive " + HivePath() + ": " + Text(IDS_HIVE_NOT_A_HIVE)),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(ReadBytes(HivePath()), before) << command;
            // The hive's file must be the only entry: no copy set aside, no new hive and no
            // leftover journal.
            EXPECT_EQ(std::distance(fs::directory_iterator(ConfigHome() + "/Kivanta"), fs::directory_iterator()), 1)
                << command << ": a file was moved or made";
        }
        WriteBytes(File("in.reg"), "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Config]\r\n\"Language\"=dword:1\r\n");
        const CommandRun run = RunCommand({"--import", File("in.reg")});
        EXPECT_EQ(run.status, 0) << run.err;
        // The end of the kept file's name is not fixed, so the path is read from the message. The
        // words before it are 14 characters long, and the path runs to the end of the line.
        const std::size_t at = run.err.find("it is kept as " + HivePath() + ".corrupt-");
        ASSERT_NE(at, std::string::npos) << run.err;
        const std::string kept = run.err.substr(at + 14, run.err.find('\n', at) - at - 14);
        // The file set aside must hold the same bytes as before, so the user loses nothing by the
        // import.
        EXPECT_EQ(ReadBytes(kept), before);
    }
}
