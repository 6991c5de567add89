// Property sheets: the window, lazy page creation, data exchange on leaving a page
// and on OK, the ways to end it, the Apply button, and where help requests go.
#include "app/calendarapp.h"
#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"
#include "res/resource.h"
#include "tests/support/ownerwnd.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The result when RunSheet itself had to end the sheet. It differs from IDOK and IDCANCEL, so a
// test can tell that nothing else closed it.
constexpr int kLeftOpen = 0x4B1D;
// Both pages are built from the same items and share these ids, so a control has to be looked up
// through its page.
constexpr int IDC_PAGE_EDIT = 200;
constexpr int IDC_PAGE_BUTTON = 201;
constexpr int IDC_PAGE_GROUP = 202;

// WS_DISABLED is there on purpose: the sheet has to enable a page when it shows it.
constexpr DWORD kPageStyle = WS_CHILD | WS_DISABLED | WS_CAPTION | DS_SETFONT;

// Positions are in dialog units. The edit field comes first and is the page's first tab stop. The
// group box reaches from 4 to 104 across while the field ends at 70, which leaves a strip on the
// right where a click meets the box alone.
const DialogItem s_smallItems[] = {
    {.kind = DlgItemKind::Edit, .nID = IDC_PAGE_EDIT, .x = 10, .y = 10, .cx = 60, .cy = 14, .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::PushButton, .nID = IDC_PAGE_BUTTON, .pszText = "変更(&C)", .x = 10, .y = 30, .cx = 40,
     .cy = 14, .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::GroupBox, .nID = IDC_PAGE_GROUP, .pszText = "枠", .x = 4, .y = 2, .cx = 100, .cy = 50},
};
// The caption becomes the text of the tab. At 120 by 60 units this page is smaller than the other,
// yet it is shown at the other's size.
const DialogTemplate s_smallPage = {.nID = 9001, .pszCaption = "甲", .dwStyle = kPageStyle, .cx = 120, .cy = 60,
                                    .nPointSize = 9, .pszFaceName = "ＭＳ ゴシック", .pItems = s_smallItems,
                                    .nItems = std::size(s_smallItems)};
// Wider and taller than the first: the page area must fit it.
const DialogTemplate s_largePage = {.nID = 9002, .pszCaption = "乙の頁", .dwStyle = kPageStyle, .cx = 180, .cy = 140,
                                    .nPointSize = 9, .pszFaceName = "ＭＳ ゴシック", .pItems = s_smallItems,
                                    .nItems = std::size(s_smallItems)};

// A page that records what the sheet does to it.
class CTestPage : public CPropertyPage {
public:
    explicit CTestPage(const DialogTemplate& t, const char* pszText) : CPropertyPage(t), m_strText(pszText) {}

    // The member behind the edit field: loaded into it at initialisation and written back when the
    // page is left or applied.
    CString m_strText;
    int m_nInits = 0;
    int m_nDestroys = 0;
    int m_nSetActive = 0;
    // Makes the page refuse to be left, as one with invalid input would.
    bool m_bRefuseKill = false;
    bool m_bControlsAliveAtDestroy = false;
    // The control of each help request that reached the page, in order.
    std::vector<HWND> m_helpItems;

    // A refusal returns before the base class runs, so nothing is saved from the controls.
    BOOL OnKillActive() override { return m_bRefuseKill ? FALSE : CPropertyPage::OnKillActive(); }
    BOOL OnSetActive() override
    {
        ++m_nSetActive;
        return TRUE;
    }
    // Reports the request as handled without calling the base class, so no help is opened during
    // the tests.
    BOOL OnHelpInfo(HELPINFO* pHelpInfo) override
    {
        m_helpItems.push_back(pHelpInfo->hItemHandle);
        return TRUE;
    }

protected:
    // Works in both directions: pDX says whether the member goes to the field or the field to the
    // member.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_PAGE_EDIT, m_strText); }
    BOOL OnInitDialog() override
    {
        ++m_nInits;
        return CPropertyPage::OnInitDialog();
    }
    // The button's command sets the page's modified mark, which is how a test sees that the button
    // was pressed. Every other command goes on to the base class.
    BOOL OnCmdMsg(UINT nID, int nCode) override
    {
        if (nID == IDC_PAGE_BUTTON) {
            SetModified(TRUE);
            return TRUE;
        }
        return CPropertyPage::OnCmdMsg(nID, nCode);
    }
    void OnDestroy() override
    {
        ++m_nDestroys;
        // Looked up before the base class runs, to record whether the controls still exist when
        // the page hears of its end.
        m_bControlsAliveAtDestroy = GetDlgItem(IDC_PAGE_EDIT) != nullptr;
        CPropertyPage::OnDestroy();
    }
};

