// Every window at the desktop's interface font sizes, from 8 to 20 points: laid out
// by that one font, so that no text is clipped and no message breaks inside a
// phrase; with the desktop's default size every window keeps its classic size.
#include "tests/props/props_testing.h"

#include "app/aboutdlg.h"
#include "memo/memodlg.h"
#include "platform/ui/font.h"
#include "platform/ui/look.h"
#include "platform/ui/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

namespace {

QString Describe(const QWidget* pWidget, const QString& text)
{
    return QString::fromLatin1(pWidget->metaObject()->className()) + " \"" + text + "\" " +
           QString::number(pWidget->width()) + "x" + QString::number(pWidget->height());
}

// A text as shown: the mnemonic marks taken out ("&&" is one '&').
QString Shown(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QChar(1), QLatin1Char('&'));
}

// Where a line of text drawn from x = 0 in font ends: its last glyph's ink, not its
// advance or its box, whose side bearing may reach past the control's edge unseen.
int InkRight(const QFont& font, const QString& line)
{
    const QFontMetrics fm(font);
    const int nMargin = fm.height();
    QImage image(fm.horizontalAdvance(line) + 2 * nMargin, fm.height() + 2 * nMargin, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(nMargin, nMargin + fm.ascent(), line);
    }
    int nRight = nMargin;
    for (int y = 0; y < image.height(); ++y)
        for (int x = nRight; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                nRight = x + 1;
    return nRight - nMargin;
}

// Every visible text of a window fits its control: one line of a label within its
// width (a wrapping label's lines within its height), a button's text within the
// button less its margins, a check box's or radio button's beside its indicator, a
// group box's title on its frame, a tab's text on its tab, and a field's line of
// text within the field's height.
void ExpectEveryTextFits(QWidget* pWindow)
{
    for (QWidget* pWidget : pWindow->findChildren<QWidget*>()) {
        if (!pWidget->isVisibleTo(pWindow) || pWidget->window() != pWindow)
            continue;
        const QFontMetrics fm(pWidget->font());
        QStyle* pStyle = pWidget->style();
        if (auto* pLabel = qobject_cast<QLabel*>(pWidget); pLabel && !pLabel->text().isEmpty()) {
            const QString text = Shown(pLabel->text());
            const QRect r = pLabel->contentsRect();
            int nLines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
            if (pLabel->wordWrap()) {
                const QRect needed = fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, text);
                nLines = (needed.height() + fm.leading()) / fm.lineSpacing();
            } else {
                for (const QString& line : text.split(QLatin1Char('\n')))
                    EXPECT_LE(InkRight(pWidget->font(), line), r.width()) << Describe(pLabel, line).toStdString();
            }
            // The last line's leading below it is no text.
            EXPECT_LE(nLines * fm.lineSpacing() - fm.leading(), r.height()) << Describe(pLabel, text).toStdString();
        } else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget); pButton && !pButton->text().isEmpty()) {
            const QString text = Shown(pButton->text());
            // Where the style draws a check box's or radio button's text.
            QStyleOptionButton option;
            option.initFrom(pButton);
            option.text = pButton->text();
            int nRoom = pButton->width() - 2 * pStyle->pixelMetric(QStyle::PM_DefaultFrameWidth);
            if (qobject_cast<QCheckBox*>(pButton))
                nRoom = pStyle->subElementRect(QStyle::SE_CheckBoxContents, &option, pButton).width();
            else if (qobject_cast<QRadioButton*>(pButton))
                nRoom = pStyle->subElementRect(QStyle::SE_RadioButtonContents, &option, pButton).width();
            EXPECT_LE(InkRight(pWidget->font(), text), nRoom) << Describe(pButton, text).toStdString();
            EXPECT_LE(fm.ascent() + fm.descent(), pButton->height()) << Describe(pButton, text).toStdString();
        } else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget); pGroup && !pGroup->title().isEmpty()) {
            EXPECT_LE(InkRight(pWidget->font(), Shown(pGroup->title())), pGroup->width() - 16)
                << Describe(pGroup, pGroup->title()).toStdString();
        } else if (auto* pTabs = qobject_cast<QTabBar*>(pWidget)) {
            for (int i = 0; i < pTabs->count(); ++i) {
                const QString text = Shown(pTabs->tabText(i));
                EXPECT_LE(InkRight(pWidget->font(), text), pTabs->tabRect(i).width()) << Describe(pTabs, text).toStdString();
            }
        } else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
            EXPECT_LE(fm.ascent() + fm.descent(),
                      pEdit->height() - 2 * pStyle->pixelMetric(QStyle::PM_DefaultFrameWidth))
                << Describe(pEdit, pEdit->text()).toStdString();
        }
    }
}

