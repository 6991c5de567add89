// The calendar window's grid model: every rectangle the window draws in or hit-tests
// (title, arrows, frame, grid, the cell of a day, the day at a point), as a pure
// function of the calendar font's metrics and the side margin, so that it can be
// checked without a window and what is checked is what the window draws.
#pragma once

#include "platform/core/windef.h"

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

    // The grid's cell in row `row` (0 the weekday names, 1 to 6 the weeks) and
    // column `col` (0 Sunday to 6 Saturday).
    RECT CellRect(int row, int col) const;
    // Where day nDay of a month whose 1st falls on weekday nFirstWeekday lies: its
    // week (0 the week of the 1st) and its column (0 Sunday to 6 Saturday).
    struct DayPlace {
        int nWeek;
        int nColumn;
    };
    static DayPlace PlaceOfDay(int nFirstWeekday, int nDay);
    // The weeks such a month of nDaysInMonth days spans: 4 to 6 rows of days.
    static int WeekCount(int nFirstWeekday, int nDaysInMonth);
    // The cell of day nDay of a month whose 1st falls on weekday nFirstWeekday.
    RECT DayCell(int nFirstWeekday, int nDay) const;
    // The day of such a month of nDaysInMonth days under a client point, 0 for none:
    // outside the grid, on the weekday names, before the 1st or after the last day.
    // The day's cell goes to *pCell when there is a day and pCell is given.
    int DayAt(POINT pt, int nFirstWeekday, int nDaysInMonth, RECT* pCell = nullptr) const;
};

// Where text drawn with TA_CENTER | TA_TOP into a rectangle is anchored: the middle
// of its top edge.
POINT TextAnchor(const RECT& r);

// bVariablePitch: the font's TMPF_FIXED_PITCH bit, which is set for a variable-pitch
// font. nMargin: the side margin around the grid frame (2 or 0 pixels).
// nMinCellWidth: the narrowest cell the weekday names can live with (see
// WeekdayNamesCellWidth); a cell the font's widths make narrower is widened to it.
CalendarLayout ComputeCalendarLayout(int nAveCharWidth, bool bVariablePitch, int nHeight, int nExternalLeading,
                                     int nMargin, int nMinCellWidth = 0);

class CDC;

// The weekday names of the language (the setting "Language"), index 0 Sunday to 6
// Saturday: Japanese for LANGUAGE_JAPANESE, English ("Sun" ... "Sat") otherwise.
const char* const* WeekdayNames(int nLanguage);

// The narrowest cell in which the weekday names of the language, drawn in the font
// selected into pDC, stay apart: for English the widest name plus 4 pixels (three
// letters of a proportional font can outgrow the cell the average width gives);
// 0 for Japanese, whose one-character names always fit.
int WeekdayNamesCellWidth(CDC* pDC, int nLanguage);