// A sheet of two pages that it owns as members. It records the help requests that come to the
// sheet itself, so that a test can compare them with those the pages got.
class CTestSheet : public CPropertySheet {
public:
    explicit CTestSheet(UINT iSelectPage = 0, bool bKeepHelpButton = false)
        : CPropertySheet(IDS_PROPERTIES_CAPTION, nullptr, iSelectPage), m_bKeepHelpButton(bKeepHelpButton)
    {
        // The pages are members, so they are already constructed when the constructor body hands
        // out their addresses, and they live as long as the sheet.
        AddPage(&m_page1);
        AddPage(&m_page2);
    }

    CTestPage m_page1{s_smallPage, "一"};
    CTestPage m_page2{s_largePage, "二"};
    bool m_bKeepHelpButton;
    std::vector<HWND> m_helpItems;

protected:
    BOOL OnNcCreate(LPCREATESTRUCT lpcs) override
    {
        // The sheet's own OnNcCreate leaves it without a help button. Going straight to
        // DefaultNcCreate passes that step by and keeps the button.
        return m_bKeepHelpButton ? DefaultNcCreate(lpcs) : CPropertySheet::OnNcCreate(lpcs);
    }
    BOOL OnHelpInfo(HELPINFO* pHelpInfo) override
    {
        m_helpItems.push_back(pHelpInfo->hItemHandle);
        return TRUE;
    }
};


// Runs the sheet modally and calls act once it is active. DoModal blocks, so act is queued
// beforehand and runs inside the modal loop. The result is the one act brought about, or kLeftOpen
// if the sheet was still open afterwards.
int RunSheet(CPropertySheet& sheet, const std::function<void()>& act)
{
    // Owns both timers, so none can fire once this function has returned and its references are
    // gone.
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        // Keys and focus checks depend on the active window, so act must not start earlier.
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.GetWidget())) << "the sheet never became active";
        act();
        // A second turn of the event loop lets the sheet finish what act started before it is
        // looked at again.
        QTimer::singleShot(0, &guard, [&] {
            // A sheet already ended by act has no window left, and its result must stay as it is.
            if (sheet.GetSafeHwnd())
                sheet.EndDialog(kLeftOpen);
        });
    });
    return sheet.DoModal();
}

// Gives null for a control that does not exist, so that a test can also check for absence.
QWidget* Item(CWnd& wnd, int nID)
{
    CWnd* pItem = wnd.GetDlgItem(nID);
    return pItem ? pItem->GetWidget() : nullptr;
}

QTabBar* Tabs(CPropertySheet& sheet)
{
    return qobject_cast<QTabBar*>(sheet.GetTabControl()->GetWidget());
}

// The assertion returns from this helper only and the calling test goes on.
void Click(CWnd& wnd, int nID)
{
    QWidget* pWidget = Item(wnd, nID);
    ASSERT_NE(pWidget, nullptr);
    QTest::mouseClick(pWidget, Qt::LeftButton);
}

// Sends the key to whichever widget has the focus, as a real keyboard would, so the caller must
// set the focus first where it matters.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* pTarget = QApplication::focusWidget();
    ASSERT_NE(pTarget, nullptr);
    QTest::keyClick(pTarget, key, modifiers);
}

QString Text(const CString& s)
{
    return QString::fromStdString(s.str());
}

class PropertySheetTest : public ::testing::Test {
protected:
    // The templates ask for ＭＳ ゴシック, so the substitution has to be in place before any page
    // measures its font. Once for the whole suite is enough.
    static void SetUpTestSuite() { AfxInstallFontSubstitutions(); }
};

}  // namespace

