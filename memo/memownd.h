// CMemoWnd: the pale-yellow pop-up that shows a day's memo or holiday name at the
// bottom-right corner of its cell.
//
// The window is a frameless tool-tip window that never takes activation or focus,
// so that keys keep reaching the calendar. It draws the one-pixel black border of
// its WS_BORDER style on the outermost pixels of its own widget: its widget is its
// window rectangle (m_nWidth by m_nLineHeight), and OnPaint's coordinates start one
// pixel inside, where the client area begins.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

class CMemoWnd : public CWnd {
public:
    // Creates the hidden pop-up window, owned by pOwner (the calendar window).
    explicit CMemoWnd(CWnd* pOwner);
    ~CMemoWnd() override;

    // Takes a copy of pFont as the pop-up's font and derives the character width
    // and line height from it.
    void SetMemoFont(CFont* pFont);
    // Shows strText below and right of rcCell (client coordinates of the owner),
    // never wider than the desktop (a line too long for it is cut with an
    // ellipsis, and m_strText holds what is shown). The pop-up lies wholly on the
    // monitor of the pointer (of the cell when the pointer is not on it): moved
    // left at its right edge, and above the cell where it does not fit below.
    // FALSE when the pop-up has no font. A text of several lines ("\n"
    // between them) is as wide as its widest line and one text line higher for
    // each line after the first.
    BOOL ShowMemo(CString strText, CRect rcCell);
    void HideMemo();
    BOOL IsMemoShown() const { return m_bShown; }

    int m_bVariablePitch = 1;
    BOOL m_bShown = FALSE;
    CString m_strText;
    int m_nLineHeight = 0;
    int m_nCharWidth = 0;
    int m_nWidth = 0;
    int m_nTextHeight = 0;  // one line of text: tmHeight + tmExternalLeading
    int m_nHeight = 0;      // the window's height, set by ShowMemo
    CFont* m_pFont = nullptr;
    CBrush m_brBack;

protected:
    void OnPaint() override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

private:
    CWnd* m_pOwner = nullptr;
};
