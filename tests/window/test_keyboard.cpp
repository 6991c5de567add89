// The calendar window for a keyboard user: where the focus starts and where it comes
// back after a dialog, the Tab order, the focus drawn on the owner-drawn buttons,
// the hints of the buttons and the year arrows, and the context menu's memo item.
#include "tests/window/window_testing.h"

#include "tests/support/accessibility_testing.h"

#include "memo/memodlg.h"
#include "memo/memownd.h"
#include "platform/core/registry.h"
#include "platform/ui/accel.h"
#include "platform/ui/msgbox.h"
#include "res/resource.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

QString Name(QAccessibleInterface* pInterface)
{
    return pInterface ? pInterface->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The one modal window now shown over the calendar (dialog, sheet or box).
QWidget* ShownModal(QWidget* pMain)
{
    if (QWidget* pModal = QApplication::activeModalWidget(); pModal && pModal != pMain)
        return pModal;
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (pWidget != pMain && pWidget->isVisible() && pWidget->isModal())
            return pWidget;
    }
    return nullptr;
}

class CalendarKeyboardTest : public CalendarWindowTest {
protected:
    void TearDown() override
    {
        CMenu::SetTrackHookForTesting(nullptr);
        AfxSetMessageBoxHookForTesting({});
        CalendarWindowTest::TearDown();
    }

    CCalendarWnd* OpenActive()
    {
        CCalendarWnd* pWnd = Open();
        pWnd->GetWidget()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(pWnd->GetWidget()));
        return pWnd;
    }

    // Keys go where the user's keys go: to the focus widget of the active window.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* pTarget = QApplication::focusWidget();
        ASSERT_NE(pTarget, nullptr);
        QTest::keyClick(pTarget, key, modifiers);
    }

    // Runs start, which opens a modal window; keys then go to that window once it
    // is active. A window the keys leave open is closed by Escape.
    void WithModal(const std::function<void()>& start, const std::vector<Qt::Key>& keys)
    {
        QWidget* pMain = m_pWnd->GetWidget();
        bool bSeen = false;
        QTimer::singleShot(0, pMain, [&] {
            QWidget* pModal = ShownModal(pMain);
            ASSERT_NE(pModal, nullptr) << "no modal window opened";
            EXPECT_TRUE(QTest::qWaitForWindowActive(pModal));
            bSeen = true;
            for (Qt::Key key : keys)
                QTest::keyClick(pModal->focusWidget() ? pModal->focusWidget() : pModal, key);
            QTimer::singleShot(0, pMain, [pMain] {
                if (QWidget* pStill = ShownModal(pMain))
                    QTest::keyClick(pStill->focusWidget() ? pStill->focusWidget() : pStill, Qt::Key_Escape);
            });
        });
        start();
        EXPECT_TRUE(bSeen);
    }

    bool FocusComesTo(CWnd& wnd)
    {
        return QTest::qWaitFor([&] { return QApplication::focusWidget() == wnd.GetWidget(); }, 2000);
    }

    static QImage GrabOf(CWnd& wnd)
    {
        QCoreApplication::processEvents();
        return wnd.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(CalendarKeyboardTest, TheDaysHaveTheFocusAtStart)
{
    OpenActive();
    EXPECT_TRUE(FocusComesTo(*m_pWnd));
}

// Tab goes down the window: the arrows above, the days, then the year field and
// the padlock below; the up-down control is no stop.
TEST_F(CalendarKeyboardTest, TabGoesFromTheTopRowToTheDaysToTheBottomRow)
{
    OpenActive();
    ASSERT_TRUE(FocusComesTo(*m_pWnd));
    const std::vector<CWnd*> order = {&m_pWnd->m_editYear, &m_pWnd->m_btnHolidayMode, &m_pWnd->m_btnPrevMonth,
                                      &m_pWnd->m_btnNextMonth, m_pWnd};
    for (CWnd* pNext : order) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), pNext->GetWidget());
    }
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        Press(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), (*it)->GetWidget());
    }
}

