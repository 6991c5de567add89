// The Colors page inside a property sheet: its labels drawn in their colours, the
// colour dialog each button runs and what accepting or cancelling it does, and the
// custom colours the dialogs share while the program runs.
#include "platform/ui/colordlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/help.h"
#include "platform/ui/propsheet.h"
#include "tests/props/page_testing.h"
#include "props/colorpage.h"
#include "res/resource.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;

// Counts the paint events of one widget.
class CPaintCounter : public QObject {
public:
    explicit CPaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int m_nPaints = 0;

protected:
    // Returning false passes the event on, so the watched widget still paints as usual.
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        m_nPaints += pEvent->type() == QEvent::Paint;
        return false;
    }
};

class ColorPageTest : public PageInSheetTest<CColorPage> {
public:
    void SetUp() override
    {
        HiveTest::SetUp();
        // COLORREF keeps red in the low byte, so 0x000000FF is red and 0x00800000 a dark blue. The
        // four values differ so that a mixed-up member shows.
        m_page.m_crBackColor = 0x00F0E0D0;
        m_page.m_crHolidayColor = 0x000000FF;
        m_page.m_crTodayColor = 0x0000C000;
        m_page.m_crOrdinaryColor = 0x00800000;
    }
    void TearDown() override
    {
        // Hooks set by the tests capture their local variables, so the hook is removed here even
        // when an ASSERT ended the test early.
        AfxSetColorDialogHookForTesting({});
        HiveTest::TearDown();
    }

    // Hides the base fixture's Click, which aims near the left edge; with no position given, the
    // click lands in the middle of the button.
    void Click(int nID) { QTest::mouseClick(Item(nID), Qt::LeftButton); }
    // Clicks button nID; inDialog runs on the real colour dialog it opens and must
    // close it.
    void ClickWithDialog(int nID, const std::function<void(QColorDialog*)>& inDialog)
    {
        bool bSeen = false;
        QObject guard;
        // Armed before the click, because the click runs the dialog modally and returns only when
        // it has closed. The lambda therefore runs inside the dialog's event loop.
        QTimer::singleShot(0, &guard, [&] {
            QColorDialog* pDialog = nullptr;
            const bool bShown = QTest::qWaitFor([&] {
                for (QWidget* pTop : QApplication::topLevelWidgets()) {
                    if (auto* p = qobject_cast<QColorDialog*>(pTop); p && p->isVisible())
                        pDialog = p;
                }
                return pDialog != nullptr;
            });
            // No dialog came up in time, so bSeen stays false and the expectation after the click
            // reports it.
            if (!bShown)
                return;
            bSeen = true;
            inDialog(pDialog);
            // Closes a dialog that inDialog left open, for example when an ASSERT returned from it
            // early; otherwise Click would never return.
            if (pDialog->isVisible())
                pDialog->reject();
        });
        Click(nID);
        EXPECT_TRUE(bSeen) << "button " << nID << " opened no colour dialog";
    }
};

COLORREF ToColorRef(const QColor& c)
{
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// Alpha is masked off on both sides, so only red, green and blue are compared. QRect's bottom()
// and right() are inclusive, so a rectangle filled with the colour counts exactly width times
// height. The rectangle must lie within the image, and widget coordinates are used directly as
// pixel positions.
int CountColour(const QImage& img, const QRect& rect, COLORREF cr)
{
    const QRgb rgb = qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)) & 0xFFFFFF;
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
}

struct Colour {
    int nLabel;
    int nButton;
    // A pointer to member lets one loop read and set each of the four colours on any page object.
    COLORREF CColorPage::*pMember;
};
// The rows must stay in the page's swatch order, since a row's index is also passed to
// SwatchRect() and SwatchColor().
const Colour s_colours[] = {
    {IDC_ORDINARY_LABEL, IDC_ORDINARY_SET, &CColorPage::m_crOrdinaryColor},
    {IDC_HOLIDAY_LABEL, IDC_HOLIDAY_SET, &CColorPage::m_crHolidayColor},
    {IDC_TODAY_LABEL, IDC_TODAY_SET, &CColorPage::m_crTodayColor},
    {IDC_BACK_LABEL, IDC_BACK_SET, &CColorPage::m_crBackColor},
};

