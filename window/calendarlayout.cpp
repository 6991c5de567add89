/*
 * Computes the calendar window's geometry from font metrics and maps days to cells and points back
 * to days. ComputeCalendarLayout derives one cell size and places every rectangle from it. The
 * grid is seven columns by seven rows: row 0 for the weekday names, rows 1 to 6 for the weeks.
 * DayCell and DayAt both rely on that numbering, so they must change together.
 */
#include "window/calendarlayout.h"

#include "app/calendarapp.h"
#include "calendar/civildate.h"
#include "platform/ui/gdi.h"

#include <algorithm>
#include <cstring>

namespace {

// Room on either side of the widest English name.
constexpr int WEEKDAY_NAME_SPACING = 4;

// Tied to the 28 in sizeClient: the frame ends at 8 * ch + 4, and this strip fills the rest.
constexpr int BOTTOM_STRIP_HEIGHT = 24;

RECT At(int x, int y, int cx, int cy)
{
    return RECT{x, y, x + cx, y + cy};
}

}  // namespace

CalendarLayout ComputeCalendarLayout(int nAveCharWidth, bool bVariablePitch, int nHeight, int nExternalLeading,
                                     int nMargin, int nMinCellWidth)
{
    CalendarLayout l;
    // With an average width of 8, a variable-pitch font gives 36 and a fixed one 30; nMinCellWidth
    // can only widen that.
    l.nCellWidth = std::max(bVariablePitch ? 4 * nAveCharWidth + 4 : 3 * nAveCharWidth + 6, nMinCellWidth);
    l.nCellHeight = nHeight + nExternalLeading + 2;
    const int cw = l.nCellWidth;
    const int ch = l.nCellHeight;
    const int m = nMargin;
    l.sizeClient = SIZE{7 * cw + 2 * m + 4, 8 * ch + 28};

    // The frame lies two pixels outside the grid on all four sides.
    l.rectFrame = RECT{m, ch, 7 * cw + m + 4, 8 * ch + 4};
    l.rectGrid = RECT{m + 2, ch + 2, 7 * cw + m + 2, 8 * ch + 2};
    const RECT& f = l.rectFrame;
    l.rectLeftMargin = RECT{0, f.top, m, f.bottom};
    l.rectRightMargin = RECT{f.right, f.top, f.right + m, f.bottom};
    l.rectBottom = RECT{0, f.bottom, f.right + m, f.bottom + BOTTOM_STRIP_HEIGHT};

    l.rectHolidayMode = At(f.left + 4, f.bottom + 2, 20, 20);
    l.rectYearEdit = At(f.right - 68, f.bottom + 2, 48, 20);
    l.rectYearSpin = At(f.right - 20, f.bottom + 2, 16, 20);

    const int nClientRight = l.sizeClient.cx;
    l.rectPrevMonth = RECT{0, 0, cw, ch};
    l.rectNextMonth = RECT{nClientRight - cw, 0, nClientRight, ch};
    l.rectTitle = RECT{cw, 0, nClientRight - cw, ch};
    return l;
}

RECT CalendarLayout::CellRect(int row, int col) const
{
    const int x = rectGrid.left + col * nCellWidth;
    const int y = rectGrid.top + row * nCellHeight;
    return RECT{x, y, x + nCellWidth, y + nCellHeight};
}

// nFirstWeekday is the column of the 1st, counted from 0. If it is 3, day 5 has index 7: week 1,
// column 0.
CalendarLayout::DayPlace CalendarLayout::PlaceOfDay(int nFirstWeekday, int nDay)
{
    const int nIndex = nFirstWeekday + nDay - 1;
    return DayPlace{nIndex / 7, nIndex % 7};
}

// A 31-day month starting in column 6 ends at index 36, so it needs six weeks.
int CalendarLayout::WeekCount(int nFirstWeekday, int nDaysInMonth)
{
    return PlaceOfDay(nFirstWeekday, nDaysInMonth).nWeek + 1;
}

RECT CalendarLayout::DayCell(int nFirstWeekday, int nDay) const
{
    const DayPlace place = PlaceOfDay(nFirstWeekday, nDay);
    return CellRect(1 + place.nWeek, place.nColumn);
}

int CalendarLayout::DayAt(POINT pt, int nFirstWeekday, int nDaysInMonth, RECT* pCell) const
{
    // Tested before dividing, because a point just above the grid would otherwise truncate to row
    // 0.
    const bool bInGrid =
        pt.x >= rectGrid.left && pt.x < rectGrid.right && pt.y >= rectGrid.top && pt.y < rectGrid.bottom;
    if (!bInGrid || nCellWidth <= 0 || nCellHeight <= 0)
        return 0;
    const int row = (pt.y - rectGrid.top) / nCellHeight;
    if (row == 0)
        return 0;  // the weekday names
    const int col = (pt.x - rectGrid.left) / nCellWidth;
    // PlaceOfDay reversed: row 2, column 0 with nFirstWeekday 3 gives 7 + 0 - 3 + 1 = 5.
    const int nDay = (row - 1) * 7 + col - nFirstWeekday + 1;
    if (nDay < 1 || nDay > nDaysInMonth)
        return 0;  // before the 1st or after the last day
    if (pCell)
        *pCell = CellRect(row, col);
    return nDay;
}

POINT TextAnchor(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, r.top};
}

const char* const* WeekdayNames(int nLanguage)
{
    return nLanguage == LANGUAGE_JAPANESE ? WEEKDAY_NAMES_JAPANESE : WEEKDAY_NAMES_ENGLISH;
}

// Measures with the font selected in pDC, so select it first. 0 sets no minimum when passed as
// nMinCellWidth.
int WeekdayNamesCellWidth(CDC* pDC, int nLanguage)
{
    if (nLanguage == LANGUAGE_JAPANESE || !pDC)
        return 0;
    int nWidest = 0;
    for (const char* pszName : WEEKDAY_NAMES_ENGLISH)
        nWidest = std::max<int>(nWidest, pDC->GetTextExtent(pszName, static_cast<int>(std::strlen(pszName))).cx);
    return nWidest + WEEKDAY_NAME_SPACING;
}
