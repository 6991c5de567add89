#include "platform/ui/help.h"
#include "platform/core/helppath.h"
#include "platform/ui/accessibledata.h"
#include "platform/ui/font.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>
#include <QTextBrowser>
#include <QWhatsThis>

#include <algorithm>
#include <optional>

namespace {

std::optional<QString> g_folderOverride;
std::function<void(DWORD, const CString&)> g_popupObserver;
QPointer<QTextBrowser> g_pHelpWindow;

QString HelpFilePath(LPCSTR lpszHelp)
{
    const QString name = QFileInfo(QString::fromUtf8(lpszHelp)).fileName();
    if (g_folderOverride)
        return QDir(*g_folderOverride).filePath(name);
    // Beside the executable in the build tree, under share/kivanta when installed.
    return AfxFindHelpFile(name, QCoreApplication::applicationDirPath());
}

// The text of section `name` of the help file, or nothing.
std::optional<QString> ReadSection(LPCSTR lpszHelp, const QString& name)
{
    if (!lpszHelp || !*lpszHelp)
        return std::nullopt;
    QFile file(HelpFilePath(lpszHelp));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QStringList body;
    bool bInside = false;
    bool bFound = false;
    for (const QString& raw : lines) {
        const QString line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
        if (line.startsWith(u';'))
            continue;
        const QString trimmed = line.trimmed();
        if (trimmed.size() > 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            if (bInside)
                break;
            bInside = trimmed.mid(1, trimmed.size() - 2).trimmed() == name;
            bFound = bFound || bInside;
            continue;
        }
        if (bInside)
            body.append(line);
    }
    if (!bFound)
        return std::nullopt;
    while (!body.isEmpty() && body.front().trimmed().isEmpty())
        body.removeFirst();
    while (!body.isEmpty() && body.back().trimmed().isEmpty())
        body.removeLast();
    return body.join(u'\n');
}

// Plain topic text as the rich text of a pop-up: paragraphs at blank lines, line
// breaks kept.
QString PopupHtml(const QString& text)
{
    QStringList paragraphs;
    for (const QString& para : text.split(QStringLiteral("\n\n")))
        paragraphs.append(QStringLiteral("<p>") + para.trimmed().toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
                          QStringLiteral("</p>"));
    return paragraphs.join(QString());
}

BOOL ShowPopup(LPCSTR lpszHelp, DWORD dwContextId, const QPoint& pos, QWidget* pWidget)
{
    CString text;
    if (!AfxReadHelpTopic(lpszHelp, dwContextId, text))
        return FALSE;
    QWhatsThis::showText(pos, PopupHtml(QString::fromStdString(text.str())), pWidget);
    AfxAccessibleHelpShown(QString::fromStdString(text.str()));
    if (g_popupObserver)
        g_popupObserver(dwContextId, text);
    return TRUE;
}

BOOL ShowControlHelp(HWND hWndCtrl, LPCSTR lpszHelp, const DWORD* pTable)
{
    if (!hWndCtrl || !hWndCtrl->GetSafeHwnd() || !pTable)
        return FALSE;
    const DWORD nID = static_cast<DWORD>(hWndCtrl->GetDlgCtrlID());
    for (const DWORD* p = pTable; p[0] != 0 || p[1] != 0; p += 2) {
        if (p[0] != nID)
            continue;
        QWidget* pWidget = hWndCtrl->GetWidget();
        return ShowPopup(lpszHelp, p[1], pWidget->mapToGlobal(pWidget->rect().center()), pWidget);
    }
    return FALSE;
}

// The help window's place: beside the window it is for (right of it, else left of
// it, on the side with more room when neither fits), top edges level, and wholly
// on the desktop, shrunk to it if need be. Both rectangles are outer frames.
QRect PlaceBeside(const RECT& rcOwner, QSize size, const QMargins& frame, const RECT& rcDesk)
{
    constexpr int kGap = 4;
    const QRect desk(QPoint(rcDesk.left, rcDesk.top), QPoint(rcDesk.right - 1, rcDesk.bottom - 1));
    const int cx = std::min(size.width() + frame.left() + frame.right(), desk.width());
    const int cy = std::min(size.height() + frame.top() + frame.bottom(), desk.height());
    const int xRight = rcOwner.right + kGap;
    const int xLeft = rcOwner.left - kGap - cx;
    int x = xRight;
    if (xRight + cx > desk.right() + 1)
        x = xLeft >= desk.left() || rcOwner.left - desk.left() > desk.right() + 1 - rcOwner.right ? xLeft : xRight;
    x = std::clamp(x, desk.left(), desk.right() + 1 - cx);
    const int y = std::clamp(static_cast<int>(rcOwner.top), desk.top(), desk.bottom() + 1 - cy);
    return QRect(x, y, cx, cy);
}

// The help window: the contents as formatted text; Escape closes it, as it
// closes a help window of the classic desktop.
class CHelpBrowser : public QTextBrowser {
protected:
    void keyPressEvent(QKeyEvent* pEvent) override
    {
        if (pEvent->key() == Qt::Key_Escape && (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            close();
            return;
        }
        QTextBrowser::keyPressEvent(pEvent);
    }
};

QTextBrowser* CreateHelpWindow(CWnd* pOwner)
{
    auto* pWindow = new CHelpBrowser;
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    pWindow->setWindowFlag(Qt::Window);
    pWindow->setOpenExternalLinks(false);
    // A caret that the arrow keys move, so that a screen reader reads the help
    // line by line, and text that the keyboard can select and copy.
    pWindow->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    // 520 by 560 for the classic 12-pixel interface font, in proportion for the
    // desktop's: a larger font gets as many lines and as wide ones.
    const int nEm = std::max<int>(1, -AfxInterfaceLogFont().lfHeight);
    pWindow->resize(520 * std::max(nEm, 12) / 12, 560 * std::max(nEm, 12) / 12);

    QWidget* pOwnerWindow = pOwner && pOwner->GetSafeHwnd() ? pOwner->GetWidget()->window() : nullptr;
    // The program's icon, as its windows carry it.
    pWindow->setWindowIcon(pOwnerWindow && !pOwnerWindow->windowIcon().isNull() ? pOwnerWindow->windowIcon()
                                                                                 : QApplication::windowIcon());
    if (pOwnerWindow && pOwnerWindow->isVisible() && !pOwnerWindow->isMinimized()) {
        RECT rcOwner;
        pOwner->GetWindowRect(&rcOwner);
        RECT rcDesk;
        GetDesktopWindow()->GetWindowRect(&rcDesk);
        // Before it is shown the window's own frame is unknown; the owner's is the
        // best guess of what the window manager adds.
        const QRect outer = pOwnerWindow->frameGeometry();
        const QRect inner = pOwnerWindow->geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        const QRect place = PlaceBeside(rcOwner, pWindow->size(), frame, rcDesk);
        pWindow->resize(place.width() - frame.left() - frame.right(), place.height() - frame.top() - frame.bottom());
        pWindow->move(place.topLeft());
    }
    return pWindow;
}

BOOL ShowContents(HWND hWndMain, LPCSTR lpszHelp)
{
    CString text;
    if (!AfxReadHelpContents(lpszHelp, text))
        return FALSE;
    // A window already open stays where the user has it.
    if (!g_pHelpWindow)
        g_pHelpWindow = CreateHelpWindow(hWndMain ? hWndMain : AfxGetMainWnd());
    g_pHelpWindow->setWindowTitle(QFileInfo(QString::fromUtf8(lpszHelp)).completeBaseName() +
                                  QStringLiteral(" ﾍﾙﾌﾟ"));
    g_pHelpWindow->setMarkdown(QString::fromStdString(text.str()));
    g_pHelpWindow->show();
    g_pHelpWindow->raise();
    g_pHelpWindow->activateWindow();
    return TRUE;
}

}  // namespace

BOOL WinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, DWORD_PTR dwData)
{
    switch (uCommand) {
    case HELP_WM_HELP:
        return ShowControlHelp(hWndMain, lpszHelp, reinterpret_cast<const DWORD*>(dwData));
    case HELP_CONTEXT:
        return ShowPopup(lpszHelp, static_cast<DWORD>(dwData), QCursor::pos(), nullptr);
    case HELP_FINDER:
        return ShowContents(hWndMain, lpszHelp);
    case HELP_QUIT:
        if (g_pHelpWindow)
            g_pHelpWindow->close();
        return TRUE;
    default:
        return FALSE;
    }
}

