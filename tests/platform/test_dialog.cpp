// Dialogs: templates, dialog units, the modal run, the keyboard interface and data
// exchange, on the About box and on a small test template.
#include "app/aboutdlg.h"
#include "app/calendarapp.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/core/winapp.h"
#include "res/resource.h"
#include "tests/support/ownerwnd.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// What a test's action gives back when it failed to close the dialog, so that the
// test fails instead of waiting for ever.
constexpr int kLeftOpen = 0x4B1D;

// Runs dlg modally; act runs once the dialog is up and active (the window system
// activates a new window in its own time). When bActCloses, a dialog that act
// leaves open is ended with kLeftOpen.
int RunModal(CDialog& dlg, const std::function<void()>& act, bool bActCloses = true)
{
    // Owns both timers: when RunModal returns, the guard goes and takes a timer that has not fired
    // with it, so none can touch dlg or act afterwards. The first timer is set before DoModal but
    // fires in the dialog's own event loop.
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        // An EXPECT and not an ASSERT, so that act still runs and the closing timer is still set
        // when the window never becomes active. Otherwise DoModal would not return.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.GetWidget())) << "the dialog never became active";
        act();
        if (bActCloses)
            QTimer::singleShot(0, &guard, [&] {
                // The window may already be gone by the time this fires. If it is still there, act
                // did not close the dialog, and the result kLeftOpen matches none of the results
                // the tests expect.
                if (dlg.GetSafeHwnd())
                    dlg.EndDialog(kLeftOpen);
            });
    });
    return dlg.DoModal();
}


// Compares with the text the label displays, so a doubled ampersand in the template has to be
// looked for as a single one. Answers nullptr when no label matches.
QLabel* LabelWithText(QWidget* pDialog, const QString& text)
{
    for (QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
        if (pLabel->text() == text)
            return pLabel;
    }
    return nullptr;
}

QWidget* ItemWidget(CDialog& dlg, int nID)
{
    CWnd* pItem = dlg.GetDlgItem(nID);
    return pItem ? pItem->GetWidget() : nullptr;
}

// The keys go where the user's keys go: to the focus widget of the active window.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The target is looked up at each press, so a key follows the focus that earlier keys or
    // clicks have moved. A failed assertion leaves only this function; the caller goes on.
    QWidget* pTarget = QApplication::focusWidget();
    ASSERT_NE(pTarget, nullptr);
    QTest::keyClick(pTarget, key, modifiers);
}

// Pixels of a dialog-unit rectangle, worked out from the font's own metrics:
// average width of A-Z a-z over 52, rounded, and ascent + descent.
QRect ExpectedPixels(const QFont& font, int x, int y, int cx, int cy)
{
    // Four horizontal units are one average character width and eight vertical units one character
    // height.
    const QFontMetrics fm(font);
    const int avg = static_cast<int>(
        std::lround(fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                    52.0));
    const int height = fm.ascent() + fm.descent();
    auto h = [&](int v) { return static_cast<int>(std::lround(v * avg / 4.0)); };
    auto v = [&](int u) { return static_cast<int>(std::lround(u * height / 8.0)); };
    // Both corners are converted and the size is what lies between them, which is not the same as
    // converting the size. With an average width of 7, x 1 and cx 2 give 2 and 5, a width of 3,
    // while 2 units alone would round to 4. The 1 is taken off because this QRect constructor
    // counts the bottom right point as inside.
    return QRect(QPoint(h(x), v(y)), QPoint(h(x + cx) - 1, v(y + cy) - 1));
}

class DialogTest : public ::testing::Test {
protected:
    // Runs once before the first test. The templates name ＭＳ Ｐゴシック, and both the family check and
    // every expected pixel size depend on the font that name is resolved to.
    static void SetUpTestSuite() { AfxInstallFontSubstitutions(); }
};

// ---------------------------------------------------------------------------
// The About box

