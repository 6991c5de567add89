// The calendar window's input: navigation by command, key and year field, the hit
// test, the two modes and the context menu.
#include "tests/window/window_testing.h"

#include "memo/memownd.h"
#include "platform/ui/accel.h"
#include "platform/core/registry.h"
#include "res/resource.h"
#include "tests/support/ime_testing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>

#include <optional>

namespace {

// Drives a calendar window with command messages and with Qt key, mouse and input method events,
// then compares the month shown, the year field, the memo map and the holiday bits with what the
// action should give. Memo maps are put in the registry before Open, so that the window finds them
// when it first reads. Tests that depend on keyboard focus mostly start with OpenActive, the
// others with Open. Context menus are caught by MenuSpy, whose static counters must be reset
// before each step that is counted; TearDown removes its hook.
class CalendarInputTest : public CalendarWindowTest {
protected:
    // The track hook is set through a static call and outlives the window, so it is cleared here,
    // or a later test would still run into MenuSpy.
    void TearDown() override
    {
        CMenu::SetTrackHookForTesting(nullptr);
        CalendarWindowTest::TearDown();
    }

    // Waits until the window is active before it sets the focus, because Qt gives keyboard focus
    // only within an active window. The window itself gets the focus, so the first keys do not
    // land in the year field.
    CCalendarWnd* OpenActive()
    {
        CCalendarWnd* pWnd = Open();
        QWidget* pWidget = pWnd->GetWidget();
        pWidget->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(pWidget));
        pWnd->SetFocus();
        return pWnd;
    }

    // The high word and the second parameter are zero, as for a command chosen from a menu.
    // SendMessage returns after the command is handled, so the caller can check the result at
    // once.
    void Command(UINT nID) { m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), 0), 0); }

    std::pair<int, int> Shown() const
    {
        return {m_pWnd->m_month.GetShown().wYear, m_pWnd->m_month.GetShown().wMonth};
    }

    CString YearField() const
    {
        CString text;
        m_pWnd->m_editYear.GetWindowText(text);
        return text;
    }

    QPoint CentreOf(const RECT& r) const { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // The year in the path is fixed at 1996 while the tests show other years: a map stored for
    // month 12 is expected for December 2025, 2026, 2027 and 2150 alike.
    static void StoreMemoMap(int month, DWORD map)
    {
        CRegKeyHandle key;
        const std::string path = "Software\\Kivanta\\Memo\\1996\\" + std::to_string(month);
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, "MapOfMemo", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&map), 4),
                  ERROR_SUCCESS);
    }
};

// Records where the context menu was asked to open, and chooses s_nChoice.
struct MenuSpy {
    static inline int s_nCalls = 0;
    static inline POINT s_pt{};
    static inline UINT s_nChoice = 0;
    // Takes the place of the real menu, which would wait for the user. The result counts as the
    // chosen command, and 0 means that nothing was chosen.
    static UINT Track(CMenu*, int x, int y)
    {
        ++s_nCalls;
        s_pt = POINT{x, y};
        return s_nChoice;
    }
    // Sets the hook as well as clearing the record, so a test needs no other call. Without an
    // argument the menu closes with no choice and the test sees only where it opened.
    static void Reset(UINT nChoice = 0)
    {
        s_nCalls = 0;
        s_pt = POINT{};
        s_nChoice = nChoice;
        CMenu::SetTrackHookForTesting(&MenuSpy::Track);
    }
};