// Every label is plain text in the page's text colour, readable whatever colour it
// names (the defaults' lime today and white background too); the colour shows in a
// framed swatch between the label and its button.
TEST_F(ColorPageTest, EachLabelIsReadableAndItsColourShowsInASwatchBesideIt)
{
    struct Colours {
        const char* why;
        COLORREF crOrdinary, crHoliday, crToday, crBack;
    } rows[] = {
        {"four distinct colours", 0x00800000, 0x000000FF, 0x0000C000, 0x00F0E0D0},
        {"the defaults: lime and white on the grey face", 0x00000000, 0x000000FF, 0x0000FF00, 0x00FFFFFF},
        {"the page's own grey", 0x00C0C0C0, 0x00C0C0C0, 0x00C0C0C0, 0x00C0C0C0},
    };
    for (const Colours& row : rows) {
        SCOPED_TRACE(row.why);
        // The colours are set before Run opens the sheet. The same page object goes through a new
        // sheet for every row.
        m_page.m_crOrdinaryColor = row.crOrdinary;
        m_page.m_crHolidayColor = row.crHoliday;
        m_page.m_crTodayColor = row.crToday;
        m_page.m_crBackColor = row.crBack;
        Run([&] {
            const QImage img = m_page.GetWidget()->grab().toImage();
            for (int i = 0; i < CColorPage::SWATCH_COUNT; ++i) {
                const Colour& c = s_colours[i];
                SCOPED_TRACE(c.nLabel);
                const QRect label = Item(c.nLabel)->geometry();
                const QRect button = Item(c.nButton)->geometry();
                // The label: text-coloured glyphs on the face, nothing else.
                const int nText = CountColour(img, label, GetSysColor(COLOR_WINDOWTEXT));
                EXPECT_GT(nText, 0);
                // Text pixels and face pixels together must fill the label, so a single pixel of
                // another colour, even a blended glyph edge, fails the test.
                EXPECT_EQ(nText + CountColour(img, label, GetSysColor(COLOR_BTNFACE)), label.width() * label.height());
                // The swatch: its colour inside a frame in the text colour, right of the
                // label's text and left of the button, level with the button.
                const RECT r = m_page.SwatchRect(i);
                EXPECT_EQ(m_page.SwatchColor(i), m_page.*c.pMember);
                // RECT excludes its right and bottom edges while a QRect built from two corners
                // includes them, hence the -1: left 10 and right 30 give a width of 20.
                const QRect swatch(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
                ASSERT_GT(swatch.width(), 4);
                ASSERT_GT(swatch.height(), 4);
                const QRect inside = swatch.adjusted(1, 1, -1, -1);
                EXPECT_EQ(CountColour(img, inside, m_page.*c.pMember), inside.width() * inside.height());
                // Taking the inside count from the whole leaves only the frame, even when the
                // swatch's own colour equals the text colour. The one-pixel frame has 2 * (w + h)
                // - 4 pixels, as each corner would otherwise count twice: 20 by 10 gives 56.
                EXPECT_EQ(CountColour(img, swatch, GetSysColor(COLOR_WINDOWTEXT)) -
                              CountColour(img, inside, GetSysColor(COLOR_WINDOWTEXT)),
                          2 * (swatch.width() + swatch.height()) - 4);
                // The limit is the end of the text, not the label's right edge. The text of one
                // label is measured and used for all four.
                EXPECT_GE(swatch.left(), label.left() + QFontMetrics(Item(c.nLabel)->font())
                                                            .horizontalAdvance(QStringLiteral("平日の色(O)")));
                EXPECT_LT(swatch.right(), button.left());
                EXPECT_GT(swatch.top(), button.top());
                EXPECT_LT(swatch.bottom(), button.bottom());
                // The page paints the swatch itself, so a visible child lying over it would cover
                // it.
                for (QWidget* pChild : m_page.GetWidget()->findChildren<QWidget*>())
                    EXPECT_FALSE(pChild->isVisible() && pChild->geometry().intersects(swatch))
                        << pChild->metaObject()->className();
            }
            m_pSheet->EndDialog(IDCANCEL);
        });
    }
}

TEST_F(ColorPageTest, EachButtonRunsTheDialogOnItsColourAndAcceptingMarksThePage)
{
    struct Row {
        const char* name;
        ColorDialogAnswer answer;
        bool bSameColour;  // the answer is the colour the dialog opened on
        COLORREF crAfter;  // ignored when bSameColour
        bool bModified;
    };
    // The cancel row carries a colour that must be ignored. In the second row the 0 is only a
    // filler, which the hook replaces with the colour the dialog was opened on.
    const Row rows[] = {
        {"cancel changes nothing", {IDCANCEL, 0x00123456}, false, 0, false},
        {"accepting the same colour still marks the page", {IDOK, 0}, true, 0, true},
        {"accepting a new colour", {IDOK, 0x00345678}, false, 0x00345678, true},
    };
    for (const Row& row : rows) {
        for (const Colour& colour : s_colours) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(colour.nButton);
            const COLORREF crBefore = m_page.*colour.pMember;
            std::vector<COLORREF> opened;
            // Answers in place of the dialog and records the colour it was asked to open on. Each
            // round installs a new hook that refers to that round's variables.
            AfxSetColorDialogHookForTesting([&](COLORREF crInitial) {
                opened.push_back(crInitial);
                ColorDialogAnswer answer = row.answer;
                if (row.bSameColour)
                    answer.crColor = crInitial;
                return answer;
            });
            // Only accepting a new colour changes the member; cancelling or accepting the same
            // colour leaves crBefore.
            const COLORREF crExpected = row.answer.nResult == IDOK && !row.bSameColour ? row.crAfter : crBefore;
            Run([&] {
                // Created once the sheet is showing, so that paints made while it opened are not
                // taken for a redraw caused by the click.
                CPaintCounter pagePaints(m_page.GetWidget());
                Click(colour.nButton);
                EXPECT_EQ(m_page.IsModified(), row.bModified);
                EXPECT_EQ(m_page.*colour.pMember, crExpected);
                if (row.bModified) {
                    // A repaint that has only been requested arrives through the event loop, so
                    // events are handled before the count is read.
                    QApplication::processEvents();
                    EXPECT_GT(pagePaints.m_nPaints, 0) << "the swatch is drawn again";
                    const QImage img = m_page.GetWidget()->grab().toImage();
                    // The address gives the row's index because colour is a reference into
                    // s_colours; a copy in the loop would break this.
                    const int i = static_cast<int>(&colour - s_colours);
                    const RECT r = m_page.SwatchRect(i);
                    // The patch is 2 by 2 pixels just inside the frame, so more than 3 means all
                    // four.
                    EXPECT_GT(CountColour(img, QRect(r.left + 1, r.top + 1, 2, 2), crExpected), 3);
                }
                m_pSheet->EndDialog(IDCANCEL);
            });
            // The dialog must have been asked for exactly once, on the colour held before the
            // click.
            EXPECT_EQ(opened, (std::vector<COLORREF>{crBefore}));
            // The page outlives the sheet, so the colour is put back for the rows that follow.
            m_page.*colour.pMember = crBefore;
        }
    }
}

