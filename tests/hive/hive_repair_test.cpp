// A hive whose damage is limited to some rows: it stays in use, what can be read
// reads, the damaged value says so, and a copy of the file as found is kept once,
// beside it, before anything is written. Damage beyond rows still sets the file
// aside whole.
#include "hive_helpers.h"

#include "platform/core/hive.h"
#include "platform/core/hiverepair.h"
#include "tests/support/testenv.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace hivetest;
namespace fs = std::filesystem;

namespace {

constexpr char kMemoKey[] = "Software\\Kivanta\\Memo\\1996\\3";

// The names beside the hive that start with registry.db.corrupt-.
std::vector<std::string> KeptNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("registry.db.corrupt-", 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A closed hive with Config\TypeFace and three memos of March, then the memo of the
// 5th damaged.
void MakeHiveWithADamagedMemo(const std::string& hivePath)
{
    const HKEY config = CreateKey(kConfig);
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(SetString(config, "TypeFace", "IPAGothic"), ERROR_SUCCESS);
    RegCloseKey(config);
    const HKEY memo = CreateKey(kMemoKey);
    ASSERT_NE(memo, nullptr);
    for (const char* day : {"4", "5", "6"})
        ASSERT_EQ(SetString(memo, day, std::string("memo ") + day), ERROR_SUCCESS);
    RegCloseKey(memo);
    HiveClose();
    ASSERT_TRUE(DamageRow(hivePath, kMemoKey, "5"));
}

LONG ReadMemo(const char* day, std::string* text)
{
    CRegKeyHandle key;
    const LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, kMemoKey, 0, KEY_ALL_ACCESS, &key);
    return rc != ERROR_SUCCESS ? rc : GetString(key, day, text);
}

} // namespace

TEST_F(HiveTest, AHiveWithADamagedRowIsUsedAndACopyKeptOnceBeforeAnyWrite)
{
    MakeHiveWithADamagedMemo(HivePath());
    const std::string damage = IntegrityOf(HivePath());
    const std::string folder = ConfigHome() + "/Kivanta";

    // What can be read reads; the damaged value says it cannot be read.
    std::string text;
    EXPECT_EQ(ReadMemo("4", &text), ERROR_SUCCESS);
    EXPECT_EQ(text, "memo 4");
    EXPECT_EQ(ReadMemo("6", &text), ERROR_SUCCESS);
    EXPECT_EQ(text, "memo 6");
    const LONG damaged = ReadMemo("5", &text);
    EXPECT_NE(damaged, ERROR_SUCCESS);
    EXPECT_NE(damaged, ERROR_FILE_NOT_FOUND) << "a damaged value is not an absent one";

    // The hive stays where it was; a copy of it as found is told, and kept beside it.
    EXPECT_TRUE(HiveTakeSetAsideFiles().empty());
    const std::vector<std::string> told = HiveTakeKeptCopies();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(HivePath() + ".corrupt-", 0), 0u) << told[0];
    EXPECT_EQ(ModeOf(told[0]), 0600u);
    EXPECT_EQ(IntegrityOf(told[0]), damage) << "the copy holds the file as found";
    EXPECT_EQ(QueryFile(told[0], "SELECT name FROM vals NOT INDEXED WHERE path LIKE '%Memo%' ORDER BY name"),
              (std::vector<std::string>{"4", "6"}));

    // Writes go on in the hive in use, and neither they nor the next open make a
    // second copy of the same damage.
    const HKEY config = CreateKey(kConfig);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(SetDword(config, "Language", 1), ERROR_SUCCESS);
    RegCloseKey(config);
    HiveClose();
    EXPECT_EQ(ReadMemo("4", &text), ERROR_SUCCESS);
    EXPECT_TRUE(HiveTakeKeptCopies().empty());
    EXPECT_EQ(KeptNames(folder).size(), 1u);
    EXPECT_EQ(QueryFile(told[0], "SELECT count(*) FROM vals NOT INDEXED WHERE name = 'Language'"),
              (std::vector<std::string>{"0"}))
        << "the copy was made before the write";
}

TEST_F(HiveTest, ARowDamagedInAReadOnlyHiveIsCopiedAtTheFirstOpenThatMayWrite)
{
    MakeHiveWithADamagedMemo(HivePath());
    HiveSetReadOnlyForTesting(true);
    std::string text;
    EXPECT_EQ(ReadMemo("4", &text), ERROR_SUCCESS);
    EXPECT_TRUE(HiveTakeKeptCopies().empty()) << "nothing is written through a read-only hive";
    HiveClose();
    HiveSetReadOnlyForTesting(false);
    EXPECT_EQ(ReadMemo("6", &text), ERROR_SUCCESS);
    EXPECT_EQ(HiveTakeKeptCopies().size(), 1u);
}

TEST_F(HiveTest, DamageBeyondRowsStillSetsTheWholeFileAside)
{
    MakeHiveWithADamagedMemo(HivePath());
    // The table of keys' root page overwritten: no row of it can be trusted.
    const std::vector<std::string> root = QueryFile(HivePath(), "SELECT rootpage FROM sqlite_schema WHERE name = 'keys'");
    ASSERT_EQ(root.size(), 1u);
    std::string bytes = ReadBytes(HivePath());
    const std::size_t pageSize = std::stoul(QueryFile(HivePath(), "PRAGMA page_size").at(0));
    const std::size_t at = (std::stoul(root[0]) - 1) * pageSize;
    ASSERT_GE(bytes.size(), at + pageSize);
    std::fill(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + pageSize), '\x5A');
    WriteBytes(HivePath(), bytes);

    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr) << "a new hive starts";
    RegCloseKey(key);
    EXPECT_TRUE(HiveTakeKeptCopies().empty());
    const std::vector<std::string> aside = HiveTakeSetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bytes);
}
