// Event times as local days, and recurrence.
#include "transfer/icsoccurrence.h"

#include "calendar/civildate.h"
#include "transfer/icsimport.h"

#include <ctime>
#include <map>

namespace {

// Ignores the zone: the fields count as they stand on the clock. The 86400LL makes the sum 64-bit,
// so far dates do not overflow a 32-bit long.
long long WallSeconds(const icaltimetype& t)
{
    return DaysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// Packs a date into one number that sorts like the date: 5 March 2024 gives 20240305. Good for
// comparing, but the difference of two such numbers is not a number of days.
int DateNumber(int nYear, int nMonth, int nDay)
{
    return nYear * 10000 + nMonth * 100 + nDay;
}

// The local date and minutes of UTC seconds.
bool LocalOfUtc(long long nSeconds, CIcsLocal* pLocal)
{
    const time_t t = static_cast<time_t>(nSeconds);
    std::tm tm{};
    // localtime_r applies the zone of the running process and returns null when the year does not
    // fit; *pLocal is then left as it was.
    if (!localtime_r(&t, &tm))
        return false;
    *pLocal = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour * 60 + tm.tm_min};
    return true;
}

// The wall date and minutes of floating seconds.
CIcsLocal LocalOfWall(long long nSeconds)
{
    // Rounds down before 1970 too. For -1 the day is -((1 + 86399) / 86400) = -1 and the rest
    // 86399, minute 1439 of the day before; plain division would give day 0 and a negative rest.
    const long long nDays = nSeconds >= 0 ? nSeconds / 86400 : -((-nSeconds + 86399) / 86400);
    const CivilDate date = CivilFromDays(static_cast<long>(nDays));
    const long long nRest = nSeconds - nDays * 86400;
    return {date.nYear, date.nMonth, date.nDay, static_cast<int>(nRest / 60)};
}

// A pure date counts as unzoned even if its zone pointer is set, since a date names no instant.
bool IsZoned(const icaltimetype& t)
{
    return !t.is_date && t.zone != nullptr;
}

// Takes its argument by value because the conversion rewrites it in place. Dates and floating
// times fall back to their wall seconds.
long long UtcSeconds(icaltimetype t)
{
    if (!IsZoned(t))
        return WallSeconds(t);
    icaltimezone* utc = icaltimezone_get_utc_timezone();
    if (t.zone != utc)
        icaltimezone_convert_time(&t, const_cast<icaltimezone*>(t.zone), utc);
    return WallSeconds(t);
}

// libical ends each BY list with this marker, so a marker in the first place means that the rule
// lacks the part.
bool IsEmptyBy(const short* by)
{
    return by[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// Empty, or exactly the one value.
bool IsEmptyOrOnly(const short* by, int value)
{
    // by[1] is read only after by[0] matched a real value, so the list has not ended before it.
    return IsEmptyBy(by) || (by[0] == value && by[1] == ICAL_RECURRENCE_ARRAY_MAX);
}

int CountProperties(icalcomponent* pEvent, icalproperty_kind kind)
{
    return icalcomponent_count_properties(pEvent, kind);
}

} // namespace

// Without a TZID the value keeps the zone libical gave it, such as UTC for a time ending in Z.
icaltimetype IcsPropertyTime(icalproperty* pProperty, icaltimetype value, icalcomponent* pEvent)
{
    icalparameter* tzid = icalproperty_get_first_parameter(pProperty, ICAL_TZID_PARAMETER);
    if (!tzid || value.is_date)
        return value;
    const char* name = icalparameter_get_tzid(tzid);
    if (!name)
        return value;
    icaltimezone* zone = nullptr;
    // Climbs from the event's parent to the root and stops at the first component that defines the
    // name, so the file's own definition wins over a built-in zone.
    for (icalcomponent* c = icalcomponent_get_parent(pEvent); c && !zone; c = icalcomponent_get_parent(c))
        zone = icalcomponent_get_timezone(c, name);
    if (!zone)
        zone = icaltimezone_get_builtin_timezone(name);
    if (!zone)
        zone = icaltimezone_get_builtin_timezone_from_tzid(name);
    // zone may still be null here, which makes the time floating.
    value.zone = zone;
    return value;
}

// Two zones can name one instant: 09:00 at UTC+1 and 08:00 UTC get the same key. This lets an
// EXDATE or RECURRENCE-ID written in another zone match its instance.
long long IcsInstantKey(icaltimetype t)
{
    return UtcSeconds(t);
}

icaltimetype IcsEventStart(icalcomponent* pEvent)
{
    icalproperty* p = icalcomponent_get_first_property(pEvent, ICAL_DTSTART_PROPERTY);
    if (!p)
        return icaltime_null_time();
    const icaltimetype t = IcsPropertyTime(p, icalproperty_get_dtstart(p), pEvent);
    // The month and day ranges are checked here because the day arithmetic and the comparison in
    // IcsIsPlainYearly use these fields directly.
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t) || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > 31)
        return icaltime_null_time();
    return t;
}