// Also checks the owner, which is disabled while the sheet runs and enabled again after it.
TEST_F(PropertySheetTest, OpensWithTabsOfThePageCaptionsAndAPageAreaForTheLargestPage)
{
    CMainOwnerWnd owner;
    CTestSheet sheet;
    RunSheet(sheet, [&] {
        CString title;
        sheet.GetWindowText(title);
        EXPECT_EQ(Text(title), QStringLiteral("Kivantaのﾌﾟﾛﾊﾟﾃｨ"));
        ASSERT_EQ(Tabs(sheet)->count(), 2);
        EXPECT_EQ(Tabs(sheet)->tabText(0), QStringLiteral("甲"));
        EXPECT_EQ(Tabs(sheet)->tabText(1), QStringLiteral("乙の頁"));
        EXPECT_EQ(Tabs(sheet)->currentIndex(), 0);
        EXPECT_FALSE(owner.IsWindowEnabled()) << "the owner is disabled while the sheet runs";

        // The page is placed in an area as large as the largest template.
        RECT rcLarge{0, 0, s_largePage.cx, s_largePage.cy};
        // Turns the 180 by 140 dialog units into pixels with the first page's own base units; both
        // templates name the same font and size.
        AfxMapDialogRect(&rcLarge, sheet.m_page1.GetDialogBaseUnits());
        QWidget* pPage = sheet.m_page1.GetWidget();
        EXPECT_EQ(pPage->size(), QSize(rcLarge.right, rcLarge.bottom));
        EXPECT_TRUE(pPage->isVisible());
        EXPECT_TRUE(pPage->isEnabled()) << "the template's WS_DISABLED does not stay";
        // Page and tab bar are both placed in the sheet's coordinates, so their edges can be
        // compared directly.
        EXPECT_GE(pPage->geometry().top(), Tabs(sheet)->geometry().bottom());

        // OK, Cancel and Apply, beneath the page, Apply disabled; no Help button.
        for (int nID : {IDOK, IDCANCEL, static_cast<int>(ID_APPLY_NOW)}) {
            SCOPED_TRACE(nID);
            ASSERT_NE(Item(sheet, nID), nullptr);
            EXPECT_GT(Item(sheet, nID)->geometry().top(), pPage->geometry().bottom());
        }
        EXPECT_FALSE(Item(sheet, ID_APPLY_NOW)->isEnabled());
        EXPECT_EQ(Item(sheet, ID_HELP), nullptr);
        EXPECT_EQ(static_cast<QPushButton*>(Item(sheet, IDCANCEL))->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    });
    EXPECT_TRUE(owner.IsWindowEnabled());
}

// Follows a page from creation to saving. The second page has no window until its tab is chosen,
// and leaving the first copies its field into m_strText. Coming back shows the same window again
// without a second OnInitDialog.
TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndSavedWhenLeft)
{
    CMainOwnerWnd owner;
    CTestSheet sheet;
    RunSheet(sheet, [&] {
        EXPECT_EQ(sheet.m_page1.m_nInits, 1);
        EXPECT_EQ(sheet.m_page2.GetSafeHwnd(), nullptr) << "a page never shown has no window";
        EXPECT_EQ(sheet.m_page1.m_nSetActive, 1);

        // Changes the field alone. The member follows only when the page is left.
        sheet.m_page1.GetDlgItem(IDC_PAGE_EDIT)->SetWindowText("甲の値");
        Tabs(sheet)->setCurrentIndex(1);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page2);
        EXPECT_EQ(Text(sheet.m_page1.m_strText), QStringLiteral("甲の値")) << "leaving a page saves it";
        EXPECT_EQ(sheet.m_page2.m_nInits, 1);
        CString strLoaded;
        sheet.m_page2.GetDlgItem(IDC_PAGE_EDIT)->GetWindowText(strLoaded);
        EXPECT_EQ(Text(strLoaded), QStringLiteral("二")) << "initialisation loads the members";
        EXPECT_FALSE(sheet.m_page1.IsWindowVisible());

        // From the last page, index 1 of two, the step forward wraps to 0.
        PressKey(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(sheet.GetActiveIndex(), 0) << "Ctrl+Tab goes round to the first page";
        EXPECT_EQ(sheet.m_page1.m_nInits, 1) << "a page is initialised once";

        // A page that refuses to be left stays.
        sheet.m_page1.m_bRefuseKill = true;
        // The tab bar has already moved when the page refuses, so the sheet must set it back.
        // Hence both the active page and the tab index are checked.
        Tabs(sheet)->setCurrentIndex(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(Tabs(sheet)->currentIndex(), 0);
        sheet.m_page1.m_bRefuseKill = false;
    });
    // Both pages were shown, so each is destroyed once, however often it was left and shown again.
    EXPECT_EQ(sheet.m_page1.m_nDestroys, 1);
    EXPECT_EQ(sheet.m_page2.m_nDestroys, 1);
}

// The first page is passed over entirely and gets no window, as pages are made only when shown.
TEST_F(PropertySheetTest, OpensOnTheChosenPage)
{
    CMainOwnerWnd owner;
    CTestSheet sheet(1);
    RunSheet(sheet, [&] {
        EXPECT_EQ(Tabs(sheet)->currentIndex(), 1);
        EXPECT_EQ(sheet.m_page1.GetSafeHwnd(), nullptr);
        EXPECT_TRUE(sheet.m_page2.IsWindowVisible());
    });
}

// One way to end the sheet, with the result of DoModal and the text the first page's member must
// hold afterwards.
struct EndCase {
    const char* name;
    std::function<void(CTestSheet&)> act;
    int nResult;
    const char* pszText;  // the shown page's member afterwards
};

// In each case the field is changed to "変更" first. The member then tells whether the page was
// saved: "変更" after OK, still the initial "一" after any form of Cancel.
TEST_F(PropertySheetTest, EndsWithOkOrCancelAndDestroysThePagesFirst)
{
    const EndCase cases[] = {
        {"OK saves the shown page", [](CTestSheet& s) { Click(s, IDOK); }, IDOK, "変更"},
        {"Enter in a field is OK", [](CTestSheet&) { PressKey(Qt::Key_Return); }, IDOK, "変更"},
        {"Cancel saves nothing", [](CTestSheet& s) { Click(s, IDCANCEL); }, IDCANCEL, "一"},
        {"Escape is Cancel", [](CTestSheet&) { PressKey(Qt::Key_Escape); }, IDCANCEL, "一"},
        {"the close box is Cancel", [](CTestSheet& s) { s.GetWidget()->close(); }, IDCANCEL, "一"},
        {"Enter on the focused Cancel button is Cancel",
         [](CTestSheet& s) {
             // With the focus left in the edit field the same key would mean OK.
             s.GetDlgItem(IDCANCEL)->SetFocus();
             PressKey(Qt::Key_Return);
         },
         IDCANCEL, "一"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMainOwnerWnd owner;
        CTestSheet sheet;
        const int nResult = RunSheet(sheet, [&] {
            sheet.m_page1.GetDlgItem(IDC_PAGE_EDIT)->SetWindowText("変更");
            // The key cases go to the focused widget, so the field must have the focus before act
            // runs.
            sheet.m_page1.GetDlgItem(IDC_PAGE_EDIT)->SetFocus();
            c.act(sheet);
        });
        EXPECT_EQ(nResult, c.nResult);
        EXPECT_EQ(Text(sheet.m_page1.m_strText), QString::fromUtf8(c.pszText));
        EXPECT_EQ(sheet.m_page1.m_nDestroys, 1);
        EXPECT_TRUE(sheet.m_page1.m_bControlsAliveAtDestroy) << "a page hears of its end with its controls";
        EXPECT_EQ(sheet.m_page2.m_nDestroys, 0) << "a page never shown was never made";
        EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
        EXPECT_TRUE(owner.IsWindowEnabled());
    }
}

// A refusing page must stop OK altogether. The result kLeftOpen shows that RunSheet, not the
// button, ended the sheet.
TEST_F(PropertySheetTest, OkStaysOpenWhenThePageRefusesToBeLeft)
{
    CMainOwnerWnd owner;
    CTestSheet sheet;
    bool bStillOpen = false;
    const int nResult = RunSheet(sheet, [&] {
        sheet.m_page1.m_bRefuseKill = true;
        Click(sheet, IDOK);
        // Noted at once, because the window is gone by the time RunSheet returns.
        bStillOpen = sheet.GetSafeHwnd() != nullptr;
    });
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(nResult, kLeftOpen);
}

// Apply is enabled as long as at least one page is marked. The marks are kept per page, so
// clearing one must not disable the button while the other is set.
TEST_F(PropertySheetTest, ApplyFollowsThePagesModifiedMarks)
{
    CMainOwnerWnd owner;
    CTestSheet sheet;
    RunSheet(sheet, [&] {
        QWidget* pApply = Item(sheet, ID_APPLY_NOW);
        EXPECT_FALSE(pApply->isEnabled());
        // The click goes through the page's OnCmdMsg, which calls SetModified.
        Click(sheet.m_page1, IDC_PAGE_BUTTON);
        EXPECT_TRUE(pApply->isEnabled()) << "a page's change enables Apply";
        // This page was never shown and has no window, yet its mark counts. It is set before the
        // first page's is cleared, so there is no moment without a mark.
        sheet.m_page2.SetModified(TRUE);
        sheet.m_page1.SetModified(FALSE);
        EXPECT_TRUE(pApply->isEnabled()) << "one page is still changed";
        sheet.m_page2.SetModified(FALSE);
        EXPECT_FALSE(pApply->isEnabled()) << "no page is changed";

        // The sheet's own Apply saves the shown page and clears every mark.
        sheet.m_page1.GetDlgItem(IDC_PAGE_EDIT)->SetWindowText("適用");
        sheet.m_page1.SetModified(TRUE);
        // Marked too, to show that Apply clears the marks of pages other than the shown one.
        sheet.m_page2.SetModified(TRUE);
        Click(sheet, ID_APPLY_NOW);
        EXPECT_FALSE(pApply->isEnabled());
        EXPECT_FALSE(sheet.m_page1.IsModified());
        EXPECT_FALSE(sheet.m_page2.IsModified());
        EXPECT_EQ(Text(sheet.m_page1.m_strText), QStringLiteral("適用"));
        EXPECT_NE(sheet.GetSafeHwnd(), nullptr) << "Apply leaves the sheet open";
    });
}

TEST_F(PropertySheetTest, ApplyIsACommandOfTheSheet)
{
    // A derived sheet hears Apply in its own command table.
    class CApplySheet : public CTestSheet {
    public:
        int m_nApplies = 0;

    protected:
        // Returning TRUE without the base class keeps the sheet's own Apply from running, so the
        // page stays marked.
        BOOL OnCmdMsg(UINT nID, int nCode) override
        {
            if (nID == ID_APPLY_NOW) {
                ++m_nApplies;
                return TRUE;
            }
            return CTestSheet::OnCmdMsg(nID, nCode);
        }
    };
    CMainOwnerWnd owner;
    CApplySheet sheet;
    RunSheet(sheet, [&] {
        sheet.m_page1.SetModified(TRUE);
        Click(sheet, ID_APPLY_NOW);
        EXPECT_EQ(sheet.m_nApplies, 1);
        EXPECT_TRUE(sheet.m_page1.IsModified()) << "the derived sheet's handler replaces the sheet's own";
    });
}

// Three signs have to agree: the extended style, the window flag for the title bar button and the
// sheet's own button control.
TEST_F(PropertySheetTest, HelpButtonsOnlyForASheetThatKeepsThem)
{
    for (bool bKeep : {false, true}) {
        SCOPED_TRACE(bKeep);
        CMainOwnerWnd owner;
        CTestSheet sheet(0, bKeep);
        RunSheet(sheet, [&] {
            EXPECT_EQ((sheet.GetExStyle() & WS_EX_CONTEXTHELP) != 0, bKeep);
            EXPECT_EQ(sheet.GetWidget()->windowFlags().testFlag(Qt::WindowContextHelpButtonHint), bKeep);
            EXPECT_EQ(Item(sheet, AFX_IDC_CONTEXT_HELP) != nullptr, bKeep) << "the sheet's own \"?\"";
        });
    }
}

TEST_F(PropertySheetTest, TheSheetsOwnHelpButtonEndsTheTabRowAndStartsWhatsThis)
{
    CMainOwnerWnd owner;
    CTestSheet sheet(0, true);
    RunSheet(sheet, [&] {
        auto* pHelp = qobject_cast<QPushButton*>(Item(sheet, AFX_IDC_CONTEXT_HELP));
        ASSERT_NE(pHelp, nullptr);
        EXPECT_EQ(pHelp->text(), QStringLiteral("?"));
        EXPECT_TRUE(pHelp->isVisible());
        // In the tab row, right of the tabs, its right edge on the page frame's.
        const QRect help = pHelp->geometry();
        const QRect tabs = Tabs(sheet)->geometry();
        const QRect page = sheet.m_page1.GetWidget()->geometry();
        // tabRect() is relative to the tab bar, so the bar's left edge is added to get the sheet's
        // coordinates.
        EXPECT_GE(help.left(), tabs.left() + Tabs(sheet)->tabRect(Tabs(sheet)->count() - 1).right());
        EXPECT_GT(help.left(), tabs.right()) << "it covers no tab";
        EXPECT_GE(help.top(), tabs.top());
        EXPECT_LE(help.bottom(), page.top());
        EXPECT_LE(help.right(), sheet.GetWidget()->width());
        EXPECT_GE(help.right(), page.right());
        EXPECT_GE(help.width(), help.height());

        // It starts What's This without taking the focus from the control, so F1
        // still means the focused control.
        QWidget* pEdit = Item(sheet.m_page1, IDC_PAGE_EDIT);
        pEdit->setFocus();
        // The field had the focus before this click and must still have it afterwards.
        QTest::mouseClick(pHelp, Qt::LeftButton);
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        EXPECT_TRUE(pEdit->hasFocus());
        // Emptied so that the single entry expected below comes from the next click.
        sheet.m_page1.m_helpItems.clear();
        sheet.m_helpItems.clear();
        // In What's This mode the click becomes a help request for the button and ends the mode.
        // The button itself is not pressed, so the page stays unmodified.
        QTest::mouseClick(Item(sheet.m_page1, IDC_PAGE_BUTTON), Qt::LeftButton);
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        ASSERT_EQ(sheet.m_page1.m_helpItems.size(), 1u);
        EXPECT_EQ(sheet.m_page1.m_helpItems.front(), sheet.m_page1.GetDlgItem(IDC_PAGE_BUTTON));
        EXPECT_FALSE(sheet.m_page1.IsModified()) << "the What's This click did not press the button";
        EXPECT_TRUE(sheet.m_helpItems.empty());
        // A click on the sheet beside the controls leaves the focus alone too.
        pEdit->setFocus();
        // Two pixels in from the bottom left corner, on the bare margin of the sheet.
        QTest::mouseClick(sheet.GetWidget(), Qt::LeftButton, {}, QPoint(2, sheet.GetWidget()->height() - 2));
        EXPECT_TRUE(pEdit->hasFocus());
    });
}

// Where the focus lands depends on how the page was changed: the keyboard shortcut moves it into
// the new page, a click on a tab keeps it on the tabs.
TEST_F(PropertySheetTest, TheKeyboardStartsOnThePagesFirstControl)
{
    CMainOwnerWnd owner;
    CTestSheet sheet;
    RunSheet(sheet, [&] {
        // The first tab stop of the page, an edit field, with its text selected.
        auto* pEdit1 = qobject_cast<QLineEdit*>(Item(sheet.m_page1, IDC_PAGE_EDIT));
        ASSERT_NE(pEdit1, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), pEdit1);
        // The whole initial text is selected, so typing would replace it.
        EXPECT_EQ(pEdit1->selectedText(), QStringLiteral("一"));

        // Ctrl+Tab takes the keyboard to the next page's first control.
        PressKey(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page2);
        EXPECT_EQ(QApplication::focusWidget(), Item(sheet.m_page2, IDC_PAGE_EDIT));
        PressKey(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), pEdit1);

        // A click on a tab leaves the keyboard on the tabs, where Right goes on.
        QTabBar* pTabs = Tabs(sheet);
        QTest::mouseClick(pTabs, Qt::LeftButton, {}, pTabs->tabRect(1).center());
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page2);
        EXPECT_EQ(QApplication::focusWidget(), pTabs);
        // Left goes back from tab 1 to tab 0, and the arrow key changes the page without taking
        // the focus off the tabs.
        PressKey(Qt::Key_Left);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page1);
        EXPECT_EQ(QApplication::focusWidget(), pTabs);
    });
}

