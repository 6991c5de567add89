// The times of iCalendar events as local days, and the instances of recurring ones
// (libical's recurrence iterator, with RDATE, EXDATE and changed instances).
// Internal to the .ics import.
#pragma once

#include <libical/ical.h>

#include <set>
#include <string>
#include <vector>

// A moment as the calendar shows it: a local date, and the minutes after local
// midnight of a timed event (-1 for an all-day one).
struct CIcsLocal {
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    int nMinutes = -1;
};

// One occurrence of an event: where it starts and the local day it ends on.
struct CIcsOccurrence {
    CIcsLocal start;
    CIcsLocal last;  // nMinutes unused
};

// The value of a date or date-time property with the zone its TZID names: a
// VTIMEZONE of the event's calendar, else the system's zone of that name; a TZID
// that names neither leaves the time floating.
icaltimetype IcsPropertyTime(icalproperty* pProperty, icaltimetype value, icalcomponent* pEvent);

// A key that is equal for the same instant: UTC seconds for zoned times, the wall
// time's seconds for floating ones and dates.
long long IcsInstantKey(icaltimetype t);

// The event's DTSTART (null time when missing or invalid) and its length in seconds
// (from DTEND or DURATION; 0 when it has neither).
icaltimetype IcsEventStart(icalcomponent* pEvent);
long long IcsEventLength(icalcomponent* pEvent, icaltimetype start);

// The local occurrence of an instance that starts at start and lasts nLength
// seconds; false when the time cannot be placed.
bool IcsOccurrenceOf(icaltimetype start, long long nLength, CIcsOccurrence* pOccurrence);

enum class IcsExpandResult { Ok, TooMany, TooManySteps, BadRule };

// The starts of every instance of a recurring event whose date lies within the
// years nFirstYear to nLastYear (give or take a day, for the zones): DTSTART, the
// RRULEs' instances and the RDATEs, less the EXDATEs and the instances in
// overridden (the keys of the RECURRENCE-IDs of changed instances). Each iterator
// step costs one of *pnBudget. TooMany when more than ICS_MAX_INSTANCES fall
// within the years; TooManySteps when the budget runs out; BadRule when libical
// cannot expand a rule.
IcsExpandResult IcsExpandEvent(icalcomponent* pEvent, icaltimetype start, const std::set<long long>& overridden,
                               int nFirstYear, int nLastYear, long* pnBudget, std::vector<icaltimetype>& starts);

// True when the event recurs exactly every year on DTSTART's month and day: one
// RRULE of FREQ=YEARLY without COUNT, UNTIL, an INTERVAL other than 1 or BY parts
// other than DTSTART's own BYMONTH and BYMONTHDAY, and no RDATE or EXDATE.
bool IcsIsPlainYearly(icalcomponent* pEvent, icaltimetype start);
