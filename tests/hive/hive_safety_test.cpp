// The hive against what it may find at its place: links, folders, a damaged log, a
// hive that cannot be read when the program starts, values of the wrong size.
#include "hive_helpers.h"

#include "platform/core/hive.h"
#include "tests/support/testenv.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hivetest;
namespace fs = std::filesystem;

namespace {

// lstat looks at the path itself and follows nothing, so a link whose target is missing still
// counts as a link. A path where nothing stands gives false.
bool IsLink(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A closed hive at dbPath holding Config\TypeFace = face, made the program's way.
void MakeHiveAt(const std::string& configHome, const std::string& face)
{
    // The value is copied into a string because the pointer from getenv may no longer hold after
    // the setenv below. XDG_CONFIG_HOME must be set here, since a std::string cannot be built from
    // null.
    const std::string saved = std::getenv("XDG_CONFIG_HOME");
    HiveClose();
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetString(key, "TypeFace", face), ERROR_SUCCESS);
    RegCloseKey(key);
    // Closed while the variable still names configHome, so callers can compare the finished file
    // byte by byte, and the next hive call opens at the restored place.
    HiveClose();
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

std::string StoredFace()
{
    CRegKeyHandle key;
    std::string face;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kConfig, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS ||
        GetString(key, "TypeFace", &face) != ERROR_SUCCESS)
        return "<none>";
    return face;
}

// The names in folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so two listings of the same folder can be compared
    // only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(HiveTest, ALinkAtTheHivesPlaceIsSetAsideAndItsTargetNeverWritten)
{
    // Another user's hive, and a link to it where ours should be.
    const std::string other = ConfigHome() + "/other";
    MakeHiveAt(other, "IPAGothic");
    const std::string target = other + "/Kivanta/registry.db";
    const std::string before = ReadBytes(target);
    // MakeHiveAt made only other/Kivanta; the link needs a Kivanta folder of our own to stand in.
    fs::create_directories(ConfigHome() + "/Kivanta");
    fs::create_symlink(target, HivePath());

    // A read finds nothing of ours; a write starts a hive of our own.
    EXPECT_EQ(StoredFace(), "<none>");
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(SetString(key, "TypeFace", "IPAPGothic"), ERROR_SUCCESS);
    RegCloseKey(key);
    // Closed before the target is compared: a write that had slipped through the link into a log
    // would by then be in the target file and change its bytes.
    HiveClose();

    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(Names(other + "/Kivanta"), std::vector<std::string>{"registry.db"});  // no -wal or -shm beside it
    EXPECT_FALSE(IsLink(HivePath()));
    // The list of files set aside outlives HiveClose and is emptied by taking it, which is why the
    // second call below finds nothing.
    const std::vector<std::string> told = HiveTakeSetAsideFiles();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(IsLink(told[0])) << told[0];
    // The link itself was moved, not what it points to, so it must still name the same target.
    EXPECT_EQ(fs::read_symlink(told[0]), target);
    EXPECT_TRUE(HiveTakeSetAsideFiles().empty()) << "told once";
    EXPECT_EQ(StoredFace(), "IPAPGothic");
}

TEST_F(HiveTest, AKivantaFolderThatIsALinkIsNotUsed)
{
    const std::string other = ConfigHome() + "/other";
    MakeHiveAt(other, "IPAGothic");
    fs::create_directory_symlink(other + "/Kivanta", ConfigHome() + "/Kivanta");
    const std::vector<std::string> before = Names(other + "/Kivanta");
    const std::string bytes = ReadBytes(other + "/Kivanta/registry.db");

    // The failed start reports the link and also puts a hold on writes. That hold answers the
    // create below with ERROR_NOT_READY, before the folder is looked at again.
    EXPECT_EQ(HiveOpenAtStart(), ERROR_STOPPED_ON_SYMLINK);
    EXPECT_EQ(StoredFace(), "<none>");
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kConfig, 0, kClass, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_NOT_READY);
    HiveClose();
    // Without the start's hold, every call still refuses the folder.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kConfig, 0, kClass, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_STOPPED_ON_SYMLINK);
    HiveClose();
    // Equal names show that no log, shared-memory file or renamed hive appeared in the linked
    // folder; equal bytes show that the hive in it was not written.
    EXPECT_EQ(Names(other + "/Kivanta"), before);
    EXPECT_EQ(ReadBytes(other + "/Kivanta/registry.db"), bytes);
}