TEST_F(ColorPageTest, BlackOpensTheRealDialogWithBlackSelected)
{
    // Black is the value 0, which must reach the dialog as a real colour and not be treated as if
    // none were set.
    m_page.m_crOrdinaryColor = 0;
    m_page.m_crHolidayColor = 0x00FF8040;
    Run([&] {
        ClickWithDialog(IDC_ORDINARY_SET, [](QColorDialog* pDialog) {
            EXPECT_EQ(ToColorRef(pDialog->currentColor()), 0u);
            pDialog->accept();
        });
        EXPECT_EQ(m_page.m_crOrdinaryColor, 0u);
        EXPECT_TRUE(m_page.IsModified());
        ClickWithDialog(IDC_HOLIDAY_SET, [](QColorDialog* pDialog) {
            EXPECT_EQ(ToColorRef(pDialog->currentColor()), 0x00FF8040u);
            // Differing components check the conversion back: QColor(1, 2, 3) becomes 0x00030201.
            pDialog->setCurrentColor(QColor(1, 2, 3));
            pDialog->accept();
        });
        EXPECT_EQ(m_page.m_crHolidayColor, RGB(1, 2, 3));
        m_pSheet->EndDialog(IDCANCEL);
    });
}

TEST_F(ColorPageTest, CustomColoursStartWhiteAndAreSharedForTheWholeRun)
{
    // The table is shared for the whole run, so colours defined by an earlier test could otherwise
    // still be in it.
    AfxResetCustomColorsForTesting();
    // What Qt may have kept from an earlier run of some program does not show.
    QColorDialog::setCustomColor(3, QColor(0, 0, 255));
    const QColor defined(10, 200, 30);
    Run([&] {
        ClickWithDialog(IDC_BACK_SET, [&](QColorDialog* pDialog) {
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(ToColorRef(QColorDialog::customColor(i)), kWhite) << i;
            // The user defines a custom colour with the dialog's own button, then
            // cancels: the custom colour stays.
            pDialog->setCurrentColor(defined);
            QPushButton* pAdd = nullptr;
            for (QPushButton* p : pDialog->findChildren<QPushButton*>()) {
                // The caption is looked up through Qt's own translation, so the button is found in
                // whatever language the dialog uses.
                if (p->text() == QColorDialog::tr("&Add to Custom Colors"))
                    pAdd = p;
            }
            // This leaves only the lambda; ClickWithDialog then rejects the dialog that is still
            // open.
            ASSERT_NE(pAdd, nullptr);
            QTest::mouseClick(pAdd, Qt::LeftButton);
            pDialog->reject();
        });
        m_pSheet->EndDialog(IDCANCEL);
    });
    const COLORREF* pTable = CColorDialog::GetSavedCustomColors();
    // Qt chooses the slot for the new colour, so it is searched for among the 16. The check that
    // follows must hold before the index is used.
    const auto* pFound = std::find(pTable, pTable + 16, ToColorRef(defined));
    ASSERT_NE(pFound, pTable + 16) << "the table holds the colour the user defined";
    const int nIndex = static_cast<int>(pFound - pTable);

    // Another button, in a sheet opened again later, shows it where it was put.
    QColorDialog::setCustomColor(nIndex, Qt::white);
    // Qt's own copy of the slot has just been made white, so finding the colour there again shows
    // that it was filled from the shared table when the dialog opened.
    Run([&] {
        ClickWithDialog(IDC_TODAY_SET, [&](QColorDialog* pDialog) {
            EXPECT_EQ(ToColorRef(QColorDialog::customColor(nIndex)), ToColorRef(defined));
            pDialog->reject();
        });
        m_pSheet->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(pTable[nIndex], ToColorRef(defined));
    // Both dialogs were cancelled, and defining a custom colour does not by itself mark the page
    // as changed.
    EXPECT_FALSE(m_page.IsModified());
}

TEST_F(ColorPageTest, ContextHelpShowsTheControlsTopic)
{
    QFile file(QString::fromStdString(ConfigHome()) + "/Kivanta.hlp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A small help file with two topics, each a number in brackets followed by its text. The first
    // is expected for the background label and the second for the ordinary colour's button.
    file.write("[66565]\n背景色\n[66566]\n設定\n");
    file.close();
    AfxSetHelpFolderForTesting(ConfigHome().c_str());
    std::vector<DWORD> shown;
    AfxSetHelpPopupObserverForTesting([&](DWORD dwContextId, const CString&) { shown.push_back(dwContextId); });
    Run([&] {
        for (int nID : {IDC_BACK_LABEL, IDC_ORDINARY_SET}) {
            HELPINFO info;
            info.iCtrlId = nID;
            info.hItemHandle = m_page.GetDlgItem(nID);
            // SendMessage returns only after the page has handled the message, so passing the
            // address of a local structure is sound here.
            m_page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
        m_pSheet->EndDialog(IDCANCEL);
    });
    // The observer refers to the local vector and the folder setting is global, so both are reset
    // before the test ends.
    AfxSetHelpPopupObserverForTesting({});
    AfxSetHelpFolderForTesting(nullptr);
    EXPECT_EQ(shown, (std::vector<DWORD>{66565, 66566}));
}

}  // namespace
