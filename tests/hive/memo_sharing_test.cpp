// Two running copies editing memos of the same month at once: each edit's day
// value and map change as one, so neither copy loses the other's marks.
#include "hive_helpers.h"

#include "memo/memostore.h"
#include "platform/core/hive.h"
#include "tests/support/testenv.h"

#include <string>
#include <vector>


using namespace hivetest;

TEST_F(HiveTest, TwoCopiesEditingOneMonthKeepEachOthersMarks)
{
    constexpr int kRounds = 6;
    // Copy 0 edits days 1 to 15, copy 1 days 16 to 30; each round sets all its days
    // and then clears every other one, so the map changes with every edit.
    HiveClose();
    const std::vector<int> statuses = RunTwoCopiesAtOnce([](int c) {
        for (int round = 0; round < kRounds; ++round) {
            for (int pass = 0; pass < 2; ++pass) {
                for (UINT day = 1 + 15u * c; day <= 15u + 15u * c; ++day) {
                    const bool keep = pass == 0 || day % 2 == 0;
                    const CString text = keep ? CString(("memo " + std::to_string(day)).c_str()) : CString();
                    // A copy told that the hive was busy tries again, as the
                    // user would; nothing else may fail.
                    LONG rc = ERROR_BUSY;
                    while (rc == ERROR_BUSY) {
                        CMemoEdit edit;
                        CString old;
                        if (!edit.Begin(3, day, old)) {
                            rc = edit.GetError();
                            continue;
                        }
                        DWORD map = 0;
                        rc = edit.Commit(text, &map);
                    }
                    if (rc != ERROR_SUCCESS)
                        return 2;
                }
            }
        }
        HiveClose();
        return 0;
    });
    EXPECT_EQ(statuses, (std::vector<int>{0, 0}));

    DWORD expected = 0;
    for (int day = 2; day <= 30; day += 2)
        expected |= DWORD(1) << (day - 1);
    const HKEY key = CreateKey("Software\\Kivanta\\Memo\\1996\\3");
    ASSERT_NE(key, nullptr);
    DWORD map = 0;
    EXPECT_EQ(GetDword(key, "MapOfMemo", &map), ERROR_SUCCESS);
    EXPECT_EQ(map, expected);
    for (int day = 1; day <= 31; ++day) {
        std::string text;
        const bool stored = GetString(key, std::to_string(day), &text) == ERROR_SUCCESS;
        EXPECT_EQ(stored, day <= 30 && day % 2 == 0) << day;
    }
    RegCloseKey(key);
}
