// Small helpers shared by the calendar tests.
#pragma once

#include "calendar/calendarsettings.h"
#include "calendar/calendarmonth.h"
#include "tests/support/testenv.h"

#include <initializer_list>
#include <vector>

// The day mask of the listed days.
inline DWORD DayMask(std::initializer_list<int> days)
{
    DWORD mask = 0;
    for (int d : days)
        mask |= DWORD(1) << (d - 1);
    return mask;
}

// The days of a mask that belong to a month of nDays days.
inline std::vector<int> DaysOf(DWORD mask, int nDays)
{
    std::vector<int> days;
    for (int d = 1; d <= nDays; ++d) {
        if (mask & (DWORD(1) << (d - 1)))
            days.push_back(d);
    }
    return days;
}

// A month model showing the given month, computed in full.
inline CCalendarMonth MonthShowing(int year, int month)
{
    CCalendarMonth m(TestSettings());
    m.Initialize();
    m.ShowMonth(static_cast<WORD>(year), static_cast<WORD>(month));
    return m;
}

// A test of the built-in table: the holiday rules as they were before the law of
// each year became the default.
class TableRulesTest : public HiveTest {
protected:
    void SetUp() override
    {
        HiveTest::SetUp();
        TestSettings().m_nHolidayRules = 0;
    }
};
