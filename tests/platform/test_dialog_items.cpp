// Template items beyond text and push buttons: check boxes, radio groups, the
// up-down control with its buddy, centred group boxes, static text coloured by the
// dialog, and the data exchange of radio groups and check boxes.
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Builds two in-memory dialog templates and drives the resulting dialogs with synthetic mouse
// clicks, keys and window messages, then compares check states, saved members, geometry and
// grabbed pixels with what a classic dialog would give. CItemsDlg records the clicks it hears and
// exchanges its members with the radio groups and the check box, so a test sets those members
// first, opens the dialog through the fixture and reads them back after UpdateData(TRUE). The
// second fixture opens its dialog before the test body runs, because nothing needs preparing. Both
// fixtures install the font substitutions before creating a window.
constexpr int IDC_R1 = 2001;      // first group: R1, R2, (a static), R3
constexpr int IDC_R2 = 2002;
constexpr int IDC_MID = 2003;
constexpr int IDC_R3 = 2004;
constexpr int IDC_R4 = 2005;      // second group: R4, R5
constexpr int IDC_R5 = 2006;
constexpr int IDC_CHECK = 2007;
constexpr int IDC_EDIT = 2008;
constexpr int IDC_SPIN = 2009;
constexpr int IDC_RED = 2010;
constexpr int IDC_PLAIN = 2011;
constexpr int IDC_FRAME = 2012;

// The order is part of the test. A radio group runs from an item with WS_GROUP up to the next one
// that has it, so R1, R2 and R3 form one group despite the static among them, R4 starts the second
// and the check box ends it. The edit must stay directly before the up-down control, because
// UDS_AUTOBUDDY takes the preceding item as its buddy.
const DialogItem s_items[] = {
    {.kind = DlgItemKind::RadioButton, .nID = IDC_R1, .pszText = "一(&1)", .x = 5, .y = 5, .cx = 40, .cy = 10,
     .dwStyle = WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::RadioButton, .nID = IDC_R2, .pszText = "二(&2)", .x = 50, .y = 5, .cx = 40, .cy = 10},
    {.kind = DlgItemKind::Static, .nID = IDC_MID, .pszText = "間", .x = 95, .y = 5, .cx = 20, .cy = 10},
    {.kind = DlgItemKind::RadioButton, .nID = IDC_R3, .pszText = "三(&3)", .x = 120, .y = 5, .cx = 40, .cy = 10},
    {.kind = DlgItemKind::RadioButton, .nID = IDC_R4, .pszText = "四(&4)", .x = 5, .y = 20, .cx = 40, .cy = 10,
     .dwStyle = WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::RadioButton, .nID = IDC_R5, .pszText = "五(&5)", .x = 50, .y = 20, .cx = 40, .cy = 10},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_CHECK, .pszText = "印(&C)", .x = 5, .y = 35, .cx = 60, .cy = 10,
     .dwStyle = WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::Edit, .nID = IDC_EDIT, .x = 5, .y = 50, .cx = 30, .cy = 14,
     .dwStyle = WS_BORDER | WS_TABSTOP | WS_GROUP},
    {.kind = DlgItemKind::UpDown, .nID = IDC_SPIN, .x = 35, .y = 50, .cx = 11, .cy = 14,
     .dwStyle = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
    {.kind = DlgItemKind::Static, .nID = IDC_RED, .pszText = "赤い字(&R)", .x = 5, .y = 70, .cx = 60, .cy = 16,
     .dwStyle = SS_LEFTNOWORDWRAP | WS_GROUP},
    {.kind = DlgItemKind::Static, .nID = IDC_PLAIN, .pszText = "黒い字", .x = 80, .y = 70, .cx = 60, .cy = 16,
     .dwStyle = SS_LEFTNOWORDWRAP | WS_GROUP},
    {.kind = DlgItemKind::GroupBox, .nID = IDC_FRAME, .pszText = "枠", .x = 2, .y = 2, .cx = 165, .cy = 30,
     .dwStyle = WS_GROUP | BS_CENTER},
};

// The item count comes from the array, so adding an item needs no second edit. Positions and sizes
// are in dialog units, which depend on the font named here; tests that need pixels convert with
// MapDialogRect.
const DialogTemplate s_template = {
    .nID = 0,
    .pszCaption = "items",
    .dwStyle = WS_POPUP | WS_CAPTION | DS_SETFONT,
    .cx = 170,
    .cy = 95,
    .nPointSize = 9,
    .pszFaceName = "ＭＳ ゴシック",
    .pItems = s_items,
    .nItems = std::size(s_items),
};

