// The .ics import: events of other calendar programs as dated and yearly memos.
#include "transfer/icsimport.h"

#include "calendar/calendarmonth.h"
#include "calendar/civildate.h"
#include "memo/memostore.h"
#include "memo/schedulestore.h"
#include "platform/core/hive.h"
#include "platform/core/text.h"
#include "transfer/icsoccurrence.h"
#include "transfer/icsscan.h"

#include <libical/ical.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

// How many cut days the summary names.
constexpr std::size_t kCutDaysNamed = 5;

// One event's share of a day's memo.
struct CPart {
    // Join sorts on this number, so -1 puts all-day parts before a timed one at 0:00, which has 0.
    int nMinutes = -1;  // -1: all day
    std::string strText;
    // Join leaves a day's text uncut when its single part has this set.
    bool bOwn = false;  // a memo of this program, given back as it was stored
};

using CFree = void (*)(icalcomponent*);
using CComponentPtr = std::unique_ptr<icalcomponent, CFree>;

// The program's own events, by their UIDs.
enum class OwnKind { None, Computed, Yearly, Dated };

// False for empty text, so a UID such as "memo-@kivanta", with nothing after the dash, is not
// taken for a memo.
bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// memo-MMDD@kivanta is a yearly memo, memo-YYYYMMDD@kivanta a dated one;
// holiday-... and koyomi-... are computed each time and never stored.
OwnKind ClassifyUid(const std::string& uid, int* pnDate)
{
    // *pnDate is written only for Yearly (mmdd) and Dated (yyyymmdd); for None and Computed it
    // keeps the caller's value. A UID that ends in the suffix but names no real day is None, so
    // Event goes on to treat it like an event of another program.
    const std::string suffix = "@kivanta";
    if (uid.size() <= suffix.size() || uid.compare(uid.size() - suffix.size(), suffix.size(), suffix) != 0)
        return OwnKind::None;
    const std::string name = uid.substr(0, uid.size() - suffix.size());
    if (name.starts_with("holiday-") || name.starts_with("koyomi-"))
        return OwnKind::Computed;
    if (!name.starts_with("memo-") || !AllDigits(name.substr(5)))
        return OwnKind::None;
    const std::string digits = name.substr(5);
    if (digits.size() != 4 && digits.size() != 8)
        return OwnKind::None;
    // At most eight digits get here, so the number fits an int and std::stoi cannot throw.
    const int n = std::stoi(digits);
    // 1224 splits into month 1224 / 100 = 12 and day 1224 % 100 = 24. The month is checked before
    // LongestMonth is asked about it.
    if (digits.size() == 4 && n / 100 >= 1 && n / 100 <= 12 && n % 100 >= 1 && n % 100 <= LongestMonth(n / 100)) {
        *pnDate = n;
        return OwnKind::Yearly;
    }
    // 20261224 splits into 20261224 / 10000 = 2026, 20261224 / 100 % 100 = 12 and 20261224 % 100 =
    // 24.
    if (digits.size() == 8 && IsCalendarDate(n / 10000, n / 100 % 100, n % 100)) {
        *pnDate = n;
        return OwnKind::Dated;
    }
    return OwnKind::None;
}

// Text as the hive keeps it: valid UTF-8 (a broken sequence becomes U+FFFD).
std::string ValidUtf8(const char* text)
{
    // Going through QString is what replaces the broken sequences; a null pointer gives an empty
    // text.
    return QString::fromUtf8(text ? text : "").toUtf8().toStdString();
}

