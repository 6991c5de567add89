// The files the command line writes and reads: never the hive itself, exports for
// the user alone, reads bounded by what arrives, a hive that cannot be read told as
// such, and whatever the program exports, it imports.
#include "tests/transfer/transfer_testing.h"

#include "app/calendarapp.h"
#include "platform/core/hive.h"
#include "platform/core/registry.h"
#include "platform/core/windowslot.h"
#include "res/resource.h"
#include "transfer/cmdfiles.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hivetest;
using namespace transfertest;
namespace fs = std::filesystem;

namespace {

class CommandFilesTest : public HiveTest {
protected:
    std::string File(const char* name) const { return ConfigHome() + "/" + name; }

    void TearDown() override
    {
        KivantaSetImportLimitForTesting(0);
        HiveTest::TearDown();
    }

    // A hive with a setting and a memo, closed so that registry.db alone holds it.
    void MakeHive()
    {
        HKEY config = CreateKey(kConfig);
        SetDword(config, "Language", 1);
        RegCloseKey(config);
        HKEY memo = CreateKey("Software\\Kivanta\\Memo\\1996\\3");
        SetString(memo, "3", "ひな祭り");
        SetDword(memo, "MapOfMemo", 4);
        RegCloseKey(memo);
        HiveClose();
    }
};

std::string Text(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text.str();
}

} // namespace

TEST_F(CommandFilesTest, AnOutputThatIsTheHiveOrItsLogIsRefusedByIdentity)
{
    MakeHive();
    const std::string hive = HivePath();
    const std::string before = ReadBytes(hive);
    fs::create_symlink(hive, File("hive-link"));
    fs::create_hard_link(hive, File("hive-hard"));
    fs::create_symlink(hive + "-wal", File("wal-link"));  // dangling: no log while closed
    fs::create_symlink(ConfigHome() + "/Kivanta", File("folder-link"));
    fs::create_directories(File("sub"));
    const std::string outputs[] = {
        hive,
        ConfigHome() + "/sub/../Kivanta/registry.db",
        ConfigHome() + "/Kivanta/./registry.db-wal",
        hive + "-shm",
        File("hive-link"),
        File("hive-hard"),
        File("wal-link"),
        File("folder-link") + "/registry.db",
    };
    for (const std::string& output : outputs) {
        for (const char* command : {"--export", "--export-ics"}) {
            SCOPED_TRACE(std::string(command) + " " + output);
            const CommandRun run = RunCommand({command, output});
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("is the hive " + hive), std::string::npos) << run.err;
            HiveClose();
            EXPECT_EQ(ReadBytes(hive), before);
            EXPECT_FALSE(fs::exists(hive + "-wal")) << "a log was made from an export";
        }
    }
    // A file beside the hive by another name is an ordinary output.
    const CommandRun run = RunCommand({"--export", ConfigHome() + "/Kivanta/registry.db.reg"});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(CommandFilesTest, ANewExportIsTheUsersAloneAndAnOldOneKeepsItsMode)
{
    MakeHive();
    for (const char* command : {"--export", "--export-ics"}) {
        SCOPED_TRACE(command);
        const std::string fresh = File(command + 2);
        ASSERT_EQ(RunCommand({command, fresh}).status, 0);
        EXPECT_EQ(ModeOf(fresh), 0600u);
        // A mode the user widened stays.
        const std::string shared = fresh + ".shared";
        WriteBytes(shared, "earlier");
        chmod(shared.c_str(), 0644);
        ASSERT_EQ(RunCommand({command, shared}).status, 0);
        EXPECT_EQ(ModeOf(shared), 0644u);
        EXPECT_NE(ReadBytes(shared), "earlier");
    }
}