TEST_F(CalendarInputTest, HitTestMapsPointsToDaysAndCells)
{
    Open();
    Show(2025, 1);  // 1 January 2025 is a Wednesday
    ASSERT_EQ(m_pWnd->m_month.m_nFirstWeekday, 3);
    const RECT& g = m_pWnd->m_layout.rectGrid;
    struct Case {
        const char* why;
        POINT pt;
        WORD day;
    };
    // The day follows from the weekday of the 1st, here 3: the 5th is at 3 + 4 = 7, which is row
    // 2, column 0, and the 31st at 3 + 30 = 33, which is row 5, column 5. Several points sit on
    // the last pixel inside a cell or the first one outside the grid, as right and bottom edges
    // are exclusive.
    const Case cases[] = {
        {"row 1, column 2: before the 1st", {Cell(1, 2).left + 3, Cell(1, 2).top + 3}, 0},
        {"row 1, column 3: the 1st", {Cell(1, 3).left + 3, Cell(1, 3).top + 3}, 1},
        {"row 2, column 0: the 5th", {Cell(2, 0).left + 1, Cell(2, 0).bottom - 1}, 5},
        {"the weekday row", {Cell(0, 4).left + 3, Cell(0, 4).top + 3}, 0},
        {"the 31st, row 5 column 5", {Cell(5, 5).right - 1, Cell(5, 5).top}, 31},
        {"after the last day", {Cell(5, 6).left + 3, Cell(5, 6).top + 3}, 0},
        {"row 6", {Cell(6, 0).left + 3, Cell(6, 0).top + 3}, 0},
        {"the grid's right edge is outside", {g.right, Cell(3, 6).top + 3}, 0},
        {"the frame", {g.left - 1, Cell(3, 0).top + 3}, 0},
        {"the heading", {(g.left + g.right) / 2, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts with values no cell has, so a rectangle that was never filled in cannot match. It
        // is compared only for real days.
        RECT cell{-1, -1, -1, -1};
        EXPECT_EQ(m_pWnd->HitTestDay(c.pt, &cell), c.day);
        if (c.day != 0) {
            const RECT expected = DayCell(c.day);
            EXPECT_EQ(cell.left, expected.left);
            EXPECT_EQ(cell.top, expected.top);
            EXPECT_EQ(cell.right, expected.right);
            EXPECT_EQ(cell.bottom, expected.bottom);
        }
    }
}

TEST_F(CalendarInputTest, NavigationCommandsMoveTheMonthAndReloadTheMemoMap)
{
    // Two different maps, so that a map left over from the other month is noticed after a step
    // between December and January.
    StoreMemoMap(1, 0x5);
    StoreMemoMap(12, 0x100);
    Open();  // December 2026
    EXPECT_EQ(m_pWnd->m_dwMemoMap, 0x100u);

    struct Step {
        UINT command;
        std::pair<int, int> shown;
        DWORD map;
    };
    // Each step starts from the month the one before it left. The first goes from December 2026 to
    // January 2027 and carries the year, the second goes back over the same border.
    const Step steps[] = {
        {ID_NEXT_MONTH, {2027, 1}, 0x5},  {ID_PREV_MONTH, {2026, 12}, 0x100}, {ID_NEXT_YEAR, {2027, 12}, 0x100},
        {ID_PREV_YEAR, {2026, 12}, 0x100}, {ID_PREV_YEAR, {2025, 12}, 0x100},
    };
    for (const Step& s : steps) {
        Command(s.command);
        EXPECT_EQ(Shown(), s.shown);
        EXPECT_EQ(m_pWnd->m_dwMemoMap, s.map);
        EXPECT_STREQ(YearField(), std::to_string(s.shown.first).c_str());
    }

    // At the limits the month stays, and the map is read again all the same.
    Show(2150, 12);
    // Cleared by hand: the month does not change at the limit, so only a new read can bring 0x100
    // back.
    m_pWnd->m_dwMemoMap = 0;
    Command(ID_NEXT_MONTH);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2150, 12)));
    EXPECT_EQ(m_pWnd->m_dwMemoMap, 0x100u);
    Command(ID_NEXT_YEAR);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2150, 12)));
    Show(1851, 1);
    // The same check at the lower limit, where the January map 0x5 must return.
    m_pWnd->m_dwMemoMap = 0;
    Command(ID_PREV_MONTH);
    EXPECT_EQ(Shown(), (std::pair<int, int>(1851, 1)));
    EXPECT_EQ(m_pWnd->m_dwMemoMap, 0x5u);
    Command(ID_PREV_YEAR);
    EXPECT_EQ(Shown(), (std::pair<int, int>(1851, 1)));
}

