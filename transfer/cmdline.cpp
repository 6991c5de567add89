/*
 * Carries out one command: an export or import of the hive as a registry file or as iCalendar, or
 * the help or version text. RunKivantaCommand checks the arguments, sets whether the hive may only
 * be read, hands over to the function of the command, then tells what was kept aside and closes
 * the hive. The four functions gather or parse everything in memory before they write, so a
 * failure up to then leaves the target as it was. Results go to out, problems to err, and the exit
 * status travels back as the return value. Both imports and the registry export share one size
 * limit.
 */
#include "transfer/cmdline.h"

#include "calendar/calendarsettings.h"
#include "platform/core/hiveerror.h"
#include "calendar/calendarmonth.h"
#include "platform/core/clock.h"
#include "platform/core/helppath.h"
#include "platform/core/hive.h"
#include "platform/core/hiverepair.h"
#include "platform/core/registry.h"
#include "platform/core/windowslot.h"
#include "transfer/cmdfiles.h"
#include "transfer/hivebranch.h"
#include "transfer/icsexport.h"
#include "transfer/icsimport.h"
#include "transfer/regfile.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

// A registry export of the program's data is far smaller; a bigger file is not one.
// The limit is in bytes of a file of one byte a character (REGEDIT4); a UTF-16 file
// (Version 5.00) may be twice as large (ReadLimitFor). An export never writes what
// an import would refuse.
constexpr std::size_t kMaxImportBytes = 64 * 1024 * 1024;
// The limit in force, read by Export, Import and ImportIcs. It is a variable so that tests can
// reach the limit with small files.
std::size_t g_nImportLimit = kMaxImportBytes;

// Goes to out when asked for with --help, and to err after the problem when the arguments are
// wrong. A new option needs its lines here as well as its branch in RunKivantaCommand.
const char kUsage[] =
    "Usage: kivanta [COMMAND]\n"
    "Without a command the calendar window starts.\n"
    "\n"
    "  --export FILE.reg [--ansi]  write Software\\Kivanta (all keys and values) as a\n"
    "                              registry export: Version 5.00 (UTF-16LE), or\n"
    "                              REGEDIT4 (code page 932) with --ansi\n"
    "  --import FILE.reg           merge a registry export into the hive, all or nothing\n"
    "  --export-ics FILE.ics [--years A-B] [--koyomi]\n"
    "                              memos (yearly ones as yearly events, dated ones of\n"
    "                              the years A to B as events of their day) and the\n"
    "                              holidays of the years\n"
    "                              A to B (default: this year and next) as iCalendar;\n"
    "                              --koyomi adds each day's almanac notes (旧暦, 六曜,\n"
    "                              二十四節気) as the setting Koyomi has them, all three\n"
    "                              when it has none, after the day's era date (令和8年\n"
    "                              12月21日) when the setting JapaneseEra is on\n"
    "  --import-ics FILE.ics [--years A-B]\n"
    "                              write the events of an iCalendar file as memos, all\n"
    "                              or nothing: each day it has events for gets their\n"
    "                              text as its dated memo, each yearly event a yearly\n"
    "                              memo; recurring events fill the years A to B\n"
    "                              (default: this year and next)\n"
    "  --help                      show this text\n"
    "  --version                   show the version\n";

// The hive's failure in the words the window uses for it.
std::string HiveReason(LONG rc)
{
    // The text is copied into the returned string before the full expression ends, so the result
    // does not depend on how long the converted object lives.
    return static_cast<const char*>(HiveErrorText(rc));
}

// The same for a failure met while only reading.
std::string HiveReadReason(LONG rc)
{
    return static_cast<const char*>(HiveReadErrorText(rc));
}