TEST_F(DialogTest, AboutBoxShowsItsTemplateInDialogUnitsOfItsFont)
{
    // CAboutDlg is given no parent here, so its owner has to be found through the main window,
    // which the scope object sets for the length of the test.
    COwnerWnd owner;
    MainWindowScope main(&owner);
    CAboutDlg dlg;
    const int nResult = RunModal(dlg, [&] {
        QWidget* pDlg = dlg.GetWidget();
        ASSERT_NE(pDlg, nullptr);
        EXPECT_TRUE(pDlg->isWindow());
        EXPECT_TRUE(pDlg->isVisible());
        EXPECT_EQ(pDlg->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Kivanta)"));
        EXPECT_TRUE(pDlg->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_TRUE(pDlg->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(pDlg->minimumSize(), pDlg->maximumSize()) << "a dialog has a fixed size";

        // The template font is the Japanese gothic the substitutions give.
        EXPECT_EQ(QFontInfo(pDlg->font()).family(), QStringLiteral("IPAPGothic"));
        // The expected sizes come from a font made separately, not from the dialog's, so a wrong
        // dialog font shows up as a wrong size. The height is given in tenths of a point: 90 is 9
        // points.
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(90, "ＭＳ Ｐゴシック"));
        EXPECT_EQ(pDlg->size(), ExpectedPixels(font.GetQFont(), 0, 0, 217, 55).size());

        auto* pOK = qobject_cast<QPushButton*>(ItemWidget(dlg, IDOK));
        ASSERT_NE(pOK, nullptr);
        EXPECT_EQ(pOK->text(), QStringLiteral("OK"));
        EXPECT_TRUE(pOK->isDefault());
        EXPECT_EQ(pOK->geometry(), ExpectedPixels(font.GetQFont(), 178, 7, 32, 14));
        EXPECT_EQ(QApplication::focusWidget(), pOK) << "the first tab stop has the focus";

        QLabel* pVersion = LabelWithText(pDlg, QStringLiteral("Kivanta Version 1.02"));
        ASSERT_NE(pVersion, nullptr);
        EXPECT_EQ(pVersion->geometry(), ExpectedPixels(font.GetQFont(), 40, 10, 119, 8));
        EXPECT_EQ(pVersion->buddy(), nullptr) << "drawn without prefixes";
        QLabel* pCopyright = LabelWithText(pDlg, QStringLiteral("Copyright (C) 1996-2026 Kivanta"));
        ASSERT_NE(pCopyright, nullptr);
        EXPECT_EQ(pCopyright->geometry(), ExpectedPixels(font.GetQFont(), 40, 25, 135, 8));
        // The items have a fixed size in dialog units, so a longer text or a wider font would be
        // cut off.
        for (QLabel* pLine : {pVersion, pCopyright})
            EXPECT_LE(QFontMetrics(pLine->font()).horizontalAdvance(pLine->text()), pLine->width())
                << "one line of text fits its item: " << pLine->text().toStdString();

        // The program's icon, at 32 x 32 from (11, 17).
        const QIcon icon = AfxLoadIcon(IDR_MAINFRAME);
        ASSERT_FALSE(icon.isNull());
        QLabel* pIcon = nullptr;
        // The icon's label has no text to search for, so it is recognised as the one that carries
        // a pixmap.
        for (QLabel* pLabel : pDlg->findChildren<QLabel*>())
            if (!pLabel->pixmap().isNull())
                pIcon = pLabel;
        ASSERT_NE(pIcon, nullptr);
        // Only the position is in dialog units. The icon keeps its 32 by 32 pixels whatever the
        // font, so the size of this rectangle is not used.
        const QRect expectedAt = ExpectedPixels(font.GetQFont(), 11, 17, 0, 0);
        EXPECT_EQ(pIcon->geometry(), QRect(expectedAt.topLeft(), QSize(32, 32)));
        EXPECT_EQ(pIcon->pixmap().toImage(), icon.pixmap(32, 32).toImage());

        QTest::mouseClick(pOK, Qt::LeftButton);
    });
    EXPECT_EQ(nResult, IDOK);
}

// One way to close the dialog, run while it is open, and the result DoModal must then give.
struct CloseCase {
    const char* name;
    std::function<void(CDialog&)> close;
    int nExpected;
};

TEST_F(DialogTest, AboutBoxClosesWithOkEnterEscapeAndTheCloseBox)
{
    const CloseCase cases[] = {
        {"OK clicked", [](CDialog& dlg) { QTest::mouseClick(ItemWidget(dlg, IDOK), Qt::LeftButton); }, IDOK},
        {"Enter", [](CDialog&) { PressKey(Qt::Key_Return); }, IDOK},
        {"keypad Enter", [](CDialog&) { PressKey(Qt::Key_Enter); }, IDOK},
        {"Escape", [](CDialog&) { PressKey(Qt::Key_Escape); }, IDCANCEL},
        {"close box", [](CDialog& dlg) { dlg.GetWidget()->close(); }, IDCANCEL},
    };
    // Owner and dialog are made anew for each case, so nothing a former run left in them can
    // affect the next.
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        COwnerWnd owner;
        MainWindowScope main(&owner);
        CAboutDlg dlg;
        // Starts as true, the value that fails the test, so a run in which the action never
        // happened cannot pass.
        bool bOwnerEnabledDuring = true;
        const int nResult = RunModal(dlg, [&] {
            bOwnerEnabledDuring = owner.IsWindowEnabled();
            c.close(dlg);
        });
        EXPECT_EQ(nResult, c.nExpected);
        EXPECT_FALSE(bOwnerEnabledDuring) << "the owner is disabled while the dialog runs";
        EXPECT_TRUE(owner.IsWindowEnabled());
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "the dialog's window is gone after DoModal";
    }
}