TEST_F(CalendarInputTest, ArrowKeysAndButtonsNavigateAlsoFromTheYearField)
{
    OpenActive();
    QWidget* pMain = m_pWnd->GetWidget();
    struct Key {
        Qt::Key key;
        std::pair<int, int> shown;
    };
    // Left and Right change the month, Up and Down the year, and Up goes forward. The four keys
    // together end at December 2026 again, which the next part starts from.
    const Key keys[] = {{Qt::Key_Right, {2027, 1}}, {Qt::Key_Left, {2026, 12}}, {Qt::Key_Up, {2027, 12}},
                        {Qt::Key_Down, {2026, 12}}};
    for (const Key& k : keys) {
        QTest::keyClick(pMain, k.key);
        EXPECT_EQ(Shown(), k.shown) << k.key;
    }

    // In the year field the arrows change the month, not the caret.
    m_pWnd->m_editYear.SetFocus();
    auto* pEdit = static_cast<QLineEdit*>(m_pWnd->m_editYear.GetWidget());
    // The caret stands in the middle of the year, where both arrows would move it if the field
    // handled them itself. At either end one of the two would have no effect.
    pEdit->setCursorPosition(2);
    QTest::keyClick(pEdit, Qt::Key_Left);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2026, 11)));
    EXPECT_EQ(pEdit->cursorPosition(), 2);
    QTest::keyClick(pEdit, Qt::Key_Right);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2026, 12)));
    EXPECT_EQ(pEdit->cursorPosition(), 2);

    QTest::mouseClick(m_pWnd->m_btnNextMonth.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2027, 1)));
    QTest::mouseClick(m_pWnd->m_btnPrevMonth.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2026, 12)));
}

TEST_F(CalendarInputTest, YearFieldTakesAYearOnEnterAndShowsTheShownYearForWhatIsNoYear)
{
    OpenActive();
    auto* pEdit = static_cast<QLineEdit*>(m_pWnd->m_editYear.GetWidget());
    m_pWnd->m_editYear.SetFocus();
    // The focus may arrive a little later, so the test waits up to a second. Keys sent earlier
    // would not show what Enter does to a field that has the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pEdit->hasFocus(); }, 1000));
    pEdit->selectAll();
    QTest::keyClicks(pEdit, "2001");
    QTest::keyClick(pEdit, Qt::Key_Return);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2001, 12)));
    // Enter hands the focus back to the window, which is why each round below has to set it on the
    // field again.
    EXPECT_FALSE(pEdit->hasFocus());
    EXPECT_TRUE(m_pWnd->GetWidget()->hasFocus());
    EXPECT_STREQ(YearField(), "2001");

    // A rejected year never stays in the field while the calendar shows another.
    for (const char* text : {"abcd", "3000", "1850", "2151", "0", "20a1", ""}) {
        // 1850 and 2151 lie just outside the range 1851 to 2150. The others are letters, a
        // mixture, zero and an empty field.
        SCOPED_TRACE(text);
        m_pWnd->m_editYear.SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pEdit->hasFocus(); }, 1000));
        pEdit->selectAll();
        // Needed for the empty text: typing nothing over a selection would leave 2001 in the
        // field, and the case would prove nothing.
        QTest::keyClick(pEdit, Qt::Key_Delete);
        QTest::keyClicks(pEdit, text);
        // Makes sure the field really held the text before Enter, so that 2001 afterwards is a
        // restored year and not one that never left.
        ASSERT_STREQ(YearField(), text);
        QTest::keyClick(pEdit, Qt::Key_Return);
        EXPECT_EQ(Shown(), (std::pair<int, int>(2001, 12)));
        EXPECT_STREQ(YearField(), "2001");
    }
    // Leaving the field by Tab is no different from Enter.
    m_pWnd->m_editYear.SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pEdit->hasFocus(); }, 1000));
    pEdit->selectAll();
    QTest::keyClicks(pEdit, "9999");
    QTest::keyClick(pEdit, Qt::Key_Tab);
    EXPECT_FALSE(pEdit->hasFocus());
    EXPECT_STREQ(YearField(), "2001");
    // After a rejected year the up-down control steps from the shown year.
    m_pWnd->m_spinYear.Step(+1);
    // 2001 + 1: the step starts neither from the rejected 9999 nor from a limit.
    EXPECT_EQ(Shown(), (std::pair<int, int>(2002, 12)));
    EXPECT_STREQ(YearField(), "2002");
    // The field holds at most four characters.
    m_pWnd->m_editYear.SetFocus();
    pEdit->selectAll();
    QTest::keyClicks(pEdit, "123456");
    EXPECT_STREQ(YearField(), "1234");
}

