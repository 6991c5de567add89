// The calendar window as assistive technologies read it: the month heading as a
// label and the month as a table of seven columns under the weekday names, one cell
// per day, named by BuildDayName.
#pragma once

#include "platform/ui/accessible.h"

class CCalendarWnd;

// The accessible name of day nDay of the shown month: its full date with the
// weekday, then what the day is by its mark (a holiday by its name, "成人の日
// (平日)" for one switched to a working day, 休日 for another day off; nothing for
// a working day, whatever its pop-up says, as on 25 December), 今日 for today, its
// memo and the almanac notes that are on. The one place a cell's name is made.
CString BuildDayName(CCalendarWnd& wnd, WORD nDay);

// The grid of one calendar window, asked whenever the tree is read.
class CCalendarGrid : public CAccessibleGrid {
public:
    explicit CCalendarGrid(CCalendarWnd* pWnd) : m_pWnd(pWnd) {}

    CString GetCaption() const override;
    RECT GetCaptionRect() const override;
    RECT GetTableRect() const override;
    int GetColumnCount() const override { return 7; }
    int GetRowCount() const override;
    CString GetColumnName(int nColumn) const override;
    RECT GetColumnHeaderRect(int nColumn) const override;
    int GetCellCount() const override;
    void GetCellPlace(int nCell, int* pnRow, int* pnColumn) const override;
    RECT GetCellRect(int nCell) const override;
    CString GetCellName(int nCell) const override;
    CString GetCellDescription(int nCell) const override;
    RECT GetPlaceRect(int nRow, int nColumn) const override;
    int GetCurrentCell() const override;

private:
    CCalendarWnd* m_pWnd;
};