// "1 key", "2 keys".
std::string Count(std::size_t n, const char* noun)
{
    // The noun must form its plural with a plain s. Zero counts as plural: "0 keys", "1 key", "2
    // keys".
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// The keys alone do not tell how much was exported, so the values of all sections are summed for
// the closing message.
std::size_t CountValues(const std::vector<CRegFileKey>& keys)
{
    std::size_t n = 0;
    for (const CRegFileKey& key : keys)
        n += key.values.size();
    return n;
}

// Reads the branch, encodes it, checks its size and only then opens the target, so an earlier
// failure leaves a file already at path untouched. Having nothing to export is told on out and is
// no failure: the status is 0.
int Export(const std::string& path, bool ansi, std::ostream& out, std::ostream& err)
{
    std::vector<CRegFileKey> keys;
    // A missing hive or root key comes back as ERROR_SUCCESS with no keys, so a failure code here
    // means that something is there but could not be read.
    if (const LONG rc = ReadHiveBranch(KIVANTA_ROOT_KEY, keys); rc != ERROR_SUCCESS) {
        err << "kivanta: cannot read the hive " << HiveDefaultPath() << ": " << HiveReadReason(rc) << "\n";
        return 1;
    }
    if (keys.empty()) {
        // No hive, or nothing of the program's in it: nothing is made, neither a hive
        // nor an empty export.
        out << "There is nothing to export: the hive " << HiveDefaultPath() << " holds nothing under HKEY_CURRENT_USER\\"
            << KIVANTA_ROOT_KEY << ". " << path << " was not written.\n";
        return 0;
    }
    std::string data;
    std::string error;
    // The error text has a meaning only when the call returns false; data is used only when it
    // returns true.
    if (!WriteRegFile(keys, ansi ? RegFileFormat::Regedit4 : RegFileFormat::Version5, data, error)) {
        err << "kivanta: cannot export: " << error << ". Nothing was written.\n";
        return 1;
    }
    // The limit depends on the encoding of the bytes just made, so it is asked for after encoding.
    // With the default, a REGEDIT4 export may hold 67108864 bytes and a UTF-16 one 134217728. A
    // size equal to the limit still passes.
    if (const std::size_t limit = ReadLimitFor(data, g_nImportLimit); data.size() > limit) {
        err << "kivanta: cannot export: the export would hold " << ByteCount(data.size())
            << ", more than an import reads (" << ByteCount(limit)
            << (ansi ? "; a Version 5.00 export, without --ansi, may hold twice as much" : "")
            << "). Nothing was written.\n";
        return 1;
    }
    // The writer gets err for its own messages, so only the status is left to return here.
    if (!WriteWholeFile(path, data, HiveDefaultPath(), err))
        return 1;
    out << "Exported " << Count(keys.size(), "key") << " and " << Count(CountValues(keys), "value") << " to " << path
        << ".\n";
    return 0;
}

// Reads the file whole, parses it whole and then merges it in one transaction. A syntax error in
// the last line therefore stops the import before the hive is opened for writing.
int Import(const std::string& path, std::ostream& out, std::ostream& err)
{
    std::string data;
    if (!ReadWholeFile(path, g_nImportLimit, data, err)) {
        err << "Nothing was imported.\n";
        return 1;
    }
    // Must stay alive and unchanged until the messages are out: result.skipped holds pointers to
    // the sections inside it.
    const CRegFileParse parse = ParseRegFile(data);
    if (!parse.bOk) {
        err << "kivanta: " << path << ":" << parse.nErrorLine << ": " << parse.strError << "\n"
            << "Nothing was imported.\n";
        return 1;
    }
    const CImportResult result = ImportRegFile(parse, KIVANTA_ROOT_KEY);
    // Told before the result is checked, so the skipped sections are named even when a later
    // section makes the import fail; the list then reaches only as far as the merge got. Skipping
    // does not change the exit status. A deletion is shown with its dash, and a section that is a
    // bare root without a trailing backslash.
    for (const CRegFileKey* key : result.skipped) {
        err << "kivanta: " << path << ":" << key->nLine << ": skipped [" << (key->bDelete ? "-" : "") << key->strRoot
            << (key->strPath.empty() ? "" : "\\") << key->strPath << "], which is not under HKEY_CURRENT_USER\\"
            << KIVANTA_ROOT_KEY << "\n";
    }
    // Must come before the counts are used: they are raised during the merge and are not set back
    // when the transaction fails.
    if (result.lError != ERROR_SUCCESS) {
        err << "kivanta: cannot import into the hive " << HiveDefaultPath() << " (" << result.strWhere
            << "): " << HiveReason(result.lError) << " Nothing was imported.\n";
        return 1;
    }
    out << "Imported " << Count(result.nKeysWritten, "key") << " and " << Count(result.nValuesWritten, "value")
        << " from " << path;
    if (parse.bUnmarkedUtf8)
        out << " (read as UTF-8: the file has no byte-order mark, and its text is UTF-8, not code page 932)";
    // One removal of either kind brings both counts into the message, as in "; removed 0 values
    // and 1 key".
    if (result.nValuesDeleted || result.nKeysDeleted)
        out << "; removed " << Count(result.nValuesDeleted, "value") << " and " << Count(result.nKeysDeleted, "key");
    out << ".\n";
    if (IsHiveWindowRunning())
        out << "Kivanta is running on this hive: its window shows the change when the month is shown again.\n";
    return 0;
}

// "A-B" or "A", within the years the calendar shows.
std::optional<std::pair<int, int>> ParseYears(const std::string& text)
{
    // The first dash splits the text: "2024-2026" gives 2024 and 2026, and "2025" gives 2025
    // twice. "2024-" and "-2024" leave one side empty and are refused.
    const std::size_t dash = text.find('-');
    auto number = [](const std::string& s) -> std::optional<int> {
        // Digits only, and four at most, so atoi can neither overflow nor accept the signs, blanks
        // and trailing letters it would otherwise let through.
        if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::atoi(s.c_str());
    };
    const auto first = number(text.substr(0, dash));
    // A second dash ends up in this part and is refused there: "2024-2025-2026" leaves
    // "2025-2026", which is longer than four characters.
    const auto last = dash == std::string::npos ? first : number(text.substr(dash + 1));
    // As the first year is not after the last, testing the first against MIN_YEAR and the last
    // against MAX_YEAR bounds both.
    if (!first || !last || *first > *last || *first < MIN_YEAR || *last > MAX_YEAR)
        return std::nullopt;
    return std::make_pair(*first, *last);
}

// Everything the .ics is made of, read from one moment of the hive.
struct IcsSources {
    // Stays as constructed, with no memos and no error, when there is no hive; the same holds for
    // dated.
    CIcsMemoRead memos;
    CIcsDatedMemoRead dated;
    std::vector<CIcsHoliday> holidays;
    // Filled only when --koyomi was given.
    std::vector<CIcsNotes> notes;
};

// Reads the settings, memos and holidays the .ics is made of in one read snapshot:
// a hive that cannot be read is a failure, told by its reason, as for --export;
// no hive at all is the defaults and no memos.
LONG ReadIcsSources(std::pair<int, int> years, bool koyomi, IcsSources& sources)
{
    // Has to live until the function returns: the settings and both kinds of memos are read while
    // it is open, so a window writing in between cannot mix two states of the hive.
    CHiveReadSnapshot snapshot;
    const bool noHive = snapshot.Status() == ERROR_FILE_NOT_FOUND;
    if (!noHive && snapshot.Status() != ERROR_SUCCESS)
        return snapshot.Status();
    // The holidays follow the user's settings (weekly days off, the rules in
    // force), and so do the almanac notes: settings that cannot be read would give
    // another calendar than the window's.
    CCalendarSettings settings;
    // Without a hive the settings keep their constructed defaults, and the holidays and notes
    // below are computed from those.
    if (!noHive) {
        if (const LONG rc = settings.Load(); rc != ERROR_SUCCESS)
            return rc;
        sources.memos = ReadIcsMemos();
        if (sources.memos.lError != ERROR_SUCCESS)
            return sources.memos.lError;
        sources.dated = ReadIcsDatedMemos(years.first, years.second);
        if (sources.dated.lError != ERROR_SUCCESS)
            return sources.dated.lError;
    }
    // Needs the loaded settings, so it comes after every read that can fail; no years are computed
    // for an export that will not be made.
    sources.holidays = ComputeIcsHolidays(years.first, years.second, settings);
    if (koyomi)
        sources.notes = ComputeIcsNotes(years.first, years.second, settings.m_dwKoyomi, settings.m_dwJapaneseEra);
    return ERROR_SUCCESS;
}

// Unlike Export, this writes a file even without a hive, since the holidays can be computed from
// the default settings. Memos that are left out are named on err but do not change the exit
// status.
int ExportIcs(const std::string& path, std::pair<int, int> years, bool koyomi, std::ostream& out,
              std::ostream& err)
{
    IcsSources sources;
    if (const LONG rc = ReadIcsSources(years, koyomi, sources); rc != ERROR_SUCCESS) {
        err << "kivanta: cannot read the hive " << HiveDefaultPath() << ": " << HiveReadReason(rc) << " "
            << path << " was not written.\n";
        return 1;
    }
    const CIcsMemoRead& memos = sources.memos;
    const CIcsDatedMemoRead& dated = sources.dated;
    // Yearly memos are named as month/day, such as 2/30. The dated ones below carry their year,
    // such as 2025/2/29.
    for (const std::string& day : memos.skipped)
        err << "kivanta: the memo of " << day << " is on a day no month has; it is left out\n";
    for (const std::string& day : dated.skipped)
        err << "kivanta: the dated memo of " << day << " is on a day that month does not have; it is left out\n";
    // Both kinds go into one list so that they are warned about and counted together; the year in
    // a dated name still tells them apart.
    std::vector<std::string> notText = memos.notText;
    notText.insert(notText.end(), dated.notText.begin(), dated.notText.end());
    for (const std::string& day : notText)
        err << "kivanta: the value of " << day << " holds no text (another type, or bytes that are not UTF-8); "
            << "it is left out\n";
    // The whole calendar is built as a string before the target is opened. The first year is
    // passed on because the yearly events need a year to start in.
    if (!WriteWholeFile(path, WriteIcs(memos.memos, sources.holidays, years.first, sources.notes, dated.memos),
                        HiveDefaultPath(), err))
        return 1;
    // Memos and holidays are named even when there are none; the other two parts appear only when
    // they apply.
    std::vector<std::string> parts = {Count(memos.memos.size(), "memo")};
    if (!dated.memos.empty())
        parts.push_back(Count(dated.memos.size(), "dated memo"));
    parts.push_back(Count(sources.holidays.size(), "holiday"));
    if (koyomi)
        parts.push_back("the almanac notes of " + Count(sources.notes.size(), "day"));
    out << "Wrote ";
    // Joins the parts as a sentence. Four of them read "3 memos, 2 dated memos, 16 holidays and
    // the almanac notes of 365 days"; two are joined by "and" alone.
    for (std::size_t i = 0; i < parts.size(); ++i)
        out << (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") << parts[i];
    out << " (" << years.first;
    if (years.second != years.first)
        out << "-" << years.second;
    out << ") to " << path;
    if (!notText.empty())
        out << "; left out " << Count(notText.size(), "value") << " that " << (notText.size() == 1 ? "holds" : "hold")
            << " no text";
    out << ".\n";
    return 0;
}

// The events of an iCalendar file as memos, with the hive rules of --import.
int ImportIcs(const std::string& path, std::pair<int, int> years, std::ostream& out, std::ostream& err)
{
    std::string data;
    if (!ReadWholeFile(path, g_nImportLimit, data, err, "an iCalendar file to import")) {
        err << "Nothing was imported.\n";
        return 1;
    }
    // The years bound the recurring events, which may have no end of their own.
    const CIcsImport import = ReadIcsImport(data, years.first, years.second);
    if (!import.bOk) {
        // An error line of 0 means that the problem belongs to no single line; the message then
        // has the path and the reason only.
        err << "kivanta: " << path << ":" << (import.nErrorLine ? std::to_string(import.nErrorLine) + ": " : "")
            << import.strError << "\nNothing was imported.\n";
        return 1;
    }
    std::string where;
    if (const LONG rc = StoreIcsImport(import, &where); rc != ERROR_SUCCESS) {
        err << "kivanta: cannot import into the hive " << HiveDefaultPath() << " (" << where
            << "): " << HiveReason(rc) << " Nothing was imported.\n";
        return 1;
    }
    out << IcsImportSummary(import) << "\n";
    // A file that gave no memos changes nothing a window could show, so the note is left out for
    // it.
    if (IsHiveWindowRunning() && (!import.dated.empty() || !import.yearly.empty()))
        out << "Kivanta is running on this hive: its window shows the change when the month is shown again.\n";
    return 0;
}

// Returns the status for bad usage, so a caller can report the problem and leave in one statement.
int Usage(std::ostream& err, const std::string& problem)
{
    err << "kivanta: " << problem << "\n" << kUsage;
    return 2;
}

} // namespace

// The value stays in force for the whole process, for exports as well, until it is set again; a
// test that changes it should set it back with 0.
void KivantaSetImportLimitForTesting(std::size_t nBytes)
{
    g_nImportLimit = nBytes ? nBytes : kMaxImportBytes;
}

// For the four file commands the arguments are checked to the end before the hive is used, so a
// mistyped option cannot leave half a command done.
int RunKivantaCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty())
        return Usage(err, "no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        out << kUsage;
        // Qt can tell the program's directory only while an application object exists. A caller
        // without one passes an empty directory to the search.
        const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        const QString help = AfxFindHelpFile(QStringLiteral("Kivanta.hlp"), exeDir);
        out << "\nHelp file: " << (help.isEmpty() ? std::string("not found") : help.toStdString()) << "\n";
        return 0;
    }
    if (command == "--version") {
        out << "Kivanta " KIVANTA_VERSION "\n";
        return 0;
    }
    // Checked before the options are read, so the messages below can name a known command, and the
    // last else of the dispatch can only mean --export-ics.
    if (command != "--export" && command != "--import" && command != "--export-ics" && command != "--import-ics")
        return Usage(err, "unknown command " + command);
    std::string file;
    bool ansi = false;
    bool koyomi = false;
    SYSTEMTIME today{};
    GetLocalTime(&today);
    // A clock set outside the years the calendar shows is brought to the nearest one. In MAX_YEAR
    // itself the default range is that single year, as the next one is capped too.
    const int thisYear = std::clamp<int>(today.wYear, MIN_YEAR, MAX_YEAR);
    std::pair<int, int> years = {thisYear, std::min<int>(thisYear + 1, MAX_YEAR)};
    // Options and the file name may come in either order. When --years is given twice, the later
    // one counts.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (command == "--export" && arg == "--ansi") {
            ansi = true;
        } else if ((command == "--export-ics" || command == "--import-ics") && arg == "--years") {
            // The index moves on to take the value along with its option. When --years is the last
            // argument it does not move, and the missing value is reported like a malformed one.
            const auto parsed = i + 1 < args.size() ? ParseYears(args[++i]) : std::nullopt;
            if (!parsed)
                return Usage(err, "--years takes A-B, years from " + std::to_string(MIN_YEAR) + " to " +
                                      std::to_string(MAX_YEAR));
            years = *parsed;
        } else if (command == "--export-ics" && arg == "--koyomi") {
            koyomi = true;
        } else if (arg.starts_with("--") || !file.empty() || arg.empty()) {
            // An option of another command ends here too: --ansi after --import is unexpected. So
            // do a second file name and a file name that starts with two dashes.
            return Usage(err, "unexpected " + (arg.empty() ? std::string("empty argument") : arg) + " after " +
                                  command);
        } else {
            file = arg;
        }
    }
    if (file.empty())
        return Usage(err, command + " needs a file name");
    // The exports only read: what the window would set aside stays where it is, and
    // the export fails naming it.
    HiveSetReadingOnly(command != "--import" && command != "--import-ics");
    // From here on nothing returns early: each command leaves its status here, so that the notices
    // and the closing below run after a failure as well.
    int status = 0;
    if (command == "--export")
        status = Export(file, ansi, out, err);
    else if (command == "--import")
        status = Import(file, out, err);
    else if (command == "--import-ics")
        status = ImportIcs(file, years, out, err);
    else
        status = ExportIcs(file, years, koyomi, out, err);
    // What was found damaged, or not a file, at the hive's place is kept: say where.
    for (const std::string& kept : HiveTakeSetAsideFiles())
        err << "kivanta: what was at the hive's place was damaged or no file; it is kept as " << kept << "\n";
    // These notices leave the status alone: a command that did its work still returns 0.
    for (const std::string& copy : HiveTakeKeptCopies())
        err << "kivanta: some values of the hive are damaged; what can be read is used, and the file as found is kept as "
            << copy << "\n";
    for (const std::string& log : HiveTakeKeptLogs())
        err << "kivanta: the hive's log was damaged after a crash, so changes of the last session may be missing; "
            << "the log is kept as it was found as " << log << "\n";
    // Leaves the hive file whole on its own, as the window does at exit.
    HiveClose();
    // Set back after the closing, so the hive is closed in the mode the command ran in and the
    // next command in the same process does not inherit it.
    HiveSetReadingOnly(false);
    return status;
}

// Connects the process to RunKivantaCommand: argv[0] is dropped and the standard streams stand for
// out and err.
int RunKivantaCommandLine(int argc, char** argv)
{
    // A core application only: it knows where the program lies, and needs no display.
    QCoreApplication app(argc, argv);
    std::vector<std::string> args;
    // Qt takes argc by reference and may remove arguments it recognises, so the list is copied
    // after the application object has been made.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return RunKivantaCommand(args, std::cout, std::cerr);
}
