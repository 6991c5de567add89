// What SQLite will replay of a hive's log after a crash, read from real logs that
// SQLite wrote, with single bits flipped where a damaged disk or a torn write would
// flip them.
#include "platform/core/walcheck.h"

#include "platform/core/hive.h"
#include "platform/core/registry.h"

#include "tests/hive/hive_helpers.h"
#include "tests/support/testenv.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace hivetest;

namespace {

class HiveLogTest : public HiveTest {
protected:
    // A log of three committed transactions of one row each, as a program that
    // died before its checkpoint leaves it, copied aside; its frame size in
    // *pFrameBytes.
    std::string ThreeTransactions(std::size_t* pFrameBytes)
    {
        const std::string db = ConfigHome() + "/log.db";
        sqlite3* conn = nullptr;
        EXPECT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
        sqlite3_exec(conn, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t (x TEXT);"
                           "INSERT INTO t VALUES ('one'); INSERT INTO t VALUES ('two'); INSERT INTO t VALUES ('three');",
                     nullptr, nullptr, nullptr);
        const std::string log = ReadBytes(db + "-wal");
        sqlite3_close(conn);
        *pFrameBytes = 24 + 4096;
        return log;
    }

    std::string Write(const std::string& bytes)
    {
        const std::string path = ConfigHome() + "/copy.db-wal";
        WriteBytes(path, bytes);
        return path;
    }
};

std::string Flipped(std::string bytes, std::size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    return bytes;
}

// The frame at offset at made one of a transaction still open: its commit field,
// the database's size after a commit, is zero.
std::string NoCommit(std::string bytes, std::size_t at)
{
    for (std::size_t i = 4; i < 8; ++i)
        bytes[at + i] = 0;
    return bytes;
}

} // namespace

TEST_F(HiveLogTest, AFrameThatFailsBeforeTheEndLosesWhatFollows)
{
    std::size_t frame = 0;
    const std::string log = ThreeTransactions(&frame);
    const std::size_t frames = (log.size() - 32) / frame;
    ASSERT_GE(frames, 4u) << "the table and each row its frame";
    const std::size_t last = 32 + (frames - 1) * frame;
    const struct {
        const char* why;
        std::string bytes;
        HiveLogState state;
    } cases[] = {
        {"as SQLite wrote it", log, HiveLogState::Sound},
        {"empty", "", HiveLogState::Sound},
        {"a bit of frame 1's page", Flipped(log, 32 + 24 + 100), HiveLogState::FramesLost},
        {"a bit of frame 1's page number", Flipped(log, 32 + 3), HiveLogState::FramesLost},
        {"a bit of frame 2's salt", Flipped(log, 32 + frame + 9), HiveLogState::FramesLost},
        {"a bit of the last frame's page", Flipped(log, last + 24 + 7), HiveLogState::Sound},
        {"after the frame that fails, only frames of no commit: nothing committed is lost",
         NoCommit(Flipped(log, last - frame + 24 + 7), last), HiveLogState::Sound},
        {"the last frame cut short", log.substr(0, last + 100), HiveLogState::Sound},
        {"a bit of the header's magic", Flipped(log, 2), HiveLogState::NoLog},
        {"a bit of the header's salt", Flipped(log, 17), HiveLogState::NoLog},
        {"a header cut short", log.substr(0, 20), HiveLogState::NoLog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CheckHiveLog(Write(c.bytes)), c.state);
    }
    EXPECT_EQ(CheckHiveLog(ConfigHome() + "/no-such.db-wal"), HiveLogState::Sound);
}

