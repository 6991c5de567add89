// The calendar window's layout arithmetic, as a pure function of the calendar
// font's metrics and the side margin, so it can be checked without a window.
#pragma once

#include "platform/windef.h"

struct CalendarLayout {
    int nCellWidth = 0;
    int nCellHeight = 0;
    SIZE sizeClient{};  // the client area the window must have
    RECT rectFrame{};
    RECT rectGrid{};
    RECT rectLeftMargin{};
    RECT rectRightMargin{};
    RECT rectBottom{};
    RECT rectTitle{};
    RECT rectPrevMonth{};
    RECT rectNextMonth{};
    RECT rectHolidayMode{};
    RECT rectYearEdit{};
    RECT rectYearSpin{};
};

// bVariablePitch: the font's TMPF_FIXED_PITCH bit, which is set for a variable-pitch
// font. nMargin: the side margin around the grid frame (2 or 0 pixels).
CalendarLayout ComputeCalendarLayout(int nAveCharWidth, bool bVariablePitch, int nHeight, int nExternalLeading,
                                     int nMargin);
