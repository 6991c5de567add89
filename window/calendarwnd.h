// CCalendarWnd: the calendar's main window.
//
// Owns the month model, the fonts, the grid model (the cell metrics and every
// rectangle used for drawing and hit testing), and the child controls. The class
// is split by concern: calendarwnd.cpp (members, creation, fonts, layout, position),
// calendarwnd_paint.cpp (drawing and caption), calendarwnd_input.cpp (commands).
#pragma once

#include "calendar/calendarmonth.h"
#include "platform/ui/controls.h"
#include "platform/ui/accel.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"
#include "platform/core/windowslot.h"
#include "window/calendaraccessible.h"
#include "window/calendarbutton.h"
#include "window/calendarlayout.h"
#include "window/yearedit.h"

#include <functional>

class CMemoWnd;

// The hover timer, which runs while the pointer is over the window.
constexpr UINT_PTR IDT_MEMO = 1;
// The day cursor's pop-up delay (window/calendarwnd_cursor.cpp).
constexpr UINT_PTR IDT_DAY_CURSOR = 2;
// The timer that brings the new day at local midnight.
constexpr UINT_PTR IDT_MIDNIGHT = 3;

// How long after the local time *pst the next day begins, in milliseconds, with a
// small margin so that a timer of that period fires when the new day has come.
UINT MillisecondsToMidnight(const SYSTEMTIME* pst);

// A text of the calendar window in the calendar's language (the Language
// setting): string nIDJapanese, or nIDEnglish.
CString LoadLanguageString(UINT nIDJapanese, UINT nIDEnglish);

class CCalendarWnd : public CWnd {
public:
    // Creates the window, hidden; OnCreate sizes it and moves it to its remembered
    // place. GetSafeHwnd() is null when creation failed.
    CCalendarWnd();
    ~CCalendarWnd() override;

    // Rebuilds the calendar font from a face name and a point-size text; when they
    // are empty or give no font, the user-interface font is used. Both strings are
    // then rewritten to describe it only when no face was given: a face the user
    // chose stays chosen (say a font removed for a while, or a hive brought from
    // another machine), and the window simply draws in the fallback meanwhile.
    void SetCalendarFont(CString& strFaceName, CString& strPointSize);
    // The face name and the point size (as decimal text) of the calendar font.
    void GetFaceName(CString& strFaceName) const;
    void GetPointSize(CString& strPointSize) const;
    // Whether the calendar font is the user-interface font standing in for a face
    // and size that gave none.
    BOOL IsFallbackFont() const { return m_bFallbackFont; }
    // Sizes the window to the calendar font and places the controls; bFirst 1 at
    // creation (creates the controls, takes the remembered position), 0 afterwards
    // (keeps the top-left corner, moves the controls).
    void LayoutWindow(int bFirst);
    void LayoutTopRow(int bFirst);
    // The remembered place of a window of sizeWindow, 16 pixels right of and below
    // it for each other window running on the hive (m_windowSlot), brought onto a
    // monitor. Nothing where the platform cannot place windows.
    void LoadPosition(RECT* prc, SIZE sizeWindow);
    void SavePosition();
    // Brings the holiday marks up to date after the weekly days off changed.
    void ReloadHolidays();
    // The caption: the application title, or today's date.
    void UpdateTitle();

    // Memo store (memo/memostore.cpp). LoadMemoMap reads the shown month's map into
    // m_dwMemoMap (0 when it cannot be read), and the dated memos' map of the shown
    // month and year into m_dwScheduleMap; ReadMemo reads a day's yearly memo,
    // ReadDatedMemo its dated memo, FALSE when the day has none, leaving strText as
    // it was.
    void LoadMemoMap();
    BOOL ReadMemo(CString& strText, UINT nDay);
    BOOL ReadDatedMemo(CString& strText, UINT nDay);
    // What the pop-up shows of a day's memos: the dated memo, then the yearly memo,
    // each on its own line. FALSE when the day has neither.
    BOOL ReadDayMemos(CString& strText, UINT nDay);
    // The days marked with an asterisk: those with either memo.
    DWORD MemoMarks() const { return m_dwMemoMap | m_dwScheduleMap; }

    // The day of the shown month under a client point (0 for none) and its cell.
    WORD HitTestDay(POINT point, RECT* pCell) const;
    // What the pop-up shows for day nDay of the shown month, for the resting
    // pointer and the day cursor alike: the memo, else the day's holiday name,
    // then the almanac notes that are on, on a line of their own. FALSE when the
    // day has nothing to show (memo/calendarwnd_hover.cpp).
    BOOL BuildPopupText(WORD nDay, CString& strText);
    // Opens the memo editor of day nDay of the shown month, and stores what it
    // gives (memo/calendarwnd_memoedit.cpp).
    void EditMemo(WORD nDay);
    // The buttons' tool tips and the year arrows' names, in the calendar's
    // language (calendarwnd_hints.cpp); again whenever the language may change.
    void UpdateControlHints();
    // The month arrows say which month is shown, so that a reader on an arrow
    // hears the change it made (calendarwnd_hints.cpp); after every navigation.
    void DescribeMonthArrows();
    // What a screen reader is told on day nDay of the shown month beyond its name,
    // after a change there: the mode just switched to, or the mark the day just
    // took (string nIDJapanese or nIDEnglish, by the calendar's language). Empty
    // on other days, and once the cursor has moved (calendarwnd_hints.cpp).
    CString GetDayNote(WORD nDay) const;
    void SetDayNote(WORD nDay, UINT nIDJapanese, UINT nIDEnglish);
    // Stops and starts the hover timer with the current delay (memo/calendarwnd_hover.cpp).
    void RestartMemoTimer();

