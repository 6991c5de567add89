/*
 * Turns memos, holidays and almanac notes into one iCalendar text. The two memo readers go through
 * the month keys with ReadMonthTexts and sort each value into memos, skipped days or values
 * without text; the Compute functions work out holidays and notes from the settings. WriteIcs
 * makes an all-day event of each entry and lets libical write the calendar. The readers open no
 * snapshot of their own, so a caller that wants one state of the hive holds one around them. They
 * stop at the first failure, and lError must be checked before their lists are used.
 */
#include "transfer/icsexport.h"

#include "calendar/calendarmonth.h"
#include "calendar/calendarsettings.h"
#include "calendar/civildate.h"
#include "calendar/era.h"
#include "calendar/koyomi.h"
#include "memo/memostore.h"
#include "memo/schedulestore.h"
#include "platform/core/registry.h"
#include "res/resource.h"
#include "transfer/textcodec.h"

#include <libical/ical.h>

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// The null date is marked as a date without a time, which is what makes DTSTART and DTEND all-day
// values.
icaltimetype Date(int year, int month, int day)
{
    icaltimetype t = icaltime_null_date();
    t.year = year;
    t.month = month;
    t.day = day;
    return t;
}

// An all-day event of one day.
icalcomponent* DayEvent(const std::string& uid, const icaltimetype& stamp, const icaltimetype& day,
                        const std::string& summary)
{
    // The event owns the properties added to it. The caller owns the event until it adds it to a
    // calendar.
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, icalproperty_new_dtstart(day));
    // DTEND is the first day after the event, so a one-day event ends on the next day.
    // icaltime_adjust carries over months and years: 31 December 2025 ends on 1 January 2026.
    icaltimetype next = day;
    icaltime_adjust(&next, 1, 0, 0, 0);
    icalcomponent_add_property(event, icalproperty_new_dtend(next));
    icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
    // Memos and holidays should not mark the day as busy.
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return event;
}

// iCalendar text has one kind of line break and no control characters, so a memo
// holding CR or another control character would not come back from SUMMARY as it
// is: the exact text also goes along, as base64 of its UTF-8.
icalproperty* ExactTextProperty(const std::string& text)
{
    // Encoded from the bytes, so nothing is lost to line breaks or trimming: "a", CR, LF, "b"
    // becomes YQ0KYg==.
    const QByteArray base64 = QByteArray(text.data(), static_cast<qsizetype>(text.size())).toBase64();
    icalproperty* property = icalproperty_new_x(base64.constData());
    icalproperty_set_x_name(property, "X-KIVANTA-TEXT");
    // iCalendar requires the BINARY value type and the BASE64 encoding to be given together.
    icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_BINARY));
    icalproperty_add_parameter(property, icalparameter_new_encoding(ICAL_ENCODING_BASE64));
    return property;
}

// A text that SUMMARY does not carry back as it is: iCalendar has one kind of line
// break, and readers (libical among them) trim the spaces at a value's ends.
bool NeedsExactText(const std::string& text)
{
    // Blanks inside the text survive and do not count: " dentist" needs the exact text, "a b" does
    // not.
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return text.find('\r') != std::string::npos || (!text.empty() && (blank(text.front()) || blank(text.back())));
}

} // namespace

namespace {

// REG_EXPAND_SZ holds text just as REG_SZ does, so ReadMonthTexts accepts both.
constexpr DWORD REG_EXPAND_SZ_TYPE = 2;

// A day's value as stored: its type and bytes. ERROR_FILE_NOT_FOUND when absent.
LONG ReadDayValue(HKEY hKey, UINT nDay, DWORD& dwType, std::string& data)
{
    // The value's name is the plain day number without a leading zero: "5", not "05".
    const std::string name = std::to_string(nDay);
    DWORD cbData = 0;
    // The first query passes no buffer and gets only the type and the size; the second fetches the
    // bytes.
    LONG rc = RegQueryValueExA(hKey, name.c_str(), nullptr, &dwType, nullptr, &cbData);
    if (rc != ERROR_SUCCESS)
        return rc;
    try {
        // The size comes from the hive. If there is no memory for it, that becomes a registry code
        // like the other failures and no exception reaches the caller.
        data.assign(cbData, '\0');
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
    rc = RegQueryValueExA(hKey, name.c_str(), nullptr, &dwType, reinterpret_cast<LPBYTE>(data.data()), &cbData);
    // Keeps just the bytes the second query reports, which is what the caller searches for the
    // first zero.
    if (rc == ERROR_SUCCESS)
        data.resize(cbData);
    return rc;
}

// One UTF-8 character's code point at text[at], and its length in *pLength.
char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t* pLength)
{
    // The index must lie within the text. The lead byte gives the length, and the mask keeps its
    // payload bits. For 旧, the bytes E6 97 A7, the length is 3: E6 gives 6, adding 97 gives 0x197,
    // and adding A7 gives U+65E7.
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    // Stops at the end of the text, so a character cut off there is not read past the end, and the
    // length reported is cut to match.
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    *pLength = std::min(length, text.size() - at);
    return c;
}

} // namespace

