// CWnd, the window itself: classes, creation and destruction, geometry, state,
// painting, timers, and the cursor and desktop. Its messages (Qt's events turned
// into handler calls, sending and posting, default handlers) are in wndmsg.cpp.
#include "platform/ui/wnd.h"

#include "platform/ui/accessible.h"
#include "platform/ui/gdi.h"
#include "platform/ui/paintdc.h"
#include "platform/core/winapp.h"
#include "platform/ui/monitor.h"
#include "platform/ui/wndwidget.h"
#include "platform/ui/x11place.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

// A default-built WndClass stands for an unregistered name: style 0, no cursor, no background
// brush and no icon.
struct WndClass {
    UINT nStyle = 0;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = 0;
    HICON hIcon = 0;
};

// The map is built on first use. Its nodes do not move when others are added, which keeps the name
// pointers given out by AfxRegisterWndClass valid.
std::map<std::string, WndClass>& Classes()
{
    static std::map<std::string, WndClass> classes;
    return classes;
}

// A registered class by name; the defaults for a name not registered or none.
WndClass FindClass(LPCSTR lpszClassName)
{
    if (lpszClassName) {
        auto it = Classes().find(lpszClassName);
        if (it != Classes().end())
            return it->second;
    }
    return WndClass{};
}

// A new top-level window's frame as its style asks, its caption and its icon.
void DecorateTopLevel(QWidget* pWidget, DWORD dwStyle, LPCSTR lpszWindowName, const WndClass& wndClass)
{
    // CustomizeWindowHint drops Qt's default title bar and buttons, so a framed window gets just
    // the parts added below for its style bits.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (dwStyle & WS_POPUP) {
        // A pop-up replaces the flags outright, so its caption and button styles have no effect on
        // the frame. CalcWindowRect relies on a pop-up having no frame.
        flags = Qt::ToolTip | Qt::FramelessWindowHint;
    } else {
        // The whole mask is compared because a style may carry only some of the bits of
        // WS_CAPTION, and that must not give the window a title.
        if ((dwStyle & WS_CAPTION) == WS_CAPTION)
            flags |= Qt::WindowTitleHint;
        if (dwStyle & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (dwStyle & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (dwStyle & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    pWidget->setWindowFlags(flags);
    if (lpszWindowName)
        pWidget->setWindowTitle(QString::fromUtf8(lpszWindowName));
    if (wndClass.hIcon)
        pWidget->setWindowIcon(AfxLoadIcon(wndClass.hIcon));
}

// While this holds a point, GetCursorPos answers it instead of asking Qt.
std::optional<POINT> g_cursorOverride;
bool g_bTimerFailure = false;
// The frame a window manager last put around one of our top-level windows; used to
// turn client sizes into window sizes before a window has a frame of its own.
QMargins g_lastFrameMargins;

class CDesktopWnd : public CWnd {};

// The one object that stands for the desktop. GetWindowRect knows it by its address, not by a
// widget.
CDesktopWnd& DesktopWnd()
{
    static CDesktopWnd desktop;
    return desktop;
}

using CPlainWidget = CWndWidgetT<QWidget>;

// Measures the frame of a visible top-level window. Anything else, a null pointer included, gets
// the margins last learnt, which are zero until some framed window has been measured. With the
// frame's corner at (100,100) and the client's at (104,130), the left margin is 4 and the top one
// 30.
QMargins FrameMarginsOf(const QWidget* pWidget)
{
    if (pWidget && pWidget->isWindow() && pWidget->isVisible()) {
        const QRect frame = pWidget->frameGeometry();
        const QRect client = pWidget->geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        // Zero margins are returned but not remembered. Otherwise measuring a frameless pop-up
        // would wipe out what a framed window had taught.
        if (!margins.isNull())
            g_lastFrameMargins = margins;
        return margins;
    }
    return g_lastFrameMargins;
}

// The right and bottom of a RECT lie one past the last pixel, while QRect::right() is the last
// pixel itself. Hence left plus width: a QRect at x 10 and 5 wide has right() 14 but gives a RECT
// with right 15.
RECT ToRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

// ---------------------------------------------------------------------------
// Rectangles and classes

BOOL PtInRect(const RECT* lprc, POINT pt)
{
    // The left and top edges belong to the rectangle, the right and bottom ones do not:
    // {0,0,10,10} holds (9,9) but not (10,10). A null rectangle holds no point.
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

// A null pointer, a zero extent and a reversed rectangle each count as empty.
BOOL IsRectEmpty(const RECT* lprc)
{
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL IntersectRect(RECT* lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    // The result is built in a local, so lprcDst may point to either source. {0,0,10,10} and
    // {5,5,20,20} give {5,5,10,10}; rectangles that merely touch, such as {0,0,10,10} and
    // {10,0,20,10}, give zero width, so the destination is zeroed and the answer is FALSE.
    RECT r{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
           std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
    if (IsRectEmpty(&r)) {
        *lprcDst = RECT{};
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

// The name is made from the four values, so registering the same values again finds the existing
// entry and returns the same pointer. Values 8, 1, 6 and 0 give "Afx:8:1:6:0". The string belongs
// to the map, and the caller must not free it.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    const std::string name = "Afx:" + std::to_string(nClassStyle) + ":" + std::to_string(hCursor) + ":" +
                             std::to_string(hbrBackground) + ":" + std::to_string(hIcon);
    auto [it, inserted] = Classes().try_emplace(name, WndClass{nClassStyle, hCursor, hbrBackground, hIcon});
    return it->first.c_str();
}

// ---------------------------------------------------------------------------
// Creation and destruction

CWnd::CWnd() : m_alive(std::make_shared<bool>(true)) {}

// Clearing *m_alive first tells a method of this object still running further up the stack,
// through its own copy of the pointer, that it must not touch members again. This path calls
// neither OnDestroy nor PostNcDestroy; DestroyWindow does that.
CWnd::~CWnd()
{
    *m_alive = false;
    if (m_pWidget) {
        QWidget* pWidget = m_pWidget;
        // The widget is unlinked before it is deleted, so that events raised by the deletion find
        // no half-destroyed CWnd. ForgetWidget clears m_pWidget, hence the local copy.
        ForgetWidget();
        delete pWidget;
    }
}

QWidget* CWnd::CreateWidget(QWidget* pParent)
{
    auto* pWidget = new CPlainWidget(this, pParent);
    // Everything the window shows is painted by OnEraseBkgnd and OnPaint.
    pWidget->setAttribute(Qt::WA_OpaquePaintEvent);
    pWidget->setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports mouse moves only while a button is held down.
    pWidget->setMouseTracking(true);
    // A window takes the focus when clicked or given it, but is no stop of Tab:
    // Tab goes round the controls of a window, not through the window itself.
    pWidget->setFocusPolicy(Qt::ClickFocus);
    return pWidget;
}

bool CWnd::IsPlainWindow() const
{
    // FALSE too when there is no widget, since the cast of a null pointer gives null.
    return dynamic_cast<CPlainWidget*>(m_pWidget.data()) != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Turns edges into a place and a size: {10,20,110,70} becomes x 10, y 20, width 100, height
    // 50.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd, nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object holds one window at a time. This check and the next come before any member
    // changes, so a refused call leaves the object as it was.
    if (m_pWidget)
        return FALSE;
    const bool bChild = (dwStyle & WS_CHILD) != 0;
    if (bChild && (!hWndParent || !hWndParent->m_pWidget))
        return FALSE;

    const WndClass wndClass = FindClass(lpszClassName);
    // The style must be stored before the window is placed, because PlaceNewWidget, SetWindowPos
    // and CalcWindowRect read it to decide whether there is a frame to allow for.
    m_dwStyle = dwStyle;
    m_dwExStyle = dwExStyle;
    m_dwClassStyle = wndClass.nStyle;
    m_hbrBackground = wndClass.hbrBackground;
    // Only a child records its parent and an id, the pair GetDlgItem looks for. For a top-level
    // window the parent is just passed on in the CREATESTRUCT.
    m_pParent = bChild ? hWndParent : nullptr;
    m_nID = bChild ? static_cast<UINT>(nIDorHMenu) : 0;

    QWidget* pWidget = CreateWidget(bChild ? hWndParent->m_pWidget.data() : nullptr);
    if (!pWidget)
        return FALSE;
    m_pWidget = pWidget;

    if (!bChild)
        DecorateTopLevel(pWidget, dwStyle, lpszWindowName, wndClass);
    if (wndClass.hCursor == IDC_ARROW)
        pWidget->setCursor(Qt::ArrowCursor);
    if (bChild && lpszWindowName)
        SetControlText(QString::fromUtf8(lpszWindowName));
    PlaceNewWidget(x, y, nWidth, nHeight);
    if (dwStyle & WS_DISABLED)
        pWidget->setEnabled(false);
    AfxInstallMessageFilter();
    AfxAccessibleWindowMade(this);

    CREATESTRUCT cs;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.style = dwStyle;
    cs.dwExStyle = dwExStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    // On failure the window is gone and the object itself may be, so nothing here touches a member
    // afterwards.
    if (!CallOnCreate(&cs))
        return FALSE;
    // Shown after OnCreate, so controls made there are in place at the first paint. WS_VISIBLE
    // does nothing for a top-level window, which stays hidden until it is shown by a later call
    // such as ShowWindow.
    if (bChild && (dwStyle & WS_VISIBLE))
        m_pWidget->show();
    return TRUE;
}

void CWnd::PlaceNewWidget(int x, int y, int nWidth, int nHeight)
{
    // The place is used only when both coordinates are given, and likewise the size below;
    // otherwise Qt's own choice stands. A width or height of zero or less also leaves the size
    // alone.
    if (x != CW_USEDEFAULT && y != CW_USEDEFAULT)
        m_pWidget->move(x, y);
    if (nWidth != CW_USEDEFAULT && nHeight != CW_USEDEFAULT && nWidth > 0 && nHeight > 0) {
        // A child's size is that of its widget. A top-level size includes the frame, so
        // SetWindowPos takes the frame off and fixes the size where the style has no sizing
        // border.
        if (m_dwStyle & WS_CHILD)
            m_pWidget->resize(nWidth, nHeight);
        else
            SetWindowPos(nullptr, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER);
    }
}

bool CWnd::CallOnCreate(CREATESTRUCT* pcs)
{
    // OnCreate is program code and may delete this object. The copied pointer outlives it and
    // tells whether members may still be read.
    auto alive = m_alive;
    // While this is set, DestroyWindow skips PostNcDestroy, where an override may delete the
    // object that the creator still holds.
    m_bCreating = true;
    const int nCreated = OnCreate(pcs);
    if (!*alive)
        return false;
    m_bCreating = false;
    if (nCreated == -1) {
        // The object stays with its creator, which learns of the failure here.
        m_bCreating = true;
        DestroyWindow();
        m_bCreating = false;
        return false;
    }
    // OnCreate may have destroyed its own window and still reported success, so the widget is
    // checked as well.
    return *alive && m_pWidget;
}

// Cuts the link between window and widget in both directions, for this window and those inside it,
// and drops the state tied to the widget. It deletes nothing and calls no handler; the callers
// delete the widget.
void CWnd::ForgetWidget()
{
    if (m_pWidget) {
        if (auto* pBase = dynamic_cast<CWndWidgetBase*>(m_pWidget.data()))
            pBase->m_pWnd = nullptr;
        for (QWidget* pChild : m_pWidget->findChildren<QWidget*>()) {
            if (auto* pBase = dynamic_cast<CWndWidgetBase*>(pChild)) {
                // findChildren returns descendants of every depth. The comparison picks the widget
                // its CWnd regards as its own, and descendants already unlinked by a nested call
                // have a null m_pWnd and are passed over.
                if (CWnd* pChildWnd = pBase->m_pWnd; pChildWnd && pChildWnd->m_pWidget == pChild)
                    pChildWnd->ForgetWidget();
            }
        }
    }
    m_pWidget = nullptr;
    m_afterFirstPaint.clear();
    m_bPaintedOnce = false;
    // The Qt timers need no killTimer here, as they end with the widget.
    m_timers.clear();
}

BOOL CWnd::DestroyWindow()
{
    // The second test stops a DestroyWindow called from within OnDestroy from starting over.
    if (!m_pWidget || m_bDestroying)
        return FALSE;
    m_bDestroying = true;
    auto alive = m_alive;
    OnDestroy();
    // OnDestroy may have deleted the object; its destructor has then dealt with the widget.
    if (!*alive)
        return TRUE;
    // Children hear of their end after their parent, as the system tells them.
    for (QWidget* pChild : m_pWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // FromWidget climbs to the nearest owner, so a bare Qt child would lead back to this
        // window. The comparisons with this and with pChild leave only real child windows, each of
        // which then destroys its own children.
        if (CWnd* pChildWnd = FromWidget(pChild); pChildWnd && pChildWnd != this && pChildWnd->m_pWidget == pChild)
            pChildWnd->DestroyWindow();
    }
    QWidget* pWidget = m_pWidget;
    ForgetWidget();
    if (pWidget) {
        pWidget->hide();
        // Deleted from the event loop: this may run inside one of its own events.
        pWidget->deleteLater();
    }
    // The members are finished with before PostNcDestroy, since an override may delete the object.
    // What is needed after it, bMain, is a local.
    m_bDestroying = false;
    const bool bMain = AfxGetApp() && AfxGetApp()->m_pMainWnd == this;
    if (bMain)
        AfxGetApp()->m_pMainWnd = nullptr;
    if (!m_bCreating)
        PostNcDestroy();
    // The loop is ended last, when the main window has finished its own clean-up.
    if (bMain)
        AfxEndMessageLoop();
    return TRUE;
}

// Finds the window a widget belongs to, which may be an ancestor when Qt's focus or event is on an
// inner widget. Widgets already unlinked by ForgetWidget are passed over in the climb.
CWnd* CWnd::FromWidget(const QWidget* pWidget)
{
    for (const QWidget* p = pWidget; p; p = p->parentWidget()) {
        if (auto* pBase = dynamic_cast<const CWndWidgetBase*>(p)) {
            if (pBase->m_pWnd)
                return pBase->m_pWnd;
        }
    }
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (!m_pWidget)
        return nullptr;
    // The search covers all descendants because a control's widget may sit inside another widget;
    // the m_pParent test then keeps out the controls of nested windows. With duplicate ids the
    // first one Qt lists is returned.
    for (QWidget* pChild : m_pWidget->findChildren<QWidget*>()) {
        auto* pBase = dynamic_cast<CWndWidgetBase*>(pChild);
        if (pBase && pBase->m_pWnd && pBase->m_pWnd->m_pParent == this &&
            pBase->m_pWnd->m_nID == static_cast<UINT>(nID))
            return pBase->m_pWnd;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Geometry

void CWnd::GetClientRect(RECT* lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = m_pWidget ? RECT{0, 0, m_pWidget->width(), m_pWidget->height()} : RECT{};
}

void CWnd::GetWindowRect(RECT* lpRect) const
{
    if (!lpRect)
        return;
    // Tested before the missing-widget case, which would otherwise give the desktop an empty
    // rectangle.
    if (this == &DesktopWnd()) {
        *lpRect = AfxMonitorRect(0);
        return;
    }
    if (!m_pWidget) {
        *lpRect = RECT{};
        return;
    }
    if (m_pWidget->isWindow()) {
        // A minimised window keeps its restored geometry here, so that is what a
        // caller saving the window's place gets. A window not shown yet is where it
        // was put: its frame's top-left corner.
        if (m_pWidget->isVisible()) {
            const QMargins m = FrameMarginsOf(m_pWidget);  // what this frame teaches about frames
            QRect frame = m_pWidget->frameGeometry();
            // The window's outer place is where the server has the client, less the
            // frame: a window manager may tell Qt a position that is off by its border,
            // or tell nothing of its frame. Where the window was put at a place it was
            // asked for, the offset seen then is the frame, so that the place read back
            // is the place that puts the window here again.
            MeasurePlacement();  // when still awaited
            if (QPoint origin; !m_pWidget->isMinimized() && AfxQueryX11ClientOrigin(m_pWidget, &origin)) {
                // The size comes from the same measurement as the corner: a frame the
                // window manager tells that the client's offset does not bear out
                // (weston's counts its shadow) is counted in neither.
                const QPoint corner = FrameCornerOf(origin, QPoint(m.left(), m.top()));
                // The margins count only if the corner found lies exactly one frame away from the
                // client. With margins 4,30,4,4 and the client at (104,130), a corner of (100,100)
                // makes a 300 by 200 client a 308 by 234 window; any other corner leaves the size
                // at 300 by 200.
                const QMargins used = origin - corner == QPoint(m.left(), m.top()) ? m : QMargins();
                frame = QRect(corner, m_pWidget->size().grownBy(used));
            }
            *lpRect = ToRect(frame);
        } else {
            // A hidden window has no frame to measure, so these are the margins last learnt from
            // another showing.
            const QMargins m = FrameMarginsOf(m_pWidget);
            const QSize size = m_pWidget->size().grownBy(m);
            *lpRect = ToRect(QRect(m_pWidget->pos(), size));
        }
        return;
    }
    const QPoint topLeft = m_pWidget->mapToGlobal(QPoint(0, 0));
    *lpRect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + m_pWidget->width(), topLeft.y() + m_pWidget->height()};
}

// Grows a client rectangle by the frame: with margins 4,30,4,4, {0,0,300,200} becomes
// {-4,-30,304,204}. It also works before the window exists, using the margins last learnt.
// Children have no frame here and are left unchanged.
void CWnd::CalcWindowRect(RECT* lpClientRect, UINT) const
{
    if (!lpClientRect || (m_dwStyle & WS_CHILD))
        return;
    // Pop-ups are frameless windows here: their window is their client area.
    if (m_dwStyle & WS_POPUP)
        return;
    const QMargins m = FrameMarginsOf(m_pWidget);
    lpClientRect->left -= m.left();
    lpClientRect->top -= m.top();
    lpClientRect->right += m.right();
    lpClientRect->bottom += m.bottom();
}

void CWnd::ClientToScreen(POINT* lpPoint) const
{
    // Without a window the point is left as it was.
    if (!lpPoint || !m_pWidget)
        return;
    const QPoint p = m_pWidget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x();
    lpPoint->y = p.y();
}

void CWnd::ClientToScreen(RECT* lpRect) const
{
    if (!lpRect)
        return;
    POINT tl{lpRect->left, lpRect->top};
    POINT br{lpRect->right, lpRect->bottom};
    ClientToScreen(&tl);
    ClientToScreen(&br);
    *lpRect = RECT{tl.x, tl.y, br.x, br.y};
}

void CWnd::ScreenToClient(POINT* lpPoint) const
{
    if (!lpPoint || !m_pWidget)
        return;
    const QPoint p = m_pWidget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x();
    lpPoint->y = p.y();
}

// The size is that of the whole window, frame included, and the place is its outer corner; for a
// child both are the widget's own, in the parent's coordinates. The first parameter is ignored, so
// the stacking order does not change whatever the flags say.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_pWidget)
        return FALSE;
    if (!(nFlags & SWP_NOSIZE)) {
        int w = cx;
        int h = cy;
        if (m_pWidget->isWindow()) {
            // Passing an empty rectangle through CalcWindowRect yields the frame's own extent.
            // Margins 4,30,4,4 give {-4,-30,4,4}, which is 8 by 34, so a window of 308 by 234 gets
            // a client of 300 by 200.
            RECT frame{0, 0, 0, 0};
            CalcWindowRect(&frame);
            w = cx - (frame.right - frame.left);
            h = cy - (frame.bottom - frame.top);
        }
        // A size smaller than the frame would come out negative.
        w = std::max(w, 0);
        h = std::max(h, 0);
        // Without a sizing border the user must not resize the window, and setFixedSize pins both
        // its minimum and maximum size. A plain resize would leave it adjustable.
        if (m_pWidget->isWindow() && !(m_dwStyle & WS_THICKFRAME))
            m_pWidget->setFixedSize(w, h);
        else
            m_pWidget->resize(w, h);
    }
    if (!(nFlags & SWP_NOMOVE)) {
        m_pWidget->move(x, y);
        if (m_pWidget->isWindow()) {
            m_ptAskedPlace = QPoint(x, y);
            m_bAskedPlace = true;
            // Shown already: the window manager places it anew.
            m_bPlacementKnown = false;
            // Before the first paint there is nothing to watch yet; HandlePaintEvent starts the
            // watch then, because m_bAskedPlace is set.
            if (m_pWidget->isVisible() && m_bPaintedOnce)
                WatchPlacement();
        }
    }
    if (!(nFlags & SWP_NOREDRAW))
        InvalidateRect(nullptr, TRUE);
    return TRUE;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(const RECT* lpRect, BOOL bRepaint)
{
    if (lpRect)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// ---------------------------------------------------------------------------
// State

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget)
        return FALSE;
    // Read before the change: the result says whether the window was visible before, not whether
    // the call worked.
    const BOOL bWasVisible = m_pWidget->isVisible();
    switch (nCmdShow) {
    case SW_HIDE:
        m_pWidget->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        m_pWidget->showMinimized();
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pWidget->show();
        break;
    case SW_RESTORE:
        m_pWidget->showNormal();
        break;
    default:
        m_pWidget->show();
        break;
    }
    return bWasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_pWidget && m_pWidget->isVisible();
}

BOOL CWnd::IsIconic() const
{
    return m_pWidget && m_pWidget->isMinimized();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pWidget)
        return FALSE;
    // The answer is the former disabled state, so TRUE means the window was disabled until now. A
    // modal caller can use it to restore its owner correctly.
    const BOOL bWasDisabled = !m_pWidget->isEnabled();
    m_pWidget->setEnabled(bEnable != FALSE);
    return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pWidget && m_pWidget->isEnabled();
}

CWnd* CWnd::SetFocus()
{
    // The old focus must be read before it moves. It is null when the focus was in no CWnd of this
    // program.
    CWnd* pOld = GetFocus();
    if (m_pWidget) {
        // Qt gives keyboard focus only within the active window, so a top-level window is
        // activated first.
        if (m_pWidget->isWindow())
            m_pWidget->activateWindow();
        m_pWidget->setFocus(Qt::OtherFocusReason);
    }
    return pOld;
}

CWnd* CWnd::GetFocus()
{
    return FromWidget(QApplication::focusWidget());
}

void CWnd::SetWindowText(LPCSTR lpszString)
{
    if (!m_pWidget)
        return;
    const QString text = QString::fromUtf8(lpszString ? lpszString : "");
    if (m_pWidget->isWindow())
        m_pWidget->setWindowTitle(text);
    else
        SetControlText(text);
}

void CWnd::GetWindowText(CString& rString) const
{
    if (!m_pWidget) {
        rString.Empty();
        return;
    }
    rString = (m_pWidget->isWindow() ? m_pWidget->windowTitle() : ControlText()).toStdString();
}

// Keeps the text as the widget's window title, which Qt does not display for a child, so that
// ControlText can return it. The widget must exist; the callers here check that.
void CWnd::SetControlText(const QString& text)
{
    m_pWidget->setWindowTitle(text);
}

QString CWnd::ControlText() const
{
    return m_pWidget->windowTitle();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    m_pFont = pFont;
    // A null font, or one without a handle, leaves the widget's font as it was although m_pFont
    // has changed.
    if (m_pWidget && pFont && pFont->m_hObject) {
        m_pWidget->setFont(pFont->GetQFont());
        if (bRedraw)
            m_pWidget->update();
    }
}

// ---------------------------------------------------------------------------
// Painting

void CWnd::InvalidateRect(const RECT* lpRect, BOOL bErase)
{
    if (!m_pWidget)
        return;
    // A null rectangle means the whole client area. Requests add up until painted, and where the
    // same area was asked for both ways, HandlePaintEvent lets the erase win.
    const QRegion region = lpRect ? QRegion(ToQRect(*lpRect)) : QRegion(m_pWidget->rect());
    if (bErase)
        m_rgnErase += region;
    else
        m_rgnNoErase += region;
    m_pWidget->update(region);
}

void CWnd::UpdateWindow()
{
    // repaint draws before it returns, whereas update in InvalidateRect waits for the event loop.
    if (m_pWidget && m_pWidget->isVisible())
        m_pWidget->repaint(m_rgnErase + m_rgnNoErase);
}

// Erases, then paints. If x 0 to 100 was invalidated without erase and 50 to 100 also with erase,
// painting it all erases just 50 to 100.
bool CWnd::HandlePaintEvent(const QRegion& region)
{
    // What the program invalidated without erase is not erased; everything else
    // painted now (its own erase requests, and what the desktop uncovered) is.
    const QRegion rgnErase = region - (m_rgnNoErase - m_rgnErase);
    // Taken off before the handlers run, so that what they invalidate themselves stays pending for
    // the next paint.
    m_rgnErase -= region;
    m_rgnNoErase -= region;

    auto alive = m_alive;
    if (!rgnErase.isEmpty()) {
        CDC dc;
        if (dc.BeginPaintOn(m_pWidget, rgnErase)) {
            // The brush value is a colour plus one, which leaves 0 free to mean no brush: a value
            // of 1 fills with colour 0.
            if (!OnEraseBkgnd(&dc) && m_hbrBackground) {
                const COLORREF cr = static_cast<COLORREF>(m_hbrBackground - 1);
                dc.FillSolidRect(region.boundingRect().x(), region.boundingRect().y(),
                                 region.boundingRect().width(), region.boundingRect().height(), cr);
            }
            dc.EndPaint();
        }
    }
    // OnEraseBkgnd may have destroyed the window or deleted the object, and then there is nothing
    // left to paint.
    if (!*alive || !m_pWidget)
        return true;
    // The region and the flag are valid only while OnPaint runs; both are reset after it if the
    // object still exists.
    m_rgnPaint = region;
    m_bPainting = true;
    OnPaint();
    if (*alive) {
        m_bPainting = false;
        m_rgnPaint = QRegion();
        if (!m_bPaintedOnce) {
            // Queued now, handled after Qt has put this paint on the screen.
            m_bPaintedOnce = true;
            if (m_pWidget->isWindow() && m_bAskedPlace)
                WatchPlacement();
            // exchange empties the member before the first message is posted, so the loop walks a
            // list that no call can change. The messages go out in the order they were kept.
            for (const MSG& msg : std::exchange(m_afterFirstPaint, {}))
                PostMessage(msg.message, msg.wParam, msg.lParam);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Timers, cursor, desktop

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*)
{
    if (!m_pWidget || g_bTimerFailure)
        return 0;
    // A timer with the same id is replaced. Left running, the old Qt timer could no longer be
    // stopped through KillTimer, as its number would be overwritten below.
    KillTimer(nIDEvent);
    const int timerId = m_pWidget->startTimer(static_cast<int>(AfxTimerPeriod(nElapse)));
    if (timerId == 0)
        return 0;
    m_timers[nIDEvent] = timerId;
    return nIDEvent;
}

UINT AfxTimerPeriod(UINT nElapse)
{
    // Periods are held between 10 and 0x7FFFFFFF: 0 and 1 become 10, and 0xFFFFFFFF becomes the
    // maximum, which still fits the int that startTimer takes.
    constexpr UINT kMinimum = 0x0000000A;
    constexpr UINT kMaximum = 0x7FFFFFFF;
    return std::clamp(nElapse, kMinimum, kMaximum);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    if (m_pWidget)
        m_pWidget->killTimer(it->second);
    m_timers.erase(it);
    return TRUE;
}

CWnd* AfxGetMainWnd()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->m_pMainWnd : nullptr;
}

CWnd* GetDesktopWindow()
{
    return &DesktopWnd();
}

int GetSystemMetrics(int nIndex)
{
    // Builds the smallest rectangle around all monitors. {0,0,1920,1080} with {-1280,0,0,1024} to
    // its left gives {-1280,0,1920,1080}: the origin is at x -1280 and the width is 3200.
    RECT screens = AfxMonitorRect(0);
    for (int i = 1; i < AfxMonitorCount(); ++i) {
        const RECT m = AfxMonitorRect(i);
        screens = RECT{std::min(screens.left, m.left), std::min(screens.top, m.top), std::max(screens.right, m.right),
                       std::max(screens.bottom, m.bottom)};
    }
    switch (nIndex) {
    case SM_XVIRTUALSCREEN: return screens.left;
    case SM_YVIRTUALSCREEN: return screens.top;
    case SM_CXVIRTUALSCREEN: return screens.right - screens.left;
    case SM_CYVIRTUALSCREEN: return screens.bottom - screens.top;
    // Other metrics answer 0, so a caller cannot tell an unsupported index from a real zero.
    default: return 0;
    }
}

void AfxSetDesktopRectForTesting(const RECT* prc)
{
    AfxSetMonitorsForTesting(prc, prc ? 1 : 0);
}

void AfxSetTimerFailureForTesting(bool bFail)
{
    g_bTimerFailure = bFail;
}

BOOL GetCursorPos(POINT* lpPoint)
{
    if (!lpPoint)
        return FALSE;
    if (g_cursorOverride) {
        *lpPoint = *g_cursorOverride;
        return TRUE;
    }
    const QPoint p = QCursor::pos();
    lpPoint->x = p.x();
    lpPoint->y = p.y();
    return TRUE;
}

void AfxSetCursorPosForTesting(const POINT* ppt)
{
    // The point is copied, so the caller's may go away; null returns GetCursorPos to the real
    // cursor.
    if (ppt)
        g_cursorOverride = *ppt;
    else
        g_cursorOverride.reset();
}