// Full-width digits from an input method take two of the field's four bytes each:
// the field keeps the two that fit in place of the selected year and beeps, and
// Enter then shows the shown year again, as for any text that is no year.
TEST_F(CalendarInputTest, YearFieldKeepsWhatFitsOfAnInputMethodCommit)
{
    OpenActive();
    auto* pEdit = static_cast<QLineEdit*>(m_pWnd->m_editYear.GetWidget());
    m_pWnd->m_editYear.SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pEdit->hasFocus(); }, 1000));
    pEdit->selectAll();
    BeepCounter beeps;
    // The composing text comes first, as from a real input method, and the commit then replaces
    // it. Only one beep is expected for the two events together.
    SendPreedit(pEdit, QStringLiteral("２０２７"));
    SendCommit(pEdit, QStringLiteral("２０２７"));
    // Four full-width digits need 8 bytes and the field holds 4, so two digits remain.
    EXPECT_EQ(pEdit->text(), QStringLiteral("２０"));
    EXPECT_EQ(beeps.Count(), 1);
    QTest::keyClick(pEdit, Qt::Key_Return);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2026, 12)));
    EXPECT_STREQ(YearField(), "2026");

    // Half-width digits committed the same way are a year like typed ones.
    m_pWnd->m_editYear.SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pEdit->hasFocus(); }, 1000));
    pEdit->selectAll();
    // Five digits of one byte each: the first four fit and the fifth is dropped with a beep. The
    // counter was not reset, so it now stands at 2.
    SendCommit(pEdit, QStringLiteral("20275"));
    EXPECT_STREQ(YearField(), "2027");
    EXPECT_EQ(beeps.Count(), 2);
    QTest::keyClick(pEdit, Qt::Key_Return);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2027, 12)));
}

TEST_F(CalendarInputTest, UpDownStepsTheYearWithinItsLimits)
{
    Open();
    Show(2149, 6);
    // The up-down control has a position of its own. It is set to the year just shown, so that
    // Step counts from 2149.
    m_pWnd->m_spinYear.SendMessage(UDM_SETPOS, 0, MAKELPARAM(2149, 0));
    m_pWnd->m_spinYear.Step(+1);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2150, 6)));
    EXPECT_STREQ(YearField(), "2150");
    // A second step at 2150 must change neither the month nor the field.
    m_pWnd->m_spinYear.Step(+1);
    EXPECT_EQ(Shown(), (std::pair<int, int>(2150, 6)));
    EXPECT_STREQ(YearField(), "2150");

    Show(1852, 6);
    m_pWnd->m_spinYear.SendMessage(UDM_SETPOS, 0, MAKELPARAM(1852, 0));
    m_pWnd->m_spinYear.Step(-1);
    // The first step goes from 1852 to 1851, and this one has to stay there.
    m_pWnd->m_spinYear.Step(-1);
    EXPECT_EQ(Shown(), (std::pair<int, int>(1851, 6)));
    EXPECT_STREQ(YearField(), "1851");
}