namespace {

// Reads the days 1 to 31 of the month key at pszKey: each day's text goes to add,
// a value that holds no text is named (prefix + day) in notText. A key or value
// that exists but cannot be read is the failure returned; no key is no memo.
template <typename Add>
LONG ReadMonthTexts(const char* pszKey, const std::string& prefix, std::vector<std::string>& notText, Add add)
{
    // The texts handed to add before a failure stay with the caller, so it must look at the
    // returned code first.
    CRegKeyHandle key;
    const LONG rcKey = RegOpenKeyExA(HKEY_CURRENT_USER, pszKey, 0, KEY_READ, &key);
    if (rcKey == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (rcKey != ERROR_SUCCESS)
        return rcKey;
    // Goes to 31 in every month, so that a value on a day the month lacks is found and can be
    // reported.
    for (UINT day = 1; day <= 31; ++day) {
        DWORD dwType = REG_NONE;
        std::string data;
        const LONG rc = ReadDayValue(key, day, dwType, data);
        if (rc == ERROR_FILE_NOT_FOUND)
            continue;
        if (rc != ERROR_SUCCESS)
            return rc;
        // The text is the bytes up to the first zero, as the window reads it.
        const std::string text = data.substr(0, data.find('\0'));
        // Tested before the type: a value with no bytes, or whose first byte is zero, counts as no
        // memo whatever its type is.
        if (text.empty())
            continue;
        // Both tests are needed: a value of a text type may hold bytes in another encoding, and
        // libical is to be given UTF-8.
        if ((dwType != REG_SZ && dwType != REG_EXPAND_SZ_TYPE) || !IsUtf8(text)) {
            notText.push_back(prefix + std::to_string(day));
            continue;
        }
        add(static_cast<int>(day), text);
    }
    return ERROR_SUCCESS;
}

} // namespace

CIcsMemoRead ReadIcsMemos()
{
    // An error ends the month loop through its condition, so read comes back with what was
    // gathered until then and the code in lError.
    CIcsMemoRead read;
    for (int month = 1; month <= 12 && read.lError == ERROR_SUCCESS; ++month) {
        const std::string prefix = std::to_string(month) + "/";
        // A yearly memo is measured against the longest form of its month, as it has no year to
        // decide whether 29 February exists.
        read.lError = ReadMonthTexts(MemoMonthKey(month), prefix, read.notText, [&](int day, const std::string& text) {
            if (day > LongestMonth(month))
                read.skipped.push_back(prefix + std::to_string(day));
            else
                read.memos.push_back({month, day, text});
        });
    }
    return read;
}

std::string IcsSafeText(std::string_view text)
{
    // Expects UTF-8. Line breaks become LF: CR LF and a lone CR each give one. Tab stays; the
    // other control characters, from U+0000 to U+001F and from U+007F to U+009F, are dropped.
    // WriteIcs compares the result with the original to see whether anything was lost.
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const char32_t c = CodePointAt(text, at, &length);
        if (c == '\r') {
            safe += '\n';
            // Takes the LF along with its CR; otherwise the next round would add a second line
            // break.
            if (at + 1 < text.size() && text[at + 1] == '\n')
                ++length;
        } else if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F) || c > 0x9F) {
            safe.append(text.substr(at, length));
        }
        at += length;
    }
    return safe;
}

