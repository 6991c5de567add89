#include "platform/ui/msgbox.h"

#include "platform/core/winapp.h"
#include "platform/ui/dialog.h"
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

namespace {

AfxMessageBoxHook g_messageBoxHook;
std::function<void(UINT)> g_messageBeepHook;

// The box goes on top of the program's window that is in front for the user: a
// running modal dialog, or else the main window.
void OwnBy(QMessageBox& box, QWidget* pOwnerWidget)
{
    QWidget* pTop = QApplication::activeModalWidget();
    if (!pTop && pOwnerWidget)
        pTop = pOwnerWidget->window();
    if (!pTop || !pTop->windowHandle())
        return;
    // Owned, not parented: a Qt parent that is disabled would disable the box too.
    box.winId();
    if (QWindow* pWindow = box.windowHandle())
        pWindow->setTransientParent(pTop->windowHandle());
}

int ShowBox(const QString& text, const QString& caption, UINT nType, QWidget* pOwnerWidget)
{
    QMessageBox box;
    // Closing the box is never the program's end, even with no other window shown.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon((nType & MB_ICONMASK) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon);
    const bool bRetry = (nType & MB_TYPEMASK) == MB_RETRYCANCEL;
    if (bRetry) {
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Retry);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    OwnBy(box, pOwnerWidget);
    box.exec();
    if (bRetry)
        return box.clickedButton() == box.button(QMessageBox::Retry) ? IDRETRY : IDCANCEL;
    // However the box was closed (OK, Escape, the close box), OK is its only answer.
    return IDOK;
}

}  // namespace

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    const char* pszText = lpszText ? lpszText : "";
    CWinApp* pApp = AfxGetApp();
    const char* pszCaption = (pApp && pApp->m_pszAppName) ? pApp->m_pszAppName : "";
    if ((nType & MB_ICONMASK) == 0)
        nType |= MB_ICONEXCLAMATION;

    CWnd* pOwner = AfxGetMainWnd();
    QPointer<QWidget> pOwnerWidget = pOwner ? pOwner->GetWidget() : nullptr;
    COwnerDisabled owner(pOwner);

    int nResult = IDOK;
    const bool bShown = !g_messageBoxHook;
    if (!bShown) {
        nResult = g_messageBoxHook(pszText, pszCaption, nType);
    } else {
        QString text = QString::fromUtf8(pszText);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        nResult = ShowBox(text, QString::fromUtf8(pszCaption), nType, pOwnerWidget);
    }

    // The owner may have gone while the box ran (the session ended); it keeps
    // watch of that.
    owner.Restore(bShown);
    return nResult;
}

void AfxSetMessageBoxHookForTesting(AfxMessageBoxHook hook)
{
    g_messageBoxHook = std::move(hook);
}

BOOL MessageBeep(UINT uType)
{
    if (g_messageBeepHook)
        g_messageBeepHook(uType);
    else
        QApplication::beep();
    return TRUE;
}

void AfxSetMessageBeepHookForTesting(std::function<void(UINT uType)> hook)
{
    g_messageBeepHook = std::move(hook);
}