TEST_F(CalendarInputTest, RightButtonTogglesADayOnlyInHolidaySettingMode)
{
    Open();  // December 2026; the 16th is an ordinary Wednesday
    QWidget* pMain = m_pWnd->GetWidget();
    const RECT cell = DayCell(16);
    MenuSpy::Reset();

    QTest::mouseClick(pMain, Qt::RightButton, {}, CentreOf(cell));
    EXPECT_EQ(m_pWnd->m_month.IsHoliday(16), 0);
    EXPECT_EQ(MenuSpy::s_nCalls, 1);  // normal mode: the context menu instead

    // State 0 is holiday-setting mode and 1 is normal mode. The field is written directly, so this
    // test does not depend on the button, the key or the menu.
    m_pWnd->m_btnHolidayMode.m_nState = 0;
    MenuSpy::Reset();
    QTest::mouseClick(pMain, Qt::RightButton, {}, CentreOf(cell));
    EXPECT_EQ(m_pWnd->m_month.IsHoliday(16), 1);
    EXPECT_EQ(MenuSpy::s_nCalls, 0);
    const QImage image = Grab();
    // Looks for the holiday colour inside the day's cell, which shows that the window was painted
    // again and not only that the bit changed.
    EXPECT_GT(CountColour(image, cell, App().m_crHolidayColor), 4);

    // Weekday names, blank cells and the frame do nothing at all.
    const DWORD before = m_pWnd->m_month.m_dwHolidays;
    for (const RECT& r : {Cell(0, 3), Cell(1, 0), Cell(6, 3), m_pWnd->m_layout.rectTitle})
        QTest::mouseClick(pMain, Qt::RightButton, {}, CentreOf(r));
    EXPECT_EQ(m_pWnd->m_month.m_dwHolidays, before);

    QTest::mouseClick(pMain, Qt::RightButton, {}, CentreOf(cell));
    EXPECT_EQ(m_pWnd->m_month.IsHoliday(16), 0);
}

// Another copy of the program switched the 16th and the 17th after this window
// showed December: the right-click on the 16th asks for what the window showed
// turned over, a holiday, and the window then shows the month as stored.
TEST_F(CalendarInputTest, RightButtonOnAStaleDayStoresWhatTheWindowOfferedAndShowsTheStore)
{
    Open();  // December 2026; the 16th and 17th are an ordinary Wednesday and Thursday
    QWidget* pMain = m_pWnd->GetWidget();
    m_pWnd->m_btnHolidayMode.m_nState = 0;
    // A second month object on the same settings plays the other copy. It has to load the month
    // before it can toggle a day in it.
    CCalendarMonth other(App().m_settings);
    other.Initialize();
    other.Refresh();
    ASSERT_EQ(other.ToggleHoliday(16), ERROR_SUCCESS);
    ASSERT_EQ(other.ToggleHoliday(17), ERROR_SUCCESS);
    // The window must still hold the old state here, or the click below would not start from a
    // stale day.
    ASSERT_EQ(m_pWnd->m_month.IsHoliday(16), 0);

    QTest::mouseClick(pMain, Qt::RightButton, {}, CentreOf(DayCell(16)));
    // Simply turning the stored bit over would give 0, as the other copy had already made the 16th
    // a holiday. The click has to store 1, the opposite of what the window showed.
    EXPECT_EQ(m_pWnd->m_month.IsHoliday(16), 1);
    // This day was not clicked. It becomes a holiday in the window only because the month is read
    // again from the store.
    EXPECT_EQ(m_pWnd->m_month.IsHoliday(17), 1);
    // A fresh object, as after a restart, has only the stored state to go by, so equal masks mean
    // that window and store agree.
    CCalendarMonth restarted(App().m_settings);
    restarted.Initialize();
    restarted.Refresh();
    EXPECT_EQ(restarted.m_dwHolidays, m_pWnd->m_month.m_dwHolidays);
    const QImage image = Grab();
    EXPECT_GT(CountColour(image, DayCell(17), App().m_crHolidayColor), 4);
}

