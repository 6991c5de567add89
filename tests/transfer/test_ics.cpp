// Which days the iCalendar export takes as holidays and memos.
#include "tests/transfer/transfer_testing.h"

#include "calendar/calendarsettings.h"
#include "calendar/koyomi.h"
#include "transfer/icsexport.h"
#include "transfer/textcodec.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <set>

using namespace hivetest;

namespace {

class IcsTest : public HiveTest {};

bool Has(const std::vector<CIcsHoliday>& holidays, int y, int m, int d, const char* name = nullptr)
{
    return std::any_of(holidays.begin(), holidays.end(), [&](const CIcsHoliday& h) {
        return h.nYear == y && h.nMonth == m && h.nDay == d && (!name || h.strName == name);
    });
}

TEST_F(IcsTest, HolidaysAreTheMarkedDaysWithoutTheWeeklyDaysOff)
{
    // The user made Wednesday 6 November 2024 a holiday and 23 November 2024 (a
    // Saturday, a national holiday) a working day.
    HKEY year = CreateKey("Software\\Kivanta\\Holiday\\2024");
    SetDword(year, "RegularHoliday", TestSettings().m_dwRegularHoliday);
    SetDword(year, "11", (1u << 5) | (1u << 22));
    RegCloseKey(year);
    const std::vector<CIcsHoliday> holidays = ComputeIcsHolidays(2024, 2024, TestSettings());
    EXPECT_TRUE(Has(holidays, 2024, 11, 3, "文化の日"));   // a Sunday, and a national holiday
    EXPECT_TRUE(Has(holidays, 2024, 11, 4));               // the Monday after it
    EXPECT_TRUE(Has(holidays, 2024, 11, 6, "休日"));       // switched on by the user
    EXPECT_FALSE(Has(holidays, 2024, 11, 23));             // switched off by the user
    EXPECT_FALSE(Has(holidays, 2024, 11, 10));             // an ordinary Sunday
    EXPECT_FALSE(Has(holidays, 2024, 12, 25));             // named, but no holiday
    EXPECT_TRUE(std::all_of(holidays.begin(), holidays.end(), [](const CIcsHoliday& h) { return h.nYear == 2024; }));
}

TEST_F(IcsTest, MemosOnDaysNoMonthHasAreLeftOutAndNamed)
{
    HKEY feb = CreateKey("Software\\Kivanta\\Memo\\1996\\2");
    SetString(feb, "29", "閏日");
    SetString(feb, "30", "ない日");
    SetString(feb, "3", "");  // an empty memo is no memo
    RegCloseKey(feb);
    HKEY apr = CreateKey("Software\\Kivanta\\Memo\\1996\\4");
    SetString(apr, "31", "ない日");
    SetString(apr, "30", "月末");
    RegCloseKey(apr);
    const CIcsMemoRead read = ReadIcsMemos();
    ASSERT_EQ(read.lError, ERROR_SUCCESS);
    const std::vector<CIcsMemo>& memos = read.memos;
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(memos[0].nMonth * 100 + memos[0].nDay, 229);
    EXPECT_EQ(memos[1].nMonth * 100 + memos[1].nDay, 430);
    EXPECT_EQ(read.skipped, (std::vector<std::string>{"2/30", "4/31"}));
    // The leap day starts in the first leap year from the first year asked for.
    const std::string ics = WriteIcs(memos, {}, 2025);
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20280229"), std::string::npos) << ics;
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20250430"), std::string::npos) << ics;
}

// The notes line of each day as the pop-up shows it: the notes the setting Koyomi
// has on, all three when it has none.
TEST_F(IcsTest, AlmanacNotesForEveryDayOfTheYears)
{
    auto find = [](const std::vector<CIcsNotes>& notes, int y, int m, int d) -> std::string {
        for (const CIcsNotes& n : notes) {
            if (n.nYear == y && n.nMonth == m && n.nDay == d)
                return n.strText;
        }
        return "(none)";
    };
    struct Case {
        DWORD dwKoyomi;
        std::size_t nDays;  // days with a line in 2026
        const char* dec21;
        const char* dec22;
    } cases[] = {
        {0, 365, "旧11月13日 大安", "旧11月14日 赤口 冬至"},
        {KOYOMI_ALL, 365, "旧11月13日 大安", "旧11月14日 赤口 冬至"},
        {KOYOMI_ROKUYOU, 365, "大安", "赤口"},
        {KOYOMI_KYUREKI | KOYOMI_SEKKI, 365, "旧11月13日", "旧11月14日 冬至"},
        {KOYOMI_SEKKI, 24, "(none)", "冬至"},
        {0x100, 365, "旧11月13日 大安", "旧11月14日 赤口 冬至"},  // no known bit: all three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwKoyomi);
        const std::vector<CIcsNotes> notes = ComputeIcsNotes(2026, 2026, c.dwKoyomi);
        EXPECT_EQ(notes.size(), c.nDays);
        EXPECT_EQ(find(notes, 2026, 12, 21), c.dec21);
        EXPECT_EQ(find(notes, 2026, 12, 22), c.dec22);
    }
    const std::vector<CIcsNotes> leapYear = ComputeIcsNotes(2032, 2033, 0);
    EXPECT_EQ(leapYear.size(), 366u + 365u);
    EXPECT_EQ(find(leapYear, 2033, 12, 22), "旧閏11月1日 大安");

    // One event per day, named by the date alone.
    const std::string ics = WriteIcs({}, {}, 2032, leapYear);
    std::set<std::string> uids;
    for (std::size_t at = ics.find("UID:"); at != std::string::npos; at = ics.find("UID:", at + 1))
        uids.insert(ics.substr(at + 4, ics.find("\r\n", at) - at - 4));
    EXPECT_EQ(uids.size(), leapYear.size());
    EXPECT_TRUE(uids.count("koyomi-20331222@kivanta"));
    EXPECT_NE(ics.find("CATEGORIES:暦注"), std::string::npos);
}

TEST_F(IcsTest, TheCommandLineAddsTheNotesOnlyWhenAsked)
{
    const std::string path = ConfigHome() + "/notes.ics";
    auto written = [&path] {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    };
    transfertest::CommandRun run = transfertest::RunCommand({"--export-ics", path, "--years", "2026"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(written().find("koyomi-"), std::string::npos);
    EXPECT_EQ(run.out.find("almanac"), std::string::npos) << run.out;

    // The setting as stored decides which notes: here 六曜 only.
    HKEY config = CreateKey(KIVANTA_CONFIG_KEY);
    SetDword(config, "Koyomi", KOYOMI_ROKUYOU);
    RegCloseKey(config);
    run = transfertest::RunCommand({"--export-ics", path, "--koyomi", "--years", "2026-2027"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("the almanac notes of 730 days (2026-2027)"), std::string::npos) << run.out;
    const std::string ics = written();
    EXPECT_NE(ics.find("UID:koyomi-20261221@kivanta"), std::string::npos);
    EXPECT_NE(ics.find("SUMMARY:大安"), std::string::npos);
    EXPECT_EQ(ics.find("SUMMARY:旧"), std::string::npos) << "旧暦 is off";

    run = transfertest::RunCommand({"--export", path, "--koyomi"});
    EXPECT_EQ(run.status, 2) << "only --export-ics takes it";

    // With JapaneseEra on, each day's notes begin with its era date, whatever the
    // language of the window.
    config = CreateKey(KIVANTA_CONFIG_KEY);
    SetDword(config, "Koyomi", KOYOMI_ALL);
    SetDword(config, "JapaneseEra", 1);
    SetDword(config, "Language", 1);
    RegCloseKey(config);
    run = transfertest::RunCommand({"--export-ics", path, "--koyomi", "--years", "2026"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(written().find("SUMMARY:令和8年12月21日 旧11月13日 大安"), std::string::npos);
}

// The era date comes first on every day, with the notes of the year's days, also
// on a day whose notes are empty and across an era's change.
TEST_F(IcsTest, WithTheEraEachDaysNotesBeginWithItsEraDate)
{
    const std::vector<CIcsNotes> notes = ComputeIcsNotes(2019, 2019, KOYOMI_SEKKI, 1);
    ASSERT_EQ(notes.size(), 365u) << "every day has its era date";
    EXPECT_EQ(notes.front().strText, "平成31年1月1日");
    EXPECT_EQ(notes.back().strText, "令和元年12月31日");
    for (const CIcsNotes& n : notes) {
        if (n.nMonth == 12 && n.nDay == 22) {
            EXPECT_EQ(n.strText, "令和元年12月22日 冬至");
        }
        if (n.nMonth == 4 && n.nDay == 30) {
            EXPECT_EQ(n.strText, "平成31年4月30日");
        }
    }
    EXPECT_EQ(ComputeIcsNotes(1852, 1852, KOYOMI_KYUREKI, 1)[80].strText, "嘉永5年閏2月1日 旧閏2月1日");  // 21 March
}

TEST_F(IcsTest, AMemoWithCrLfKeepsItsExactText)
{
    const std::string text = "一行目\r\n二行目\rと\n三行目";
    const std::vector<CIcsMemo> memos = {{3, 3, text}, {3, 4, "一行"}};
    std::string ics = WriteIcs(memos, {}, 2025);
    // Unfolded, as any reader sees it.
    for (std::size_t at; (at = ics.find("\r\n ")) != std::string::npos;)
        ics.erase(at, 3);
    EXPECT_NE(ics.find("SUMMARY:一行目\\n二行目"), std::string::npos) << ics;
    const std::string name = "X-KIVANTA-TEXT;VALUE=BINARY;ENCODING=BASE64:";
    const std::size_t at = ics.find(name);
    ASSERT_NE(at, std::string::npos) << ics;
    const std::size_t start = at + name.size();
    const QByteArray exact = QByteArray::fromBase64(QByteArray::fromStdString(ics.substr(start, ics.find("\r\n", start) - start)));
    EXPECT_EQ(exact.toStdString(), text);
    EXPECT_EQ(ics.find(name, start), std::string::npos) << "a memo without CR needs no copy";
}

// Whatever a memo's value holds, the file is UTF-8 text whose only control
// characters are its CR LF line ends (and tabs), and a value that is no text is
// left out and counted. The values are such as an ordinary import makes.
TEST_F(IcsTest, TheFileIsUtf8WithoutControlCharactersWhateverTheHiveHolds)
{
    std::string longLine;
    for (int i = 0; i < 60; ++i)
        longLine += i % 2 ? "会" : "議a";  // folded by the writer, between characters or not
    const struct {
        const char* name;
        DWORD type;
        std::string data;
    } values[] = {
        {"14", REG_BINARY, std::string("\xFF\xFE" "A\x01\0", 5)},  // "14"=hex:ff,fe,41,01,00
        {"15", REG_SZ, std::string("a\x01" "b\x7F" "c\0", 6)},
        {"16", REG_SZ, std::string("\xFF\xFE\0", 3)},             // not UTF-8
        {"17", REG_SZ, longLine + '\0'},
        {"18", REG_SZ, std::string("tab\there\xC2\x85next\0", 15)},  // U+0085, a C1 control
    };
    HKEY march = CreateKey("Software\\Kivanta\\Memo\\1996\\3");
    for (const auto& v : values)
        ASSERT_EQ(RegSetValueExA(march, v.name, 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                                 static_cast<DWORD>(v.data.size())),
                  ERROR_SUCCESS);
    RegCloseKey(march);
    // The dated memos go by the same rules.
    HKEY dated = CreateKey("Software\\Kivanta\\Schedule\\2026\\3");
    const std::string datedBinary("\xFF\xFE", 2);
    const std::string datedControl("x\x01y\0", 4);
    ASSERT_EQ(RegSetValueExA(dated, "20", 0, REG_BINARY, reinterpret_cast<const BYTE*>(datedBinary.data()), 2),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(dated, "21", 0, REG_SZ, reinterpret_cast<const BYTE*>(datedControl.data()), 4),
              ERROR_SUCCESS);
    RegCloseKey(dated);

    const std::string path = ConfigHome() + "/odd.ics";
    const transfertest::CommandRun run = transfertest::RunCommand({"--export-ics", path, "--years", "2026"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Wrote 3 memos, 1 dated memo and"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("; left out 3 values that hold no text."), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("the value of 3/14 holds no text"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the value of 3/16 holds no text"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the value of 2026/3/20 holds no text"), std::string::npos) << run.err;

    const std::string ics = ReadBytes(path);
    ASSERT_TRUE(IsUtf8(ics));
    for (std::size_t i = 0; i < ics.size(); ++i) {
        const auto c = static_cast<unsigned char>(ics[i]);
        if (c == '\r')
            ASSERT_EQ(ics.substr(i, 2), "\r\n") << "a CR that ends no line at " << i;
        else if (c == '\n')
            ASSERT_EQ(ics[i - 1], '\r') << "an LF that ends no line at " << i;
        else
            ASSERT_TRUE(c == '\t' || (c >= 0x20 && c != 0x7F)) << "control character " << int(c) << " at " << i;
        ASSERT_FALSE(c == 0xC2 && i + 1 < ics.size() && static_cast<unsigned char>(ics[i + 1]) < 0xA0)
            << "a C1 control at " << i;
    }
    std::string unfolded = ics;
    for (std::size_t at; (at = unfolded.find("\r\n ")) != std::string::npos;)
        unfolded.erase(at, 3);
    EXPECT_EQ(unfolded.find("memo-0314@kivanta"), std::string::npos);
    EXPECT_EQ(unfolded.find("memo-0316@kivanta"), std::string::npos);
    EXPECT_NE(unfolded.find("SUMMARY:abc\r\n"), std::string::npos) << unfolded;
    EXPECT_NE(unfolded.find("SUMMARY:" + longLine + "\r\n"), std::string::npos) << unfolded;
    EXPECT_NE(unfolded.find("SUMMARY:tab\there" "next\r\n"), std::string::npos) << unfolded;
    // What the summary could not carry goes along exactly.
    const QByteArray exact = QByteArray(std::string("a\x01" "b\x7F" "c").c_str()).toBase64();
    EXPECT_NE(unfolded.find(":" + exact.toStdString() + "\r\n"), std::string::npos) << unfolded;
}

TEST(IcsSafeText, KeepsTextAndLineBreaksAndDropsOtherControls)
{
    const struct {
        std::string text;
        std::string safe;
    } cases[] = {
        {"会議 at 10:00", "会議 at 10:00"},
        {"一\r\n二\r三\n四", "一\n二\n三\n四"},
        {"\ttab", "\ttab"},
        {std::string("a\0b", 3), "ab"},
        {"\x01\x1F\x7F", ""},
        {"x\xC2\x80\xC2\x9Fy\xC2\xA0z", "xy\xC2\xA0z"},  // C1 controls go, NO-BREAK SPACE stays
        {"𠮷野家", "𠮷野家"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IcsSafeText(c.text), c.safe) << c.text;
}

} // namespace