// OK, Cancel or Escape in any dialog or box leaves the focus on the control that
// had it when the dialog opened: on the days, Space and Enter act on the day again.
TEST_F(CalendarKeyboardTest, TheFocusComesBackToItsControlAfterEveryDialog)
{
    OpenActive();
    ASSERT_TRUE(FocusComesTo(*m_pWnd));
    CCalendarWnd* pWnd = m_pWnd;
    const struct {
        const char* what;
        std::function<void()> start;
        std::vector<Qt::Key> keys;
    } dialogs[] = {
        {"the memo editor, cancelled", [pWnd] { pWnd->EditMemo(20); }, {Qt::Key_Escape}},
        {"the memo editor, OK", [pWnd] { pWnd->EditMemo(20); }, {Qt::Key_Return}},
        {"About, OK", [] { GetCalendarApp()->OnAppAbout(); }, {Qt::Key_Return}},
        {"the properties sheet, Cancel", [] { GetCalendarApp()->OnProperties(); }, {Qt::Key_Escape}},
        {"the properties sheet, OK", [] { GetCalendarApp()->OnProperties(); }, {Qt::Key_Return}},
        {"a message box", [] { AfxMessageBox("Sorry, out of timer.\n", MB_OK, 0); }, {Qt::Key_Return}},
    };
    for (CWnd* pHolder : std::vector<CWnd*>{m_pWnd, &m_pWnd->m_btnHolidayMode, &m_pWnd->m_editYear}) {
        for (const auto& d : dialogs) {
            SCOPED_TRACE(testing::Message() << d.what << ", focus on " << pHolder->GetDlgCtrlID());
            pHolder->SetFocus();
            ASSERT_TRUE(FocusComesTo(*pHolder));
            WithModal(d.start, d.keys);
            EXPECT_TRUE(FocusComesTo(*pHolder));
        }
    }
}

// The keys of the report: holiday-setting mode, today, its memo editor opened and
// cancelled, then Space switches today and stores the switch.
TEST_F(CalendarKeyboardTest, SpaceAfterTheEditorSwitchesTheDayNotTheMode)
{
    OpenActive();
    ASSERT_TRUE(FocusComesTo(*m_pWnd));
    Press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(m_pWnd->m_btnHolidayMode.m_nState, 0);
    Press(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(m_pWnd->GetCursorDay(), 20);
    ASSERT_TRUE(m_pWnd->m_month.IsHoliday(20)) << "a Sunday";
    WithModal([] { Press(Qt::Key_Return); }, {Qt::Key_Escape});
    ASSERT_TRUE(FocusComesTo(*m_pWnd));
    Press(Qt::Key_Space);
    EXPECT_EQ(m_pWnd->m_btnHolidayMode.m_nState, 0) << "the mode stays";
    EXPECT_FALSE(m_pWnd->m_month.IsHoliday(20));
    CRegKeyHandle key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Holiday\\2026", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    DWORD dwMask = 0;
    EXPECT_EQ(RegReadDword(key, "12", &dwMask), ERROR_SUCCESS);
    EXPECT_EQ(dwMask, DWORD(1) << 19);
}

// The dotted focus rectangle, one pixel inside the button's edge, every other
// pixel inverted, once the keyboard moved the focus; clicks before that give the
// focus without it.
TEST_F(CalendarKeyboardTest, TheButtonsShowTheFocusOnceTheKeyboardMovedIt)
{
    OpenActive();
    ASSERT_TRUE(FocusComesTo(*m_pWnd));
    std::vector<CCalendarButton*> buttons = {&m_pWnd->m_btnPrevMonth, &m_pWnd->m_btnNextMonth,
                                             &m_pWnd->m_btnHolidayMode};
    std::vector<QImage> unfocused;
    for (CCalendarButton* pButton : buttons)
        unfocused.push_back(GrabOf(*pButton));
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(buttons[i]->GetDlgCtrlID());
        QTest::mouseClick(buttons[i]->GetWidget(), Qt::LeftButton);
        ASSERT_TRUE(FocusComesTo(*buttons[i]));
        // The padlock's own picture changes with the mode it switched.
        if (buttons[i] == &m_pWnd->m_btnHolidayMode)
            m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HOLIDAY_MODE, 0), 0);
        EXPECT_EQ(GrabOf(*buttons[i]), unfocused[i]) << "a click draws no focus";
    }
    m_pWnd->SetFocus();
    ASSERT_TRUE(FocusComesTo(*m_pWnd));
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(buttons[i]->GetDlgCtrlID());
        while (QApplication::focusWidget() != buttons[i]->GetWidget())
            Press(Qt::Key_Tab);
        const QImage focused = GrabOf(*buttons[i]);
        ASSERT_EQ(focused.size(), unfocused[i].size());
        const int w = focused.width(), h = focused.height();
        int nInverted = 0, nOther = 0, nExpected = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool bInside = x >= 1 && x <= w - 2 && y >= 1 && y <= h - 2;
                const bool bEdge = bInside && (x == 1 || x == w - 2 || y == 1 || y == h - 2);
                const bool bDot = bEdge && (x + y) % 2 == 0;
                nExpected += bDot;
                const QRgb before = unfocused[i].pixel(x, y) & 0xFFFFFF;
                const QRgb after = focused.pixel(x, y) & 0xFFFFFF;
                if (bDot && after == (before ^ 0xFFFFFF))
                    ++nInverted;
                else if (!bDot && after != before)
                    ++nOther;
            }
        }
        EXPECT_GT(nExpected, 0);
        EXPECT_EQ(nInverted, nExpected);
        EXPECT_EQ(nOther, 0);
        // Leaving the button takes the rectangle away.
        Press(Qt::Key_Tab);
        EXPECT_EQ(GrabOf(*buttons[i]), unfocused[i]);
    }
}