TEST_F(CalendarInputTest, ContextMenuOpensAtThePointOrTheCornerInNormalModeOnly)
{
    OpenActive();
    // Moved away from the screen's origin, so that a point left in window coordinates differs from
    // the same point on the screen.
    m_pWnd->SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    QWidget* pMain = m_pWnd->GetWidget();
    MenuSpy::Reset();
    const QPoint at(30, 40);
    QTest::mouseClick(pMain, Qt::RightButton, {}, at);
    ASSERT_EQ(MenuSpy::s_nCalls, 1);
    const QPoint expected = pMain->mapToGlobal(at);
    EXPECT_EQ(MenuSpy::s_pt.x, expected.x());
    EXPECT_EQ(MenuSpy::s_pt.y, expected.y());

    // From the keyboard (Shift+F10, the menu key) it opens at the window's corner.
    RECT window;
    m_pWnd->GetWindowRect(&window);
    MenuSpy::Reset();
    QTest::keyClick(pMain, Qt::Key_F10, Qt::ShiftModifier);
    // The menu key reaches Qt as a context menu event with the reason Keyboard, so it is sent as
    // that event. With Shift+F10 before it, two calls are expected; the recorded point is that of
    // the second.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), pMain->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(pMain, &menuKey);
    EXPECT_EQ(MenuSpy::s_nCalls, 2);
    EXPECT_EQ(MenuSpy::s_pt.x, window.left);
    EXPECT_EQ(MenuSpy::s_pt.y, window.top);

    // In this mode neither the key nor the right button may open a menu, even at the point that
    // opened one above.
    m_pWnd->m_btnHolidayMode.m_nState = 0;
    MenuSpy::Reset();
    QTest::keyClick(pMain, Qt::Key_F10, Qt::ShiftModifier);
    QTest::mouseClick(pMain, Qt::RightButton, {}, at);
    EXPECT_EQ(MenuSpy::s_nCalls, 0);
}

TEST_F(CalendarInputTest, ShiftF10FromAnyButtonOpensTheMenuAtTheCornerInNormalModeOnly)
{
    OpenActive();
    m_pWnd->SetWindowPos(nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT window;
    m_pWnd->GetWindowRect(&window);
    struct Case {
        const char* why;
        CWnd* pFocus;
    };
    // The cases hold pointers to members of the open window, so the table is built after
    // OpenActive. The year field is left out, since it has its own edit menu.
    const Case cases[] = {
        {"the previous-month arrow", &m_pWnd->m_btnPrevMonth},
        {"the next-month arrow", &m_pWnd->m_btnNextMonth},
        {"the padlock", &m_pWnd->m_btnHolidayMode},
        {"the window itself", m_pWnd},
    };
    for (int nMode : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.why << ", mode " << nMode);
            // Set anew in every round, so that one case cannot pass its mode on to the next.
            m_pWnd->m_btnHolidayMode.m_nState = nMode;
            c.pFocus->SetFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return c.pFocus->GetWidget()->hasFocus(); }, 1000));
            MenuSpy::Reset();
            // The key goes to the widget that has the focus, as a real key press would, and the
            // window has to receive it from there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
            if (nMode == 0) {
                EXPECT_EQ(MenuSpy::s_nCalls, 0) << "holiday-setting mode has no menu";
                continue;
            }
            EXPECT_EQ(MenuSpy::s_nCalls, 1);
            EXPECT_EQ(MenuSpy::s_pt.x, window.left);
            EXPECT_EQ(MenuSpy::s_pt.y, window.top);
            // Checks with the month below that the key did not also work the focused button: the
            // padlock would have changed the mode, an arrow the month.
            EXPECT_EQ(m_pWnd->m_btnHolidayMode.m_nState, 1) << "the key pressed no button";
            EXPECT_EQ(Shown(), (std::pair<int, int>(2026, 12)));
        }
    }
    // F10 alone and Ctrl+Shift+F10 are no request for the menu.
    m_pWnd->m_btnHolidayMode.m_nState = 1;
    m_pWnd->m_btnNextMonth.SetFocus();
    MenuSpy::Reset();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(MenuSpy::s_nCalls, 0);
}

