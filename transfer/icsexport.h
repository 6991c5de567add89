// The memos and holidays as an iCalendar file, for other calendar programs.
#pragma once

#include <string>
#include <vector>

struct CIcsMemo {
    int nMonth = 0;
    int nDay = 0;
    std::string strText;  // UTF-8
};

struct CIcsHoliday {
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    std::string strName;  // UTF-8
};

// Every memo of the memo store that has text, in month and day order. A memo on a
// day that no month has (30 February, 31 April) can never be shown; its
// "month/day" goes to pSkipped instead.
std::vector<CIcsMemo> ReadIcsMemos(std::vector<std::string>* pSkipped);

// The holidays of the years nFirst to nLast as the month model marks them with the
// settings now loaded, without the weekly days off (a national holiday that falls on
// one is kept). Each carries its name, or "休日" when the rules give none.
std::vector<CIcsHoliday> ComputeIcsHolidays(int nFirst, int nLast);

// The calendar: each memo an all-day event recurring every year from nFirstYear
// (29 February only in leap years, as the memo shows only in such years), each
// holiday an all-day event. UIDs depend only on the day, so that a second import
// updates the first.
std::string WriteIcs(const std::vector<CIcsMemo>& memos, const std::vector<CIcsHoliday>& holidays, int nFirstYear);