// A memo of this program as it was stored: the exact text when the export carried
// it (a text with CR, or spaces at its ends), else the summary.
std::string OwnText(icalcomponent* pEvent)
{
    for (icalproperty* p = icalcomponent_get_first_property(pEvent, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(pEvent, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (name && std::string_view(name) == "X-KIVANTA-TEXT") {
            // The value is base64 of UTF-8. It goes through ValidUtf8 like the summary, so the
            // result is valid UTF-8 whatever the file carried. The first property of this name
            // decides.
            const char* value = icalproperty_get_value_as_string(p);
            return ValidUtf8(QByteArray::fromBase64(QByteArray(value ? value : "")).constData());
        }
    }
    return ValidUtf8(icalcomponent_get_summary(pEvent));
}

// SUMMARY on one line, trimmed.
QString OneLine(const char* summary)
{
    QString text = QString::fromUtf8(summary ? summary : "");
    // CR LF must go before the single characters, or one line break would become two spaces.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.trimmed();
}

// "15:00 歯医者", "旅行～3/6".
CPart PartOf(const QString& summary, const CIcsOccurrence& occurrence)
{
    QString text = summary;
    // Minutes count from midnight: 545 gives 545 / 60 = 9 and 545 % 60 = 5, padded to "9:05". With
    // an empty summary the time alone is the text, so a timed event never gives an empty part.
    if (occurrence.start.nMinutes >= 0) {
        const QString time = QStringLiteral("%1:%2")
                                 .arg(occurrence.start.nMinutes / 60)
                                 .arg(occurrence.start.nMinutes % 60, 2, 10, QLatin1Char('0'));
        text = text.isEmpty() ? time : time + QLatin1Char(' ') + text;
    }
    const CIcsLocal& first = occurrence.start;
    const CIcsLocal& last = occurrence.last;
    // Only the dates are compared, so an event from 15:00 to 16:00 of one day gets no end. The end
    // is written as month and day without the year, even when it falls in another year.
    if (last.nYear != first.nYear || last.nMonth != first.nMonth || last.nDay != first.nDay)
        text += QStringLiteral("～%1/%2").arg(last.nMonth).arg(last.nDay);
    return {occurrence.start.nMinutes, text.toStdString(), false};
}

int DateNumber(const CIcsLocal& local)
{
    // 24 December 2026 becomes 20261224. Numeric order is date order, and StoreIcsImport takes the
    // number apart again with / 100 and % 100.
    return local.nYear * 10000 + local.nMonth * 100 + local.nDay;
}

// libical names the property it could not read ("Can't parse as DATE value in
// DTSTART property", "No value for DESCRIPTION property"). Only a property the
// import reads makes the file unreadable: an empty DESCRIPTION or LOCATION, as
// many programs write them, is no reason to refuse the events.
bool IsHarmless(const char* error)
{
    // These names decide on which day an event falls, whether it counts at all, or whose it is. A
    // property that the import starts to read for such a purpose belongs here too, or its parse
    // errors will pass unnoticed.
    static const std::set<std::string> kRead = {"DTSTART", "DTEND", "DURATION", "RRULE", "RDATE", "EXDATE",
                                                "RECURRENCE-ID", "STATUS", "UID", "TZID", "TZOFFSETFROM",
                                                "TZOFFSETTO"};
    const std::string text = error ? error : "";
    const std::size_t end = text.find(" property");
    // A message that names no property cannot be judged, so it counts as a real error.
    if (end == std::string::npos)
        return false;
    // The name is the word just before " property": "No value for DESCRIPTION property" gives
    // DESCRIPTION, which is not in the set, so the error is harmless; "Can't parse as DATE value
    // in DTSTART property" gives DTSTART, which ends the import.
    const std::size_t start = text.rfind(' ', end - 1);
    const std::string name = text.substr(start == std::string::npos ? 0 : start + 1,
                                         end - (start == std::string::npos ? 0 : start + 1));
    return !name.empty() && kRead.count(name) == 0;
}

// Turns one parsed file into the texts of a CIcsImport. Events first put their parts into m_dated
// and m_yearly, and only Finish joins these into the result, because several events may share a
// day. It keeps raw pointers into the component tree, which must therefore outlive it. The methods
// that return bool give false only when the whole import is to stop; an event that is merely
// skipped is counted and gives true.
class CImporter {
public:
    CImporter(CIcsImport& result, const CIcsScan& scan, int nFirstYear, int nLastYear)
        : m_result(result), m_scan(scan), m_nFirstYear(nFirstYear), m_nLastYear(nLastYear)
    {
    }

    bool Run(icalcomponent* root);

private:
    bool CheckParsed(icalcomponent* pComponent, std::size_t& nIndex);
    void CollectOverrides(icalcomponent* pEvent);
    bool Event(icalcomponent* pEvent);
    bool Recurring(icalcomponent* pEvent, icaltimetype start, long long nLength, const QString& summary,
                   const std::string& uid);
    void Finish();
    void Join(std::map<int, std::vector<CPart>>& parts, std::map<int, std::string>& texts, bool bYearly);
    bool Fail(icalcomponent* pComponent, const std::string& error);

    CIcsImport& m_result;
    const CIcsScan& m_scan;
    int m_nFirstYear;
    int m_nLastYear;
    // Steps left for the whole file: IcsExpandEvent gets a pointer to it for each recurring event,
    // so many modest rules can exhaust it together.
    long m_nBudget = ICS_MAX_RECURRENCE_STEPS;
    // The line of each component, filled by CheckParsed and looked up by Fail; it must be filled
    // before an event is worked on.
    std::unordered_map<const icalcomponent*, int> m_lines;
    // By UID, the instants that RECURRENCE-ID events replace in their series, as IcsInstantKey
    // gives them.
    std::unordered_map<std::string, std::set<long long>> m_overridden;
    std::vector<icalcomponent*> m_events;
    // Keyed by yyyymmdd.
    std::map<int, std::vector<CPart>> m_dated;
    // Keyed by mmdd.
    std::map<int, std::vector<CPart>> m_yearly;
};

bool CImporter::Fail(icalcomponent* pComponent, const std::string& error)
{
    // A component without a known line gives 0, which stands for the whole file.
    const auto it = m_lines.find(pComponent);
    m_result.nErrorLine = it == m_lines.end() ? 0 : it->second;
    m_result.strError = error;
    return false;
}

// libical keeps what it could not read as X-LIC-ERROR properties in place of the
// property; the scan knows the line of each property in the same order.
bool CImporter::CheckParsed(icalcomponent* pComponent, std::size_t& nIndex)
{
    // nIndex runs through the scan's components in step with this depth-first walk, a parent
    // before its children, and is shared by the whole recursion. The XROOT component is libical's
    // own wrapper and has no line in the file, so it must not use up an index, or each later
    // component would get the line of its neighbour.
    const CIcsScanComponent* scanned = nullptr;
    if (icalcomponent_isa(pComponent) != ICAL_XROOT_COMPONENT && nIndex < m_scan.components.size()) {
        scanned = &m_scan.components[nIndex++];
        m_lines[pComponent] = scanned->nLine;
    }
    std::size_t nProperty = 0;
    for (icalproperty* p = icalcomponent_get_first_property(pComponent, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(pComponent, ICAL_ANY_PROPERTY), ++nProperty) {
        // nProperty counts good and failed properties alike, since an X-LIC-ERROR stands where the
        // failed property was; skipping either kind would shift the reported line.
        if (icalproperty_isa(p) != ICAL_XLICERROR_PROPERTY)
            continue;
        const char* error = icalproperty_get_xlicerror(p);
        if (IsHarmless(error))
            continue;
        m_result.nErrorLine = scanned ? scanned->nLine : 0;
        // The position is held to the last known line, should libical hold more properties than
        // the scan saw. Without property lines the component's own line stays.
        if (scanned && !scanned->propertyLines.empty())
            m_result.nErrorLine = scanned->propertyLines[std::min(nProperty, scanned->propertyLines.size() - 1)];
        m_result.strError = std::string("libical cannot read this: ") + (error ? error : "a parse error");
        return false;
    }
    for (icalcomponent* c = icalcomponent_get_first_component(pComponent, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(pComponent, ICAL_ANY_COMPONENT)) {
        if (!CheckParsed(c, nIndex))
            return false;
    }
    return true;
}

// Notes which instance of a series this event replaces. An event without a RECURRENCE-ID or
// without a UID notes nothing.
void CImporter::CollectOverrides(icalcomponent* pEvent)
{
    icalproperty* rid = icalcomponent_get_first_property(pEvent, ICAL_RECURRENCEID_PROPERTY);
    const char* uid = icalcomponent_get_uid(pEvent);
    if (rid && uid)
        m_overridden[uid].insert(IcsInstantKey(IcsPropertyTime(rid, icalproperty_get_recurrenceid(rid), pEvent)));
}

bool CImporter::Run(icalcomponent* root)
{
    // Parse errors are looked for first: nothing is worked out from a file with an unreadable
    // property that matters, and the walk also fills m_lines for Fail.
    std::size_t nIndex = 0;
    if (!CheckParsed(root, nIndex))
        return false;
    std::vector<icalcomponent*> calendars;
    // A file with one calendar has the VCALENDAR as its root; with several, libical puts them
    // under an XROOT component and the loop below finds them.
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
        calendars.push_back(root);
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        calendars.push_back(c);
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            switch (icalcomponent_isa(c)) {
            case ICAL_VEVENT_COMPONENT:
                // Events are only gathered here and worked on after the loop. A changed instance
                // may stand before or after its series in the file, so m_overridden must be
                // complete before the first call of Event.
                m_events.push_back(c);
                CollectOverrides(c);
                break;
            case ICAL_VTODO_COMPONENT: ++m_result.nTodos; break;
            case ICAL_VJOURNAL_COMPONENT: ++m_result.nJournals; break;
            case ICAL_VFREEBUSY_COMPONENT: ++m_result.nFreeBusy; break;
            // Time zones are definitions that the events refer to, not entries of a calendar, so
            // they are not counted as skipped.
            case ICAL_VTIMEZONE_COMPONENT: break;
            default: ++m_result.nOther; break;
            }
        }
    }
    for (icalcomponent* event : m_events) {
        if (!Event(event))
            return false;
    }
    // Reached only when no event failed. As Finish alone fills dated and yearly, a failed import
    // leaves no half-made days there.
    Finish();
    return true;
}

// Sorts one event into a skip count, m_yearly or m_dated; only Recurring can make it return false.
// The order of the tests matters: the program's own events are known by UID before their start is
// looked at, and a cancelled memo of its own is counted as cancelled, not restored.
bool CImporter::Event(icalcomponent* pEvent)
{
    const char* uidText = icalcomponent_get_uid(pEvent);
    const std::string uid = uidText ? uidText : "";
    int nOwnDate = 0;
    const OwnKind own = ClassifyUid(uid, &nOwnDate);
    if (own == OwnKind::Computed) {
        ++m_result.nKivanta;
        return true;
    }
    if (icalcomponent_get_status(pEvent) == ICAL_STATUS_CANCELLED) {
        ++m_result.nCancelled;
        return true;
    }
    // The day comes from the UID, not from DTSTART, and the recurrence rule is not expanded:
    // memo-1224@kivanta goes straight to the yearly memo 1224.
    if (own == OwnKind::Yearly || own == OwnKind::Dated) {
        (own == OwnKind::Yearly ? m_yearly : m_dated)[nOwnDate].push_back({-1, OwnText(pEvent), true});
        ++m_result.nEvents;
        return true;
    }
    const icaltimetype start = IcsEventStart(pEvent);
    if (icaltime_is_null_time(start)) {
        ++m_result.nNoStart;
        return true;
    }
    const long long nLength = IcsEventLength(pEvent, start);
    const QString summary = OneLine(icalcomponent_get_summary(pEvent));
    const bool bRecurring = icalcomponent_get_first_property(pEvent, ICAL_RRULE_PROPERTY) ||
                            icalcomponent_get_first_property(pEvent, ICAL_RDATE_PROPERTY);
    // True for a series of which some instance is replaced elsewhere in the file. The replacing
    // event itself has a RECURRENCE-ID and is not meant here.
    const bool bChanged = !icalcomponent_get_first_property(pEvent, ICAL_RECURRENCEID_PROPERTY) &&
                          m_overridden.count(uid) != 0;
    CIcsOccurrence occurrence;
    // A start that cannot be placed is not yet a reason to skip: a recurring event still goes to
    // Recurring, where its instances are placed one by one.
    const bool bPlaced = IcsOccurrenceOf(start, nLength, &occurrence);
    if (!bRecurring) {
        // A single event is held only to the days the calendar knows, not to m_nFirstYear and
        // m_nLastYear, which bound recurring events alone.
        if (!bPlaced || !IsCalendarDate(occurrence.start.nYear, occurrence.start.nMonth, occurrence.start.nDay)) {
            ++m_result.nOutside;
            return true;
        }
        m_dated[DateNumber(occurrence.start)].push_back(PartOf(summary, occurrence));
        ++m_result.nEvents;
        return true;
    }
    // A yearly event is the yearly memo of its month and day, whichever year it
    // started in (a birthday of 1840 too).
    if (bPlaced && !bChanged && IcsIsPlainYearly(pEvent, start)) {
        m_yearly[occurrence.start.nMonth * 100 + occurrence.start.nDay].push_back(PartOf(summary, occurrence));
        ++m_result.nEvents;
        return true;
    }
    return Recurring(pEvent, start, nLength, summary, uid);
}

bool CImporter::Recurring(icalcomponent* pEvent, icaltimetype start, long long nLength, const QString& summary,
                          const std::string& uid)
{
    // Stands in for the set of replaced instants when the UID has none.
    static const std::set<long long> kNone;
    const auto overridden = m_overridden.find(uid);
    std::vector<icaltimetype> starts;
    // Passing a bound or a bad rule fails the whole import rather than this event alone, so that a
    // series is never stored in part without notice.
    switch (IcsExpandEvent(pEvent, start, overridden == m_overridden.end() ? kNone : overridden->second,
                           m_nFirstYear, m_nLastYear, &m_nBudget, starts)) {
    case IcsExpandResult::Ok: break;
    case IcsExpandResult::TooMany:
        return Fail(pEvent, "this event recurs more than " + std::to_string(ICS_MAX_INSTANCES) + " times in " +
                                std::to_string(m_nFirstYear) + "-" + std::to_string(m_nLastYear));
    case IcsExpandResult::TooManySteps:
        return Fail(pEvent, "the recurrence rules of the file need more than " +
                                std::to_string(ICS_MAX_RECURRENCE_STEPS) + " steps; this event passes the bound");
    case IcsExpandResult::BadRule:
    default: return Fail(pEvent, "libical cannot expand the recurrence rule of this event");
    }
    bool bWritten = false;
    for (const icaltimetype& t : starts) {
        CIcsOccurrence occurrence;
        // The year is checked again on the local day, which may differ from the day of the start
        // as written: 31 December 20:00 UTC is already 1 January in a zone nine hours ahead.
        if (!IcsOccurrenceOf(t, nLength, &occurrence) || occurrence.start.nYear < m_nFirstYear ||
            occurrence.start.nYear > m_nLastYear ||
            !IsCalendarDate(occurrence.start.nYear, occurrence.start.nMonth, occurrence.start.nDay))
            continue;
        // Two instances on one day, as of a rule that recurs by the hour, each add their own part.
        m_dated[DateNumber(occurrence.start)].push_back(PartOf(summary, occurrence));
        bWritten = true;
    }
    // Counts the event once, however many days it wrote. Without a single day in the years it
    // counts as outside.
    ++(bWritten ? m_result.nEvents : m_result.nOutside);
    return true;
}

// Each day's parts joined: all-day events first, then by start time, then by text.
void CImporter::Join(std::map<int, std::vector<CPart>>& parts, std::map<int, std::string>& texts, bool bYearly)
{
    for (auto& [nDate, dayParts] : parts) {
        // The order does not depend on the order of events in the file unless two parts are equal
        // in both time and text, and then it makes no difference to the joined text. So the same
        // events give the same memo again.
        std::stable_sort(dayParts.begin(), dayParts.end(), [](const CPart& a, const CPart& b) {
            return a.nMinutes != b.nMinutes ? a.nMinutes < b.nMinutes : a.strText < b.strText;
        });
        std::string joined;
        for (const CPart& part : dayParts) {
            // Empty parts are passed over, so no stray " / " appears. A day whose parts are all
            // empty still gets an entry with an empty text, and storing that removes the day's
            // memo.
            if (part.strText.empty())
                continue;
            if (!joined.empty())
                joined += " / ";
            joined += part.strText;
        }
        // A lone memo of this program comes back exactly as it was kept, however
        // long; everything else is held to the memo's limit as the editor holds it.
        const bool bOwnAlone = dayParts.size() == 1 && dayParts[0].bOwn;
        const QString text = QString::fromStdString(joined);
        // The limit applies to the length AfxAnsiLength gives, not to the UTF-8 bytes of joined,
        // and the cut is made on the joined text, so the parts at the end, the latest ones, are
        // lost first.
        if (!bOwnAlone && AfxAnsiLength(text) > MEMO_MAX_BYTES) {
            joined = AfxAnsiLeft(text, MEMO_MAX_BYTES).toStdString();
            // 1224 is named "12/24 every year", 20261224 is named "2026/12/24", without leading
            // zeros.
            m_result.cut.push_back(bYearly ? std::to_string(nDate / 100) + "/" + std::to_string(nDate % 100) +
                                                 " every year"
                                           : std::to_string(nDate / 10000) + "/" + std::to_string(nDate / 100 % 100) +
                                                 "/" + std::to_string(nDate % 100));
        }
        texts[nDate] = joined;
    }
}

void CImporter::Finish()
{
    Join(m_dated, m_result.dated, false);
    Join(m_yearly, m_result.yearly, true);
}

std::string Plural(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

CIcsImport ReadIcsImport(const std::string& data, int nFirstYear, int nLastYear)
{
    CIcsImport result;
    // The scan comes first for its line numbers: it can name the line of an error itself, and
    // CheckParsed needs its list of components and properties.
    const CIcsScan scan = ScanIcs(data);
    if (!scan.bOk) {
        result.nErrorLine = scan.nErrorLine;
        result.strError = scan.strError;
        return result;
    }
    // A file libical cannot read is told, never a reason to end the program.
    icalerror_set_errors_are_fatal(0);
    // A UTF-8 byte order mark is skipped, as it is not part of the first line's BEGIN. Data
    // shorter than three bytes simply does not match.
    const std::size_t nBom = data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // Owns the whole tree; the importer below only points into it and, being declared later, is
    // destroyed first.
    CComponentPtr root(icalparser_parse_string(data.c_str() + nBom), icalcomponent_free);
    // Clears the error state the parser may have left, so that it is not taken for an error of a
    // later call. What matters is still in the tree as X-LIC-ERROR properties.
    icalerror_clear_errno();
    if (!root) {
        result.nErrorLine = 1;
        result.strError = "libical cannot read the file";
        return result;
    }
    CImporter importer(result, scan, nFirstYear, nLastYear);
    result.bOk = importer.Run(root.get());
    if (!result.bOk) {
        // The skip counts and the error stay for the caller; only the texts go, so that
        // StoreIcsImport would find nothing to write.
        result.dated.clear();
        result.yearly.clear();
    }
    return result;
}

LONG StoreIcsImport(const CIcsImport& import, std::string* pWhere)
{
    // Must stay before the transaction is opened, so that an import without days touches no hive.
    if (import.dated.empty() && import.yearly.empty())
        return ERROR_SUCCESS;
    // Days are grouped by month because StoreMonthMemos writes one month key at a time: 20261224
    // goes to month 202612 as day 24. The maps keep months and days in ascending order.
    std::map<int, std::vector<CMemoDayText>> datedMonths;
    for (const auto& [nDate, text] : import.dated)
        datedMonths[nDate / 100].push_back({static_cast<UINT>(nDate % 100), CString(text)});
    std::map<int, std::vector<CMemoDayText>> yearlyMonths;
    for (const auto& [nDate, text] : import.yearly)
        yearlyMonths[nDate / 100].push_back({static_cast<UINT>(nDate % 100), CString(text)});

    // All months, dated and yearly, are written inside this one transaction. The returns below
    // leave before Commit, so a failure in a late month does not keep the earlier ones. *pWhere is
    // set only on failure and must then be a valid pointer.
    CHiveTransaction transaction;
    LONG rc = transaction.Status();
    if (rc != ERROR_SUCCESS) {
        *pWhere = "starting the transaction";
        return rc;
    }
    DWORD dwMap = 0;
    for (const auto& [nMonth, days] : datedMonths) {
        // 202612 gives year 202612 / 100 = 2026 and month 202612 % 100 = 12.
        const CString key = ScheduleMonthKey(nMonth / 100, nMonth % 100);
        if ((rc = StoreMonthMemos(key, days, &dwMap)) != ERROR_SUCCESS) {
            *pWhere = key.str();
            return rc;
        }
    }
    for (const auto& [nMonth, days] : yearlyMonths) {
        // The yearly number was mmdd, so after / 100 only the month is left: 1224 gives 12.
        const CString key = MemoMonthKey(nMonth);
        if ((rc = StoreMonthMemos(key, days, &dwMap)) != ERROR_SUCCESS) {
            *pWhere = key.str();
            return rc;
        }
    }
    // Commit can fail too, so success is reported only after it.
    if ((rc = transaction.Commit()) != ERROR_SUCCESS)
        *pWhere = "committing the transaction";
    return rc;
}

std::string IcsImportSummary(const CIcsImport& import)
{
    // Events and days are counted apart: one weekly event may fill fifty days, and three events
    // may share one.
    std::string line = "Imported " + Plural(import.nEvents, "event", "events") + " into " +
                       Plural(import.dated.size(), "day", "days") + " and " +
                       Plural(import.yearly.size(), "yearly memo", "yearly memos") + "; " +
                       std::to_string(import.cut.size()) + " cut to " + std::to_string(MEMO_MAX_BYTES) + " bytes";
    if (!import.cut.empty()) {
        line += " (";
        for (std::size_t i = 0; i < import.cut.size() && i < kCutDaysNamed; ++i)
            line += (i ? ", " : "") + import.cut[i];
        // With seven cut days, five are named and ", ..." follows; with exactly five the list just
        // closes.
        line += import.cut.size() > kCutDaysNamed ? ", ...)" : ")";
    }
    // The order here is the order in the line. A new skip count of CIcsImport must be added, or it
    // will be missing from both the total and the details.
    const std::vector<std::pair<int, std::string>> kinds = {
        {import.nCancelled, "cancelled"},
        {import.nTodos, import.nTodos == 1 ? "to-do" : "to-dos"},
        {import.nJournals, import.nJournals == 1 ? "journal entry" : "journal entries"},
        {import.nFreeBusy, "free/busy"},
        {import.nKivanta, "holidays and almanac notes of Kivanta"},
        {import.nOutside, "outside the years"},
        {import.nNoStart, "without a start"},
        {import.nOther, import.nOther == 1 ? "other component" : "other components"},
    };
    int nSkipped = 0;
    std::string detail;
    for (const auto& [n, name] : kinds) {
        // Kinds that did not occur are not named: two cancelled events and one to-do give "3
        // skipped (2 cancelled, 1 to-do)", and with none at all the line ends in "0 skipped."
        if (n == 0)
            continue;
        nSkipped += n;
        detail += (detail.empty() ? "" : ", ") + std::to_string(n) + " " + name;
    }
    line += "; " + std::to_string(nSkipped) + " skipped";
    if (!detail.empty())
        line += " (" + detail + ")";
    return line + ".";
}