TEST_F(CalendarInputTest, ShiftF10RightAfterTheWindowOpensOpensTheMenu)
{
    // Wherever the window puts the focus when it first becomes active.
    CCalendarWnd* pWnd = Open();
    pWnd->GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pWnd->GetWidget()));
    // Qt reports no focus widget if nothing has taken the focus. The key then goes to the window
    // itself.
    QWidget* pFocus = QApplication::focusWidget() ? QApplication::focusWidget() : pWnd->GetWidget();
    // The year field answers with its own edit menu, as it does to the menu key.
    ASSERT_NE(pFocus, pWnd->m_editYear.GetWidget());
    MenuSpy::Reset();
    QTest::keyClick(pFocus, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(MenuSpy::s_nCalls, 1) << "focus on " << pFocus->metaObject()->className();
}

TEST_F(CalendarInputTest, TheModeSwitchesByKeyButtonAndMenu)
{
    OpenActive();
    QWidget* pMain = m_pWnd->GetWidget();
    // Starts from normal mode, and each way of switching turns over the state the last one left:
    // the key gives 0, the padlock 1 and the menu 0 again.
    QTest::keyClick(pMain, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(m_pWnd->m_btnHolidayMode.m_nState, 0);
    QTest::mouseClick(m_pWnd->m_btnHolidayMode.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(m_pWnd->m_btnHolidayMode.m_nState, 1);

    // The hook answers as if the user had picked this command, so the path from the menu to the
    // mode is tested without a menu on the screen.
    MenuSpy::Reset(ID_HOLIDAY_MODE);
    QTest::mouseClick(pMain, Qt::RightButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();  // the chosen command arrives after the menu
    EXPECT_EQ(m_pWnd->m_btnHolidayMode.m_nState, 0);
    // A plain L is no command.
    QTest::keyClick(pMain, Qt::Key_L);
    EXPECT_EQ(m_pWnd->m_btnHolidayMode.m_nState, 0);
}

TEST_F(CalendarInputTest, TheMenuHoldsItsCommandsInOrder)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_POPUP_MENU));
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(pPopup, nullptr);
    // A separator is listed as "-" with command 0. The text after a tab names the shortcut, so a
    // changed key text fails here as well as a changed order or command.
    const std::vector<std::pair<CString, UINT>> expected = {
        {"ﾄﾋﾟｯｸの検索(&H)", ID_HELP_INDEX}, {"ﾊﾞｰｼﾞｮﾝ情報(&A)", ID_APP_ABOUT}, {"-", 0},
        {"次の月(&N)\tRight", ID_NEXT_MONTH}, {"前の月(&P)\tLeft", ID_PREV_MONTH}, {"-", 0},
        {"次の年(&F)\tUp", ID_NEXT_YEAR},      {"前の年(&B)\tDown", ID_PREV_YEAR},   {"-", 0},
        {"休日設定ﾓｰﾄﾞ(&L)\tCtrl+L", ID_HOLIDAY_MODE}, {"-", 0},
        {"ﾌﾟﾛﾊﾟﾃｨ(&R)", ID_PROPERTIES},      {"-", 0}, {"Kivantaの終了(&X)", ID_APP_EXIT},
    };
    EXPECT_EQ(pPopup->GetItems(), expected);
    // The resource holds a single popup, so there is no second one to be loaded by mistake.
    EXPECT_EQ(menu.GetSubMenu(1), nullptr);
}

TEST_F(CalendarInputTest, ExitClosesTheWindowAndSavesItsPlace)
{
    Open();
    // A place chosen by the test, so that the 64 read back below comes from this move.
    m_pWnd->SetWindowPos(nullptr, 64, 32, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Command(ID_APP_EXIT);  // the window deletes itself
    // The pointer is dead after the exit command and is cleared, so that nothing uses the deleted
    // window later.
    m_pWnd = nullptr;
    CRegKeyHandle key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Config\\Position", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    DWORD left = 0, size = 4;
    ASSERT_EQ(RegQueryValueExA(key, "Left", nullptr, nullptr, reinterpret_cast<LPBYTE>(&left), &size), ERROR_SUCCESS);
    EXPECT_EQ(left, 64u);
}

}  // namespace