// A COLORREF keeps red in its lowest byte, then green, then blue, the reverse of the usual RGB
// notation.
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kFill = 0x00FFFF00;  // cyan

// The defaults select R2 in the first group and nothing in the second, since the radio members are
// zero-based positions within a group and -1 means no selection.
class CItemsDlg : public CDialog {
public:
    CItemsDlg() : CDialog(s_template, nullptr) {}

    int m_nFirst = 1;
    int m_nSecond = -1;
    int m_bCheck = 0;
    std::vector<UINT> m_clicks;
    bool m_bFillRed = false;  // OnCtlColor also gives the red label a brush

protected:
    // Runs in both directions: UpdateData(FALSE) loads the controls from the members and
    // UpdateData(TRUE) saves them back. A radio group is named by its first button, so R1 and R4
    // stand for their whole groups.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Radio(pDX, IDC_R1, m_nFirst);
        DDX_Radio(pDX, IDC_R4, m_nSecond);
        DDX_Check(pDX, IDC_CHECK, m_bCheck);
    }
    // Records button clicks in the order they arrive and reports them as handled. OK and Cancel
    // are left to the base class so that they keep their usual effect on the dialog.
    BOOL OnCmdMsg(UINT nID, int nCode) override
    {
        if (nCode == BN_CLICKED && nID != IDOK && nID != IDCANCEL) {
            m_clicks.push_back(nID);
            return TRUE;
        }
        return CDialog::OnCmdMsg(nID, nCode);
    }
    // The base class is asked first, so its choices stay in force for the other controls and its
    // brush is the fallback for the red label too.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        const HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
        if (nCtlColor == CTLCOLOR_STATIC && pWnd->GetDlgCtrlID() == IDC_RED) {
            pDC->SetTextColor(kRed);
            // A brush is a plain number here, the colour plus one: 0x00FFFF00 is returned as
            // 0x00FFFF01.
            if (m_bFillRed)
                return static_cast<HBRUSH>(kFill) + 1;
        }
        return hbr;
    }
};

class DialogItemsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AfxInstallFontSubstitutions(); }

    // Members and flags must be set before this call, because creation loads the controls from
    // them. Waiting until the window is exposed lets later clicks, focus changes and grabs act on
    // a window that is really showing. The function returns void because the ASSERT macros leave
    // it with a plain return.
    void Open()
    {
        ASSERT_TRUE(m_dlg.Create());
        m_dlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.GetWidget()));
    }
    void TearDown() override { m_dlg.DestroyWindow(); }

    // Gives null for an id that the dialog lacks, or while it has no such item yet.
    QWidget* Item(int nID) const
    {
        CWnd* pItem = m_dlg.GetDlgItem(nID);
        return pItem ? pItem->GetWidget() : nullptr;
    }
    // The item must exist, as the result of GetDlgItem is used directly.
    int Check(int nID) { return static_cast<int>(m_dlg.GetDlgItem(nID)->SendMessage(BM_GETCHECK)); }
    // A click on the button's indicator, which lies at its left edge.
    void Click(int nID) { QTest::mouseClick(Item(nID), Qt::LeftButton, {}, QPoint(5, Item(nID)->height() / 2)); }
    // The checks of R1 to R5.
    std::vector<int> Radios()
    {
        return {Check(IDC_R1), Check(IDC_R2), Check(IDC_R3), Check(IDC_R4), Check(IDC_R5)};
    }

    CItemsDlg m_dlg;
};

using V = std::vector<int>;