TEST_F(DialogTest, AboutBoxIsOwnedByTheMainWindowAndCentredOnIt)
{
    // Placed away from the screen's corner and larger than the dialog, so that a dialog centred on
    // the owner can be told from one put at a default position.
    COwnerWnd owner(RECT{200, 150, 200 + 500, 150 + 400});
    MainWindowScope main(&owner);
    CAboutDlg dlg;
    RunModal(dlg, [&] {
        QWidget* pDlg = dlg.GetWidget();
        ASSERT_NE(pDlg->windowHandle(), nullptr);
        EXPECT_EQ(pDlg->windowHandle()->transientParent(), owner.GetWidget()->windowHandle());
        const QPoint delta = pDlg->frameGeometry().center() - owner.GetWidget()->frameGeometry().center();
        // Allows two pixels in all, since the centre of a frame with an even width or height is
        // rounded to a whole pixel.
        EXPECT_LE(delta.manhattanLength(), 2) << "dialog centre off the owner's by " << delta.x() << ", "
                                              << delta.y();
        QTest::mouseClick(ItemWidget(dlg, IDOK), Qt::LeftButton);
    });
}

TEST_F(DialogTest, OwnerKeepsTickingAndPaintingWhileTheDialogRuns)
{
    COwnerWnd owner;
    // The dialog is owned by its parent here; the main window plays no part.
    CDialog parented(IDD_ABOUTBOX, &owner);
    int nTicks = 0;
    int nPaintsAtFirstTick = -1;
    // The owner's timer drives this test. The first tick notes the paint count and asks for a
    // repaint; from the third tick on, OK is clicked as soon as the count has grown. If the count
    // was 1 at the first tick, the dialog stays open until it is 2. The timer is stopped before
    // the click, so no later tick clicks again.
    owner.m_onTimer = [&] {
        ++nTicks;
        if (nTicks == 1) {
            nPaintsAtFirstTick = owner.m_nPaints;
            owner.Invalidate();
        } else if (nTicks >= 3 && owner.m_nPaints > nPaintsAtFirstTick) {
            owner.KillTimer(1);
            QTest::mouseClick(ItemWidget(parented, IDOK), Qt::LeftButton);
        }
    };
    ASSERT_EQ(owner.SetTimer(1, 1, nullptr), 1u);
    bool bOwnerEnabledDuring = true;
    // The action only looks at the owner, and the timer closes the dialog later. RunModal must
    // therefore not end a dialog that is still open when the action returns.
    const int nResult = RunModal(parented, [&] { bOwnerEnabledDuring = owner.IsWindowEnabled(); }, false);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_GE(nTicks, 3);
    EXPECT_GT(owner.m_nPaints, nPaintsAtFirstTick) << "the owner repainted while disabled";
    EXPECT_FALSE(bOwnerEnabledDuring);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(parented.GetSafeHwnd(), nullptr);
}

