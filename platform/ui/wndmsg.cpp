// CWnd's messages: Qt's events of the widget turned into the window's messages
// and handed to its handlers, sending and posting, the message handler, and the
// handlers' default processing. The window itself (creation, geometry, state,
// painting, timers) is in wnd.cpp.
#include "platform/ui/wnd.h"

#include "platform/core/winapp.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/wndwidget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimerEvent>
#include <QWhatsThis>

namespace {

// Qt's buttons() gives the buttons held after the event, so a press includes its own button and a
// release does not. Shift with a left press yields MK_LBUTTON | MK_SHIFT, 1 | 4 = 5.
UINT MouseFlags(const QMouseEvent* e)
{
    UINT flags = 0;
    if (e->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

CPoint MousePoint(const QMouseEvent* e)
{
    // position() is relative to the widget and fractional; toPoint() rounds to the nearest pixel,
    // so 10.6 becomes 11.
    const QPoint p = e->position().toPoint();
    return CPoint(p.x(), p.y());
}

// The events a disabled window does not hear.
bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        return true;
    // Painting, focus, timers, closing and What's This still reach a disabled window.
    default:
        return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Messages

bool AfxDispatchWidgetEvent(CWnd* pWnd, QEvent* pEvent)
{
    // True stops the widget's event() there; false lets the Qt class handle the event itself.
    return pWnd->DispatchEvent(pEvent);
}

// Only raises a flag. RunHandler reads it once the handler has returned, so code after a Default()
// call still runs before Qt's processing, and the 0 returned says nothing about its outcome.
LRESULT CWnd::Default()
{
    m_bDefaultRequested = true;
    return 0;
}

// Runs one handler for a Qt event, then gives the event to the Qt class if the handler asked for
// that through Default(). The result is true either way: with false, the widget's event() would
// run the Qt class's handling again after DefaultEvent, or against the handler's wish.
template <class Fn>
bool CWnd::RunHandler(QEvent* pEvent, Fn&& fn)
{
    // A copy of the shared flag outlives the window, so it can still be read after fn() has
    // destroyed it.
    auto alive = m_alive;
    // Handlers nest: one may cause another event for the same window. Saving the flag and
    // restoring it below keeps the inner event's request from being taken for the outer one's.
    const bool bSaved = m_bDefaultRequested;
    m_bDefaultRequested = false;
    QPointer<QWidget> pWidget = m_pWidget;
    fn();
    if (!*alive) {
        // The handler destroyed the window; its widget goes its own way.
        return true;
    }
    // Members may be touched again only from here on, after the check above. The request is read
    // before the outer event's value overwrites it.
    const bool bDefault = m_bDefaultRequested;
    m_bDefaultRequested = bSaved;
    // The handler may have deleted the widget or detached it from this window; the event then gets
    // no default processing.
    if (bDefault && pWidget && pWidget == m_pWidget) {
        if (auto* pBase = dynamic_cast<CWndWidgetBase*>(pWidget.data()))
            pBase->DefaultEvent(pEvent);
    }
    return true;
}

bool CWnd::DispatchEvent(QEvent* pEvent)
{
    // A disabled window hears no input; the widget's own handling drops it.
    if (m_pWidget && !m_pWidget->isEnabled() && IsInputEvent(pEvent->type()))
        return false;
    switch (pEvent->type()) {
    case QEvent::Paint:
        return HandlePaintEvent(static_cast<QPaintEvent*>(pEvent)->region());
    // The move itself is left to Qt. While the window manager is still placing the window, each
    // move is also a chance to measure where it ended up.
    case QEvent::Move:
        if (m_bPlacementSettling)
            MeasurePlacement();
        return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return DispatchMouseEvent(static_cast<QMouseEvent*>(pEvent));
    case QEvent::ContextMenu:
        return DispatchContextMenuEvent(static_cast<QContextMenuEvent*>(pEvent));
    case QEvent::KeyPress:
        return DispatchKeyPress(static_cast<QKeyEvent*>(pEvent));
    // No handler exists for a key release, so the Qt class gets it directly. Accepting comes last
    // because QWidget's own key handling ignores the event, which would send it on to the parent
    // widget.
    case QEvent::KeyRelease: {
        if (auto* pBase = dynamic_cast<CWndWidgetBase*>(m_pWidget.data()))
            pBase->DefaultEvent(pEvent);
        pEvent->accept();
        return true;
    }
    case QEvent::FocusIn:
        return RunHandler(pEvent, [&] { OnSetFocus(nullptr); });
    case QEvent::FocusOut:
        return RunHandler(pEvent, [&] { OnKillFocus(GetFocus()); });
    case QEvent::Timer:
        return DispatchTimerEvent(static_cast<QTimerEvent*>(pEvent));
    case QEvent::Close:
        // Refused before the handler runs, so Qt does not close the widget by itself: an OnClose
        // that simply returns leaves the window open, and the base OnClose destroys it explicitly.
        static_cast<QCloseEvent*>(pEvent)->ignore();
        return RunHandler(pEvent, [&] { OnClose(); });
    case QEvent::QueryWhatsThis:
        // Every window of the program answers What's This, through WM_HELP.
        pEvent->accept();
        return true;
    case QEvent::WhatsThis:
        return DispatchWhatsThis(static_cast<QHelpEvent*>(pEvent));
    default:
        return false;
    }
}

bool CWnd::DispatchMouseEvent(QMouseEvent* e)
{
    const UINT nFlags = MouseFlags(e);
    const CPoint point = MousePoint(e);
    const Qt::MouseButton button = e->button();
    switch (e->type()) {
    case QEvent::MouseMove:
        return RunHandler(e, [&] { OnMouseMove(nFlags, point); });
    case QEvent::MouseButtonPress:
        if (button == Qt::LeftButton)
            return RunHandler(e, [&] { OnLButtonDown(nFlags, point); });
        if (button == Qt::RightButton)
            return RunHandler(e, [&] { OnRButtonDown(nFlags, point); });
        return false;
    case QEvent::MouseButtonRelease:
        if (button == Qt::LeftButton)
            return RunHandler(e, [&] { OnLButtonUp(nFlags, point); });
        if (button == Qt::RightButton)
            return RunHandler(e, [&] { OnRButtonUp(nFlags, point); });
        return false;
    case QEvent::MouseButtonDblClick:
        if (button != Qt::LeftButton)
            return false;
        // Qt sends a double click in place of the second press. A window class without CS_DBLCLKS
        // gets it as an ordinary press, so two quick clicks call OnLButtonDown twice.
        if (m_dwClassStyle & CS_DBLCLKS)
            return RunHandler(e, [&] { OnLButtonDblClk(nFlags, point); });
        return RunHandler(e, [&] { OnLButtonDown(nFlags, point); });
    default:
        return false;
    }
}

bool CWnd::DispatchContextMenuEvent(QContextMenuEvent* e)
{
    if (!IsPlainWindow())
        return false;
    // A click's context menu comes from OnRButtonUp's default processing; only
    // the keyboard's request arrives here.
    if (e->reason() == QContextMenuEvent::Keyboard)
        RunHandler(e, [&] { OnContextMenu(this, CPoint(-1, -1)); });
    // Requests made with the mouse are taken as well, without a handler call; otherwise one right
    // click could ask for the menu twice.
    return true;
}

// One Qt key press stands for both a key-down and a character message. Both handlers run inside a
// single RunHandler call, so the widget gets the key at most once.
bool CWnd::DispatchKeyPress(QKeyEvent* e)
{
    const UINT nRep = 1;
    const UINT nFlags = e->isAutoRepeat() ? KF_REPEAT : 0;
    const UINT vk = AfxVirtualKeyOf(e);
    const QByteArray text = e->text().toUtf8();
    bool bKeyDefault = true;
    // Starts true so that a key without text, such as an arrow, leaves the decision to OnKeyDown
    // alone.
    bool bCharDefault = true;
    auto alive = m_alive;
    RunHandler(e, [&] {
        m_bDefaultRequested = false;
        OnKeyDown(vk, nRep, nFlags);
        bKeyDefault = m_bDefaultRequested;
        if (*alive && !text.isEmpty()) {
            m_bDefaultRequested = false;
            OnChar(AfxCharCodeOf(e), nRep, nFlags);
            bCharDefault = m_bDefaultRequested;
        }
        // The widget sees the key only if both handlers let it through: OnKeyDown asking for the
        // default and OnChar swallowing the character gives true && false, and an edit control
        // inserts nothing.
        m_bDefaultRequested = bKeyDefault && bCharDefault;
    });
    // Shift+F10 asks for the context menu, as the menu key does.
    if (*alive && m_pWidget && IsPlainWindow() && bKeyDefault && vk == VK_F10 &&
        (e->modifiers() & Qt::ShiftModifier))
        OnContextMenu(this, CPoint(-1, -1));
    // A key is the window's alone: it never travels on to the parent.
    e->accept();
    return true;
}

bool CWnd::DispatchTimerEvent(QTimerEvent* e)
{
    // Qt numbers its timers itself; m_timers pairs the window's own ids with Qt's, and the handler
    // must be given the former.
    const int qtId = e->timerId();
    for (const auto& [id, timerId] : m_timers) {
        if (timerId == qtId) {
            const UINT_PTR nIDEvent = id;
            // Returning at once matters: OnTimer may add or kill timers, and the loop must not go
            // on over a changed m_timers.
            return RunHandler(e, [&] { OnTimer(nIDEvent); });
        }
    }
    return false;  // a timer of the widget's own
}

bool CWnd::DispatchWhatsThis(QHelpEvent* e)
{
    // A click in What's This mode (the caption's "?" button, Shift+F1) asks for
    // help on this window, as the system's WM_HELP does.
    // Group boxes let clicks through to the window beneath; help still names them.
    CWnd* pItem = this;
    // Child geometry is relative to this widget, so the screen position is converted before the
    // comparison.
    const QPoint local = m_pWidget->mapFromGlobal(e->globalPos());
    // There is no early exit, so where several matching children overlap, the last one found is
    // named.
    for (QWidget* pChild : m_pWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWnd* pChildWnd = FromWidget(pChild);
        if (pChildWnd && pChildWnd->m_pParent == this && pChild->isVisible() &&
            pChild->testAttribute(Qt::WA_TransparentForMouseEvents) && pChild->geometry().contains(local))
            pItem = pChildWnd;
    }
    HELPINFO hi;
    hi.iContextType = HELPINFO_WINDOW;
    hi.iCtrlId = static_cast<int>(pItem->m_nID);
    hi.hItemHandle = pItem;
    hi.MousePos = POINT{e->globalPos().x(), e->globalPos().y()};
    // hi lives on this stack frame, which is enough because SendMessage returns only after the
    // handlers have run; a posted message would outlive it.
    pItem->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
    // The click ends the mode whether or not some window showed help.
    if (QWhatsThis::inWhatsThisMode())
        QWhatsThis::leaveWhatsThisMode();
    e->accept();
    return true;
}

// Runs the handler directly, before returning. No Qt event stands behind the message, so a
// Default() in the handler only raises the flag.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

// TRUE means queued, not handled. Whatever wParam or lParam point to must still exist when the
// event loop delivers the message.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pWidget)
        return FALSE;
    QPointer<QWidget> pWidget = m_pWidget;
    // The widget is the context: when the window is destroyed first, the message
    // is dropped instead of reaching a window that is gone.
    QMetaObject::invokeMethod(
        m_pWidget,
        [pWidget, message, wParam, lParam] {
            // The window is looked up again on delivery, since it may have let go of this widget
            // in the meantime.
            if (CWnd* pWnd = CWnd::FromWidget(pWidget); pWnd && pWnd->m_pWidget == pWidget)
                pWnd->SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

BOOL CWnd::PostMessageAfterFirstPaint(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pWidget)
        return FALSE;
    // Once painted, there is nothing to wait for; until then the message is kept in
    // m_afterFirstPaint.
    if (m_bPaintedOnce)
        return PostMessage(message, wParam, lParam);
    MSG msg;
    msg.hwnd = this;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    m_afterFirstPaint.push_back(msg);
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        // The handler's BOOL is dropped; the sender sees only what it wrote to result, or 0.
        OnNotify(wParam, lParam, &result);
        return result;
    }
    case WM_CONTEXTMENU:
        // The casts to int16_t restore the sign: 0xFFFFFFFF unpacks to (-1, -1), the keyboard's
        // request, and points left of or above the screen origin stay negative.
        OnContextMenu(reinterpret_cast<CWnd*>(wParam),
                      CPoint(static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                             static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))));
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_SETFONT:
        // wParam carries a CFont pointer, and WM_GETFONT returns one in the same form.
        SetFont(reinterpret_cast<CFont*>(wParam), static_cast<BOOL>(lParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_pFont);
    case WM_QUERYENDSESSION:
        return OnQueryEndSession();
    case WM_HELP:
        return OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        // The point travels as two signed 16-bit client coordinates.
        const CPoint point(static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                           static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam))));
        const UINT nFlags = static_cast<UINT>(wParam);
        switch (message) {
        case WM_MOUSEMOVE: OnMouseMove(nFlags, point); break;
        case WM_LBUTTONDOWN: OnLButtonDown(nFlags, point); break;
        case WM_LBUTTONUP: OnLButtonUp(nFlags, point); break;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(nFlags, point); break;
        case WM_RBUTTONDOWN: OnRButtonDown(nFlags, point); break;
        default: OnRButtonUp(nFlags, point); break;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// pHelpInfo climbs unchanged, so a parent that answers still finds the item first asked about in
// hItemHandle.
BOOL CWnd::OnHelpInfo(HELPINFO* pHelpInfo)
{
    // Unanswered help requests climb to the parent, as the system's default does.
    if (m_pParent && m_pParent->GetSafeHwnd())
        return static_cast<BOOL>(m_pParent->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(pHelpInfo)));
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Offers the message to this window and then to each parent in turn, until one takes it.
BOOL CWnd::WalkPreTranslateTree(MSG* pMsg)
{
    auto alive = m_alive;
    for (CWnd* pWnd = this; pWnd; pWnd = pWnd->m_pParent) {
        if (pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // The window was destroyed during the call: its parent link can no longer be read, and
        // TRUE keeps the caller from treating the message as unhandled.
        if (!*alive)
            return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Default handlers

int CWnd::OnCreate(LPCREATESTRUCT)
{
    return 0;
}

void CWnd::OnDestroy()
{
    for (const auto& [id, timerId] : m_timers) {
        if (m_pWidget)
            m_pWidget->killTimer(timerId);
    }
    // Cleared even without a widget, so no stale Qt timer id stays behind.
    m_timers.clear();
}

void CWnd::PostNcDestroy() {}

void CWnd::OnPaint()
{
    CPaintDC dc(this);
}

BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CWnd::OnClose()
{
    // This ends the window while its event is still being dispatched, a case RunHandler's alive
    // check covers.
    DestroyWindow();
}

BOOL CWnd::OnQueryEndSession()
{
    return TRUE;
}

void CWnd::OnTimer(UINT_PTR) {}

void CWnd::OnMouseMove(UINT, CPoint)
{
    // An override that calls neither this nor Default() keeps the event from the Qt class; the
    // same holds for the other handlers below that only call Default().
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint point)
{
    if (!IsPlainWindow()) {
        Default();
        return;
    }
    POINT pt = point;
    ClientToScreen(&pt);
    // Screen coordinates are packed as two 16-bit words: (-5, 300) becomes 0x012CFFFB, and
    // WindowProc turns 0xFFFB back into -5.
    SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this),
                static_cast<LPARAM>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
}

void CWnd::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    // Unanswered, the request goes to the parent, as the system passes it on.
    if (m_pParent)
        m_pParent->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pWnd),
                               static_cast<LPARAM>(MAKELONG(static_cast<WORD>(pos.x), static_cast<WORD>(pos.y))));
}

void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    // The low word is the command's id and the high word its notification code: 0x00000065 is id
    // 101 with code 0, BN_CLICKED.
    return OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)));
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode)
{
    CWinApp* pApp = AfxGetApp();
    // Only the main window passes commands on to the application; elsewhere an unclaimed command
    // ends here with FALSE.
    if (pApp && pApp->m_pMainWnd == this)
        return pApp->OnCmdMsg(nID, nCode);
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}
