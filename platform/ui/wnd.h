// CWnd: a window of the program, on a QWidget.
//
// Qt events arrive in one place (CWnd::DispatchEvent) and are handed to the named
// virtual handlers below (OnPaint, OnTimer, OnMouseMove ...), whose default
// implementations do what the system's default processing would. Commands from
// child controls and menus arrive in OnCommand, control notifications in OnNotify,
// and keyboard messages pass through PreTranslateMessage of the target window and
// each of its parents before the target sees them.
#pragma once

#include "platform/core/windef.h"
#include "platform/core/cstring.h"

#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QContextMenuEvent;
class QEvent;
class QHelpEvent;
class QKeyEvent;
class QMouseEvent;
class QTimerEvent;
class CWnd;
class CDC;
class CFont;

using HWND = CWnd*;
using HMENU = UINT_PTR;
using HICON = UINT;      // an icon resource id; 0 for none
using HCURSOR = int;     // a standard cursor id; 0 for none
using HBRUSH = UINT_PTR; // a solid brush colour + 1; 0 for no background brush
using HFONT = const CFont*;

// Messages the program sends or handles.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_ERASEBKGND = 0x0014;
// The wall clock or the time zone changed (clockwatch.h); sent to the main window.
constexpr UINT WM_TIMECHANGE = 0x001E;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
// The first message number free for a program's own messages.
constexpr UINT WM_APP = 0x8000;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

constexpr DWORD CS_DBLCLKS = 0x0008;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;

// OnKeyDown's and OnChar's nFlags: the key was already down (it repeats).
constexpr UINT KF_REPEAT = 0x4000;

// Virtual keys.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F10 = 0x79;

// Key state flags of mouse messages.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

// Standard cursors.
constexpr HCURSOR IDC_ARROW = 32512;

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return MAKELONG(low, high); }

// A keyboard (or other) message as the message loop hands it to PreTranslateMessage.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    POINT pt{};
    // Of a keyboard message: Shift, Ctrl and Alt held, as the accelerator flags
    // FSHIFT (0x04), FCONTROL (0x08) and FALT (0x10) write them.
    BYTE fKeyState = 0;
};

