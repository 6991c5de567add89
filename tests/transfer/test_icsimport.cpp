// Which memos an iCalendar file gives: the days of its events in the local time
// zone, their texts, recurrence, the program's own events, and the bounds.
#include "tests/transfer/ics_testing.h"

#include "transfer/icsimport.h"
#include "transfer/icsscan.h"

#include <map>

using namespace icstest;

namespace {

// Checks what ReadIcsImport makes of iCalendar text, for the years 2026 and 2027. Event and
// Calendar build the text in memory, and the resulting CIcsImport is compared: its maps of dated
// and yearly memos after a success, its error line and message after a failure. Two tables run
// their rows through the same checks; the other tests look at the 64-byte limit, the summary
// sentence, folding, and the bounds on nesting and recurrence. Expected line numbers depend on the
// lines that Calendar and Event write before the properties.
class IcsImportTest : public HiveTest {
protected:
    // The expected clock times hold for UTC+9 without daylight saving. As a member, the zone is in
    // place before SetUp and the test body run.
    LocalZone m_zone{"Asia/Tokyo"};
};

// `components` is what Calendar wraps in its header and end. Both maps are compared whole, so an
// empty one demands that nothing landed there: a yearly birthday must not show up as a dated memo
// too.
struct DayCase {
    const char* name;
    std::string components;
    std::map<int, std::string> dated;   // yyyymmdd
    // The key is month * 100 + day, so 15 March is 315. A leading zero would make it an octal
    // literal: 0315 is 205.
    std::map<int, std::string> yearly;  // mmdd
};

// The form of a rule decides where it goes. A plain FREQ=YEARLY on DTSTART's own day gives a
// yearly memo, even from 1820. With COUNT, INTERVAL=2, another weekday or an EXDATE the years
// differ, so it is expanded and clipped to 2026 and 2027: COUNT=2 from June 2025 leaves just
// 20260610.
TEST_F(IcsImportTest, EventsBecomeTheMemosOfTheirLocalDays)
{
    // DTEND is the first moment after the event, which decides the last day written: a DATE end of
    // 20270104 gives ～1/3, P3D from 1 May gives ～5/3, and an end at 0:00 on the 25th adds no day.
    // UNTIL is inclusive: 20260126T010000Z is 10:00 on the 26th in Tokyo, so that meeting stays.
    const DayCase cases[] = {
        {"an all-day event is a memo of its date", Event("a", "DTSTART;VALUE=DATE:20261224\nSUMMARY:終業式\n"),
         {{20261224, "終業式"}}, {}},
        {"a timed event carries its local start time",
         Event("a", "DTSTART:20261224T150000\nDTEND:20261224T160000\nSUMMARY:歯医者\n"), {{20261224, "15:00 歯医者"}}, {}},
        {"a UTC time is converted: 17:00Z is 2:00 the next day in Tokyo",
         Event("a", "DTSTART:20261224T170000Z\nDTEND:20261224T180000Z\nSUMMARY:call\n"), {{20261225, "2:00 call"}}, {}},
        {"a TZID is converted from its VTIMEZONE: 20:00 in New York is 10:00 in Tokyo",
         std::string(kNewYorkZone) +
             Event("a", "DTSTART;TZID=America/New_York:20261223T200000\nDTEND;TZID=America/New_York:"
                        "20261223T210000\nSUMMARY:NY\n"),
         {{20261224, "10:00 NY"}}, {}},
        {"in summer New York keeps daylight time (UTC-4)",
         std::string(kNewYorkZone) + Event("a", "DTSTART;TZID=America/New_York:20260701T200000\nSUMMARY:NY\n"),
         {{20260702, "9:00 NY"}}, {}},
        {"a TZID without VTIMEZONE is the system's zone of that name",
         Event("a", "DTSTART;TZID=Europe/Berlin:20260301T230000\nSUMMARY:Berlin\n"), {{20260302, "7:00 Berlin"}}, {}},
        {"a DATE is never shifted by the zone", Event("a", "DTSTART;VALUE=DATE:20260101\nSUMMARY:元日\n"),
         {{20260101, "元日"}}, {}},
        {"an event over several days is written on its first with its last day",
         Event("a", "DTSTART;VALUE=DATE:20261229\nDTEND;VALUE=DATE:20270104\nSUMMARY:帰省\n"),
         {{20261229, "帰省～1/3"}}, {}},
        {"a timed event past midnight names the next day",
         Event("a", "DTSTART:20261224T220000\nDTEND:20261225T020000\nSUMMARY:夜行\n"), {{20261224, "22:00 夜行～12/25"}},
         {}},
        {"one ending at midnight stays on its day",
         Event("a", "DTSTART:20261224T230000\nDTEND:20261225T000000\nSUMMARY:除夜\n"), {{20261224, "23:00 除夜"}}, {}},
        {"DURATION counts as DTEND does",
         Event("a", "DTSTART;VALUE=DATE:20260501\nDURATION:P3D\nSUMMARY:連休\n"), {{20260501, "連休～5/3"}}, {}},
        {"all-day events first, then by start time, then by text",
         Event("1", "DTSTART:20260310T150000\nSUMMARY:x\n") + Event("2", "DTSTART;VALUE=DATE:20260310\nSUMMARY:b\n") +
             Event("3", "DTSTART:20260310T090000\nSUMMARY:y\n") + Event("4", "DTSTART;VALUE=DATE:20260310\nSUMMARY:a\n") +
             Event("5", "DTSTART:20260310T090000\nSUMMARY:w\n"),
         {{20260310, "a / b / 9:00 w / 9:00 y / 15:00 x"}}, {}},
        {"SUMMARY unescaped, its line breaks as spaces, trimmed",
         Event("a", "DTSTART;VALUE=DATE:20260401\nSUMMARY:  会議\\, 資料\\n持参\\;  \n"), {{20260401, "会議, 資料 持参;"}},
         {}},
        {"a yearly event is a yearly memo of its month and day",
         Event("a", "DTSTART;VALUE=DATE:19900315\nRRULE:FREQ=YEARLY\nSUMMARY:誕生日\n"), {}, {{315, "誕生日"}}},
        {"a yearly event from before the calendar's years is still a yearly memo",
         Event("a", "DTSTART;VALUE=DATE:18200505\nRRULE:FREQ=YEARLY\nSUMMARY:生誕\n"), {}, {{505, "生誕"}}},
        {"an own UID of another length is an event like any other",
         Event("memo-123456789012345678901@kivanta", "DTSTART;VALUE=DATE:20260808\nSUMMARY:長い\n"),
         {{20260808, "長い"}}, {}},
        {"29 February every year is a yearly memo of 2/29",
         Event("a", "DTSTART;VALUE=DATE:20000229\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29\nSUMMARY:閏\n"), {},
         {{229, "閏"}}},
        {"a yearly rule with a COUNT is expanded into the years",
         Event("a", "DTSTART;VALUE=DATE:20250610\nRRULE:FREQ=YEARLY;COUNT=2\nSUMMARY:二回\n"), {{20260610, "二回"}}, {}},
        {"every other year is expanded",
         Event("a", "DTSTART;VALUE=DATE:20240701\nRRULE:FREQ=YEARLY;INTERVAL=2\nSUMMARY:隔年\n"),
         {{20260701, "隔年"}}, {}},
        {"a yearly rule on another day than DTSTART's is expanded",
         Event("a", "DTSTART;VALUE=DATE:20240101\nRRULE:FREQ=YEARLY;BYMONTH=1;BYDAY=2MO\nSUMMARY:成人式\n"),
         {{20260112, "成人式"}, {20270111, "成人式"}}, {}},
        {"a weekly rule without the EXDATE day, until its end",
         Event("a", "DTSTART;TZID=Asia/Tokyo:20260105T100000\nDTEND;TZID=Asia/Tokyo:20260105T110000\n"
                    "RRULE:FREQ=WEEKLY;UNTIL=20260126T010000Z\nEXDATE;TZID=Asia/Tokyo:20260112T100000\nSUMMARY:朝会\n"),
         {{20260105, "10:00 朝会"}, {20260119, "10:00 朝会"}, {20260126, "10:00 朝会"}}, {}},
        {"RDATE adds a day, a yearly event with an EXDATE is expanded",
         Event("a", "DTSTART;VALUE=DATE:20200505\nRRULE:FREQ=YEARLY\nEXDATE;VALUE=DATE:20260505\n"
                    "RDATE;VALUE=DATE:20260506\nSUMMARY:祭\n"),
         {{20260506, "祭"}, {20270505, "祭"}}, {}},
        {"a changed instance replaces its day; a cancelled one removes it",
         Event("w", "DTSTART:20270104T090000\nRRULE:FREQ=WEEKLY;COUNT=3\nSUMMARY:定例\n") +
             Event("w", "RECURRENCE-ID:20270111T090000\nDTSTART:20270112T130000\nSUMMARY:定例(変更)\n") +
             Event("w", "RECURRENCE-ID:20270118T090000\nDTSTART:20270118T090000\nSTATUS:CANCELLED\nSUMMARY:定例\n"),
         {{20270104, "9:00 定例"}, {20270112, "13:00 定例(変更)"}}, {}},
        {"a one-off event is written whatever the years", Event("a", "DTSTART;VALUE=DATE:19990909\nSUMMARY:昔\n"),
         {{19990909, "昔"}}, {}},
        {"memo-MMDD@kivanta is a yearly memo, kept whole however long",
         Event("memo-0704@kivanta", "DTSTART;VALUE=DATE:20260704\nRRULE:FREQ=YEARLY\nSUMMARY:" + std::string(70, 'x') +
                                        "\n"),
         {}, {{704, std::string(70, 'x')}}},
        {"an own yearly UID of a day no month has is an event like any other",
         Event("memo-0230@kivanta", "DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=YEARLY\nSUMMARY:春\n"), {},
         {{302, "春"}}},
        {"memo-YYYYMMDD@kivanta is a dated memo",
         Event("memo-20261111@kivanta", "DTSTART;VALUE=DATE:20261111\nSUMMARY:ポッキー\n"), {{20261111, "ポッキー"}}, {}},
        {"a memo's exact text comes back with its CR LF",
         Event("memo-20260102@kivanta", "DTSTART;VALUE=DATE:20260102\nSUMMARY:a\\nb\n"
                                        "X-KIVANTA-TEXT;VALUE=BINARY;ENCODING=BASE64:YQ0KYg==\n"),
         {{20260102, "a\r\nb"}}, {}},
        {"the holidays and almanac notes of the program are skipped",
         Event("holiday-20260101@kivanta", "DTSTART;VALUE=DATE:20260101\nSUMMARY:元日\n") +
             Event("koyomi-20260101@kivanta", "DTSTART;VALUE=DATE:20260101\nSUMMARY:旧11月13日\n"),
         {}, {}},
    };
    for (const DayCase& c : cases) {
        // The two years bound the expansion of rules, not single events: the one-off of 1999 is
        // still expected in `dated`.
        const CIcsImport import = ReadIcsImport(Calendar(c.components), 2026, 2027);
        ASSERT_TRUE(import.bOk) << c.name << ": line " << import.nErrorLine << ": " << import.strError;
        EXPECT_EQ(import.dated, c.dated) << c.name;
        EXPECT_EQ(import.yearly, c.yearly) << c.name;
    }
}

// The limit counts two bytes for a kanji, while these strings are UTF-8 with three: kanji30 is 90
// bytes long here but counts as 60. The cut falls after the last whole character that fits, so a
// result can end below 64.
TEST_F(IcsImportTest, TextsPastTheLimitAreCutBetweenCharactersAndNamed)
{
    // 30 kanji are 60 bytes: "a日曜" makes 65, "日曜" exactly 64.
    const std::string kanji30 = []() {
        std::string s;
        for (int i = 0; i < 30; ++i)
            s += "漢";
        return s;
    }();
    const std::string text = Calendar(Event("a", "DTSTART;VALUE=DATE:20260303\nSUMMARY:" + kanji30 + "a日曜\n") +
                                      Event("b", "DTSTART;VALUE=DATE:20260304\nSUMMARY:" + kanji30 + "日曜\n") +
                                      Event("c", "DTSTART;VALUE=DATE:20260305\nSUMMARY:" + kanji30 + "\n") +
                                      Event("d", "DTSTART:20260305T100000\nSUMMARY:会議\n") +
                                      Event("e", "DTSTART;VALUE=DATE:20000606\nRRULE:FREQ=YEARLY\nSUMMARY:" +
                                                     std::string(70, 'x') + "\n") +
                                      // A base letter and its combining mark are one character.
                                      Event("f", "DTSTART;VALUE=DATE:20260306\nSUMMARY:" + std::string(63, 'y') +
                                                     "e\xCC\x81\n"));
    const CIcsImport import = ReadIcsImport(text, 2026, 2027);
    ASSERT_TRUE(import.bOk) << import.strError;
    EXPECT_EQ(import.dated.at(20260303), kanji30 + "a日");
    EXPECT_EQ(import.dated.at(20260304), kanji30 + "日曜");  // exactly 64: not cut
    // The all-day event comes before the timed one. 60 bytes and 3 for the separator leave one,
    // which takes the first digit of 10:00.
    EXPECT_EQ(import.dated.at(20260305), kanji30 + " / 1");  // the rest of " / 10:00 会議" did not fit
    EXPECT_EQ(import.yearly.at(606), std::string(64, 'x'));
    // The 63 y and the e would fill 64 bytes, but the e belongs to its accent, so both go and no
    // bare e is left.
    EXPECT_EQ(import.dated.at(20260306), std::string(63, 'y'));
    EXPECT_EQ(import.cut, (std::vector<std::string>{"2026/3/3", "2026/3/5", "2026/3/6", "6/6 every year"}));
}

// The seven long events and the anniversary make 8 imported; the reasons 1 + 2 + 1 + 1 + 1 + 2 + 1
// add up to the 9 skipped.
TEST_F(IcsImportTest, TheSummaryLineCountsAndNamesWhatHappened)
{
    std::string events;
    // 65 bytes is one past the limit, so all seven days are cut, more than the five the summary
    // names before its dots.
    for (int day = 1; day <= 7; ++day)
        events += Event("long" + std::to_string(day),
                        "DTSTART;VALUE=DATE:202605" + std::string(day < 10 ? "0" : "") + std::to_string(day) +
                            "\nSUMMARY:" + std::string(65, 'z') + "\n");
    events += Event("y", "DTSTART;VALUE=DATE:19800808\nRRULE:FREQ=YEARLY\nSUMMARY:記念日\n");
    events += Event("c", "DTSTART;VALUE=DATE:20260901\nSTATUS:CANCELLED\nSUMMARY:中止\n");
    events += Event("holiday-20260101@kivanta", "DTSTART;VALUE=DATE:20260101\nSUMMARY:元日\n");
    // These to-dos have no DTSTART, yet they count by their kind and not as "without a start".
    events += "BEGIN:VTODO\nUID:t1\nSUMMARY:買い物\nEND:VTODO\nBEGIN:VTODO\nUID:t2\nSUMMARY:掃除\nEND:VTODO\n";
    events += "BEGIN:VJOURNAL\nUID:j\nDTSTART;VALUE=DATE:20260101\nSUMMARY:日記\nEND:VJOURNAL\n";
    events += "BEGIN:VFREEBUSY\nUID:f\nDTSTART:20260101T000000Z\nDTEND:20260102T000000Z\nEND:VFREEBUSY\n";
    // A single event is not held to 2026-2027, but 2160 is refused all the same and counts as
    // outside the years, as does the 2020 rule below that has no day left in them.
    events += Event("o", "DTSTART;VALUE=DATE:21600101\nSUMMARY:遠い\n");
    events += Event("r", "DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=DAILY;COUNT=3\nSUMMARY:過去\n");
    events += Event("n", "SUMMARY:いつか\n");
    const CIcsImport import = ReadIcsImport(Calendar(events), 2026, 2027);
    ASSERT_TRUE(import.bOk) << import.strError;
    EXPECT_EQ(IcsImportSummary(import),
              "Imported 8 events into 7 days and 1 yearly memo; 7 cut to 64 bytes (2026/5/1, 2026/5/2, 2026/5/3, "
              "2026/5/4, 2026/5/5, ...); 9 skipped (1 cancelled, 2 to-dos, 1 journal entry, 1 free/busy, 1 "
              "holidays and almanac notes of Kivanta, 2 outside the years, 1 without a start).");
    EXPECT_EQ(IcsImportSummary(ReadIcsImport(Calendar(""), 2026, 2027)),
              "Imported 0 events into 0 days and 0 yearly memos; 0 cut to 64 bytes; 0 skipped.");
}

// `file` is the complete text, because some rows need a missing or unfinished VCALENDAR. `nLine`
// counts from 1, and `says` need only occur somewhere in the message.
struct FailCase {
    const char* name;
    std::string file;
    int nLine;
    const char* says;
};

std::string Nested(int depth)
{
    std::string text = "BEGIN:VCALENDAR\n";
    for (int i = 1; i < depth; ++i)
        text += "BEGIN:X-LEVEL\n";
    for (int i = 1; i < depth; ++i)
        text += "END:X-LEVEL\n";
    return text + "END:VCALENDAR\n";
}

// Which line is named depends on the failure: the property's own when it cannot be read, the
// BEGIN:VEVENT of the event when its rule recurs too often, the open BEGIN when a component has no
// END.
TEST_F(IcsImportTest, AFileThatDoesNotParseOrPassesABoundNamesTheLine)
{
    const FailCase cases[] = {
        {"an empty file", "", 1, "holds no VCALENDAR"},
        {"no calendar at all", "hello\n", 1, "no iCalendar line"},
        {"a calendar that never ends", "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:a\nEND:VEVENT\n", 1,
         "BEGIN:VCALENDAR has no END"},
        {"an END of another component", Calendar("BEGIN:VEVENT\nUID:a\nEND:VTODO\n"), 6, "END:VTODO ends BEGIN:VEVENT"},
        {"a line without colon", Calendar(Event("a", "DTSTART;VALUE=DATE:20260101\nSUMMARY\n")), 8, "no iCalendar line"},
        {"an event outside the calendar", Calendar("") + Event("a", "DTSTART;VALUE=DATE:20260101\n"), 5,
         "outside a VCALENDAR"},
        {"a date libical cannot read", Calendar(Event("a", "DTSTART;VALUE=DATE:2026XX01\nSUMMARY:x\n")), 7,
         "libical cannot read this"},
        {"a rule libical cannot read", Calendar(Event("a", "DTSTART;VALUE=DATE:20260101\nRRULE:FREQ=SOMETIMES\n")), 8,
         "libical cannot read this"},
        {"a NUL byte", Calendar(Event("a", std::string("SUMMARY:a\0b\n", 12))), 7, "NUL byte"},
        {"components nested too deep", Nested(ICS_MAX_DEPTH + 1), 17, "nested more than 16 deep"},
        {"a line of more than 1 MiB",
         Calendar(Event("a", "DTSTART;VALUE=DATE:20260101\nDESCRIPTION:" + std::string(ICS_MAX_LINE_BYTES, 'x') + "\n")),
         8, "longer than 1 MiB"},
        {"a folded line of more than 1 MiB",
         Calendar(Event("a", "DESCRIPTION:" + [] {
             // 20,000 pieces of 60 bytes unfold to 1,200,000, over the 1,048,576 of 1 MiB, though
             // each physical line stays under 100. So the bound holds for the joined line, and the
             // error names the line where it starts.
             std::string folded;
             for (int i = 0; i < 20000; ++i)
                 folded += std::string(60, 'x') + "\n ";
             return folded;
         }() + "x\n")),
         7, "longer than 1 MiB"},
        {"a rule with billions of instances",
         Calendar(Event("a", "DTSTART:20260101T000000Z\nRRULE:FREQ=SECONDLY\nSUMMARY:x\n")), 4,
         "recurs more than 1000 times in 2026-2027"},
        {"an hourly rule",
         Calendar(Event("a", "DTSTART:20260101T000000\nRRULE:FREQ=HOURLY;UNTIL=20261231T000000\nSUMMARY:x\n")), 4,
         "recurs more than 1000 times"},
    };
    for (const FailCase& c : cases) {
        const CIcsImport import = ReadIcsImport(c.file, 2026, 2027);
        EXPECT_FALSE(import.bOk) << c.name;
        EXPECT_EQ(import.nErrorLine, c.nLine) << c.name << ": " << import.strError;
        EXPECT_NE(import.strError.find(c.says), std::string::npos) << c.name << ": " << import.strError;
        // A failed read must come with empty maps, so that a caller has no half-read result to
        // write.
        EXPECT_TRUE(import.dated.empty() && import.yearly.empty()) << c.name;
    }
}

TEST_F(IcsImportTest, DeepNestingWithinTheBoundParsesAndFoldedLinesJoin)
{
    EXPECT_TRUE(ScanIcs(Nested(ICS_MAX_DEPTH)).bOk);
    // The byte order mark is a literal of its own because a hex escape takes in all hex digits
    // that follow: joined to BEGIN, \xBF would swallow the B and the E. Unfolding drops the CR LF
    // and the one space, so 七 meets the bytes of 夕 with nothing between.
    const std::string file = "\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20260707\r\n"
                             "SUMMARY:七\r\n \xE5\xA4\x95\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const CIcsImport import = ReadIcsImport(file, 2026, 2027);
    ASSERT_TRUE(import.bOk) << import.strError;
    EXPECT_EQ(import.dated, (std::map<int, std::string>{{20260707, "七夕"}}));
}

TEST_F(IcsImportTest, ManyRulesTogetherEndAtTheStepBound)
{
    // Each rule alone is harmless: daily from 1851, 0 instances in the years
    // (COUNT stops the iterator from jumping there), but together they would take
    // the iterators far beyond what any calendar needs.
    std::string events;
    // One rule has at most 100,000 instances, a fifth of the step bound, so the bound can be
    // passed only by adding up the steps of several events. That is why the line named lies beyond
    // 4, the first event's.
    for (int i = 0; i < 20; ++i)
        events += Event("r" + std::to_string(i), "DTSTART;VALUE=DATE:18510101\nRRULE:FREQ=DAILY;COUNT=100000\n"
                                                 "SUMMARY:x\n");
    const CIcsImport import = ReadIcsImport(Calendar(events), 2026, 2027);
    EXPECT_FALSE(import.bOk);
    EXPECT_NE(import.strError.find("need more than 500000 steps"), std::string::npos) << import.strError;
    EXPECT_GT(import.nErrorLine, 4);
}

TEST_F(IcsImportTest, RulesFromLongAgoJumpToTheYearsAskedFor)
{
    // 300 daily rules from 1851: walking each from its start would take 300 times
    // 64,000 steps, far past the bound; they start at the years instead.
    std::string events;
    for (int i = 0; i < 300; ++i)
        events += Event("d" + std::to_string(i), "DTSTART;VALUE=DATE:18510101\nRRULE:FREQ=DAILY\nSUMMARY:d\n");
    // UNTIL, unlike COUNT, does not need the earlier instances counted, so this rule can start at
    // the years as well. It still has dates in January 2026 and so counts as the 301st event.
    events += Event("u", "DTSTART:18510101T090000\nRRULE:FREQ=WEEKLY;UNTIL=20260201T000000\nSUMMARY:u\n");
    const CIcsImport import = ReadIcsImport(Calendar(events), 2026, 2027);
    ASSERT_TRUE(import.bOk) << import.strError;
    // Two years of 365 days. The weekly rule adds no day, as the daily ones already fill them all;
    // their 730 instances stay under the 1000 allowed to one event.
    EXPECT_EQ(import.dated.size(), 730u);
    EXPECT_EQ(import.nEvents, 301);
    EXPECT_EQ(import.dated.at(20260105).substr(0, 8), "d / d / ");
    EXPECT_EQ(import.dated.count(20260102), 1u);
}

} // namespace
