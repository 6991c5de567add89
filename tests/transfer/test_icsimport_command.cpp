// kivanta --import-ics against a real hive: a calendar as Google exports it, what
// is replaced and what stays, the round trip with --export-ics, all or nothing.
#include "tests/transfer/ics_testing.h"

#include "memo/schedulestore.h"
#include "platform/core/hive.h"

#include <filesystem>

using namespace hivetest;
using namespace icstest;
using namespace transfertest;

namespace {

// Runs the command line against a real hive and checks the exit status, the outputs and the stored
// rows. A test writes registry keys or a file, closes the keys, calls RunCommand and reads the
// hive back through MemoRows or HiveRows. Dated memos lie under Schedule\year\month and yearly
// ones under Memo\1996\month, with a value per day and a MapOfMemo mask in which day n is bit n -
// 1. Without --years the command takes its years from the clock, so tests that rely on this set it
// first.
class IcsCommandTest : public CommandTest {
protected:
    // The expected texts carry local clock times, so the zone must not come from the machine.
    LocalZone m_zone{"Asia/Tokyo"};
};

// As Google Calendar exports a calendar (its header, VTIMEZONE, folded lines,
// alarms, a changed instance), with every kind of event a user has.
const char kGoogleExport[] =
    "BEGIN:VCALENDAR\r\n"
    "PRODID:-//Google Inc//Google Calendar 70.9054//EN\r\n"
    "VERSION:2.0\r\n"
    "CALSCALE:GREGORIAN\r\n"
    "METHOD:PUBLISH\r\n"
    "X-WR-CALNAME:予定\r\n"
    "X-WR-TIMEZONE:Asia/Tokyo\r\n"
    "BEGIN:VTIMEZONE\r\n"
    "TZID:Asia/Tokyo\r\n"
    "X-LIC-LOCATION:Asia/Tokyo\r\n"
    "BEGIN:STANDARD\r\n"
    "TZOFFSETFROM:+0900\r\n"
    "TZOFFSETTO:+0900\r\n"
    "TZNAME:JST\r\n"
    "DTSTART:19700101T000000\r\n"
    "END:STANDARD\r\n"
    "END:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\n"
    "TZID:America/Los_Angeles\r\n"
    "X-LIC-LOCATION:America/Los_Angeles\r\n"
    "BEGIN:DAYLIGHT\r\n"
    "TZOFFSETFROM:-0800\r\n"
    "TZOFFSETTO:-0700\r\n"
    "TZNAME:PDT\r\n"
    "DTSTART:19700308T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "END:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\n"
    "TZOFFSETFROM:-0700\r\n"
    "TZOFFSETTO:-0800\r\n"
    "TZNAME:PST\r\n"
    "DTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
    "END:STANDARD\r\n"
    "END:VTIMEZONE\r\n"
    // A timed event in the calendar's zone, with an alarm and a folded description.
    "BEGIN:VEVENT\r\n"
    "DTSTART;TZID=Asia/Tokyo:20261208T150000\r\n"
    "DTEND;TZID=Asia/Tokyo:20261208T160000\r\n"
    "DTSTAMP:20261201T000000Z\r\n"
    "UID:0a1b2c3d4e5f@google.com\r\n"
    "CREATED:20261120T010203Z\r\n"
    "DESCRIPTION:保険証を持っていく。予約番号は 12345。遅れるときは電話する\r\n"
    " こと。\r\n"
    "LAST-MODIFIED:20261120T010203Z\r\n"
    "LOCATION:駅前歯科\r\n"
    "SEQUENCE:0\r\n"
    "STATUS:CONFIRMED\r\n"
    "SUMMARY:歯医者\r\n"
    "TRANSP:OPAQUE\r\n"
    "BEGIN:VALARM\r\n"
    "ACTION:DISPLAY\r\n"
    "DESCRIPTION:This is an event reminder\r\n"
    "TRIGGER:-P0DT0H30M0S\r\n"
    "END:VALARM\r\n"
    "END:VEVENT\r\n"
    // A call at 17:00 in Los Angeles, in UTC as Google writes most times: 10:00 the
    // next day in Tokyo. Google leaves empty descriptions and places in.
    "BEGIN:VEVENT\r\n"
    "DTSTART:20261209T010000Z\r\n"
    "DTEND:20261209T020000Z\r\n"
    "DTSTAMP:20261201T000000Z\r\n"
    "UID:call@google.com\r\n"
    "DESCRIPTION:\r\n"
    "LOCATION:\r\n"
    "SUMMARY:LA定例\r\n"
    "END:VEVENT\r\n"
    // A weekly meeting in Los Angeles time, one week left out, one week moved.
    "BEGIN:VEVENT\r\n"
    "DTSTART;TZID=America/Los_Angeles:20261201T170000\r\n"
    "DTEND;TZID=America/Los_Angeles:20261201T180000\r\n"
    "RRULE:FREQ=WEEKLY;BYDAY=TU;UNTIL=20261230T075959Z\r\n"
    "EXDATE;TZID=America/Los_Angeles:20261215T170000\r\n"
    "DTSTAMP:20261201T000000Z\r\n"
    "UID:weekly@google.com\r\n"
    "SUMMARY:週次\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "DTSTART;TZID=America/Los_Angeles:20261222T190000\r\n"
    "DTEND;TZID=America/Los_Angeles:20261222T200000\r\n"
    "DTSTAMP:20261201T000000Z\r\n"
    "UID:weekly@google.com\r\n"
    "RECURRENCE-ID;TZID=America/Los_Angeles:20261222T170000\r\n"
    "SUMMARY:週次(時間変更)\r\n"
    "END:VEVENT\r\n"
    // A birthday, every year.
    "BEGIN:VEVENT\r\n"
    "DTSTART;VALUE=DATE:19850214\r\n"
    "DTEND;VALUE=DATE:19850215\r\n"
    "RRULE:FREQ=YEARLY\r\n"
    "DTSTAMP:20261201T000000Z\r\n"
    "UID:birthday@google.com\r\n"
    "SUMMARY:母の誕生日\r\n"
    "TRANSP:TRANSPARENT\r\n"
    "END:VEVENT\r\n"
    // A trip over several days.
    "BEGIN:VEVENT\r\n"
    "DTSTART;VALUE=DATE:20261228\r\n"
    "DTEND;VALUE=DATE:20270104\r\n"
    "DTSTAMP:20261201T000000Z\r\n"
    "UID:trip@google.com\r\n"
    "SUMMARY:帰省\r\n"
    "END:VEVENT\r\n"
    // A cancelled one, and a to-do that another program added.
    "BEGIN:VEVENT\r\n"
    "DTSTART;TZID=Asia/Tokyo:20261210T120000\r\n"
    "DTEND;TZID=Asia/Tokyo:20261210T130000\r\n"
    "DTSTAMP:20261201T000000Z\r\n"
    "UID:lunch@google.com\r\n"
    "STATUS:CANCELLED\r\n"
    "SUMMARY:ランチ\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VTODO\r\n"
    "DTSTAMP:20261201T000000Z\r\n"
    "UID:todo@google.com\r\n"
    "SUMMARY:年賀状\r\n"
    "DUE;VALUE=DATE:20261225\r\n"
    "END:VTODO\r\n"
    "END:VCALENDAR\r\n";

TEST_F(IcsCommandTest, AGoogleExportBecomesDatedAndYearlyMemos)
{
    // Without --years the rules fill the clock's year and the next, here 2026 and 2027.
    SetClock(2026, 12, 1);
    WriteBytes(File("google.ics"), kGoogleExport);
    const CommandRun run = RunCommand({"--import-ics", File("google.ics")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The moved week has a VEVENT of its own and counts beside its series, which makes six:
    // dentist, call, weekly meeting, moved week, birthday and trip. The dated ones fill six days,
    // the 2nd, 8th, 9th, 23rd, 28th and 30th, as the call shares the 9th with the weekly meeting.
    EXPECT_EQ(run.out, "Imported 6 events into 6 days and 1 yearly memo; 0 cut to 64 bytes; 2 skipped (1 "
                       "cancelled, 1 to-do).\n");
    // Tuesdays 17:00 in Los Angeles are Wednesdays 10:00 in Tokyo (PST, UTC-8).
    EXPECT_EQ(MemoRows(HivePath()),
              (std::vector<std::string>{
                  "Memo\\1996\\2|14|母の誕生日",
                  "Memo\\1996\\2|MapOfMemo|" + MapHex(1u << 13),
                  "Schedule\\2026\\12|2|10:00 週次",
                  "Schedule\\2026\\12|23|12:00 週次(時間変更)",
                  "Schedule\\2026\\12|28|帰省～1/3",
                  "Schedule\\2026\\12|30|10:00 週次",
                  "Schedule\\2026\\12|8|15:00 歯医者",
                  "Schedule\\2026\\12|9|10:00 LA定例 / 10:00 週次",
                  "Schedule\\2026\\12|MapOfMemo|" +
                      MapHex((1u << 1) | (1u << 22) | (1u << 27) | (1u << 29) | (1u << 7) | (1u << 8)),
              }));
}

TEST_F(IcsCommandTest, EachDayTheFileWritesIsReplacedAndEveryOtherMemoStays)
{
    // The file has days 8 and 14 but not 9 and 15. These share a key and a mask with the replaced
    // ones, so an import that rebuilt either from the file alone would lose them.
    HKEY dated = CreateKey("Software\\Kivanta\\Schedule\\2026\\12");
    SetString(dated, "8", "古い予定");
    SetString(dated, "9", "残る予定");
    SetDword(dated, "MapOfMemo", (1u << 7) | (1u << 8));
    RegCloseKey(dated);
    HKEY yearly = CreateKey("Software\\Kivanta\\Memo\\1996\\2");
    SetString(yearly, "14", "古い誕生日");
    SetString(yearly, "15", "残る記念日");
    SetDword(yearly, "MapOfMemo", (1u << 13) | (1u << 14));
    RegCloseKey(yearly);
    const std::string file = Calendar(Event("a", "DTSTART:20261208T150000\nSUMMARY:歯医者\n") +
                                      Event("b", "DTSTART;VALUE=DATE:19850214\nRRULE:FREQ=YEARLY\nSUMMARY:誕生日\n"));
    WriteBytes(File("two.ics"), file);
    const CommandRun run = RunCommand({"--import-ics", File("two.ics"), "--years", "2026"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(MemoRows(HivePath()), (std::vector<std::string>{
                                        "Memo\\1996\\2|14|誕生日",
                                        "Memo\\1996\\2|15|残る記念日",
                                        "Memo\\1996\\2|MapOfMemo|" + MapHex((1u << 13) | (1u << 14)),
                                        "Schedule\\2026\\12|8|15:00 歯医者",
                                        "Schedule\\2026\\12|9|残る予定",
                                        "Schedule\\2026\\12|MapOfMemo|" + MapHex((1u << 7) | (1u << 8)),
                                    }));
    // Importing the same file again gives the same hive.
    const std::vector<std::string> once = HiveRows(HivePath());
    ASSERT_EQ(RunCommand({"--import-ics", File("two.ics"), "--years", "2026"}).status, 0);
    EXPECT_EQ(HiveRows(HivePath()), once);
}

// The 9th holds two joined texts. If an import added to a day instead of replacing it, the second
// run would double them.
TEST_F(IcsCommandTest, ImportingAFileTwiceGivesTheSameHiveAsOnce)
{
    SetClock(2026, 12, 1);
    WriteBytes(File("google.ics"), kGoogleExport);
    ASSERT_EQ(RunCommand({"--import-ics", File("google.ics")}).status, 0);
    const std::vector<std::string> once = HiveRows(HivePath());
    ASSERT_EQ(RunCommand({"--import-ics", File("google.ics")}).status, 0);
    EXPECT_EQ(HiveRows(HivePath()), once);
}

// An ordinary SUMMARY would lose part of these texts: outer spaces are trimmed, a line break
// becomes a space, and 80 bytes are cut to 64. To get them back unchanged, the export has to carry
// the exact text and the import has to know its own memos by their UID.
TEST_F(IcsCommandTest, AnExportImportedIntoAnEmptyHiveGivesBackTheSameMemos)
{
    HKEY yearly = CreateKey("Software\\Kivanta\\Memo\\1996\\2");
    SetString(yearly, "29", "閏日 🎉");
    SetString(yearly, "3", "  節分  ");
    SetDword(yearly, "MapOfMemo", (1u << 28) | (1u << 2));
    RegCloseKey(yearly);
    HKEY lines = CreateKey("Software\\Kivanta\\Memo\\1996\\12");
    SetString(lines, "31", "一行目\r\n二行目");
    SetString(lines, "1", std::string(80, 'L'));  // longer than the editor lets one type
    SetDword(lines, "MapOfMemo", (1u << 30) | 1u);
    RegCloseKey(lines);
    HKEY dated = CreateKey("Software\\Kivanta\\Schedule\\2026\\12");
    SetString(dated, "24", "15:00 歯医者");
    // Three spaces are still a memo: it counts among the three dated ones and has to come back as
    // it was.
    SetString(dated, "25", "   ");
    SetDword(dated, "MapOfMemo", (1u << 23) | (1u << 24));
    RegCloseKey(dated);
    // 29 February as a dated memo needs a leap year, so the range given to both commands has to
    // reach 2028.
    HKEY leap = CreateKey("Software\\Kivanta\\Schedule\\2028\\2");
    SetString(leap, "29", "閏日だけ");
    SetDword(leap, "MapOfMemo", 1u << 28);
    RegCloseKey(leap);
    const std::vector<std::string> memos = MemoRows(HivePath());

    const CommandRun exported = RunCommand({"--export-ics", File("all.ics"), "--years", "2026-2028"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("Wrote 4 memos, 3 dated memos and "), std::string::npos) << exported.out;
    const std::string ics = ReadBytes(File("all.ics"));
    EXPECT_NE(ics.find("UID:memo-20261224@kivanta"), std::string::npos);
    EXPECT_NE(ics.find("UID:memo-20280229@kivanta"), std::string::npos);

    // From here on the memos can come only from the file. `memos` was read before this, from the
    // hive as set up above.
    SwitchToEmptyHive("other");
    const CommandRun imported = RunCommand({"--import-ics", File("all.ics"), "--years", "2026-2028"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The first 59 characters end before the number of skipped entries, which depends on how many
    // holidays and almanac notes the export wrote for the three years.
    EXPECT_EQ(imported.out.substr(0, 59), "Imported 7 events into 3 days and 4 yearly memos; 0 cut to ");
    EXPECT_NE(imported.out.find("holidays and almanac notes of Kivanta"), std::string::npos) << imported.out;
    EXPECT_EQ(MemoRows(Hive()), memos);
}

TEST_F(IcsCommandTest, TheYearsLimitTheDatedMemosOfTheExport)
{
    for (const char* key : {"Software\\Kivanta\\Schedule\\2025\\6", "Software\\Kivanta\\Schedule\\2026\\6",
                            "Software\\Kivanta\\Schedule\\2028\\6"}) {
        HKEY month = CreateKey(key);
        SetString(month, "1", "x");
        // June has 30 days, so this value cannot become an event. It brings a message on the error
        // output but leaves the status at 0. No MapOfMemo is set in these keys, so the export has
        // to find the memos by their day values.
        SetString(month, "31", "no such day");
        RegCloseKey(month);
    }
    const CommandRun run = RunCommand({"--export-ics", File("y.ics"), "--years", "2026-2027"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string ics = ReadBytes(File("y.ics"));
    EXPECT_NE(ics.find("UID:memo-20260601@kivanta"), std::string::npos);
    // 2025 and 2028 are the years directly before and after the range, so a range one year too
    // wide at either end would show here.
    EXPECT_EQ(ics.find("UID:memo-2025"), std::string::npos);
    EXPECT_EQ(ics.find("UID:memo-2028"), std::string::npos);
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20260601"), std::string::npos);
    EXPECT_NE(run.err.find("the dated memo of 2026/6/31 is on a day that month does not have"), std::string::npos)
        << run.err;
}

TEST_F(IcsCommandTest, RecurringEventsFillThisYearAndTheNextByDefault)
{
    // The rule below began in 2000 and has no end, so the years that get written are those the
    // command chose from this clock.
    SetClock(2030, 5, 5);
    WriteBytes(File("m.ics"), Calendar(Event("m", "DTSTART;VALUE=DATE:20000110\nRRULE:FREQ=MONTHLY\nSUMMARY:給料日\n")));
    ASSERT_EQ(RunCommand({"--import-ics", File("m.ics")}).status, 0);
    // `Software\Kivanta\Schedule\` is 26 characters long and substr counts from 1, so the four
    // characters from 27 on are the year.
    const std::vector<std::string> keys =
        QueryFile(HivePath(), "SELECT DISTINCT substr(path, 27, 4) FROM vals WHERE path LIKE '%Schedule%'");
    EXPECT_EQ(keys, (std::vector<std::string>{"2030", "2031"}));
    const CommandRun bad = RunCommand({"--import-ics", File("m.ics"), "--years", "1800-1900"});
    // A range the option cannot take ends with status 2, unlike the 1 of an import that failed.
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--years takes A-B"), std::string::npos);
}

TEST_F(IcsCommandTest, AFileThatFailsWritesNothingAndNamesTheLine)
{
    // The first two files below hold a good event on this same day. If it were written before the
    // failure was found, 元日 would be gone.
    HKEY dated = CreateKey("Software\\Kivanta\\Schedule\\2026\\1");
    SetString(dated, "1", "元日");
    RegCloseKey(dated);
    const std::vector<std::string> before = HiveRows(HivePath());
    struct Case {
        const char* name;
        std::string file;
        const char* says;
    };
    const Case cases[] = {
        {"a broken line", Calendar(Event("a", "DTSTART;VALUE=DATE:20260101\nSUMMARY:ok\n") + "garbage\n"),
         "bad.ics:10: this is no iCalendar line"},
        {"a rule with billions of instances",
         Calendar(Event("a", "DTSTART;VALUE=DATE:20260101\nSUMMARY:ok\n") +
                  Event("b", "DTSTART:20260101T000000Z\nRRULE:FREQ=SECONDLY\nSUMMARY:x\n")),
         "bad.ics:10: this event recurs more than 1000 times"},
        {"not a calendar", "PK\x03\x04 a zip file", "bad.ics:1: this is no iCalendar line"},
    };
    for (const Case& c : cases) {
        WriteBytes(File("bad.ics"), c.file);
        const CommandRun run = RunCommand({"--import-ics", File("bad.ics"), "--years", "2026-2027"});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("Nothing was imported."), std::string::npos) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(HiveRows(HivePath()), before) << c.name;
    }
}

TEST_F(IcsCommandTest, AFileLargerThanAnImportTakesIsRefused)
{
    const std::string path = File("huge.ics");
    WriteBytes(path, Calendar(""));
    // This grows the file to one byte past 64 MiB without writing that much from here. The added
    // bytes read as zeros and would fail as NUL bytes too, so the message is checked to show that
    // the size stopped the import.
    std::filesystem::resize_file(path, 64 * 1024 * 1024 + 1);
    const CommandRun run = RunCommand({"--import-ics", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("too large for an iCalendar file to import"), std::string::npos) << run.err;
}

TEST_F(IcsCommandTest, ABusyOrReadOnlyHiveImportsNothing)
{
    HKEY dated = CreateKey("Software\\Kivanta\\Schedule\\2026\\1");
    SetString(dated, "1", "元日");
    RegCloseKey(dated);
    const std::vector<std::string> before = HiveRows(HivePath());
    // The event falls on the day that already has a memo, so a write that got through would change
    // the rows.
    WriteBytes(File("one.ics"), Calendar(Event("a", "DTSTART;VALUE=DATE:20260101\nSUMMARY:上書き\n")));
    {
        OtherCopy other(HivePath());
        // Without the lock the import would simply go through, so the test stops here if it cannot
        // be taken.
        ASSERT_TRUE(other.HoldWriteLock());
        const CommandRun run = RunCommand({"--import-ics", File("one.ics")});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("Nothing was imported."), std::string::npos) << run.err;
        // Released before the second half, so that the next failure comes from the read-only flag
        // and not from the lock.
        other.Release();
    }
    EXPECT_EQ(HiveRows(HivePath()), before);
    // The hive is closed before the flag goes on, so the command has to open it anew with the flag
    // set.
    HiveClose();
    HiveSetReadOnlyForTesting(true);
    const CommandRun run = RunCommand({"--import-ics", File("one.ics")});
    HiveSetReadOnlyForTesting(false);
    EXPECT_EQ(run.status, 1);
    // The message says that there is no permission to write.
    EXPECT_NE(run.err.find("書き込む権限がありません"), std::string::npos) << run.err;
    EXPECT_EQ(HiveRows(HivePath()), before);
}

// Dated memos have to pass through the .reg format as well as through iCalendar: the day value and
// the mask must both return as they were.
TEST_F(IcsCommandTest, TheRegistryExportCarriesTheDatedMemos)
{
    HKEY dated = CreateKey("Software\\Kivanta\\Schedule\\2026\\12");
    SetString(dated, "24", "イブ");
    SetDword(dated, "MapOfMemo", 1u << 23);
    RegCloseKey(dated);
    const std::vector<std::string> memos = MemoRows(HivePath());
    ASSERT_EQ(RunCommand({"--export", File("backup.reg")}).status, 0);
    SwitchToEmptyHive("restored");
    ASSERT_EQ(RunCommand({"--import", File("backup.reg")}).status, 0);
    EXPECT_EQ(MemoRows(Hive()), memos);
    CString text;
    // Equal rows show that the data came back; reading it through the schedule store shows that
    // the program can use it.
    EXPECT_EQ(ReadScheduleText(2026, 12, 24, text), MemoReadResult::Read);
    EXPECT_EQ(text.str(), "イブ");
}

} // namespace