// Each button says what it does and its key, in the calendar's language, as its
// tool tip and as its description; the year field's arrows are named.
TEST_F(CalendarKeyboardTest, ButtonsAndYearArrowsCarryTheirHintsInBothLanguages)
{
    AccessibilityRecorder recorder;
    const struct {
        int nLanguage;
        const char* prev;
        const char* next;
        const char* modeStart;
        const char* up;
        const char* down;
    } languages[] = {
        {0, "前の月 (←)", "次の月 (→)", "休日設定ﾓｰﾄﾞ (Ctrl+L)\n日を休日と平日で切り替え", "次の年", "前の年"},
        {1, "Previous month (Left)", "Next month (Right)", "Holiday-setting mode (Ctrl+L)\nSwitch a day", "next year",
         "previous year"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.nLanguage);
        App().m_nLanguage = l.nLanguage;
        Open();
        EXPECT_EQ(m_pWnd->m_btnPrevMonth.GetWidget()->toolTip(), QString::fromUtf8(l.prev));
        EXPECT_EQ(m_pWnd->m_btnNextMonth.GetWidget()->toolTip(), QString::fromUtf8(l.next));
        const QString modeTip = m_pWnd->m_btnHolidayMode.GetWidget()->toolTip();
        EXPECT_TRUE(modeTip.startsWith(QString::fromUtf8(l.modeStart))) << modeTip.toStdString();
        EXPECT_TRUE(modeTip.contains(l.nLanguage == 0 ? QStringLiteral("ﾒﾓ") : QStringLiteral("memo")));
        QAccessibleInterface* pMode = QAccessible::queryAccessibleInterface(m_pWnd->m_btnHolidayMode.GetWidget());
        EXPECT_EQ(pMode->text(QAccessible::Description), modeTip);

        QAccessibleInterface* pSpin = QAccessible::queryAccessibleInterface(m_pWnd->m_spinYear.GetWidget());
        ASSERT_EQ(pSpin->childCount(), 2);
        EXPECT_EQ(Name(pSpin->child(0)), QString::fromUtf8(l.up));
        EXPECT_EQ(Name(pSpin->child(1)), QString::fromUtf8(l.down));
        EXPECT_EQ(pSpin->child(0)->parent(), pSpin);
        EXPECT_EQ(pSpin->indexOfChild(pSpin->child(1)), 1);
        // The up arrow is the next year.
        const int nYear = m_pWnd->m_month.GetShown().wYear;
        pSpin->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(m_pWnd->m_month.GetShown().wYear, nYear + 1);
    }
}