    // The day cursor (calendarwnd_cursor.cpp), which makes every day reachable by
    // keyboard. Its day in the shown month: where it was put, or, in a month it
    // has not been put in, today in today's month and the 1st in any other.
    WORD GetCursorDay() const;
    // Moves it by nDays (a day or a week either way); past the month's first or
    // last day the previous or next month is shown. Gives the grid the focus.
    void MoveDayCursor(int nDays);
    // Shows today's month with the cursor on today.
    void MoveDayCursorToToday();
    // The cell of day nDay of the shown month (FALSE for no such day).
    BOOL GetDayCell(WORD nDay, RECT* pCell) const;
    // Whether the cursor is drawn: the grid has the focus and the keyboard was used
    // since the last mouse click.
    BOOL IsDayCursorShown() const;

    // The one way the window changes what its grid shows (the arrows, keys and menu,
    // the year field, the day cursor, a new day at midnight): move runs an operation
    // of the month model and says whether it took. When it did, the shown month's
    // memos are read again, the year field (when the shown month changed), the
    // heading and the grid repainted, and assistive technologies told, once.
    // Returns what move returned.
    BOOL Navigate(const std::function<BOOL(CCalendarMonth&)>& move);
    // The same for an operation that always takes (a month or year on or back).
    void Navigate(void (CCalendarMonth::*pStep)());

    // Commands (calendarwnd_input.cpp).
    void OnNextMonth();
    void OnPrevMonth();
    void OnNextYear();
    void OnPrevYear();
    void OnHolidayMode();
    void OnExit();

    // The grid model: cell size and every rectangle drawn in or hit-tested.
    CalendarLayout m_layout;
    POINT m_ptLastCursor{};
    UINT m_nMemoTimer = 0;
    CMemoWnd* m_pMemoWnd = nullptr;
    HACCEL m_hAccel = nullptr;
    CFont m_fontUI;
    CFont* m_pFontCalendar = nullptr;
    BOOL m_bFallbackFont = FALSE;  // see IsFallbackFont
    CCalendarButton m_btnPrevMonth;
    CCalendarButton m_btnNextMonth;
    CCalendarButton m_btnHolidayMode;
    CSpinButtonCtrl m_spinYear;
    CYearEdit m_editYear;
    DWORD m_dwMemoMap = 0;
    DWORD m_dwScheduleMap = 0;  // the dated memos' map of the shown month and year
    CCalendarMonth m_month;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void PostNcDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnClose() override;
    BOOL OnQueryEndSession() override;
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The window's own messages: a change of the wall clock (WM_TIMECHANGE), which
    // brings today up to date.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    // The hover check and the pop-up (memo/calendarwnd_hover.cpp).
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    // The memo editor (memo/calendarwnd_memoedit.cpp).
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // The day cursor's keys and the keyboard cue (calendarwnd_cursor.cpp).
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;

private:
    // Today's date in the caption and in the grid, without the pointer
    // (window/calendarwnd_today.cpp): when the date has changed, both follow; the
    // midnight timer is set again for the next day.
    void FollowToday();
    void ArmMidnightTimer();

    void CreateUIFont();
    void DrawFrame(CDC* pDC, const RECT& rect);
    void DrawHeading(CDC* pDC);
public:
    // The month heading as drawn ("2026年 12月", "Dec. 2026"); empty when the
    // date cannot be formatted.
    CString HeadingText() const;
private:
    void DrawWeekdayNames(CDC* pDC);
    void DrawDays(CDC* pDC);

    // The day cursor (calendarwnd_cursor.cpp).
    BOOL PreTranslateDayCursor(MSG* pMsg);
    void SetDayCursor(WORD nDay);
    void DrawDayCursor(CDC* pDC);
    void InvalidateDayCursor();
    void OnDayCursorTimer();
    // Starts the cursor day's pop-up delay and tells assistive technologies.
    void AnnounceDayCursor();
    // Names, roles and the grid for assistive technologies; after the controls exist.
    void SetUpAccessibility();
    // The day the context menu was opened over, for its memo item.
    WORD m_nMenuDay = 0;
    // While the day cursor moves the month, the cursor tells the new month.
    BOOL m_bCursorMoving = FALSE;
    // The note of SetDayNote and the day it is on (year, month, day; 0 for none).
    CString m_strDayNote;
    WORD m_nNoteYear = 0, m_nNoteMonth = 0, m_nNoteDay = 0;
    WORD m_nCursorDay = 0;  // 0: not put in the shown month
    WORD m_nCursorYear = 0;
    WORD m_nCursorMonth = 0;
    BOOL m_bKeyboardCue = FALSE;
    CCalendarGrid m_accessibleGrid{this};

    // Which of the windows running on the hive this one is, held while it lives: a
    // copy started while others run opens 16 pixels right of and below the place
    // for each of them, and nothing of that is stored.
    CHiveWindowSlot m_windowSlot;
};
