#include "platform/ui/msgloop.h"

#include "platform/ui/besidethread.h"
#include "platform/ui/clockwatch.h"
#include "platform/ui/display.h"
#include "platform/ui/font.h"
#include "platform/ui/fontwarmup.h"
#include "platform/ui/gdi.h"
#include "platform/core/hive.h"
#include "platform/ui/look.h"
#include "platform/core/winapp.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndwidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// Offers keyboard messages to PreTranslateMessage of the window they are for and of
// its parents, before the window itself sees them.
class CMessageFilter : public QObject {
protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress && pEvent->type() != QEvent::KeyRelease)
            return false;
        // Only the program's own windows take part; they keep every key event they
        // get, so Qt never hands one on to a parent and each arrives here once.
        auto* pBase = dynamic_cast<CWndWidgetBase*>(pWatched);
        CWnd* pWnd = pBase ? pBase->m_pWnd : nullptr;
        if (!pWnd)
            return false;
        auto* e = static_cast<QKeyEvent*>(pEvent);
        const bool bAlt = e->modifiers() & Qt::AltModifier;
        MSG msg;
        msg.hwnd = pWnd;
        if (pEvent->type() == QEvent::KeyPress)
            msg.message = bAlt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        else
            msg.message = bAlt ? WM_SYSKEYUP : WM_KEYUP;
        msg.wParam = AfxVirtualKeyOf(e);
        msg.lParam = 1 | (e->isAutoRepeat() ? (1 << 30) : 0);
        msg.fKeyState = static_cast<BYTE>(((e->modifiers() & Qt::ShiftModifier) ? 0x04 : 0) |
                                          ((e->modifiers() & Qt::ControlModifier) ? 0x08 : 0) | (bAlt ? 0x10 : 0));
        GetCursorPos(&msg.pt);
        if (IsShiftF10(pEvent) && !dynamic_cast<CWndWidgetT<QWidget>*>(pWatched)) {
            // A control's default answer to Shift+F10 is the menu key's: a request
            // for the context menu, which goes up to the window that owns the
            // control unless the control has a menu of its own. A window of a
            // registered class hears the key itself first and asks in its own
            // default processing.
            QPointer<QWidget> pTarget = dynamic_cast<QWidget*>(pWatched);
            if (!pWnd->WalkPreTranslateTree(&msg) && pTarget)
                RequestContextMenuFromKeyboard(pTarget, e->modifiers());
            return true;
        }
        return pWnd->WalkPreTranslateTree(&msg);
    }

private:
    static bool IsShiftF10(const QEvent* pEvent)
    {
        const auto* e = static_cast<const QKeyEvent*>(pEvent);
        return pEvent->type() == QEvent::KeyPress && e->key() == Qt::Key_F10 &&
               (e->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    }

    // The context-menu request that the menu key makes, at the control's caret or
    // else its middle.
    static void RequestContextMenuFromKeyboard(QWidget* pWidget, Qt::KeyboardModifiers modifiers)
    {
        const QRect caret = pWidget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint pos = caret.isValid() ? caret.center() : pWidget->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, pos, pWidget->mapToGlobal(pos), modifiers);
        QCoreApplication::sendEvent(pWidget, &request);
    }
};

int g_signalPipe[2] = {-1, -1};
// Set while AfxWinMain runs the program's message loop.
bool g_bInMainLoop = false;
// Set once a signal has ended the session.
bool g_bSignalled = false;

void OnTerminationSignal(int)
{
    const char c = 1;
    // Only the write is safe here; the loop does the rest.
    [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &c, 1);
}

void WatchTerminationSignals(QObject* pContext)
{
    if (pipe(g_signalPipe) != 0)
        return;
    fcntl(g_signalPipe[0], F_SETFD, FD_CLOEXEC);
    fcntl(g_signalPipe[1], F_SETFD, FD_CLOEXEC);
    fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* pNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, pContext);
    QObject::connect(pNotifier, &QSocketNotifier::activated, pContext, [] {
        char c;
        [[maybe_unused]] ssize_t n = read(g_signalPipe[0], &c, 1);
        // A signal ends the session: there is no one to ask, so the window's
        // answer only decides whether it saves its state first.
        if (!AfxEndSession() && AfxGetMainWnd())
            AfxGetMainWnd()->DestroyWindow();
        // The writes due are done. Whatever still runs a loop of its own (a message
        // box at start or over the window, which nobody may be there to answer)
        // ends too: every running loop returns now, and one started after this
        // returns at once, so the program ends instead of waiting for an OK.
        g_bSignalled = true;
        QCoreApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace

void AfxInstallMessageFilter()
{
    static CMessageFilter* s_pFilter = nullptr;
    if (s_pFilter || !qApp)
        return;
    s_pFilter = new CMessageFilter;
    s_pFilter->setParent(qApp);
    qApp->installEventFilter(s_pFilter);
}

void AfxEndMessageLoop()
{
    // Only the program's own loop ends; asking Qt to quit outside it would make
    // every later event loop of the process return at once.
    if (g_bInMainLoop && QCoreApplication::instance())
        QCoreApplication::exit(0);
}

BOOL AfxEndSession()
{
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain)
        return TRUE;
    if (!pMain->SendMessage(WM_QUERYENDSESSION, 0, 0))
        return FALSE;
    if (CWnd* pStillMain = AfxGetMainWnd())
        pStillMain->DestroyWindow();
    return TRUE;
}

UINT AfxVirtualKeyOf(const QKeyEvent* pEvent)
{
    const int key = pEvent->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    default: return 0;
    }
}

UINT AfxCharCodeOf(const QKeyEvent* pEvent)
{
    const QString text = pEvent->text();
    if (text.isEmpty())
        return 0;
    return static_cast<UINT>(text.at(0).unicode());
}

int AfxWinMain(int argc, char** argv)
{
    AfxChooseDisplayPlatform();

    CFontconfigWarmUp fontconfigWarmUp;  // joined before the first font use below
    std::optional<CDisplayStartGuard> displayGuard(std::in_place);
    QApplication app(argc, argv);
    displayGuard.reset();
    // Not before: the display's start may change the environment (Qt takes the
    // desktop's start-up id out of it), which the hive's path is read from.
    CWinApp* pApp = AfxGetApp();
    CBesideThread preparation([pApp] { if (pApp) pApp->PrepareInstance(); }, CBesideThread::Alone::RunAtJoin);
    fontconfigWarmUp.Join();
    app.setQuitOnLastWindowClosed(false);
    AfxInstallFontSubstitutions();
    AfxCheckJapaneseFont();
    // The classic look, whatever the desktop's theme.
    AfxInstallClassicLook();
    AfxInstallMessageFilter();
    WatchTerminationSignals(&app);
    CClockWatch clockWatch(&app);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager& manager) {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && !pMain->SendMessage(WM_QUERYENDSESSION, 0, 0))
            manager.cancel();
    });

    preparation.Join();
    if (!pApp || !pApp->InitInstance() || !pApp->m_pMainWnd || g_bSignalled) {
        HiveClose();
        return 0;
    }
    g_bInMainLoop = true;
    const int nResult = app.exec();
    g_bInMainLoop = false;
    // The log goes into the hive file now, so that the file alone holds everything
    // while the program is not running.
    HiveClose();
    return nResult;
}