// On a month arrow, Space changes the month and the arrow, which keeps the focus,
// says the month it now shows.
TEST_F(CalendarKeyboardTest, AMonthArrowSaysTheMonthItShows)
{
    AccessibilityRecorder recorder;
    OpenActive();
    ASSERT_TRUE(FocusComesTo(*m_pWnd));
    QAccessibleInterface* pNext = QAccessible::queryAccessibleInterface(m_pWnd->m_btnNextMonth.GetWidget());
    EXPECT_EQ(pNext->text(QAccessible::Description), QStringLiteral("2026年 12月"));
    while (QApplication::focusWidget() != m_pWnd->m_btnNextMonth.GetWidget())
        Press(Qt::Key_Tab);
    recorder.m_events.clear();
    Press(Qt::Key_Space);
    ASSERT_EQ(m_pWnd->m_month.GetShown().wMonth, 1);
    EXPECT_EQ(QApplication::focusWidget(), m_pWnd->m_btnNextMonth.GetWidget());
    EXPECT_EQ(pNext->text(QAccessible::Description), QStringLiteral("2027年 1月"));
    EXPECT_TRUE(recorder.Sent(pNext, QAccessible::DescriptionChanged));
}

// Records the menu it is asked to show, and chooses s_nChoice.
struct MenuRecord {
    static inline std::vector<std::pair<std::string, UINT>> s_items;
    static inline std::optional<UINT> s_modeState;
    static inline UINT s_nChoice = 0;
    static UINT Track(CMenu* pMenu, int, int)
    {
        s_items.clear();
        for (const auto& [text, id] : pMenu->GetItems())
            s_items.emplace_back(text.str(), id);
        s_modeState = pMenu->GetMenuState(ID_HOLIDAY_MODE, MF_BYCOMMAND);
        return s_nChoice;
    }
    static void Reset(UINT nChoice)
    {
        s_items.clear();
        s_modeState.reset();
        s_nChoice = nChoice;
        CMenu::SetTrackHookForTesting(&MenuRecord::Track);
    }
};

std::vector<std::pair<std::string, UINT>> ResourceMenu()
{
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(IDR_POPUP_MENU));
    std::vector<std::pair<std::string, UINT>> items;
    for (const auto& [text, id] : menu.GetSubMenu(0)->GetItems())
        items.emplace_back(text.str(), id);
    return items;
}

