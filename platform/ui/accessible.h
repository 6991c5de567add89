// What assistive technologies (screen readers) learn about the program's windows.
//
// Qt builds an accessibility tree of the widgets; this layer fills in what Qt cannot
// know from its widget classes: a top-level window is a frame, a dialog or property
// sheet a dialog, a pop-up a tool tip named by its text; radio buttons are radio
// buttons (the layer turns Qt's exclusivity off, which would make Qt call them check
// boxes) and name the group box that frames them; a control without text of its own
// is named by the static text before it in tab order, without the mnemonic's '&';
// owner-drawn buttons take the names and toggle states the program gives them; and a
// window can show owner-drawn content as a caption and a table of named cells.
//
// Nothing here starts the accessibility bridge: Qt loads it when an assistive
// technology asks. Until then these calls only keep what they are told, and send no
// events.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/windef.h"

#include <functional>

class CWnd;

// Owner-drawn content of a window: a caption (a heading drawn above it) and a table
// of cells, some places of which may hold no cell. Cells are numbered from 0;
// rectangles are in the window's client coordinates. Asked for whenever an
// assistive technology reads the tree, so the answers are always current.
//
// The table the layer shows has a cell at every row and column: a place without a
// cell of the grid is an empty cell that cannot take the focus, so that every
// column has its header in every row. A cell is a new object whenever the caption
// changes (another month), so that no reader keeps one from before; while the
// window has the focus, the cursor's cell of the new content is then told as
// focused.
class CAccessibleGrid {
public:
    virtual ~CAccessibleGrid() = default;
    virtual CString GetCaption() const = 0;
    virtual RECT GetCaptionRect() const = 0;
    // The whole table, its column headers included.
    virtual RECT GetTableRect() const = 0;
    virtual int GetColumnCount() const = 0;
    virtual int GetRowCount() const = 0;
    virtual CString GetColumnName(int nColumn) const = 0;
    virtual RECT GetColumnHeaderRect(int nColumn) const = 0;
    virtual int GetCellCount() const = 0;
    // The row (from 0, the column headers not counted) and column of cell nCell.
    virtual void GetCellPlace(int nCell, int* pnRow, int* pnColumn) const = 0;
    virtual RECT GetCellRect(int nCell) const = 0;
    virtual CString GetCellName(int nCell) const = 0;
    // What is said of cell nCell beyond its name; a change is told, so that a
    // reader speaks what just happened to the focused cell. None by default.
    virtual CString GetCellDescription(int nCell) const { return CString(); }
    // The rectangle of the place at nRow, nColumn (the column headers not
    // counted), cell or not; empty by default.
    virtual RECT GetPlaceRect(int nRow, int nColumn) const { return RECT{}; }
    // The cell of the keyboard cursor, -1 for none. It is the focused cell while the
    // window has the keyboard focus.
    virtual int GetCurrentCell() const = 0;
};

// Makes the layer's accessibility answers part of Qt's; once, cheap, and without
// loading the bridge.
void AfxInstallAccessibility();
// Called by CreateEx once the window holds its widget: installs the answers, and
// forgets what Qt learnt of the widget while it was being made.
void AfxAccessibleWindowMade(CWnd* pWnd);

// pWnd shows pGrid (owned by the caller, who clears it with nullptr before it goes);
// its accessible children are the caption, the table, then its controls.
void AfxSetAccessibleGrid(CWnd* pWnd, CAccessibleGrid* pGrid);
// Names a control that shows no text of its own (an owner-drawn button, a field).
void AfxSetAccessibleName(CWnd* pWnd, LPCSTR lpszName);
// Makes an owner-drawn button a toggle button; fnPressed says whether it is pressed.
void AfxSetAccessibleToggle(CWnd* pWnd, std::function<bool()> fnPressed);
// What is said of a control beyond its name (empty: its tool tip); a change is
// told, so that a reader on the control hears it.
void AfxSetAccessibleDescription(CWnd* pWnd, LPCSTR lpszDescription);
// Names the two arrows of an up-down control (lpszUp for the arrow that steps
// up); unnamed arrows are left out of the tree.
void AfxSetAccessibleSpinNames(CWnd* pSpin, LPCSTR lpszUp, LPCSTR lpszDown);
// Names the controls of pWnd that have no text of their own by the static text
// before each in tab order. Done for every dialog when its items are created.
void AfxNameControlsByLabels(CWnd* pWnd);

// The window's owner-drawn content or a toggle state may have changed: sends the
// events for whatever differs from what assistive technologies were last told (the
// caption's and cells' names, the table's model, toggle states). Also runs by itself
// before the window paints, so every change that is drawn is told.
void AfxAccessibleContentChanged(CWnd* pWnd);
// The keyboard cursor of pWnd's grid moved: its cell takes the accessibility focus
// (when the window has the keyboard focus), so that its name is read out.
void AfxAccessibleCursorMoved(CWnd* pWnd);