TEST_F(DialogItemsTest, RadioClicksSelectWithinTheirGroupAndAlwaysReportTheClick)
{
    // Position 0 is R1 and position 1 of the second group is R5, which gives the row 1, 0, 0, 0,
    // 1.
    m_dlg.m_nFirst = 0;
    m_dlg.m_nSecond = 1;
    Open();
    EXPECT_EQ(Radios(), (V{1, 0, 0, 0, 1}));

    Click(IDC_R3);  // past the static, still the first group
    EXPECT_EQ(Radios(), (V{0, 0, 1, 0, 1}));
    Click(IDC_R3);  // already selected: stays selected, and the dialog hears it
    EXPECT_EQ(Radios(), (V{0, 0, 1, 0, 1}));
    Click(IDC_R4);
    EXPECT_EQ(Radios(), (V{0, 0, 1, 1, 0}));
    Click(IDC_CHECK);
    EXPECT_EQ(Check(IDC_CHECK), BST_CHECKED);
    // The mouse click has checked the box; the space key must toggle it back, and this second
    // route has to report a click as well.
    m_dlg.GetDlgItem(IDC_CHECK)->SetFocus();
    QTest::keyClick(Item(IDC_CHECK), Qt::Key_Space);
    EXPECT_EQ(Check(IDC_CHECK), BST_UNCHECKED);
    EXPECT_EQ(m_dlg.m_clicks, (std::vector<UINT>{IDC_R3, IDC_R3, IDC_R4, IDC_CHECK, IDC_CHECK}));

    // The arrow keys go round the group and select as they go.
    m_dlg.m_clicks.clear();
    // Focus moves together with the selection, so the following keys go to whichever widget has it
    // at that moment. Down takes R3 to R1, Up takes R1 back to R3, and Left takes R3 to R2. The
    // second group keeps R4 throughout.
    m_dlg.GetDlgItem(IDC_R3)->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(Radios(), (V{1, 0, 0, 1, 0})) << "Down from the last button comes round to the first";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(Radios(), (V{0, 1, 0, 1, 0}));
    EXPECT_EQ(QApplication::focusWidget(), Item(IDC_R2));
    EXPECT_EQ(m_dlg.m_clicks, (std::vector<UINT>{IDC_R1, IDC_R3, IDC_R2}));
    // Leaves R3 selected for the save below. Its position is 2 when only the buttons are counted;
    // counting the static would make it 3.
    Click(IDC_R3);

    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(m_dlg.m_nFirst, 2) << "the static between the buttons is not counted";
    EXPECT_EQ(m_dlg.m_nSecond, 0);
    EXPECT_EQ(m_dlg.m_bCheck, 0);
}

TEST_F(DialogItemsTest, SetCheckChangesOneButtonAndTellsNoOne)
{
    Open();
    // R2 is already checked from the default m_nFirst of 1, so checking R3 by message leaves two
    // buttons of one group checked.
    m_dlg.GetDlgItem(IDC_R3)->SendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(Radios(), (V{0, 1, 1, 0, 0})) << "the program may check two; only a click clears the group";
    m_dlg.GetDlgItem(IDC_R2)->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    EXPECT_EQ(Radios(), (V{0, 0, 1, 0, 0}));
    // BM_SETCHECK changes the state without sending a click, unlike the mouse and the keys.
    EXPECT_TRUE(m_dlg.m_clicks.empty());
    EXPECT_EQ(m_dlg.GetDlgItem(IDC_MID)->SendMessage(BM_GETCHECK), 0) << "not a button";
}

TEST_F(DialogItemsTest, RadioExchangeSelectsExactlyTheIndexAndSavesMinusOneForNone)
{
    struct Row {
        int nValue;
        V checks;   // R1, R2, R3 after loading
        int nSaved; // what saving gives back at once
    };
    // The group has three buttons, so 0 to 2 select one and values such as 3, 5 or -7 select none.
    // Saving then gives -1 rather than the number that was loaded: a member of 5 comes back as -1.
    const Row rows[] = {
        {0, {1, 0, 0}, 0}, {1, {0, 1, 0}, 1}, {2, {0, 0, 1}, 2}, {3, {0, 0, 0}, -1},
        {5, {0, 0, 0}, -1}, {-1, {0, 0, 0}, -1}, {-7, {0, 0, 0}, -1},
    };
    Open();
    // With R2 already checked by default, all three buttons are now on. The first row, 0,
    // therefore passes only if loading also clears R2 and R3 instead of merely checking R1.
    m_dlg.GetDlgItem(IDC_R1)->SendMessage(BM_SETCHECK, BST_CHECKED);
    m_dlg.GetDlgItem(IDC_R3)->SendMessage(BM_SETCHECK, BST_CHECKED);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nValue);
        m_dlg.m_nFirst = row.nValue;
        ASSERT_TRUE(m_dlg.UpdateData(FALSE));
        EXPECT_EQ((V{Check(IDC_R1), Check(IDC_R2), Check(IDC_R3)}), row.checks);
        EXPECT_EQ(m_dlg.m_nFirst, row.nValue) << "loading leaves the member alone";
        ASSERT_TRUE(m_dlg.UpdateData(TRUE));
        EXPECT_EQ(m_dlg.m_nFirst, row.nSaved);
    }
}