struct HelpCase {
    const char* name;
    std::function<void()> ask;  // asks for help on the sheet's controls
    bool bPage;                 // the page hears it, else the sheet
    int nCtrl;                  // the control it is about
};

// A request must reach exactly one window, the parent of the control: the page for its own
// controls, the sheet for its buttons and tabs. The cases come by three routes, namely a What's
// This event, F1 on the focus, and Shift+F1 followed by a click.
TEST_F(PropertySheetTest, HelpGoesToTheWindowThatOwnsTheControl)
{
    CMainOwnerWnd owner;
    CTestSheet sheet(0, true);
    auto whatsThisClick = [&](CWnd& wnd, int nID) {
        QWidget* pWidget = Item(wnd, nID);
        // Sent straight to the control, without entering What's This mode. The event carries the
        // same point in local and in global coordinates, and the two must agree.
        QHelpEvent e(QEvent::WhatsThis, QPoint(2, 2), pWidget->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(pWidget, &e);
    };
    // Built before the sheet has any window, so each action looks up its controls only when it is
    // called.
    const HelpCase cases[] = {
        {"What's This on a page's field", [&] { whatsThisClick(sheet.m_page1, IDC_PAGE_EDIT); }, true,
         IDC_PAGE_EDIT},
        {"What's This on a group box, which lets clicks through to the page",
         [&] {
             QWidget* pBox = Item(sheet.m_page1, IDC_PAGE_GROUP);
             ASSERT_TRUE(pBox->testAttribute(Qt::WA_TransparentForMouseEvents));
             // Inside the frame, right of the field and the button.
             const QPoint inBox = pBox->geometry().topRight() + QPoint(-4, pBox->height() / 2);
             QWidget* pPage = sheet.m_page1.GetWidget();
             QHelpEvent e(QEvent::WhatsThis, inBox, pPage->mapToGlobal(inBox));
             // Goes to the page, because the box lets mouse events through and the page is the
             // widget under the pointer. The page has to work out from the point that the box is
             // meant.
             QCoreApplication::sendEvent(pPage, &e);
         },
         true, IDC_PAGE_GROUP},
        {"What's This on the OK button", [&] { whatsThisClick(sheet, IDOK); }, false, IDOK},
        {"What's This on the tabs", [&] { whatsThisClick(sheet, AFX_IDC_TAB_CONTROL); }, false,
         static_cast<int>(AFX_IDC_TAB_CONTROL)},
        {"F1 on the focused field",
         [&] {
             sheet.m_page1.GetDlgItem(IDC_PAGE_EDIT)->SetFocus();
             PressKey(Qt::Key_F1);
         },
         true, IDC_PAGE_EDIT},
        {"F1 on the focused Cancel button",
         [&] {
             sheet.GetDlgItem(IDCANCEL)->SetFocus();
             PressKey(Qt::Key_F1);
         },
         false, IDCANCEL},
        {"Shift+F1, then a click on the page's button",
         [&] {
             PressKey(Qt::Key_F1, Qt::ShiftModifier);
             EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
             QTest::mouseClick(Item(sheet.m_page1, IDC_PAGE_BUTTON), Qt::LeftButton);
             EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
         },
         true, IDC_PAGE_BUTTON},
    };
    RunSheet(sheet, [&] {
        for (const HelpCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Both lists start empty for each case, so that one entry in one list and none in the
            // other is the whole outcome.
            sheet.m_page1.m_helpItems.clear();
            sheet.m_helpItems.clear();
            c.ask();
            const std::vector<HWND>& heard = c.bPage ? sheet.m_page1.m_helpItems : sheet.m_helpItems;
            const std::vector<HWND>& silent = c.bPage ? sheet.m_helpItems : sheet.m_page1.m_helpItems;
            ASSERT_EQ(heard.size(), 1u);
            // Looked up through the window expected to hear the request.
            CWnd* pCtrl = c.bPage ? sheet.m_page1.GetDlgItem(c.nCtrl) : sheet.GetDlgItem(c.nCtrl);
            EXPECT_EQ(heard.front(), pCtrl);
            EXPECT_TRUE(silent.empty());
        }
        EXPECT_FALSE(sheet.m_page1.IsModified()) << "the What's This click did not press the button";
    });
}