TEST_F(HiveTest, WhatIsNoFileAtTheHivesPlaceIsKeptAsideAndTold)
{
    // Lambdas without captures convert to these plain function pointers. The first puts the
    // obstacle at the hive's path, the second looks at the path the obstacle was moved to.
    struct Case {
        const char* what;
        void (*place)(const std::string& hive);
        bool (*kept)(const std::string& aside);
    };
    const Case cases[] = {
        {"a folder",
         [](const std::string& hive) {
             fs::create_directories(hive);
             WriteBytes(hive + "/inside", "kept");
         },
         [](const std::string& aside) { return ReadBytes(aside + "/inside") == "kept"; }},
        {"a dangling link", [](const std::string& hive) { fs::create_symlink(hive + ".nowhere", hive); },
         [](const std::string& aside) { return IsLink(aside); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a closed hive and an empty Kivanta folder. The list of set-aside
        // files was emptied by the round before, so exactly one name is expected each time.
        HiveClose();
        fs::remove_all(ConfigHome() + "/Kivanta");
        fs::create_directories(ConfigHome() + "/Kivanta");
        c.place(HivePath());
        const HKEY key = CreateKey(kConfig);
        ASSERT_NE(key, nullptr) << "writes work at once";
        EXPECT_EQ(SetDword(key, "Language", 1), ERROR_SUCCESS);
        RegCloseKey(key);
        const std::vector<std::string> told = HiveTakeSetAsideFiles();
        ASSERT_EQ(told.size(), 1u);
        // rfind from position 0 can match only at the start, so a result of 0 means the path lies
        // under ConfigHome().
        EXPECT_EQ(told[0].rfind(ConfigHome(), 0), 0u) << told[0];
        EXPECT_TRUE(c.kept(told[0])) << told[0];
    }
}

TEST_F(HiveTest, ADamagedLogBesideAGoodHiveIsKeptAndTheHiveRead)
{
    MakeHiveAt(ConfigHome(), "IPAGothic");
    // A SQLite log starts with a 32-byte header that opens with a magic number. These 3000 bytes
    // are long enough to hold one but cannot pass for it.
    const std::string garbage(3000, 'G');
    WriteBytes(HivePath() + "-wal", garbage);

    EXPECT_EQ(StoredFace(), "IPAGothic");
    const std::vector<std::string> told = HiveTakeSetAsideFiles();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].substr(told[0].size() - 4), "-wal");
    EXPECT_EQ(ReadBytes(told[0]), garbage);

    // A sound log is no such thing: an unfinished run's log is read, not set aside.
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(SetString(key, "TypeFace", "IPAPGothic"), ERROR_SUCCESS);
    RegCloseKey(key);
    // Read while the hive is still open. A log that is not empty gives the reopening below
    // something to read.
    const std::string log = ReadBytes(HivePath() + "-wal");
    ASSERT_FALSE(log.empty());
    OtherCopy keepsTheLog(HivePath());  // the last connection to close would fold it in
    HiveClose();
    EXPECT_EQ(StoredFace(), "IPAPGothic");
    EXPECT_TRUE(HiveTakeSetAsideFiles().empty());
}

TEST_F(HiveTest, AHiveThatCannotBeReadAtStartIsNeverWrittenUntilReadAgain)
{
    MakeHiveAt(ConfigHome(), "IPAGothic");
    ExclusiveHolder holder(HivePath());
    ASSERT_TRUE(holder.Held());

    // Three stages follow: while the file is locked reads find nothing and writes are refused,
    // after a good retry reads work but writes are still refused, and after HiveReleaseWrites both
    // work.
    EXPECT_EQ(HiveOpenAtStart(), ERROR_BUSY);
    EXPECT_TRUE(HiveWritesHeld());
    // Every write is refused without touching the file; reads find nothing.
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kConfig, 0, kClass, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_NOT_READY);
    EXPECT_EQ(HiveBeginTransaction(), ERROR_NOT_READY);
    EXPECT_EQ(StoredFace(), "<none>");
    // A retry that fails leaves the hold as it was, so it can be repeated until the other holder
    // lets go.
    EXPECT_EQ(HiveRetryRead(), ERROR_BUSY);

    holder.Release();
    ASSERT_EQ(HiveRetryRead(), ERROR_SUCCESS);
    EXPECT_EQ(StoredFace(), "IPAGothic") << "what is stored can be read and shown";
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kConfig, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, "TypeFace", "IPAPGothic"), ERROR_NOT_READY) << "still held until it was shown";
    HiveReleaseWrites();
    EXPECT_EQ(SetString(key, "TypeFace", "IPAPGothic"), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(StoredFace(), "IPAPGothic");
}