// DTEND takes precedence over DURATION. The result is negative when the end lies before the start;
// IcsOccurrenceOf treats that like a length of zero.
long long IcsEventLength(icalcomponent* pEvent, icaltimetype start)
{
    if (icalproperty* p = icalcomponent_get_first_property(pEvent, ICAL_DTEND_PROPERTY)) {
        const icaltimetype end = IcsPropertyTime(p, icalproperty_get_dtend(p), pEvent);
        if (icaltime_is_null_time(end) || !icaltime_is_valid_time(end))
            return 0;
        // A date end against a timed start (or the reverse) counts by wall time.
        if (end.is_date != start.is_date || IsZoned(end) != IsZoned(start))
            return WallSeconds(end) - WallSeconds(start);
        // Counts elapsed time across zones and clock changes: 10:00 at UTC+1 to 12:00 at UTC+2 is
        // 3600 seconds, not the 7200 the clocks suggest.
        return UtcSeconds(end) - UtcSeconds(start);
    }
    if (icalproperty* p = icalcomponent_get_first_property(pEvent, ICAL_DURATION_PROPERTY))
        return icaldurationtype_as_int(icalproperty_get_duration(p));
    // An all-day event without an end is one day long.
    return start.is_date ? 86400 : 0;
}

bool IcsOccurrenceOf(icaltimetype start, long long nLength, CIcsOccurrence* pOccurrence)
{
    if (start.is_date) {
        const long nFirst = DaysFromCivil(start.year, start.month, start.day);
        // Rounds a started day up: 86401 seconds make 2 days, 172800 also 2. Anything up to one
        // day, zero and negative lengths included, makes 1.
        const long long nDays = nLength > 86400 ? (nLength + 86399) / 86400 : 1;
        // Beyond any year the calendar shows, however long.
        if (nDays > 400 * 366)
            return false;
        // The end date is exclusive, so the last day is one less: 10 January with 2 days ends on
        // the 11th.
        const CivilDate last = CivilFromDays(nFirst + static_cast<long>(nDays) - 1);
        pOccurrence->start = {start.year, start.month, start.day, -1};
        pOccurrence->last = {last.nYear, last.nMonth, last.nDay, -1};
        return true;
    }
    // One second less keeps an event that ends at midnight on its own day: 22:00 plus 7200 seconds
    // ends at 23:59:59, not on the next date.
    const long long nEnd = nLength > 0 ? nLength - 1 : 0;
    if (nEnd > 400LL * 366 * 86400)
        return false;
    // A floating time shows the same clock time everywhere, so it bypasses the local zone.
    if (!IsZoned(start)) {
        const long long nStart = WallSeconds(start);
        pOccurrence->start = LocalOfWall(nStart);
        pOccurrence->last = LocalOfWall(nStart + nEnd);
        return true;
    }
    const long long nStart = UtcSeconds(start);
    // When this returns false, pOccurrence may be half filled, as start is written before last is
    // tried.
    return LocalOfUtc(nStart, &pOccurrence->start) && LocalOfUtc(nStart + nEnd, &pOccurrence->last);
}

bool IcsIsPlainYearly(icalcomponent* pEvent, icaltimetype start)
{
    // Exactly one RRULE is required before it is fetched, so the property read below is not null.
    if (CountProperties(pEvent, ICAL_RRULE_PROPERTY) != 1 || CountProperties(pEvent, ICAL_RDATE_PROPERTY) != 0 ||
        CountProperties(pEvent, ICAL_EXDATE_PROPERTY) != 0)
        return false;
    const icalrecurrencetype r =
        icalproperty_get_rrule(icalcomponent_get_first_property(pEvent, ICAL_RRULE_PROPERTY));
    // For a start on 24 December, BYMONTH=12;BYMONTHDAY=24 passes because it repeats DTSTART,
    // while BYMONTHDAY=24,25 fails on its second entry.
    return r.freq == ICAL_YEARLY_RECURRENCE && r.count == 0 && icaltime_is_null_time(r.until) && r.interval == 1 &&
           (r.rscale == nullptr || r.rscale[0] == '\0') && IsEmptyBy(r.by_second) && IsEmptyBy(r.by_minute) &&
           IsEmptyBy(r.by_hour) && IsEmptyBy(r.by_day) && IsEmptyBy(r.by_year_day) && IsEmptyBy(r.by_week_no) &&
           IsEmptyBy(r.by_set_pos) && IsEmptyOrOnly(r.by_month, start.month) &&
           IsEmptyOrOnly(r.by_month_day, start.day);
}