// Lists the days the calendar shows as holidays, without those that are free only through the
// weekly pattern, which would otherwise fill the export with ordinary days off.
std::vector<CIcsHoliday> ComputeIcsHolidays(int nFirst, int nLast, const CCalendarSettings& settings)
{
    std::vector<CIcsHoliday> holidays;
    const DWORD dwWeekly = settings.m_dwRegularHoliday;
    CCalendarMonth month(settings);
    // The years are re-based as the window would show them, but nothing is stored:
    // the export only reads the hive.
    month.m_bStoreRebase = FALSE;
    // Comes after the store flag is cleared, so that re-basing is already kept from writing to the
    // hive.
    month.Initialize();
    for (int year = nFirst; year <= nLast; ++year) {
        // The months must run upward from January, because February to December rely on the year
        // that January computed.
        for (WORD m = 1; m <= 12; ++m) {
            // January computes the year, the other months only themselves.
            if (!month.ShowMonth(static_cast<WORD>(year), m))
                break;
            // The weekly pattern is turned to start on the weekday of the 1st, so that bit 0
            // stands for day 1, as in the national holiday bits.
            const DWORD dwDaysOff = CCalendarMonth::RotateWeekPattern(dwWeekly, month.m_nFirstWeekday);
            const DWORD dwNational = month.m_dwNationalHolidays[m - 1];
            for (WORD day = 1; day <= month.m_nDaysInMonth; ++day) {
                // Day 1 is bit 0, so day 11 is tested with 0x400.
                const DWORD bit = DWORD(1) << (day - 1);
                // A national holiday that falls on a weekly day off is kept; the same day without
                // the national bit is passed over.
                if (!month.IsHoliday(day) || ((dwDaysOff & bit) && !(dwNational & bit)))
                    continue;
                CString name;
                // A holiday without a name of its own gets the general text for a day off, so its
                // event has a title.
                if (!month.GetHolidayName(name, day))
                    name.LoadString(IDS_HOLIDAY_DAY_OFF);
                holidays.push_back({year, m, day, name.str()});
            }
        }
    }
    return holidays;
}

std::vector<CIcsNotes> ComputeIcsNotes(int nFirst, int nLast, DWORD dwKoyomi, DWORD dwJapaneseEra)
{
    // A setting without a single known note bit would give empty events, so it stands for all
    // notes.
    const DWORD dwNotes = (dwKoyomi & KOYOMI_ALL) != 0 ? dwKoyomi : KOYOMI_ALL;
    std::vector<CIcsNotes> notes;
    // Refilled for each month and large enough for the longest; only the first nDays entries
    // belong to the month at hand.
    KoyomiDay days[31];
    for (int year = nFirst; year <= nLast; ++year) {
        for (int m = 1; m <= 12; ++m) {
            const int nDays = GetKoyomiMonth(year, m, days);
            for (int d = 1; d <= nDays; ++d) {
                const CString text = FormatDayNotes(dwNotes, dwJapaneseEra != 0, year, m, d, days[d - 1]);
                // A day with nothing to tell gets no event, so there can be fewer notes than days
                // in the range.
                if (!text.IsEmpty())
                    notes.push_back({year, m, d, text.str()});
            }
        }
    }
    return notes;
}