TEST_F(DialogItemsTest, CheckExchangeClearsValuesOutsideZeroToTwo)
{
    struct Row {
        int nValue;
        int nAfterLoad;  // the member once loaded
        int nCheck;      // the box
    };
    // The value 2 is the third check state. Loading keeps it in the member, but this two-state box
    // shows it as checked, so saving returns 1. From 3 upwards and below 0, loading resets the
    // member itself to 0.
    const Row rows[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 1}, {3, 0, 0}, {5, 0, 0}, {-1, 0, 0}};
    Open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nValue);
        // The box starts each round checked, so a result of 0 proves that loading cleared it and
        // is not left over from the round before.
        m_dlg.GetDlgItem(IDC_CHECK)->SendMessage(BM_SETCHECK, BST_CHECKED);
        m_dlg.m_bCheck = row.nValue;
        ASSERT_TRUE(m_dlg.UpdateData(FALSE));
        EXPECT_EQ(m_dlg.m_bCheck, row.nAfterLoad);
        EXPECT_EQ(Check(IDC_CHECK), row.nCheck);
        ASSERT_TRUE(m_dlg.UpdateData(TRUE));
        EXPECT_EQ(m_dlg.m_bCheck, row.nCheck);
    }
}

TEST_F(DialogItemsTest, ExchangeFailsForAMissingGroup)
{
    // Replaces the whole exchange with one for an id that is not in the template, so that nothing
    // else can decide the result. Creating the dialog still succeeds; the failure shows in what
    // UpdateData returns.
    class CMissingDlg : public CItemsDlg {
    protected:
        void DoDataExchange(CDataExchange* pDX) override
        {
            int nValue = 0;
            DDX_Radio(pDX, 4242, nValue);
        }
    };
    CMissingDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    // The fixture's TearDown looks after m_dlg only, so this local dialog is destroyed here.
    dlg.DestroyWindow();
}

TEST_F(DialogItemsTest, UpDownTakesThePreviousItemAsBuddyOnItsRightAndStopsAtItsEnds)
{
    Open();
    CWnd* pSpin = m_dlg.GetDlgItem(IDC_SPIN);
    CWnd* pEdit = m_dlg.GetDlgItem(IDC_EDIT);
    EXPECT_EQ(reinterpret_cast<CWnd*>(pSpin->SendMessage(UDM_GETBUDDY)), pEdit);

    // Aligned right: the control sits on the buddy's right edge, the buddy gave up
    // its width.
    RECT rcEdit{5, 50, 35, 64};
    // Both rectangles repeat the template's numbers as edges: the edit has x 5 and width 30, hence
    // right edge 35, and the control has x 35 and width 11, hence 46. After mapping, the pair must
    // fill exactly the edit's original rectangle, so the control's own x serves just to work out
    // its width.
    RECT rcSpin{35, 50, 46, 64};
    m_dlg.MapDialogRect(&rcEdit);
    m_dlg.MapDialogRect(&rcSpin);
    const int cxSpin = rcSpin.right - rcSpin.left;
    EXPECT_EQ(Item(IDC_EDIT)->geometry(), QRect(rcEdit.left, rcEdit.top, rcEdit.right - rcEdit.left - cxSpin,
                                                rcEdit.bottom - rcEdit.top));
    EXPECT_EQ(Item(IDC_SPIN)->geometry(), QRect(rcEdit.right - cxSpin, rcEdit.top, cxSpin, rcEdit.bottom - rcEdit.top));

    // The range packs the upper limit in the low word and the lower limit in the high word, so
    // this is 1 to 30. The position goes in the low word, and UDS_SETBUDDYINT makes the control
    // write it into the edit.
    pSpin->SendMessage(UDM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(30, 1)));
    pSpin->SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(MAKELONG(2, 0)));
    CString text;
    pEdit->GetWindowText(text);
    EXPECT_EQ(text, "2");

    auto* pDown = Item(IDC_SPIN)->findChild<QToolButton*>("down");
    auto* pUp = Item(IDC_SPIN)->findChild<QToolButton*>("up");
    ASSERT_TRUE(pDown && pUp);
    // From 2 the first click reaches 1 and the other two must leave it there.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(pDown, Qt::LeftButton);
    EXPECT_EQ(LOWORD(static_cast<DWORD>(pSpin->SendMessage(UDM_GETPOS))), 1) << "no wrap below 1";

    // Changes the text alone, while the control's last position was 1. Four steps from the text go
    // 29, 30, 30, 30; four steps from the old position would end at 5.
    pEdit->SetWindowText("28");
    pEdit->SetFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(Item(IDC_EDIT), Qt::Key_Up);
    pEdit->GetWindowText(text);
    EXPECT_EQ(text, "30") << "the Up key in the buddy steps from the typed number and stops at 30";
    // At 30 the Up button has no effect, so the single Down that follows gives 29. The whole
    // result is compared here, which also requires its high word to be zero.
    QTest::mouseClick(pUp, Qt::LeftButton);
    QTest::keyClick(Item(IDC_EDIT), Qt::Key_Down);
    EXPECT_EQ(static_cast<DWORD>(pSpin->SendMessage(UDM_GETPOS)), 29u);
}