// Runs start, which opens a modal window; check runs on it once it is up, then it
// is closed with Escape.
void OnModalWindow(const std::function<void()>& start, const std::function<void(QWidget*)>& check)
{
    QObject guard;
    bool bSeen = false;
    QTimer::singleShot(0, &guard, [&] {
        QWidget* pWindow = QApplication::activeModalWidget();
        ASSERT_NE(pWindow, nullptr);
        bSeen = true;
        check(pWindow);
        if (auto* pBox = qobject_cast<QMessageBox*>(pWindow))
            pBox->done(0);
        else if (auto* pDialog = dynamic_cast<CDialog*>(CWnd::FromWidget(pWindow)))
            pDialog->EndDialog(IDCANCEL);
    });
    start();
    EXPECT_TRUE(bSeen) << "no window opened";
}

class TextFitsTest : public CalendarWindowTest {
protected:
    // As the program's start does.
    static void SetUpTestSuite() { AfxInstallFontSubstitutions(); }

    void TearDown() override
    {
        AfxSetDesktopFontForTesting(nullptr);
        AfxInstallClassicLook();
        CalendarWindowTest::TearDown();
    }

    // The desktop's interface font at nPoints, as GNOME's, KDE's or qt6ct's
    // settings give it, in force before the windows open.
    static void SetDesktopFont(int nPoints)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(nPoints);
        AfxSetDesktopFontForTesting(&font);
        AfxInstallClassicLook();
    }

    static constexpr int s_sizes[] = {8, 9, 11, 14, 20};
};

TEST_F(TextFitsTest, DialogsAreLaidOutByTheDesktopsFontAndClipNoText)
{
    for (int nPoints : s_sizes) {
        SCOPED_TRACE(nPoints);
        SetDesktopFont(nPoints);
        Open();
        const int nInterfacePixels = -AfxInterfaceLogFont().lfHeight;
        RunProperties([] { App().OnProperties(); }, [&](CCalendarSheet& sheet) {
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                SCOPED_TRACE(i);
                ASSERT_TRUE(sheet.SetActivePage(i));
                QApplication::processEvents();
                EXPECT_EQ(QFontInfo(sheet.GetActivePage()->GetWidget()->font()).pixelSize(), nInterfacePixels);
                ExpectEveryTextFits(sheet.GetWidget());
            }
        });
        OnModalWindow([] { App().OnAppAbout(); }, [&](QWidget* pAbout) {
            EXPECT_EQ(QFontInfo(pAbout->font()).pixelSize(), nInterfacePixels);
            ExpectEveryTextFits(pAbout);
        });
        OnModalWindow(
            [this] {
                CMemoDlg dlg(m_pWnd);
                dlg.DoModal();
            },
            [](QWidget* pEditor) { ExpectEveryTextFits(pEditor); });
        Close();
    }
}

// The desktop's default size keeps the classic sizes of every window, pixel for
// pixel: the calendar, and the sheet, About and the memo editor as their templates
// give them in the classic 9-point font.
TEST_F(TextFitsTest, TheDefaultSizeKeepsTheClassicWindows)
{
    SetDesktopFont(9);
    EXPECT_EQ(Open()->GetWidget()->size(), QSize(204, 148));
    OnModalWindow([] { App().OnAppAbout(); }, [](QWidget* pAbout) { EXPECT_EQ(pAbout->size(), QSize(380, 89)); });
    OnModalWindow(
        [this] {
            CMemoDlg dlg(m_pWnd);
            dlg.DoModal();
        },
        [](QWidget* pEditor) { EXPECT_EQ(pEditor->size(), QSize(327, 174)); });
    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) { EXPECT_EQ(sheet.GetWidget()->size(), QSize(338, 385)); });
}

// A message box breaks its lines only between phrases, at every size: the
// busy-file message keeps "しばらくしてからもう一度どうぞ。" on one line.
TEST_F(TextFitsTest, MessageBoxesBreakOnlyBetweenPhrases)
{
    const QString busy = QStringLiteral("ﾒﾓを保存できませんでした。\nほかのﾌﾟﾛｸﾞﾗﾑがﾃﾞｰﾀﾌｧｲﾙを使用中です。"
                                        "しばらくしてからもう一度どうぞ。\n[再試行]で、入力した内容のまま編集をやり直せます。");
    for (int nPoints : s_sizes) {
        SCOPED_TRACE(nPoints);
        SetDesktopFont(nPoints);
        OnModalWindow([&] { AfxMessageBox(busy.toUtf8().constData(), MB_RETRYCANCEL); }, [&](QWidget* pWindow) {
            auto* pLabel = pWindow->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(pLabel, nullptr);
            const QStringList lines = pLabel->text().split(QLatin1Char('\n'));
            EXPECT_TRUE(lines.contains(QStringLiteral("しばらくしてからもう一度どうぞ。")) ||
                        lines.contains(QStringLiteral("ほかのﾌﾟﾛｸﾞﾗﾑがﾃﾞｰﾀﾌｧｲﾙを使用中です。しばらくしてからもう一度どうぞ。")))
                << pLabel->text().toStdString();
            // Each line fits the label as laid out, so that the box itself breaks
            // none of them.
            const QFontMetrics fm(pLabel->font());
            for (const QString& line : lines)
                EXPECT_LE(fm.horizontalAdvance(line), pLabel->contentsRect().width()) << line.toStdString();
            EXPECT_EQ(QFontInfo(pLabel->font()).pixelSize(), -AfxInterfaceLogFont().lfHeight);
            // The exclamation icon doubles beside a font of twice the classic 12
            // pixels.
            auto* pIcon = pWindow->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
            ASSERT_NE(pIcon, nullptr);
            EXPECT_EQ(pIcon->pixmap().width(), -AfxInterfaceLogFont().lfHeight >= 24 ? 64 : 32);
            auto* pBox = qobject_cast<QMessageBox*>(pWindow);
            ASSERT_NE(pBox, nullptr);
            EXPECT_EQ(pBox->icon(), QMessageBox::Warning) << "a warning still, its icon enlarged or not";
        });
    }
}