TEST_F(HiveTest, AFullDiskAtStartHoldsWritesUntilTheHiveOpens)
{
    // A small file system of its own, filled up, where the hive's -shm file cannot
    // be made.
    const std::string disk = ConfigHome() + "/disk";
    fs::create_directories(disk);
    // Mounting needs rights that an ordinary user may lack, so the test is skipped there rather
    // than failed.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // The destructor runs on every way out of the test, a failed ASSERT included. The hive is
    // closed first, as it has files open on the disk; MNT_DETACH removes the mount even if
    // something is still using it.
    struct Unmount {
        std::string at;
        ~Unmount()
        {
            HiveClose();
            umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{disk};
    // The hive has to exist before the disk is filled, as it could not be made afterwards.
    MakeHiveAt(disk, "IPAGothic");
    const std::string filler = disk + "/filler";
    {
        std::ofstream fill(filler, std::ios::binary);
        const std::string block(4096, 'F');
        // Writes until the first failure. The loop must end, because 256k has room for at most 64
        // blocks of 4096 bytes.
        while (fill.write(block.data(), block.size()))
            ;
    }
    setenv("XDG_CONFIG_HOME", disk.c_str(), 1);
    HiveClose();
    const LONG rc = HiveOpenAtStart();
    // Only the failure and the hold on writes matter here, so no particular error code is
    // demanded.
    EXPECT_NE(rc, ERROR_SUCCESS);
    EXPECT_TRUE(HiveWritesHeld());
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kConfig, 0, kClass, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_NOT_READY);

    // Removing the filler gives the space back, and the retry must then open the same hive without
    // a restart.
    fs::remove(filler);
    EXPECT_EQ(HiveRetryRead(), ERROR_SUCCESS);
    EXPECT_EQ(StoredFace(), "IPAGothic");
}

TEST_F(HiveTest, OnlyAFourByteValueIsADword)
{
    const HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    // The lengths are 0, 1, 3, 4, 5 and 8 bytes. The four-byte value is built with an explicit
    // length, because a plain literal would stop at its first zero byte and be one byte long.
    const struct {
        std::string bytes;
        LONG expected;
    } cases[] = {
        {"", ERROR_FILE_NOT_FOUND},
        {"\x07", ERROR_FILE_NOT_FOUND},
        {"500", ERROR_FILE_NOT_FOUND},
        {std::string("\x07\x00\x00\x00", 4), ERROR_SUCCESS},
        {"12345", ERROR_FILE_NOT_FOUND},
        {"12345678", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        ASSERT_EQ(RegSetValueExA(key, "MemoTime", 0, REG_BINARY, reinterpret_cast<const BYTE*>(c.bytes.data()),
                                 static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS);
        // 99 is stored nowhere, so finding it afterwards shows that a refused read left the
        // caller's variable alone.
        DWORD value = 99;
        EXPECT_EQ(RegReadDword(key, "MemoTime", &value), c.expected);
        EXPECT_EQ(value, c.expected == ERROR_SUCCESS ? 7u : 99u);
    }
    DWORD value = 99;
    // A missing value gives the same code as one of the wrong size, so a caller falls back to its
    // default in both cases.
    EXPECT_EQ(RegReadDword(key, "Absent", &value), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegWriteDword(key, "Written", 0x01020304), ERROR_SUCCESS);
    std::string raw;
    EXPECT_EQ(GetString(key, "Written", &raw), ERROR_SUCCESS);
    // 0x01020304 is stored as 04 03 02 01. GetString leaves off the last byte, so the first three
    // are compared, and they are enough to show the order.
    EXPECT_EQ(raw, std::string("\x04\x03\x02", 3)) << "four bytes, little-endian";
    RegCloseKey(key);
}

TEST_F(HiveTest, AReadSnapshotSeesOneMomentAndHoldsNoWriterBack)
{
    HKEY key = CreateKey(kConfig);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetDword(key, "Language", 0), ERROR_SUCCESS);
    {
        // The inner block ends the snapshot before the hive is closed and its folder removed.
        CHiveReadSnapshot snapshot;
        ASSERT_EQ(snapshot.Status(), ERROR_SUCCESS);
        OtherCopy other(HivePath());
        ASSERT_TRUE(other.HoldWriteLock()) << "a writer gets the lock while the snapshot is open";
        other.Release();
        // Starts at 9 because the stored value is 0: a read that filled in nothing would otherwise
        // look right.
        DWORD language = 9;
        EXPECT_EQ(RegReadDword(key, "Language", &language), ERROR_SUCCESS);
        EXPECT_EQ(language, 0u);
    }
    RegCloseKey(key);
    HiveClose();
    fs::remove_all(ConfigHome() + "/Kivanta");
    EXPECT_EQ(HiveBeginReadSnapshot(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(ConfigHome() + "/Kivanta")) << "reading makes no hive";
}