TEST_F(DialogItemsTest, GroupBoxWithBsCenterCentresItsTitle)
{
    Open();
    auto* pFrame = qobject_cast<QGroupBox*>(Item(IDC_FRAME));
    ASSERT_NE(pFrame, nullptr);
    // The mask drops the vertical alignment bits, which do not matter here.
    EXPECT_EQ(pFrame->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// The pixels of rect in img that are exactly cr.
int CountColour(const QImage& img, const QRect& rect, COLORREF cr)
{
    // Both values are compared without their alpha byte. The match is exact, so pixels blended at
    // the edges of smoothed text do not count. QRect's right and bottom are the last pixels inside
    // it, hence the inclusive loops.
    const QRgb rgb = qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

TEST_F(DialogItemsTest, StaticTextIsDrawnInTheColourTheDialogChose)
{
    for (bool bFill : {false, true}) {
        SCOPED_TRACE(bFill ? "with a brush" : "without a brush");
        // The same dialog object serves both rounds, so the earlier window has to go before Open
        // creates another. The flag is set in between so that the first painting already uses it.
        m_dlg.DestroyWindow();
        m_dlg.m_bFillRed = bFill;
        Open();
        const QImage img = m_dlg.GetWidget()->grab().toImage();
        // An item's geometry is relative to the dialog, as are the pixels of the dialog's grab, so
        // it can index the image directly.
        const QRect red = Item(IDC_RED)->geometry();
        const QRect plain = Item(IDC_PLAIN)->geometry();
        EXPECT_GT(CountColour(img, red, kRed), 0) << "the red label is red";
        EXPECT_EQ(CountColour(img, plain, kRed), 0);
        EXPECT_GT(CountColour(img, plain, GetSysColor(COLOR_WINDOWTEXT)), 0) << "the default is the window text";
        const int nFaceInRed = CountColour(img, red, GetSysColor(COLOR_BTNFACE));
        const int nFillInRed = CountColour(img, red, kFill);
        if (bFill) {
            // More than half is enough, because the letters cover part of the rectangle. No face
            // colour may remain, which shows that the brush fills the label completely.
            EXPECT_GT(nFillInRed, red.width() * red.height() / 2);
            EXPECT_EQ(nFaceInRed, 0);
        } else {
            EXPECT_EQ(nFillInRed, 0);
            EXPECT_GT(nFaceInRed, red.width() * red.height() / 2) << "the background is the dialog's face";
        }
    }
}

// Lists and push buttons as the classic dialog shows them: a list (of a list box
// or of a simple combo box) shows whole rows only unless its style says otherwise,
// and the default push button wears a one-pixel dark frame that the others lack.
constexpr int IDC_LIST = 2101;
constexpr int IDC_LIST_FREE = 2102;
constexpr int IDC_COMBO = 2103;
constexpr int IDC_COMBO_FREE = 2104;
constexpr int IDC_OTHER = 2105;

// The two lists differ in position and in LBS_NOINTEGRALHEIGHT, the two combo boxes in position
// and in CBS_NOINTEGRALHEIGHT, so a difference in height comes from the style. A changed height or
// font must still not give a whole number of rows, or the shrinking could not be seen.
const DialogItem s_listItems[] = {
    {.kind = DlgItemKind::ListBox, .nID = IDC_LIST, .x = 5, .y = 5, .cx = 60, .cy = 47, .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::ListBox, .nID = IDC_LIST_FREE, .x = 70, .y = 5, .cx = 60, .cy = 47,
     .dwStyle = LBS_NOINTEGRALHEIGHT | WS_TABSTOP},
    {.kind = DlgItemKind::ComboBox, .nID = IDC_COMBO, .x = 5, .y = 55, .cx = 60, .cy = 53,
     .dwStyle = CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP},
    {.kind = DlgItemKind::ComboBox, .nID = IDC_COMBO_FREE, .x = 70, .y = 55, .cx = 60, .cy = 53,
     .dwStyle = CBS_SIMPLE | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP},
    {.kind = DlgItemKind::DefPushButton, .nID = IDOK, .pszText = "OK", .x = 5, .y = 112, .cx = 50, .cy = 14,
     .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::PushButton, .nID = IDC_OTHER, .pszText = "他", .x = 60, .y = 112, .cx = 50, .cy = 14,
     .dwStyle = WS_TABSTOP},
};

const DialogTemplate s_listTemplate = {
    .nID = 0,
    .pszCaption = "lists",
    .dwStyle = WS_POPUP | WS_CAPTION | DS_SETFONT,
    .cx = 140,
    .cy = 130,
    .nPointSize = 9,
    .pszFaceName = "ＭＳ ゴシック",
    .pItems = s_listItems,
    .nItems = std::size(s_listItems),
};

class DialogListsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AfxInstallFontSubstitutions(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create());
        m_dlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.GetWidget()));
    }
    void TearDown() override { m_dlg.DestroyWindow(); }
    QWidget* Item(int nID) const { return m_dlg.GetDlgItem(nID)->GetWidget(); }
    // The item's height as its template gives it.
    int TemplateHeight(int nID) const
    {
        for (const DialogItem& item : s_listItems) {
            if (item.nID == nID) {
                RECT rc{item.x, item.y, item.x + item.cx, item.y + item.cy};
                m_dlg.MapDialogRect(&rc);
                return rc.bottom - rc.top;
            }
        }
        return -1;
    }

    CDialog m_dlg{s_listTemplate, nullptr};
};