std::string WriteIcs(const std::vector<CIcsMemo>& memos, const std::vector<CIcsHoliday>& holidays, int nFirstYear,
                     const std::vector<CIcsNotes>& notes, const std::vector<CIcsDatedMemo>& dated)
{
    // Everything added below belongs to the calendar and is freed with it at the end.
    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Kivanta//Kivanta " KIVANTA_VERSION "//JA"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    icalproperty* name = icalproperty_new_x("Kivanta");
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar, name);

    // Taken once, so all events of one export carry the same DTSTAMP. It has to be in UTC.
    const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    // The longest UID, such as holiday-20250101@kivanta, has 24 characters.
    char uid[64];
    for (const CIcsMemo& memo : memos) {
        const bool leapDay = memo.nMonth == 2 && memo.nDay == 29;
        int year = nFirstYear;
        // The first event must fall on a day that exists: with 2025 as the first year, a memo of
        // 29 February starts in 2028.
        while (leapDay && !IsLeapYear(year))
            ++year;
        // Made from the date and not at random, so a later export gives the same memo the same UID
        // and a calendar can update the event. Dated memos have eight digits where yearly ones
        // have four, so the two cannot clash.
        std::snprintf(uid, sizeof uid, "memo-%02d%02d@kivanta", memo.nMonth, memo.nDay);
        const std::string summary = IcsSafeText(memo.strText);
        icalcomponent* event = DayEvent(uid, stamp, Date(year, memo.nMonth, memo.nDay), summary);
        // Plain yearly repetition takes month and day from DTSTART. For 29 February the rule names
        // the day, so that common years are left out and no reader moves it to another day.
        const icalrecurrencetype rule =
            icalrecurrencetype_from_string(leapDay ? "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29" : "FREQ=YEARLY");
        icalcomponent_add_property(event, icalproperty_new_rrule(rule));
        // The extra property is written only where SUMMARY would not bring the memo back as it is;
        // an ordinary memo goes without it.
        if (summary != memo.strText || NeedsExactText(memo.strText))
            icalcomponent_add_property(event, ExactTextProperty(memo.strText));
        icalcomponent_add_component(calendar, event);
    }
    for (const CIcsHoliday& holiday : holidays) {
        std::snprintf(uid, sizeof uid, "holiday-%04d%02d%02d@kivanta", holiday.nYear, holiday.nMonth, holiday.nDay);
        icalcomponent* event = DayEvent(uid, stamp, Date(holiday.nYear, holiday.nMonth, holiday.nDay), holiday.strName);
        icalcomponent_add_property(event, icalproperty_new_categories("祝日"));
        icalcomponent_add_component(calendar, event);
    }
    for (const CIcsNotes& day : notes) {
        std::snprintf(uid, sizeof uid, "koyomi-%04d%02d%02d@kivanta", day.nYear, day.nMonth, day.nDay);
        icalcomponent* event = DayEvent(uid, stamp, Date(day.nYear, day.nMonth, day.nDay), day.strText);
        icalcomponent_add_property(event, icalproperty_new_categories("暦注"));
        icalcomponent_add_component(calendar, event);
    }
    // No recurrence rule here: a dated memo belongs to its one day. The text is treated as for the
    // yearly memos.
    for (const CIcsDatedMemo& memo : dated) {
        std::snprintf(uid, sizeof uid, "memo-%04d%02d%02d@kivanta", memo.nYear, memo.nMonth, memo.nDay);
        const std::string summary = IcsSafeText(memo.strText);
        icalcomponent* event = DayEvent(uid, stamp, Date(memo.nYear, memo.nMonth, memo.nDay), summary);
        if (summary != memo.strText || NeedsExactText(memo.strText))
            icalcomponent_add_property(event, ExactTextProperty(memo.strText));
        icalcomponent_add_component(calendar, event);
    }
    // The _r form returns a buffer that belongs to the caller. It is copied into the result before
    // it and the calendar are freed.
    char* text = icalcomponent_as_ical_string_r(calendar);
    std::string result = text ? text : "";
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    return result;
}

CIcsDatedMemoRead ReadIcsDatedMemos(int nFirst, int nLast)
{
    CIcsDatedMemoRead read;
    for (int year = nFirst; year <= nLast && read.lError == ERROR_SUCCESS; ++year) {
        // Both loops test lError, so a failure in one month ends the inner loop and then keeps the
        // next year from starting.
        for (int month = 1; month <= 12 && read.lError == ERROR_SUCCESS; ++month) {
            const std::string prefix = std::to_string(year) + "/" + std::to_string(month) + "/";
            // Checked against the real year: a value on 2024/2/29 becomes a memo, one on 2025/2/29
            // goes to skipped.
            read.lError = ReadMonthTexts(ScheduleMonthKey(year, month), prefix, read.notText,
                                         [&](int day, const std::string& text) {
                                             if (!IsCalendarDate(year, month, day))
                                                 read.skipped.push_back(prefix + std::to_string(day));
                                             else
                                                 read.memos.push_back({year, month, day, text});
                                         });
        }
    }
    return read;
}
