#include "platform/ui/msgbox.h"

#include "platform/core/winapp.h"
#include "platform/ui/dialog.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/font.h"
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

AfxMessageBoxHook g_messageBoxHook;
std::function<void(UINT)> g_messageBeepHook;

// A line may break after these, and before the opening brackets.
bool EndsAPhrase(QChar c)
{
    return QStringView(u"。、，．！？」』）】〕｝｡､｣").contains(c);
}

bool StartsAPhrase(QChar c)
{
    return QStringView(u"「『（【〔｛｢").contains(c);
}

// One line of text cut into its phrases, each with the spaces that end it.
QStringList PhrasesOf(const QString& line)
{
    QStringList phrases;
    QString phrase;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!phrase.isEmpty() && StartsAPhrase(c) && !phrase.back().isSpace()) {
            phrases << phrase;
            phrase.clear();
        }
        phrase += c;
        const bool bNextIsSpace = i + 1 < line.size() && line[i + 1].isSpace();
        if ((c.isSpace() && !bNextIsSpace) || (EndsAPhrase(c) && !bNextIsSpace)) {
            phrases << phrase;
            phrase.clear();
        }
    }
    if (!phrase.isEmpty())
        phrases << phrase;
    return phrases;
}

// The width the box's text may take before Qt's message box wraps it itself.
int WrapWidthOf(const QMessageBox& box)
{
    const QScreen* pScreen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int nScreen = pScreen ? pScreen->availableGeometry().width() : 1024;
    return std::min(nScreen / 2, 500);
}

// The style's exclamation icon, drawn at twice its pixels where the box's screen
// has twice as many device pixels as logical ones, or at twice its size where the
// interface font is twice the classic 12 pixels or more on a screen of scale 1:
// enlarged with Scale2x, as the padlock is, so that its slanted edges step at the
// finer pixels instead of being doubled. Null otherwise, where the style's own
// icon is shown.
QPixmap DoubledIcon(const QMessageBox& box, const QIcon& icon)
{
    const QScreen* pScreen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!pScreen || icon.isNull())
        return QPixmap();
    const double dScale = pScreen->devicePixelRatio();
    const bool bLargeFont = dScale == 1.0 && -AfxInterfaceLogFont().lfHeight >= 24;
    if (dScale != 2.0 && !bLargeFont)
        return QPixmap();
    const int nSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const QImage small = icon.pixmap(QSize(nSize, nSize), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    std::vector<quint64> cells;
    cells.reserve(static_cast<std::size_t>(small.width()) * small.height());
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            cells.push_back(small.pixel(x, y));
    const std::vector<quint64> doubled = AfxScale2x(cells, small.width(), small.height());
    QImage large(2 * small.width(), 2 * small.height(), QImage::Format_ARGB32);
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, static_cast<QRgb>(doubled[static_cast<std::size_t>(y) * large.width() + x]));
    large.setDevicePixelRatio(dScale);
    return QPixmap::fromImage(large);
}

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
    // Qt's box would break a Japanese line between any two characters: the text is
    // broken between phrases, and the box is made as wide as its widest line.
    const QString wrapped = AfxWrapAtPhrases(text, QFontMetrics(box.font()), WrapWidthOf(box));
    box.setText(wrapped);
    if (auto* pLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        int nWidest = 0;
        for (const QString& line : wrapped.split(QLatin1Char('\n')))
            nWidest = std::max(nWidest, QFontMetrics(pLabel->font()).horizontalAdvance(line));
        pLabel->setMinimumWidth(nWidest);
    }
    box.setIcon((nType & MB_ICONMASK) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon);
    if (box.icon() == QMessageBox::Warning) {
        const QPixmap doubled =
            DoubledIcon(box, box.style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &box));
        // On the box's icon label: setIconPixmap would leave a box that says it has
        // no icon instead of a warning.
        auto* pIcon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        if (!doubled.isNull() && pIcon)
            pIcon->setPixmap(doubled);
    }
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

QString AfxWrapAtPhrases(const QString& text, const QFontMetrics& metrics, int nWidth)
{
    QStringList lines;
    for (const QString& given : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& phrase : PhrasesOf(given)) {
            const QString longer = line + phrase;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer.trimmed()) > nWidth) {
                lines << line.trimmed();
                line = phrase;
            } else {
                line = longer;
            }
        }
        lines << line.trimmed();
    }
    return lines.join(QLatin1Char('\n'));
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