// Over a day, in normal mode, the menu begins with that day's memo item and a
// separator, the other items as they always are; elsewhere it is as it always was.
// The memo item opens that day's editor, and what it gives is stored.
TEST_F(CalendarKeyboardTest, TheContextMenuOverADayOpensItsMemoEditor)
{
    OpenActive();
    QWidget* pMain = m_pWnd->GetWidget();
    const auto resource = ResourceMenu();
    const RECT cell = DayCell(22);
    const QPoint overDay((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    const QPoint overHeading(m_pWnd->m_layout.rectTitle.left + 2, m_pWnd->m_layout.rectTitle.top + 2);

    MenuRecord::Reset(0);
    QTest::mouseClick(pMain, Qt::RightButton, {}, overHeading);
    EXPECT_EQ(MenuRecord::s_items, resource);
    EXPECT_EQ(MenuRecord::s_modeState, std::optional<UINT>(MF_UNCHECKED));

    for (int nLanguage : {0, 1}) {
        SCOPED_TRACE(nLanguage);
        App().m_nLanguage = nLanguage;
        MenuRecord::Reset(0);
        QTest::mouseClick(pMain, Qt::RightButton, {}, overDay);
        auto expected = resource;
        expected.insert(expected.begin(), {{nLanguage == 0 ? "ﾒﾓの入力(&M)..." : "&Memo...", ID_MEMO_EDIT}, {"-", 0}});
        EXPECT_EQ(MenuRecord::s_items, expected);
    }
    App().m_nLanguage = 0;

    // Chosen, it opens the editor of the 22nd; what is typed there is stored.
    MenuRecord::Reset(ID_MEMO_EDIT);
    bool bEdited = false;
    QTimer::singleShot(0, pMain, [&] {
        // The command arrives once the menu has gone.
        QTimer::singleShot(0, pMain, [&] {
            QWidget* pModal = ShownModal(pMain);
            ASSERT_NE(pModal, nullptr);
            auto* pDlg = dynamic_cast<CMemoDlg*>(CWnd::FromWidget(pModal));
            ASSERT_NE(pDlg, nullptr);
            CString date;
            pDlg->GetDlgItem(IDC_MEMO_DATE)->GetWindowText(date);
            EXPECT_EQ(date, "12/22");
            pDlg->GetDlgItem(IDC_MEMO_EDIT)->SetWindowText("dentist");
            bEdited = true;
            pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
    });
    QTest::mouseClick(pMain, Qt::RightButton, {}, overDay);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bEdited && !ShownModal(pMain); }, 2000));
    CString memo;
    EXPECT_TRUE(m_pWnd->ReadMemo(memo, 22));
    EXPECT_EQ(memo, "dentist");

    // From the keyboard, the menu is for the cursor's day.
    m_pWnd->SetFocus();
    ASSERT_TRUE(FocusComesTo(*m_pWnd));
    MenuRecord::Reset(0);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), pMain->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(pMain, &menuKey);
    ASSERT_FALSE(MenuRecord::s_items.empty());
    EXPECT_EQ(MenuRecord::s_items.front().second, UINT(ID_MEMO_EDIT));
}

// Read by a screen reader, the menu's items are named as they read, without the
// mnemonic and the shortcut, and the mode's item is a check item, not checked.
TEST_F(CalendarKeyboardTest, MenuItemsAreReadWithoutMnemonicAndShortcut)
{
    AccessibilityRecorder recorder;
    OpenActive();
    QWidget* pMain = m_pWnd->GetWidget();
    QStringList names;
    QAccessible::State modeState;
    QString accelerator;
    QTimer::singleShot(0, pMain, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(pMenu, nullptr);
        QAccessibleInterface* pMenuIface = QAccessible::queryAccessibleInterface(pMenu);
        EXPECT_EQ(pMenuIface->role(), QAccessible::PopupMenu);
        for (int i = 0; i < pMenuIface->childCount(); ++i) {
            QAccessibleInterface* pItem = pMenuIface->child(i);
            EXPECT_EQ(pMenuIface->indexOfChild(pItem), i);
            if (pItem->role() == QAccessible::Separator)
                continue;
            names.append(Name(pItem));
            if (Name(pItem) == QStringLiteral("休日設定ﾓｰﾄﾞ")) {
                modeState = pItem->state();
                accelerator = pItem->text(QAccessible::Accelerator);
            }
        }
        pMenu->close();
    });
    const RECT cell = DayCell(22);
    QTest::mouseClick(pMain, Qt::RightButton, {}, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    const QStringList expected = {"ﾒﾓの入力...", "ﾄﾋﾟｯｸの検索", "ﾊﾞｰｼﾞｮﾝ情報", "次の月", "前の月", "次の年", "前の年",
                                  "休日設定ﾓｰﾄﾞ", "ﾌﾟﾛﾊﾟﾃｨ", "Kivantaの終了"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(modeState.checkable);
    EXPECT_FALSE(modeState.checked);
    EXPECT_EQ(accelerator, QStringLiteral("Ctrl+L"));
}

}  // namespace