// The main window at each size: the year field shows its four digits whole, clear of
// its edges; the bottom row's controls lie apart on their strip inside the window;
// the padlock is enlarged by the whole factor its button allows, in its middle.
TEST_F(TextFitsTest, TheBottomRowIsLaidOutByTheDesktopsFont)
{
    for (int nPoints : s_sizes) {
        SCOPED_TRACE(nPoints);
        SetDesktopFont(nPoints);
        CCalendarWnd* pWnd = Open();
        QWidget* pYear = pWnd->m_editYear.GetWidget();
        QWidget* pSpin = pWnd->m_spinYear.GetWidget();
        QWidget* pPadlock = pWnd->m_btnHolidayMode.GetWidget();
        ASSERT_EQ(Shown(qobject_cast<QLineEdit*>(pYear)->text()), QStringLiteral("2026"));
        ExpectEveryTextFits(pWnd->GetWidget());

        // The digits' ink, read off the field as drawn.
        const QImage field = pYear->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int nFirst = field.width();
        int nLast = -1;
        int nTop = field.height();
        int nBottom = -1;
        constexpr int EDGE = 2;  // the field's sunken edge
        for (int y = EDGE; y < field.height() - EDGE; ++y) {
            for (int x = EDGE; x < field.width() - EDGE; ++x) {
                if (qGray(field.pixel(x, y)) < 96) {
                    nFirst = std::min(nFirst, x);
                    nLast = std::max(nLast, x);
                    nTop = std::min(nTop, y);
                    nBottom = std::max(nBottom, y);
                }
            }
        }
        const int nInk = InkRight(pYear->font(), QStringLiteral("2026"));
        EXPECT_GE(nLast - nFirst + 3, nInk) << "the year is cut";
        EXPECT_GT(nFirst, EDGE) << "the digits touch the field's left edge";
        EXPECT_LT(nLast, field.width() - EDGE - 1) << "the digits touch the field's right edge";
        EXPECT_GT(nTop, EDGE);
        EXPECT_LT(nBottom, field.height() - EDGE - 1);

        const QRect client = pWnd->GetWidget()->rect();
        for (QWidget* pControl : {pYear, pSpin, pPadlock}) {
            EXPECT_TRUE(client.contains(pControl->geometry())) << pControl->metaObject()->className();
            EXPECT_EQ(pControl->height(), pYear->height());
            EXPECT_EQ(pControl->geometry().bottom() + 3, client.height());
        }
        EXPECT_LT(pPadlock->geometry().right(), pYear->geometry().left());
        EXPECT_EQ(pYear->geometry().right() + 1, pSpin->geometry().left());

        // The padlock's ink spans 13 of its 20 pixels (the body) at the factor.
        const int nScale = std::max(1, std::min(pPadlock->width(), pPadlock->height()) / 20);
        const QImage padlock = pPadlock->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int nBodyLeft = padlock.width();
        int nBodyRight = -1;
        for (int y = 0; y < padlock.height(); ++y)
            for (int x = 0; x < padlock.width(); ++x)
                if (padlock.pixel(x, y) == qRgb(0x80, 0x80, 0x00)) {
                    nBodyLeft = std::min(nBodyLeft, x);
                    nBodyRight = std::max(nBodyRight, x);
                }
        EXPECT_EQ(nBodyRight - nBodyLeft + 1, 13 * nScale);
        EXPECT_EQ(nBodyLeft, (pPadlock->width() - 20 * nScale) / 2);
        Close();
    }
}


// A platform theme (qt6ct) that puts its own font in place once the program runs:
// Qt's own windows (message boxes, help) go back to the interface font, at the size
// the desktop gives, and keep it.
TEST_F(TextFitsTest, QtsOwnWindowsKeepTheInterfaceFont)
{
    SetDesktopFont(11);
    const QFont interface = QApplication::font();
    QFont theme(QStringLiteral("DejaVu Sans"));
    theme.setPointSize(11);
    QApplication::setFont(theme);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::font() == interface; }));
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(QFontInfo(QApplication::font()).pixelSize(), -AfxInterfaceLogFont().lfHeight);
    // And stays so: nothing more is set.
    QTest::qWait(50);
    EXPECT_TRUE(QApplication::font() == interface);
}

}  // namespace