namespace {

// CWinApp::WinHelp reaches this engine through the hook, set as soon as the window
// layer's help is linked into a program.
const bool g_bHelpEngineInstalled = (AfxSetHelpEngine(&WinHelp), true);

}  // namespace

BOOL AfxReadHelpTopic(LPCSTR lpszHelp, DWORD dwContextId, CString& rText)
{
    const std::optional<QString> text = ReadSection(lpszHelp, QString::number(dwContextId));
    if (!text)
        return FALSE;
    rText = text->toStdString();
    return TRUE;
}

BOOL AfxReadHelpContents(LPCSTR lpszHelp, CString& rText)
{
    const std::optional<QString> text = ReadSection(lpszHelp, QStringLiteral("contents"));
    if (!text)
        return FALSE;
    rText = text->toStdString();
    return TRUE;
}

QWidget* AfxGetHelpWindow()
{
    return g_pHelpWindow;
}

void AfxSetHelpFolderForTesting(LPCSTR lpszFolder)
{
    if (lpszFolder)
        g_folderOverride = QString::fromUtf8(lpszFolder);
    else
        g_folderOverride.reset();
}

void AfxSetHelpPopupObserverForTesting(std::function<void(DWORD, const CString&)> fn)
{
    g_popupObserver = std::move(fn);
}