TEST_F(CommandFilesTest, AHiveThatCannotBeReadIsAnErrorForEveryExport)
{
    MakeHive();
    ExclusiveHolder holder(HivePath());
    ASSERT_TRUE(holder.Held());
    for (const char* command : {"--export", "--export-ics"}) {
        SCOPED_TRACE(command);
        const std::string output = File("held.out");
        const CommandRun run = RunCommand({command, output});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("cannot read the hive " + HivePath() + ": " + Text(IDS_HIVE_BUSY)), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(CommandFilesTest, AUserWhoCannotReadTheHiveIsToldSo)
{
    MakeHive();
    for (const char* command : {"--export", "--export-ics"}) {
        SCOPED_TRACE(command);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(out[0]);
            // Another user, or for a user of its own the hive's folder made unreadable.
            const bool denied = geteuid() == 0 ? setuid(65534) == 0 : chmod((ConfigHome() + "/Kivanta").c_str(), 0) == 0;
            const CommandRun run = RunCommand({command, "/tmp/kivanta-unread.out"});
            const std::string report = std::to_string(run.status) + "\n" + run.err;
            [[maybe_unused]] ssize_t n = write(out[1], report.data(), report.size());
            _exit(denied ? 0 : 3);
        }
        close(out[1]);
        std::string report;
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not lose its permission";
        EXPECT_EQ(report.substr(0, 2), "1\n") << report;
        EXPECT_NE(report.find(Text(IDS_HIVE_READ_DENIED)), std::string::npos) << report;
        EXPECT_EQ(report.find(Text(IDS_HIVE_DENIED)), std::string::npos) << "said it cannot write: " << report;
    }
}

// The import names a window running on its hive, and no window of another hive.
TEST_F(CommandFilesTest, AnImportNamesAWindowOnItsHiveAlone)
{
    const std::string said = "Kivanta is running on this hive";
    WriteBytes(File("memo.reg"),
               "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\1]\r\n\"2\"=\"imported\"\r\n");
    CommandRun run = RunCommand({"--import", File("memo.reg")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find(said), std::string::npos) << run.out;

    CHiveWindowSlot window;
    window.Take();
    run = RunCommand({"--import", File("memo.reg")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(said), std::string::npos) << run.out;

    HiveClose();
    const std::string other = ConfigHome() + "/other";
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", other.c_str(), 1), 0);
    run = RunCommand({"--import", File("memo.reg")});
    setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    HiveClose();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find(said), std::string::npos) << "a window of another hive: " << run.out;
}

TEST_F(CommandFilesTest, AnImportCountsTheBytesThatArrive)
{
    KivantaSetImportLimitForTesting(1 << 20);
    const CommandRun run = RunCommand({"--import", "/dev/zero"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("/dev/zero holds more than 1 MB"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Nothing was imported."), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(HivePath()));
}

TEST_F(CommandFilesTest, WhatTheProgramExportsItImports)
{
    // A hive of ASCII text whose REGEDIT4 export is within the limit: its Version
    // 5.00 export, twice as large, is within the limit too and comes back whole.
    constexpr std::size_t kLimit = 64 * 1024;
    KivantaSetImportLimitForTesting(kLimit);
    {
        CHiveTransaction transaction;
        HKEY bulk = CreateKey("Software\\Kivanta\\Bulk");
        for (int i = 0; i < 1000; ++i)
            SetString(bulk, "value" + std::to_string(i), std::string(30, 'a' + i % 26));
        RegCloseKey(bulk);
        ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
    }
    const std::vector<std::string> before = HiveRows(HivePath());
    for (const bool ansi : {true, false}) {
        SCOPED_TRACE(ansi ? "REGEDIT4" : "Version 5.00");
        const std::string file = File(ansi ? "bulk4.reg" : "bulk5.reg");
        const CommandRun exported = RunCommand(ansi ? std::vector<std::string>{"--export", file, "--ansi"}
                                                    : std::vector<std::string>{"--export", file});
        ASSERT_EQ(exported.status, 0) << exported.err;
        // The UTF-16 one is larger than the limit of a file of one byte a character.
        EXPECT_GT(ReadBytes(file).size(), ansi ? kLimit / 2 : kLimit);
        ASSERT_EQ(RunCommand({"--import", file}).status, 0);
        EXPECT_EQ(HiveRows(HivePath()), before);
    }
    // Past the limit, the export itself refuses, so no export is one that cannot
    // come back.
    // Kanji take two bytes in either file.
    std::string kanji;
    for (int i = 0; i < 12000; ++i)
        kanji += "漢";
    HKEY key = CreateKey("Software\\Kivanta\\Bulk");
    SetString(key, "large", kanji);
    RegCloseKey(key);
    const CommandRun refused = RunCommand({"--export", File("large.reg"), "--ansi"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("more than an import reads (65536 bytes"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(File("large.reg")));
    const CommandRun wide = RunCommand({"--export", File("large.reg")});
    ASSERT_EQ(wide.status, 0) << wide.err;
    EXPECT_EQ(RunCommand({"--import", File("large.reg")}).status, 0);
}

// The command line tells of a log left by a crash that SQLite could replay only in
// part, and where the log is kept.
TEST_F(CommandFilesTest, AnExportTellsOfADamagedLogAndWhereItIsKept)
{
    MakeHive();
    HiveClose();
    const pid_t child = fork();
    if (child == 0) {
        HKEY key = CreateKey("Software\\Kivanta\\Memo\\1996\\6");
        _exit(key && SetString(key, "1", "lost") == ERROR_SUCCESS ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string log = ReadBytes(HivePath() + "-wal");
    ASSERT_GT(log.size(), 32u + 24 + 4096);
    log[32 + 24 + 100] = static_cast<char>(log[32 + 24 + 100] ^ 1);
    WriteBytes(HivePath() + "-wal", log);

    const CommandRun run = RunCommand({"--export", File("after.reg")});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string says = "changes of the last session may be missing; the log is kept as it was found as ";
    const std::size_t at = run.err.find(says);
    ASSERT_NE(at, std::string::npos) << run.err;
    const std::string kept = run.err.substr(at + says.size(), run.err.find('\n', at) - at - says.size());
    EXPECT_EQ(ReadBytes(kept), log);
    EXPECT_NE(run.out.find("Exported"), std::string::npos) << "what was stored before is exported: " << run.out;
}
