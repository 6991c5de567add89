// The command line's export and import against a real hive.
#include "tests/transfer/transfer_testing.h"

#include "calendar/calendarsettings.h"
#include "calendar/calendarmonth.h"
#include "memo/memostore.h"
#include "platform/core/hive.h"
#include "platform/core/registry.h"

#include <cstdlib>
#include <filesystem>

using namespace hivetest;
using namespace transfertest;

namespace {

using TransferTest = CommandTest;

// Runs the program's export and import commands in-process and compares hives as rows read
// straight from the database file. A typical test fills a hive through registry calls, takes
// HiveRows as the expected state, runs a command and checks its exit status, its messages and the
// rows left behind. Round trips go on to an empty second hive, so that what is found there must
// have come from the file. SetRaw adds no terminator of its own, so its callers count the zero
// bytes themselves.
void SetRaw(HKEY key, const char* name, DWORD type, const std::string& data)
{
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
}

// A hive with every kind of value the program and other tools leave in it.
void FillHive()
{
    // Creating a key makes its parents too: the three paths created here stand for six keys,
    // namely Kivanta, Config, Position, Memo, 1996 and 2. Config gets fourteen values and the memo
    // month two. The round trip expects 6 keys and 16 values in its messages, so an addition here
    // changes them.
    HKEY config = CreateKey("Software\\Kivanta\\Config");
    ASSERT_NE(config, nullptr);
    SetDword(config, "Language", 1);
    SetDword(config, "RegularHoliday", 0x183060C1);
    SetString(config, "TypeFace", "ＭＳ ゴシック");
    SetString(config, "PointSize", "");
    // The explicit length keeps the final zero, at which a plain conversion to std::string would
    // stop: four characters of three UTF-8 bytes and the terminator make 13.
    SetRaw(config, "", REG_SZ, std::string("既定の値\0", 13));
    SetRaw(config, "NoZero", REG_SZ, "unterminated");
    SetRaw(config, "Empty", REG_SZ, "");
    SetRaw(config, "Lines", REG_SZ, std::string("一行目\r\n二行目\0", 21));
    SetRaw(config, "Short", REG_DWORD, std::string("\x07\x00", 2));
    SetRaw(config, "Blob", REG_BINARY, std::string(200, '\xA5'));
    SetRaw(config, "Path", 2, std::string("%HOME%\\メモ\0", 14));
    SetRaw(config, "List", 7, std::string("一\0二\0\0", 9));
    SetRaw(config, "Wide", 0xB, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    SetRaw(config, "Quote\"and\\slash", REG_SZ, std::string("\"c:\\\"\0", 7));
    RegCloseKey(config);
    RegCloseKey(CreateKey("Software\\Kivanta\\Config\\Position"));  // a key without values
    HKEY memo = CreateKey("Software\\Kivanta\\Memo\\1996\\2");
    SetString(memo, "29", "閏日 🎉 𠮷");
    // Bit day - 1 marks a day that has a memo: the 29th is bit 28.
    SetDword(memo, "MapOfMemo", 1u << 28);
    RegCloseKey(memo);
}

// Compares the databases row by row rather than the text of the file, so types, odd lengths, the
// key without values and key classes have to survive as well as ordinary values.
TEST_F(TransferTest, ExportThenImportIntoAnEmptyHiveGivesTheSameHive)
{
    FillHive();
    const std::vector<std::string> before = HiveRows(HivePath());
    ASSERT_GT(before.size(), 20u);
    const CommandRun exported = RunCommand({"--export", File("all.reg")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("Exported 6 keys and 16 values"), std::string::npos) << exported.out;

    // From here the commands work on the second hive, while File still names the test's own
    // folder, where the export lies.
    SwitchToEmptyHive("empty");
    const CommandRun imported = RunCommand({"--import", File("all.reg")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("Imported 6 keys and 16 values"), std::string::npos) << imported.out;
    HiveClose();
    EXPECT_EQ(HiveRows(OtherHive()), before);
}

TEST_F(TransferTest, AnAnsiExportRoundTripsWhatCodePage932Holds)
{
    HKEY memo = CreateKey("Software\\Kivanta\\Memo\\1996\\3");
    SetString(memo, "3", "ひな祭り／表計算ｶﾅ");
    SetDword(memo, "MapOfMemo", 4);
    RegCloseKey(memo);
    const std::vector<std::string> before = HiveRows(HivePath());
    ASSERT_EQ(RunCommand({"--export", "--ansi", File("ansi.reg")}).status, 0);
    EXPECT_EQ(ReadBytes(File("ansi.reg")).substr(0, 10), "REGEDIT4\r\n");

    SwitchToEmptyHive("empty");
    ASSERT_EQ(RunCommand({"--import", File("ansi.reg")}).status, 0);
    HiveClose();
    EXPECT_EQ(HiveRows(OtherHive()), before);
}

// An export that cannot be complete has to fail before it touches its target. The option follows
// the file name here and precedes it in the round trip above, so both orders are covered.
TEST_F(TransferTest, AnAnsiExportOfTextOutsideCodePage932FailsAndWritesNothing)
{
    HKEY memo = CreateKey("Software\\Kivanta\\Memo\\1996\\7");
    SetString(memo, "7", "𠮷野家で夕食");
    RegCloseKey(memo);
    // An existing file is what shows the order of work: had the export opened its target before
    // converting the text, these bytes would be gone.
    WriteBytes(File("old.reg"), "an earlier export");
    const CommandRun run = RunCommand({"--export", File("old.reg"), "--ansi"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("\"7\" of key Software\\Kivanta\\Memo\\1996\\7"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("𠮷"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(File("old.reg")), "an earlier export");
    // Without --ansi the same memo exports.
    EXPECT_EQ(RunCommand({"--export", File("old.reg")}).status, 0);
}

// An export made by the registry editor of the classic desktop from the program's
// hive there: Version 5.00, UTF-16LE with its mark, CRLF, the memos in Japanese, a
// month whose memos were all removed (its map 0), and switched days in two years.
const char kClassicExport[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kivanta]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kivanta\\Config]\n"
    "\"Language\"=dword:00000000\n"
    "\"DispToday\"=dword:00000001\n"
    "\"MemoTime\"=dword:00000005\n"
    "\"Today'sFace\"=dword:00000000\n"
    "\"RegularHoliday\"=dword:183060c1\n"
    "\"TypeFace\"=\"ＭＳ ゴシック\"\n"
    "\"PointSize\"=\"12\"\n"
    "\"BackColor\"=dword:00ffffff\n"
    "\"HolidayColor\"=dword:000000ff\n"
    "\"OrdinaryColor\"=dword:00000000\n"
    "\"TodayColor\"=dword:0000ff00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kivanta\\Config\\Position]\n"
    "\"Left\"=dword:00000064\n"
    "\"Top\"=dword:00000064\n"
    "\"Right\"=dword:00000190\n"
    "\"Bottom\"=dword:00000190\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kivanta\\Holiday]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kivanta\\Holiday\\1997]\n"
    "\"RegularHoliday\"=dword:183060c1\n"
    "\"5\"=dword:00000002\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kivanta\\Holiday\\1998]\n"
    "\"RegularHoliday\"=dword:183060c1\n"
    "\"12\"=dword:01000000\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\1]\n"
    "\"MapOfMemo\"=dword:00000081\n"
    "\"1\"=\"元旦：初詣に行く\"\n"
    "\"8\"=\"会議 \\\"予算\\\" 資料は C:\\\\会議\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\6]\n"
    "\"MapOfMemo\"=dword:00000000\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows]\n"
    "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n"
    "\n";

TEST_F(TransferTest, AnExportFromTheClassicDesktopBringsMemosSettingsAndSwitchedDays)
{
    WriteBytes(File("classic.reg"), Version5File(kClassicExport));
    const CommandRun run = RunCommand({"--import", File("classic.reg")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Imported 10 keys and 23 values"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("classic.reg:46: skipped [HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows]"),
              std::string::npos)
        << run.err;

    HKEY january = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, MemoMonthKey(1), 0, KEY_ALL_ACCESS, &january), ERROR_SUCCESS);
    EXPECT_EQ(ReadMemoMap(january), 0x81u);
    CString text;
    ASSERT_EQ(ReadMemoText(january, 1, text), MemoReadResult::Read);
    EXPECT_EQ(text, "元旦：初詣に行く");
    ASSERT_EQ(ReadMemoText(january, 8, text), MemoReadResult::Read);
    EXPECT_EQ(text, "会議 \"予算\" 資料は C:\\会議");
    RegCloseKey(january);
    HKEY june = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, MemoMonthKey(6), 0, KEY_ALL_ACCESS, &june), ERROR_SUCCESS);
    // Starts with every bit set, so the 0 checked below must have been read from the hive. A month
    // emptied of its memos keeps its key and its zero map.
    DWORD map = 0xFFFFFFFF;
    EXPECT_EQ(GetDword(june, "MapOfMemo", &map), ERROR_SUCCESS);
    EXPECT_EQ(map, 0u);
    RegCloseKey(june);

    // Load has to follow the import, since it is what brings the new values into the settings
    // object the calendar below is built on.
    TestSettings().Load();
    EXPECT_EQ(TestSettings().m_nDispToday, 1);
    EXPECT_EQ(TestSettings().m_strTypeFace, "ＭＳ ゴシック");
    // 2 May 1997 (a Friday) and 25 December 1998 (a Friday) were switched to holidays.
    CCalendarMonth month(TestSettings());
    // Under 1997 the value named 5 is 2, bit 1, hence 2 May; under 1998 the value named 12 is
    // 01000000 hex, bit 24, hence 25 December. The 24th has no bit and stays a working day.
    month.Initialize();
    ASSERT_TRUE(month.ShowMonth(1997, 5));
    EXPECT_TRUE(month.IsHoliday(2));
    ASSERT_TRUE(month.ShowMonth(1998, 12));
    EXPECT_TRUE(month.IsHoliday(25));
    EXPECT_FALSE(month.IsHoliday(24));
}

TEST_F(TransferTest, ABrokenFileImportsNothingAndNamesTheLine)
{
    HKEY config = CreateKey("Software\\Kivanta\\Config");
    SetDword(config, "Language", 0);
    RegCloseKey(config);
    const std::vector<std::string> before = HiveRows(HivePath());
    // Good sections first, so that an import that wrote as it read would show.
    std::string text = kClassicExport;
    text.insert(text.find("[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\6]"), "\"9\"=\"閉じない\n");
    WriteBytes(File("broken.reg"), Version5File(text));
    const CommandRun run = RunCommand({"--import", File("broken.reg")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("broken.reg:43: the closing quote is missing"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Nothing was imported."), std::string::npos);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(HiveRows(HivePath()), before);
}

// Unlike the broken file, this one parses without error and fails while storing, so the values
// already written have to be taken back.
TEST_F(TransferTest, AnImportThatFailsHalfWayStoresNothingOfIt)
{
    HKEY config = CreateKey("Software\\Kivanta\\Config");
    SetDword(config, "Language", 0);
    RegCloseKey(config);
    const std::vector<std::string> before = HiveRows(HivePath());
    // More than the capped hive can take: the first values fit, later ones do not.
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Config]\n"
                       "\"Language\"=dword:00000001\n";
    // Twelve months of 31 memos with 60 letters make 372 values and 22,320 letters of text.
    for (int month = 1; month <= 12; ++month) {
        text += "[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\" + std::to_string(month) + "]\n";
        for (int day = 1; day <= 31; ++day)
            text += "\"" + std::to_string(day) + "\"=\"" + std::string(60, 'x') + "\"\n";
    }
    WriteBytes(File("big.reg"), Version5File(text));
    ASSERT_TRUE(HiveCapSizeForTesting());
    const CommandRun run = RunCommand({"--import", File("big.reg")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ﾃﾞｨｽｸがいっぱい"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Nothing was imported."), std::string::npos) << run.err;
    HiveClose();
    // Language was 0 and the file's first value sets it to 1, so a partial import would show in
    // these rows.
    EXPECT_EQ(HiveRows(HivePath()), before);
}

// KivantaOther begins with the same letters as the program's key, so a comparison of path prefixes
// that ignored the separator would let its section through.
TEST_F(TransferTest, OnlyTheProgramsOwnKeysAreTouched)
{
    HKEY kept = CreateKey("Software\\KivantaOther");
    SetDword(kept, "x", 1);
    RegCloseKey(kept);
    HKEY config = CreateKey("Software\\Kivanta\\Config");
    SetDword(config, "Language", 1);
    SetDword(config, "DispToday", 1);
    RegCloseKey(config);
    RegCloseKey(CreateKey("Software\\Kivanta\\Holiday\\1997"));
    // Deleting forms are confined to the program's own subtree as well: the first section would
    // remove Software whole, KivantaOther and the program's settings with it.
    const std::string text =
        "REGEDIT4\n"
        "[-HKEY_CURRENT_USER\\Software]\n"
        "[HKEY_CURRENT_USER\\Software\\KivantaOther]\n"
        "\"x\"=-\n"
        "[HKEY_CURRENT_USER]\n"
        "\"y\"=dword:1\n"
        "[HKEY_CURRENT_USER\\Software\\Kivanta\\Config]\n"
        "\"DispToday\"=-\n"
        "\"Language\"=dword:0\n"
        "[-HKEY_CURRENT_USER\\Software\\Kivanta\\Holiday]\n";
    WriteBytes(File("mixed.reg"), Regedit4File(text));
    const CommandRun run = RunCommand({"--import", File("mixed.reg")});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* skipped : {":2: skipped [-HKEY_CURRENT_USER\\Software]", ":3: skipped [HKEY_CURRENT_USER\\Software\\KivantaOther]",
                                ":5: skipped [HKEY_CURRENT_USER]"})
        EXPECT_NE(run.err.find(skipped), std::string::npos) << skipped << "\n" << run.err;
    // One section and its one dword are counted as imported; the value set to - and the section
    // with a leading minus are counted apart, as removed.
    EXPECT_NE(run.out.find("Imported 1 key and 1 value from"), std::string::npos) << run.out;
    // The removed key counts once, although its subkey 1997 goes with it.
    EXPECT_NE(run.out.find("removed 1 value and 1 key"), std::string::npos) << run.out;
    EXPECT_EQ(QueryFile(HivePath(), "SELECT path || '|' || name FROM vals ORDER BY path, name"),
              (std::vector<std::string>{"Software\\Kivanta\\Config|Language", "Software\\KivantaOther|x"}));
    EXPECT_EQ(QueryFile(HivePath(), "SELECT count(*) FROM keys WHERE path LIKE '%Holiday%'"),
              std::vector<std::string>{"0"});
}

// Reading needs no write access, so a backup can still be made. Importing the very file just
// exported is refused, although it would change nothing.
TEST_F(TransferTest, AReadOnlyHiveExportsButImportsNothing)
{
    HKEY memo = CreateKey("Software\\Kivanta\\Memo\\1996\\8");
    SetString(memo, "15", "お盆");
    RegCloseKey(memo);
    // Closed before the switch to read-only, so the next command has to open the hive anew under
    // that setting.
    HiveClose();
    HiveSetReadOnlyForTesting(true);
    const CommandRun exported = RunCommand({"--export", File("backup.reg")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("Exported 4 keys and 1 value"), std::string::npos) << exported.out;
    const CommandRun imported = RunCommand({"--import", File("backup.reg")});
    EXPECT_EQ(imported.status, 1);
    EXPECT_NE(imported.err.find("書き込む権限がありません"), std::string::npos) << imported.err;
    EXPECT_NE(imported.err.find("Nothing was imported."), std::string::npos) << imported.err;
}

// Usage errors end with status 2 and the usage text; a command that is well formed but fails, as
// with the missing file at the end, gives 1.
TEST_F(TransferTest, BadUsageSaysWhatIsWrong)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "unknown command --frobnicate"},
        {{"--export"}, "--export needs a file name"},
        {{"--import", "a.reg", "--ansi"}, "unexpected --ansi"},
        {{"--export-ics", "a.ics", "--years", "1850-2000"}, "--years takes A-B"},
        {{"--export-ics", "a.ics", "--years", "2001-2000"}, "--years takes A-B"},
        {{"--export-ics", "a.ics", "--years"}, "--years takes A-B"},
        {{"--export", "a.reg", "b.reg"}, "unexpected b.reg"},
        {{"--export", "--ansi"}, "--export needs a file name"},
    };
    for (const Case& c : cases) {
        const CommandRun run = RunCommand(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage: kivanta"), std::string::npos);
    }
    const CommandRun missing = RunCommand({"--import", File("none.reg")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

} // namespace

// The import says when it read a file as UTF-8 that had no mark to say so.
TEST_F(TransferTest, AnUnmarkedUtf8ImportIsToldAsSuch)
{
    // The literal's UTF-8 bytes go to the file as they are, without Regedit4File, which would turn
    // them into code page 932.
    WriteBytes(File("utf8.reg"), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\4]\r\n"
                                 "\"1\"=\"会議\"\r\n");
    const CommandRun run = RunCommand({"--import", File("utf8.reg")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("(read as UTF-8: the file has no byte-order mark"), std::string::npos) << run.out;
    HKEY key = CreateKey("Software\\Kivanta\\Memo\\1996\\4");
    std::string memo;
    EXPECT_EQ(GetString(key, "1", &memo), ERROR_SUCCESS);
    EXPECT_EQ(memo, "会議");
    RegCloseKey(key);
    // A file of code page 932 says nothing of it.
    WriteBytes(File("ansi.reg"), Regedit4File("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\4]\r\n"
                                              "\"2\"=\"会議\"\r\n"));
    // The first character of this memo is 89 EF in code page 932, and 89 cannot begin a UTF-8
    // character, so the note must be absent.
    const CommandRun ansi = RunCommand({"--import", File("ansi.reg")});
    ASSERT_EQ(ansi.status, 0) << ansi.err;
    EXPECT_EQ(ansi.out.find("UTF-8"), std::string::npos) << ansi.out;
}