TEST_F(DialogListsTest, AListShowsWholeRowsUnlessItsStyleSaysOtherwise)
{
    struct Row {
        int nID;
        bool bIntegral;
    } rows[] = {{IDC_LIST, true}, {IDC_LIST_FREE, false}, {IDC_COMBO, true}, {IDC_COMBO_FREE, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nID);
        QWidget* pControl = Item(row.nID);
        // A list box is itself the list widget, while a simple combo box holds one as a child.
        auto* pList = qobject_cast<QListWidget*>(pControl);
        if (!pList)
            pList = pControl->findChild<QListWidget*>();
        ASSERT_NE(pList, nullptr);
        // The list needs rows, since sizeHintForRow gives -1 when the row does not exist.
        for (int i = 0; i < 3; ++i)
            pList->addItem(QStringLiteral("行 %1").arg(i));
        const QFontMetrics metrics(pList->font());
        const int nRow = metrics.ascent() + metrics.descent();
        EXPECT_EQ(pList->sizeHintForRow(0), nRow) << "a row is as high as the font";
        // The frame takes its width at the top and at the bottom; what is left is the space for
        // rows.
        const int nInside = pList->height() - 2 * pList->frameWidth();
        const int nTemplate = TemplateHeight(row.nID);
        if (row.bIntegral) {
            EXPECT_EQ(nInside % nRow, 0) << nInside << " is not whole rows of " << nRow;
            // The template's height is no whole number of rows: the list shrank.
            EXPECT_LT(pControl->height(), nTemplate);
            // Only the incomplete row may be cut off. With rows of 12 pixels and 94 inside, the
            // list would lose 10 and keep 84, which is seven rows.
            EXPECT_GT(pControl->height(), nTemplate - nRow);
        } else {
            EXPECT_EQ(pControl->height(), nTemplate);
        }
    }
}

// The frame is the dark shadow colour all round the button; an ordinary button's
// outer edge is its raised bevel, light at the top.
TEST_F(DialogListsTest, TheDefaultPushButtonWearsTheDarkFrame)
{
    // The colour is opaque, so it can be compared with whole pixels of the grab, alpha included.
    const QRgb dark = QColor(GetRValue(GetSysColor(COLOR_3DDKSHADOW)), GetGValue(GetSysColor(COLOR_3DDKSHADOW)),
                             GetBValue(GetSysColor(COLOR_3DDKSHADOW)))
                          .rgb();
    // Checks the outermost pixel on all four sides and stops at the first that is not dark, so a
    // single light pixel of the bevel is enough to fail an ordinary button.
    auto ringIsDark = [&](int nID) {
        const QImage img = Item(nID)->grab().toImage();
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, 0) != dark || img.pixel(x, img.height() - 1) != dark)
                return false;
        }
        for (int y = 0; y < img.height(); ++y) {
            if (img.pixel(0, y) != dark || img.pixel(img.width() - 1, y) != dark)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(ringIsDark(IDOK));
    EXPECT_FALSE(ringIsDark(IDC_OTHER));
}

}  // namespace