// Collects candidates in a map by instant, then drops the excluded ones and appends the rest to
// starts in key order. starts is not cleared first, and can hold part of the result when the final
// count returns TooMany.
IcsExpandResult IcsExpandEvent(icalcomponent* pEvent, icaltimetype start, const std::set<long long>& overridden,
                               int nFirstYear, int nLastYear, long* pnBudget, std::vector<icaltimetype>& starts)
{
    // A day of margin on each side: a zone's date may differ from the local one.
    const int nLow = DateNumber(nFirstYear - 1, 12, 31);
    // For the years 2024 to 2025 the window runs from 20231231 to 20260101, both included.
    const int nHigh = DateNumber(nLastYear + 1, 1, 1);
    std::map<long long, icaltimetype> instances;
    auto within = [&](const icaltimetype& t) {
        const int n = DateNumber(t.year, t.month, t.day);
        return n >= nLow && n <= nHigh;
    };
    // emplace keeps the first entry for a key, so a DTSTART that the rule yields again, or an
    // RDATE repeating an instance, counts once.
    auto add = [&](icaltimetype t) {
        if (!icaltime_is_null_time(t) && within(t))
            instances.emplace(IcsInstantKey(t), t);
    };
    // DTSTART is an instance even when the rule itself would not produce it.
    add(start);
    for (icalproperty* p = icalcomponent_get_first_property(pEvent, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(pEvent, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
        if (!it)
            return IcsExpandResult::BadRule;
        // The years before the ones asked for are jumped over where the rule lets
        // the iterator start later (a COUNT must be counted from DTSTART).
        if (rule.count == 0 && start.year < nFirstYear) {
            // Copying start keeps its time of day and zone; only the date moves, to the first day
            // of the window.
            icaltimetype from = start;
            from.year = nFirstYear - 1;
            from.month = 12;
            from.day = 31;
            icalrecur_iterator_set_start(it, from);
        }
        IcsExpandResult result = IcsExpandResult::Ok;
        for (;;) {
            // Paid before each step, also for instances outside the window, so a rule that yields
            // nothing useful still ends. The budget stays negative afterwards, and a later call
            // with the same counter stops at its first step.
            if (--*pnBudget < 0) {
                result = IcsExpandResult::TooManySteps;
                break;
            }
            icaltimetype t = icalrecur_iterator_next(it);
            // Instances come in ascending order, so the first one past the window ends the rule,
            // as does the null time of an exhausted one.
            if (icaltime_is_null_time(t) || DateNumber(t.year, t.month, t.day) > nHigh)
                break;
            // Zone and kind are taken from DTSTART so that the keys of the instances are formed
            // the same way as its own.
            t.zone = start.zone;
            t.is_date = start.is_date;
            add(t);
            // More than can be within the years, margin included: stop before
            // memory grows with the rule.
            if (instances.size() > 2u * ICS_MAX_INSTANCES + 2) {
                result = IcsExpandResult::TooMany;
                break;
            }
        }
        // Every way out of the loop passes here, so the iterator is freed before an error is
        // returned.
        icalrecur_iterator_free(it);
        if (result != IcsExpandResult::Ok)
            return result;
    }
    for (icalproperty* p = icalcomponent_get_first_property(pEvent, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(pEvent, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        // An RDATE holds either a time or a period; with a null time it is a period, of which only
        // the start is used.
        const icaltimetype t = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
        add(IcsPropertyTime(p, t, pEvent));
        if (instances.size() > 2u * ICS_MAX_INSTANCES + 2)
            return IcsExpandResult::TooMany;
    }
    // A copy, so that adding the EXDATEs leaves the caller's set alone.
    std::set<long long> excluded = overridden;
    std::set<int> excludedDates;
    for (icalproperty* p = icalcomponent_get_first_property(pEvent, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(pEvent, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype t = IcsPropertyTime(p, icalproperty_get_exdate(p), pEvent);
        // An EXDATE that is a bare date removes all timed instances on that date, read in the
        // instance's own zone. Others must match the exact instant.
        if (t.is_date && !start.is_date)
            excludedDates.insert(DateNumber(t.year, t.month, t.day));
        else
            excluded.insert(IcsInstantKey(t));
    }
    int nWithin = 0;
    for (const auto& [key, t] : instances) {
        if (excluded.count(key) || excludedDates.count(DateNumber(t.year, t.month, t.day)))
            continue;
        // Instances in the margin days are passed on but not counted; the caller sees them in
        // starts.
        if (t.year >= nFirstYear && t.year <= nLastYear && ++nWithin > ICS_MAX_INSTANCES)
            return IcsExpandResult::TooMany;
        starts.push_back(t);
    }
    return IcsExpandResult::Ok;
}