struct CREATESTRUCT {
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
    DWORD style = 0;
    DWORD dwExStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    HWND hwndParent = nullptr;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// What WM_HELP asks help for (its lParam points to one).
constexpr int HELPINFO_WINDOW = 0x0001;
struct HELPINFO {
    UINT cbSize = sizeof(HELPINFO);
    int iContextType = HELPINFO_WINDOW;
    int iCtrlId = 0;              // the control id of hItemHandle
    HWND hItemHandle = nullptr;   // the control help is asked for
    DWORD_PTR dwContextId = 0;
    POINT MousePos{};             // the pointer, in screen coordinates
};

// The header of a control notification (WM_NOTIFY).
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(LONG x0, LONG y0) { x = x0; y = y0; }
    CPoint(POINT pt) : POINT(pt) {}
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(LONG l, LONG t, LONG r, LONG b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL PtInRect(POINT pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};

BOOL PtInRect(const RECT* lprc, POINT pt);
BOOL IntersectRect(RECT* lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL IsRectEmpty(const RECT* lprc);

// Registers a window class with the given class style, cursor, background brush
// and icon and returns its name. Registering the same attributes again returns
// the same name.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0, HICON hIcon = 0);

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creates the window. lpszClassName names a class from AfxRegisterWndClass, or a
    // control class ("EDIT", "BUTTON", "msctls_updown32") when the object is a
    // control of that kind. A window without WS_CHILD is a top-level window; with
    // WS_CHILD, pParentWnd is its parent and nID its control id. CW_USEDEFAULT
    // leaves position or size to the system. OnCreate runs before CreateEx returns;
    // when it answers -1 the window is destroyed again and CreateEx returns FALSE.
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    // Destroys the window: OnDestroy, then the children, then the window itself, then
    // PostNcDestroy. The main window's destruction ends the message loop. A window
    // whose OnCreate failed is destroyed without PostNcDestroy: its object stays
    // with the code that tried to create it.
    virtual BOOL DestroyWindow();

    HWND GetSafeHwnd() const { return m_pWidget ? const_cast<CWnd*>(this) : nullptr; }
    operator HWND() const { return GetSafeHwnd(); }
    CWnd* GetParent() const { return m_pParent; }
    int GetDlgCtrlID() const { return static_cast<int>(m_nID); }
    CWnd* GetDlgItem(int nID) const;
    DWORD GetStyle() const { return m_dwStyle; }
    DWORD GetExStyle() const { return m_dwExStyle; }

    // Geometry. Client coordinates start at (0, 0); window rectangles are in screen
    // coordinates and include the frame of a top-level window.
    void GetClientRect(RECT* lpRect) const;
    void GetWindowRect(RECT* lpRect) const;
    // Turns a client rectangle into the window rectangle around it, by the frame the
    // window's style gives it.
    void CalcWindowRect(RECT* lpClientRect, UINT nAdjustType = 0) const;
    void ClientToScreen(POINT* lpPoint) const;
    void ClientToScreen(RECT* lpRect) const;
    void ScreenToClient(POINT* lpPoint) const;
    // Moves and sizes the window (window rectangle, parent client coordinates for a
    // child); a top-level window without WS_THICKFRAME keeps the size it is given
    // as a fixed size.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(const RECT* lpRect, BOOL bRepaint = TRUE);

    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();

    void SetWindowText(LPCSTR lpszString);
    void GetWindowText(CString& rString) const;

    // Marks lpRect (the whole client area when null) for repainting. With bErase the
    // region is first erased (OnEraseBkgnd) before OnPaint draws it.
    void InvalidateRect(const RECT* lpRect, BOOL bErase = TRUE);
    void Invalidate(BOOL bErase = TRUE) { InvalidateRect(nullptr, bErase); }
    // Paints what is invalid now, without waiting for the message loop.
    void UpdateWindow();

    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const { return m_pFont; }

    // Sends a message to the window's handler at once and returns its result.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues a message; it is handled from the message loop unless the window is
    // destroyed first.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues a message that is handled once the window's first paint has reached
    // the screen: work that can wait until the user sees the window. Queued at once
    // when the window has painted already; dropped if it is destroyed first.
    BOOL PostMessageAfterFirstPaint(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Timers. SetTimer returns nIDEvent, or 0 when no timer can be had; OnTimer
    // receives the ticks until KillTimer or the window's destruction.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // The QWidget of the window (null before creation and after destruction).
    QWidget* GetWidget() const { return m_pWidget; }
    // The CWnd whose widget is pWidget or contains it, or null.
    static CWnd* FromWidget(const QWidget* pWidget);

    // Offers a message to this window's PreTranslateMessage and then to each parent's;
    // TRUE when one of them took it.
    BOOL WalkPreTranslateTree(MSG* pMsg);

    // The message handler; the default dispatches the messages named above to the
    // handlers and does nothing for the rest.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    // Asks for the default processing of the message being handled: the widget's
    // own handling of the Qt event runs once the handler returns.
    LRESULT Default();

    // Creates the QWidget for this window; controls give their own kinds.
    virtual QWidget* CreateWidget(QWidget* pParent);
    // Paints the widget for a paint event: erases what needs erasing, then runs
    // OnPaint. Controls that Qt draws answer false and let Qt paint.
    virtual bool HandlePaintEvent(const QRegion& region);
    // The text of a control (a top-level window's text is its caption).
    virtual void SetControlText(const QString& text);
    virtual QString ControlText() const;
    // True for a window of a registered class (not a control).
    bool IsPlainWindow() const;

    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void PostNcDestroy();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnClose();
    virtual BOOL OnQueryEndSession();
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    // The default asks for the context menu (WM_CONTEXTMENU at the cursor).
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    // WM_COMMAND: the low word of wParam is the command or control id, the high word
    // the notification code (0 for menus and buttons, 1 for accelerators). The
    // default hands it to OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // The window's command table; TRUE when the id was handled. The default hands
    // commands of the main window to the application object.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);
    // WM_NOTIFY: wParam is the control id, lParam points to an NMHDR.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // WM_HELP: help is asked for pHelpInfo->hItemHandle (this window or one of its
    // controls). The default offers it to the parent window, as the system does;
    // TRUE when a window showed help.
    virtual BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    // False once the object is destroyed, for code that runs a handler which may
    // delete the window.
    std::shared_ptr<bool> m_alive;

private:
    friend class CPaintDC;
    friend class CClientDC;

    friend bool AfxDispatchWidgetEvent(CWnd* pWnd, QEvent* pEvent);

    // Qt events of the widget, turned into messages; true when the event was used.
    bool DispatchEvent(QEvent* pEvent);
    // DispatchEvent's steps for the events that take more than a call.
    bool DispatchMouseEvent(QMouseEvent* e);
    bool DispatchContextMenuEvent(QContextMenuEvent* e);
    bool DispatchKeyPress(QKeyEvent* e);
    bool DispatchTimerEvent(QTimerEvent* e);
    bool DispatchWhatsThis(QHelpEvent* e);
    // Runs a handler for a Qt event; when the handler asked for the default
    // processing (Default()), the widget's own handling of the event follows.
    template <class Fn>
    bool RunHandler(QEvent* pEvent, Fn&& fn);
    // CreateEx's steps: the new widget's place and size, and OnCreate with what a
    // failure there undoes; false when the window did not survive it.
    void PlaceNewWidget(int x, int y, int nWidth, int nHeight);
    bool CallOnCreate(CREATESTRUCT* pcs);
    void ForgetWidget();

    bool m_bDefaultRequested = false;

    QPointer<QWidget> m_pWidget;
    CWnd* m_pParent = nullptr;
    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    DWORD m_dwClassStyle = 0;
    HBRUSH m_hbrBackground = 0;
    CFont* m_pFont = nullptr;
    // Parts of the client area invalidated with and without erase, not yet painted.
    QRegion m_rgnErase;
    QRegion m_rgnNoErase;
    // The region being painted while OnPaint runs.
    QRegion m_rgnPaint;
    bool m_bPainting = false;
    // Where this top-level window was last asked to be put (its frame's corner),
    // and where the window manager then left its client area, read once it has
    // shown and the window manager is done placing it: the window's place is read
    // back from these, whether or not the window manager tells the size of its
    // frame, so that the place read back is the place that puts the window here.
    void WatchPlacement();
    void MeasurePlacement() const;
    QPoint FrameCornerOf(const QPoint& origin, const QPoint& margins) const;
    QPoint m_ptAskedPlace;
    bool m_bAskedPlace = false;
    // Read whenever the place is asked for while the placement is awaited.
    mutable bool m_bPlacementSettling = false;
    mutable bool m_bPlacementKnown = false;
    mutable QPoint m_ptPlacedOrigin;
    // Whether the window has painted once, and what waits for that.
    bool m_bPaintedOnce = false;
    std::vector<MSG> m_afterFirstPaint;
    std::map<UINT_PTR, int> m_timers;  // timer id -> Qt timer id
    bool m_bDestroying = false;
    bool m_bCreating = false;
};

// The application's main window, or null.
CWnd* AfxGetMainWnd();

// The message loop's part (msgloop.cpp).
// Installs, once, the filter that offers keyboard messages to PreTranslateMessage.
void AfxInstallMessageFilter();
// Ends the message loop, as the destruction of the main window does.
void AfxEndMessageLoop();
// The virtual-key code and the character code of a Qt key event.
UINT AfxVirtualKeyOf(const QKeyEvent* pEvent);
UINT AfxCharCodeOf(const QKeyEvent* pEvent);

// The desktop window: its window rectangle is the primary monitor's.
CWnd* GetDesktopWindow();

// System metrics: only the virtual screen, the rectangle around every screen.
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
// The metric nIndex names; 0 for one this layer does not know. While a test sets the
// desktop rectangle or the monitors (monitor.h), the virtual screen is around them.
int GetSystemMetrics(int nIndex);

// Makes the desktop rectangle report *prc, as the one monitor, until called again;
// nullptr restores the real screens. A seam for tests only.
void AfxSetDesktopRectForTesting(const RECT* prc);
// The period SetTimer runs a timer at for a requested nElapse: as the classic
// system takes it, at least 10 ms (USER_TIMER_MINIMUM) and at most 0x7FFFFFFF ms
// (USER_TIMER_MAXIMUM).
UINT AfxTimerPeriod(UINT nElapse);

// Makes SetTimer fail while bFail is true. A seam for tests only.
void AfxSetTimerFailureForTesting(bool bFail);

// The cursor position in screen coordinates.
BOOL GetCursorPos(POINT* lpPoint);
// Makes GetCursorPos report *ppt until called again; nullptr restores the real
// cursor. A seam for tests only.
void AfxSetCursorPosForTesting(const POINT* ppt);
