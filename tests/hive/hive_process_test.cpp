// The hive shared between processes: a writer killed mid-write loses nothing it
// reported, and two running copies writing at once lose nothing either.
#include "hive_helpers.h"

#include "platform/core/hive.h"
#include "tests/support/testenv.h"

#include <csignal>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hivetest;

namespace {

std::string NameOf(int writer, DWORD index)
{
    return "w" + std::to_string(writer) + "-" + std::to_string(index);
}

} // namespace

TEST_F(HiveTest, WriterKilledMidLoopKeepsEveryValueItReported)
{
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    // The child must open its own connection, never share this one.
    HiveClose();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        for (DWORD i = 0; i < 1000000; ++i) {
            if (SetDword(key, NameOf(0, i), i * 7) != ERROR_SUCCESS)
                _exit(2);
            if (write(report[1], &i, sizeof i) != sizeof i)
                _exit(3);
        }
        _exit(0);
    }
    close(report[1]);
    std::vector<DWORD> reported;
    DWORD index = 0;
    while (reported.size() < 100 && read(report[0], &index, sizeof index) == sizeof index)
        reported.push_back(index);
    kill(child, SIGKILL);
    while (read(report[0], &index, sizeof index) == sizeof index)
        reported.push_back(index);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own: " << status;
    ASSERT_GE(reported.size(), 100u);

    EXPECT_EQ(QueryFile(HivePath(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    for (const DWORD i : reported) {
        DWORD value = 0;
        ASSERT_EQ(GetDword(key, NameOf(0, i), &value), ERROR_SUCCESS) << i;
        EXPECT_EQ(value, i * 7);
    }
    RegCloseKey(key);
}

TEST_F(HiveTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr DWORD kEach = 300;
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    HiveClose();
    const std::vector<int> statuses = RunTwoCopiesAtOnce([&](int w) {
        for (DWORD i = 0; i < kEach; ++i) {
            // A write that waited its half second for the other is refused, and
            // the caller may try again; nothing else may fail.
            LONG rc;
            while ((rc = SetDword(key, NameOf(w, i), w * 100000 + i)) == ERROR_BUSY) {
            }
            if (rc != ERROR_SUCCESS)
                return 100 + int(rc % 100);  // which failure, for the report
        }
        return 0;
    });
    EXPECT_EQ(statuses, (std::vector<int>{0, 0}));

    for (int w = 0; w < 2; ++w) {
        for (DWORD i = 0; i < kEach; ++i) {
            DWORD value = 0;
            ASSERT_EQ(GetDword(key, NameOf(w, i), &value), ERROR_SUCCESS) << NameOf(w, i);
            EXPECT_EQ(value, w * 100000 + i);
        }
    }
    RegCloseKey(key);
    HiveClose();
    EXPECT_EQ(QueryFile(HivePath(), "SELECT count(*) FROM vals"), std::vector<std::string>{"600"});
}