TEST_F(DialogTest, OwnerHearsNoMouseWhileTheDialogRuns)
{
    COwnerWnd owner;
    CDialog dlg(IDD_ABOUTBOX, &owner);
    // A count is never negative, so -1 left standing shows that the action did not run, where 0
    // would have passed.
    int nMouseDuring = -1;
    // The mouse as the user moves it: through the window system, to the window.
    QWindow* pOwnerWindow = owner.GetWidget()->windowHandle();
    ASSERT_NE(pOwnerWindow, nullptr);
    RunModal(dlg, [&] {
        QTest::mouseMove(pOwnerWindow, QPoint(10, 10));
        QTest::mouseMove(pOwnerWindow, QPoint(40, 30));
        QTest::mouseClick(pOwnerWindow, Qt::LeftButton, {}, QPoint(40, 30));
        QTest::mouseClick(pOwnerWindow, Qt::RightButton, {}, QPoint(40, 30));
        // Taken before the click on OK, while the dialog still blocks the owner.
        nMouseDuring = owner.m_nMouse;
        QTest::mouseClick(ItemWidget(dlg, IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(nMouseDuring, 0);
    // The same kind of input after the dialog has gone. It shows that the zero above was the
    // dialog's doing and not events that never reach the owner.
    QTest::mouseMove(pOwnerWindow, QPoint(50, 50));
    QTest::mouseClick(pOwnerWindow, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_GT(owner.m_nMouse, 0) << "the owner hears the mouse again afterwards";
}

TEST_F(DialogTest, MissingTemplateGivesMinusOneAndLeavesTheOwnerAlone)
{
    COwnerWnd owner;
    // No template has this id. DoModal must give up with -1 before it creates a window or disables
    // the owner.
    CDialog dlg(4242, &owner);
    EXPECT_EQ(AfxFindDialogTemplate(4242), nullptr);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    // The counterpart to the failed lookup: the same function does find a template that exists.
    EXPECT_NE(AfxFindDialogTemplate(IDD_ABOUTBOX), nullptr);
}

// ---------------------------------------------------------------------------
// Items, keys and data exchange on a test template

constexpr int IDC_TEXT = 1051;
constexpr int IDC_DELETE = 1050;
constexpr int IDC_LABEL = 1052;
constexpr int IDC_NUMBER = 1053;
constexpr int IDC_NAME_LABEL = 1060;
constexpr int IDC_NAME = 1061;
constexpr int IDC_LITERAL = 1062;
constexpr int IDC_GROUP = 1063;
constexpr int IDC_TRAILING = 1064;

// The order of the items matters more than their places. IDC_TEXT comes first and so takes the
// focus, although IDC_LABEL and IDC_NUMBER stand above it. IDC_NAME follows directly after its
// label, which is how Alt+N finds it.
const DialogItem s_testItems[] = {
    {.kind = DlgItemKind::Edit, .nID = IDC_TEXT, .x = 7, .y = 24, .cx = 173, .cy = 14,
     .dwStyle = WS_BORDER | WS_TABSTOP},
    {.kind = DlgItemKind::DefPushButton, .nID = IDOK, .pszText = "OK", .x = 7, .y = 48, .cx = 50, .cy = 14,
     .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::PushButton, .nID = IDCANCEL, .pszText = "ｷｬﾝｾﾙ", .x = 57, .y = 48, .cx = 50, .cy = 14,
     .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::PushButton, .nID = IDC_DELETE, .pszText = "削除(&D)", .x = 130, .y = 48, .cx = 50,
     .cy = 14, .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::Static, .nID = IDC_LABEL, .x = 7, .y = 6, .cx = 66, .cy = 14, .dwStyle = WS_GROUP},
    {.kind = DlgItemKind::Edit, .nID = IDC_NUMBER, .x = 80, .y = 6, .cx = 30, .cy = 14, .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::Static, .nID = IDC_NAME_LABEL, .pszText = "名前(&N)", .x = 7, .y = 70, .cx = 40,
     .cy = 10},
    {.kind = DlgItemKind::Edit, .nID = IDC_NAME, .x = 50, .y = 68, .cx = 60, .cy = 14, .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::Static, .nID = IDC_LITERAL, .pszText = "A&B", .x = 120, .y = 70, .cx = 30, .cy = 10,
     .dwStyle = SS_NOPREFIX},
    {.kind = DlgItemKind::GroupBox, .nID = IDC_GROUP, .pszText = "枠", .x = 2, .y = 2, .cx = 183, .cy = 40,
     .dwStyle = WS_GROUP},
    {.kind = DlgItemKind::Static, .nID = IDC_TRAILING, .pszText = "R&&D", .x = 120, .y = 82, .cx = 30,
     .cy = 10},
};

// Handed to the dialog's constructor directly and not looked up, so it has no id of its own. The
// item count is taken from the array, so an added item is counted without a change here.
const DialogTemplate s_testTemplate = {
    .nID = 0,
    .pszCaption = "１行ﾒﾓの入力",
    .dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    .cx = 187,
    .cy = 96,
    .nPointSize = 9,
    .pszFaceName = "ＭＳ Ｐゴシック",
    .pItems = s_testItems,
    .nItems = std::size(s_testItems),
};

// A dialog with two texts and a number exchanged with its items. The initial values below are what
// the items show on opening, and what the members must still hold after Cancel.
class CTestDlg : public CDialog {
public:
    explicit CTestDlg(CWnd* pParent) : CDialog(s_testTemplate, pParent) {}

    CString m_strText = "予定";
    CString m_strLabel = "3/5";
    int m_nNumber = 42;
    int m_nDeletes = 0;
    // Called at the end of the delete handler, when the field is already empty, so a test can go
    // on from inside the button's command.
    std::function<void()> m_onDelete;

protected:
    // Serves both directions; pDX says whether items are loaded or saved. The order counts when an
    // exchange fails, because the items after the failing one are left alone.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TEXT, m_strText);
        DDX_Text(pDX, IDC_LABEL, m_strLabel);
        DDX_Text(pDX, IDC_NUMBER, m_nNumber);
    }
    // Handles only the click on the delete button and answers TRUE for it. The rest must go on to
    // CDialog, or OK and Cancel would no longer end the dialog.
    BOOL OnCmdMsg(UINT nID, int nCode) override
    {
        if (nID == IDC_DELETE && nCode == BN_CLICKED) {
            ++m_nDeletes;
            GetDlgItem(IDC_TEXT)->SetWindowText("");
            if (m_onDelete)
                m_onDelete();
            return TRUE;
        }
        return CDialog::OnCmdMsg(nID, nCode);
    }
};

// Reads the text the item was given, which can differ from what its widget draws: "R&&D" here is
// "R&D" on the label. The id must belong to an item of the dialog.
QString ItemText(CDialog& dlg, int nID)
{
    CString text;
    dlg.GetDlgItem(nID)->GetWindowText(text);
    return QString::fromStdString(text.str());
}

TEST_F(DialogTest, InitialisationLoadsTheMembersAndFocusesTheFirstTabStop)
{
    COwnerWnd owner;
    CTestDlg dlg(&owner);
    RunModal(dlg, [&] {
        EXPECT_EQ(ItemText(dlg, IDC_TEXT), QStringLiteral("予定"));
        EXPECT_EQ(ItemText(dlg, IDC_LABEL), QStringLiteral("3/5"));
        EXPECT_EQ(ItemText(dlg, IDC_NUMBER), QStringLiteral("42"));
        auto* pEdit = qobject_cast<QLineEdit*>(ItemWidget(dlg, IDC_TEXT));
        ASSERT_NE(pEdit, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), pEdit);
        EXPECT_EQ(pEdit->selectedText(), QStringLiteral("予定")) << "the focused field's text is selected";
        PressKey(Qt::Key_Escape);
    });
}

// What the user does, and the result and member values that must be there after the dialog has
// closed.
struct ExchangeCase {
    const char* name;
    std::function<void(CTestDlg&)> act;
    int nExpected;
    const char* pszText;  // m_strText afterwards
    int nNumber;          // m_nNumber afterwards
    int nDeletes;
};

TEST_F(DialogTest, KeysAndButtonsEndTheDialogAndOkSavesTheItems)
{
    const ExchangeCase cases[] = {
        {"typing then Enter in the field presses the default button",
         [](CTestDlg&) {
             // The field's text is selected on opening, so the typing replaces 予定 and does not add
             // to it.
             QTest::keyClicks(QApplication::focusWidget(), "lunch");
             PressKey(Qt::Key_Return);
         },
         IDOK, "lunch", 42, 0},
        {"OK saves a changed number, spaces allowed",
         [](CTestDlg& dlg) {
             dlg.GetDlgItem(IDC_NUMBER)->SetWindowText(" -7 ");
             QTest::mouseClick(ItemWidget(dlg, IDOK), Qt::LeftButton);
         },
         IDOK, "予定", -7, 0},
        {"Escape saves nothing",
         [](CTestDlg& dlg) {
             dlg.GetDlgItem(IDC_TEXT)->SetWindowText("変更");
             PressKey(Qt::Key_Escape);
         },
         IDCANCEL, "予定", 42, 0},
        {"Enter on the focused Cancel button presses Cancel",
         [](CTestDlg& dlg) {
             // With the focus on a button, Enter presses that button and not the default one, so
             // the result is IDCANCEL although OK is the default.
             dlg.GetDlgItem(IDCANCEL)->SetFocus();
             PressKey(Qt::Key_Return);
         },
         IDCANCEL, "予定", 42, 0},
        {"the close box is Cancel",
         [](CTestDlg& dlg) {
             dlg.GetDlgItem(IDC_TEXT)->SetWindowText("変更");
             dlg.GetWidget()->close();
         },
         IDCANCEL, "予定", 42, 0},
        {"Enter with a disabled default button does nothing",
         [](CTestDlg& dlg) {
             dlg.GetDlgItem(IDOK)->EnableWindow(FALSE);
             PressKey(Qt::Key_Return);
             // Checked between the two keys: Enter must have left the window open, and it is
             // Escape that gives the IDCANCEL of this case.
             EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
             PressKey(Qt::Key_Escape);
         },
         IDCANCEL, "予定", 42, 0},
    };
    for (const ExchangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        COwnerWnd owner;
        CTestDlg dlg(&owner);
        // Only IDOK copies the items into the members. The Cancel cases that change a field first
        // therefore expect the initial 予定 and 42.
        const int nResult = RunModal(dlg, [&] { c.act(dlg); });
        EXPECT_EQ(nResult, c.nExpected);
        EXPECT_EQ(QString::fromStdString(dlg.m_strText.str()), QString::fromUtf8(c.pszText));
        EXPECT_EQ(dlg.m_nNumber, c.nNumber);
        EXPECT_EQ(dlg.m_strLabel, "3/5");
        EXPECT_EQ(dlg.m_nDeletes, c.nDeletes);
    }
}

TEST_F(DialogTest, AltMnemonicPressesItsButton)
{
    COwnerWnd owner;
    CTestDlg dlg(&owner);
    // Alt+D runs the delete handler, which empties the field and then presses Enter here, so OK
    // saves an empty text. The dialog is closed from the handler, which need not have run when the
    // action returns, so RunModal is told not to end it.
    dlg.m_onDelete = [&] { PressKey(Qt::Key_Return); };
    const int nResult = RunModal(dlg, [&] { PressKey(Qt::Key_D, Qt::AltModifier); }, false);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_nDeletes, 1);
    EXPECT_EQ(dlg.m_strText, "") << "the delete button emptied the field before OK saved it";
}

TEST_F(DialogTest, NumberThatIsNotANumberKeepsTheDialogOpenOnThatField)
{
    COwnerWnd owner;
    CTestDlg dlg(&owner);
    const int nResult = RunModal(dlg, [&] {
        // This field holds an acceptable text, so only the number can be the reason that OK is
        // refused.
        dlg.GetDlgItem(IDC_TEXT)->SetWindowText("保存されない");
        dlg.GetDlgItem(IDC_NUMBER)->SetWindowText("4x");
        QTest::mouseClick(ItemWidget(dlg, IDOK), Qt::LeftButton);
        EXPECT_TRUE(dlg.IsWindowVisible()) << "OK did not end the dialog";
        auto* pNumber = qobject_cast<QLineEdit*>(ItemWidget(dlg, IDC_NUMBER));
        ASSERT_NE(pNumber, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), pNumber);
        // With the rejected text selected, the user can type the right number over it at once.
        EXPECT_EQ(pNumber->selectedText(), QStringLiteral("4x"));
        PressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(dlg.m_nNumber, 42);
}

TEST_F(DialogTest, UpdateDataNeedsTheWindowAndEveryItem)
{
    // No window is created for this dialog, so there are no items to exchange with and UpdateData
    // has to answer FALSE.
    CTestDlg dlg(nullptr);
    EXPECT_FALSE(dlg.UpdateData(FALSE)) << "no window yet";

    // A dialog whose exchange names an item the template lacks.
    class CMissingItemDlg : public CTestDlg {
    public:
        using CTestDlg::CTestDlg;
        CString m_strMissing = "x";

    protected:
        void DoDataExchange(CDataExchange* pDX) override
        {
            // The missing item comes before the base class's items, so a failure here must keep
            // every one of them from being exchanged.
            DDX_Text(pDX, 9999, m_strMissing);
            CTestDlg::DoDataExchange(pDX);
        }
    };
    COwnerWnd owner;
    CMissingItemDlg missing(&owner);
    BOOL bSaved = TRUE;
    const int nResult = RunModal(missing, [&] {
        // Differs from the member's 予定, so a save that went on past the missing item would show in
        // m_strText.
        missing.GetDlgItem(IDC_TEXT)->SetWindowText("changed");
        bSaved = missing.UpdateData(TRUE);
        PressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_FALSE(bSaved);
    EXPECT_EQ(missing.m_strText, "予定") << "the exchange stops at the first failure";
}

TEST_F(DialogTest, StaticTextsTakeMnemonicsUnlessNoPrefix)
{
    COwnerWnd owner;
    CTestDlg dlg(&owner);
    RunModal(dlg, [&] {
        auto* pNameLabel = qobject_cast<QLabel*>(ItemWidget(dlg, IDC_NAME_LABEL));
        auto* pLiteral = qobject_cast<QLabel*>(ItemWidget(dlg, IDC_LITERAL));
        auto* pTrailing = qobject_cast<QLabel*>(ItemWidget(dlg, IDC_TRAILING));
        ASSERT_TRUE(pNameLabel && pLiteral && pTrailing);
        // The label's mnemonic needs a target: its buddy is the field that follows it in the
        // template.
        EXPECT_EQ(pNameLabel->buddy(), ItemWidget(dlg, IDC_NAME));
        EXPECT_EQ(pLiteral->buddy(), nullptr);
        EXPECT_EQ(pLiteral->text(), QStringLiteral("A&B")) << "SS_NOPREFIX shows the ampersand";
        EXPECT_EQ(pTrailing->text(), QStringLiteral("R&D")) << "a doubled ampersand shows one";
        EXPECT_EQ(ItemText(dlg, IDC_TRAILING), QStringLiteral("R&&D")) << "the item's text stays as given";

        // On opening the focus is in IDC_TEXT, so finding it in IDC_NAME afterwards is the work of
        // the mnemonic.
        PressKey(Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), ItemWidget(dlg, IDC_NAME)) << "Alt+N goes to the field after 名前";

        auto* pGroup = qobject_cast<QGroupBox*>(ItemWidget(dlg, IDC_GROUP));
        ASSERT_NE(pGroup, nullptr);
        EXPECT_EQ(pGroup->title(), QStringLiteral("枠"));
        EXPECT_TRUE(pGroup->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks reach what it frames";
        PressKey(Qt::Key_Escape);
    });
}

TEST_F(DialogTest, MapDialogRectUsesTheTemplateFont)
{
    struct Row {
        RECT rcUnits;
    };
    // The rectangles are one character cell, the About box's OK button (178 + 32 is 210, 7 + 14 is
    // 21), this template's first field, and a small one off the origin, where rounding the corners
    // and rounding the size can differ.
    const Row rows[] = {{{0, 0, 4, 8}}, {{178, 7, 210, 21}}, {{7, 24, 180, 38}}, {{1, 1, 3, 3}}};
    COwnerWnd owner;
    CTestDlg dlg(&owner);
    // Created without a modal run, since the conversion needs the window and its font but no
    // events. The test therefore has to destroy the window itself at the end.
    ASSERT_TRUE(dlg.Create(&owner));
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "ＭＳ Ｐゴシック"));
    for (const Row& row : rows) {
        RECT rc = row.rcUnits;
        dlg.MapDialogRect(&rc);
        // The rows hold left, top, right and bottom, while ExpectedPixels takes a position and a
        // size, hence the differences.
        const QRect expected = ExpectedPixels(font.GetQFont(), row.rcUnits.left, row.rcUnits.top,
                                              row.rcUnits.right - row.rcUnits.left,
                                              row.rcUnits.bottom - row.rcUnits.top);
        // The right and bottom of a RECT lie just outside it, but QRect's second point lies
        // inside, so 1 is taken off each before comparing.
        EXPECT_EQ(QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1)), expected)
            << "units " << row.rcUnits.left << "," << row.rcUnits.top << "," << row.rcUnits.right << ","
            << row.rcUnits.bottom;
    }
    const SIZE base = dlg.GetDialogBaseUnits();
    EXPECT_GT(base.cx, 0);
    EXPECT_GT(base.cy, base.cx) << "a character cell is taller than it is wide";
    dlg.DestroyWindow();
}

}  // namespace