// After a checkpoint SQLite writes the log from its start again, under new salts,
// and leaves the frames of its earlier use behind them: those are no loss.
TEST_F(HiveLogTest, FramesOfTheLogsEarlierUseAreNoLoss)
{
    const std::string db = ConfigHome() + "/reused.db";
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
    sqlite3_exec(conn, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t (x TEXT);", nullptr,
                 nullptr, nullptr);
    for (int i = 0; i < 20; ++i)
        sqlite3_exec(conn, "INSERT INTO t VALUES (hex(randomblob(500)))", nullptr, nullptr, nullptr);
    sqlite3_exec(conn, "PRAGMA wal_checkpoint(PASSIVE); INSERT INTO t VALUES ('after');", nullptr, nullptr, nullptr);
    const std::string log = ReadBytes(db + "-wal");
    sqlite3_close(conn);
    const std::size_t frame = 24 + 4096;
    ASSERT_GT(log.size(), 32 + 4 * frame);
    ASSERT_NE(log.substr(16, 8), log.substr(32 + 3 * frame + 8, 8)) << "frame 4 is of the earlier use";
    EXPECT_EQ(CheckHiveLog(Write(log)), HiveLogState::Sound);
}

TEST_F(HiveLogTest, ACopyIsByteForByteAndNeverOverAnotherFile)
{
    std::size_t frame = 0;
    const std::string log = Flipped(ThreeTransactions(&frame), 32 + 24 + 100);
    const std::string from = Write(log);
    const std::string to = ConfigHome() + "/kept-wal";
    ASSERT_TRUE(CopyFileExactly(from, to));
    EXPECT_EQ(ReadBytes(to), log);
    EXPECT_EQ(ModeOf(to), 0600u);
    EXPECT_FALSE(CopyFileExactly(from, to)) << "copied over the earlier copy";
    std::filesystem::create_symlink(from, ConfigHome() + "/link-wal");
    EXPECT_FALSE(CopyFileExactly(ConfigHome() + "/link-wal", ConfigHome() + "/through-link"));
    EXPECT_FALSE(std::filesystem::exists(ConfigHome() + "/through-link"));
}

namespace {

// A session of the program that writes a memo and dies before it closes the hive:
// a child process that stores it and ends without a checkpoint.
void CrashAfterAMemo(const char* text)
{
    HiveClose();
    const pid_t child = fork();
    if (child == 0) {
        HKEY key = CreateKey("Software\\Kivanta\\Memo\\1996\\6");
        const bool stored = key && SetString(key, "1", text) == ERROR_SUCCESS;
        _exit(stored ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::string MemoOfJune1()
{
    HKEY key = nullptr;
    std::string text;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Memo\\1996\\6", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        GetString(key, "1", &text);
        RegCloseKey(key);
    }
    return text;
}

} // namespace

// After a crash, a log whose first frame fails loses the session's writes: it is
// kept byte for byte before the hive is opened, and named once; a log that a crash
// left sound loses nothing and keeps nothing.
TEST_F(HiveLogTest, ALogThatLosesFramesIsKeptBeforeTheHiveOpens)
{
    HKEY config = CreateKey(kConfig);
    ASSERT_EQ(SetDword(config, "Language", 1), ERROR_SUCCESS);
    RegCloseKey(config);

    CrashAfterAMemo("first");
    ASSERT_GT(ReadBytes(HivePath() + "-wal").size(), 32u);
    EXPECT_EQ(MemoOfJune1(), "first");
    EXPECT_TRUE(HiveTakeKeptLogs().empty()) << "a sound log was kept";

    CrashAfterAMemo("second");
    const std::string damaged = Flipped(ReadBytes(HivePath() + "-wal"), 32 + 24 + 200);
    WriteBytes(HivePath() + "-wal", damaged);
    EXPECT_EQ(MemoOfJune1(), "first") << "SQLite replays none of the damaged log";
    const std::vector<std::string> kept = HiveTakeKeptLogs();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind(HivePath() + ".corrupt-", 0), 0u) << kept[0];
    EXPECT_EQ(kept[0].substr(kept[0].size() - 4), "-wal");
    EXPECT_EQ(ReadBytes(kept[0]), damaged);
    EXPECT_TRUE(HiveTakeKeptLogs().empty()) << "told twice";
    DWORD language = 0;
    config = CreateKey(kConfig);
    EXPECT_EQ(GetDword(config, "Language", &language), ERROR_SUCCESS);
    EXPECT_EQ(language, 1u);
    RegCloseKey(config);
}
