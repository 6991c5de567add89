// The calendar window as a screen reader reads it, through Qt's accessibility
// interfaces: the frame, the heading, the table of days and the buttons, the events
// that follow its changes; and the day cursor that makes every day reachable by
// keyboard.
#include "tests/window/window_testing.h"

#include "tests/window/listened_window_testing.h"

#include "calendar/koyomi.h"
#include "memo/memodlg.h"
#include "memo/memownd.h"
#include "platform/core/registry.h"
#include "res/resource.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>
#include <memory>
#include <vector>

namespace {

// Checks the calendar window through Qt's accessibility interfaces: roles, names, states and
// places of its parts, and the events recorded while it changes. The fixture finds the parts by
// their position in the tree, sends commands as window messages and keys to the focus widget, and
// reads the day cursor back from the window. Tests that look at events typically let pending
// painting finish, clear the recorder, act, and then look for the event, because some are sent
// when the change is drawn. Expected dates rest on a today of 20 December 2026.
QString Name(QAccessibleInterface* pInterface)
{
    // A missing interface yields a text no control has, so a comparison fails with a readable
    // message instead of a crash.
    return pInterface ? pInterface->text(QAccessible::Name) : QStringLiteral("<none>");
}

class CalendarAccessibleTest : public ListenedWindowTest {
protected:
    // Needed by tests that press keys or look at the focus: without an active window
    // QApplication::focusWidget() is null and Press fails. A timeout is recorded as a failure, but
    // the window is returned all the same.
    CCalendarWnd* OpenActive()
    {
        CCalendarWnd* pWnd = Open();
        pWnd->GetWidget()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(pWnd->GetWidget()));
        return pWnd;
    }

    // Queried anew on each call from the window's widget. Heading and table are taken as children
    // 0 and 1, so a change in the order of the tree breaks the helpers below.
    QAccessibleInterface* Frame() const { return QAccessible::queryAccessibleInterface(m_pWnd->GetWidget()); }
    QAccessibleInterface* Heading() const { return Frame()->child(0); }
    QAccessibleInterface* Table() const { return Frame()->child(1); }
    // Places are counted from the Sunday of the first week. In December 2026 the 1st is a Tuesday,
    // m_nFirstWeekday 2, so the 21st is place 2 + 21 - 1 = 22, row 3 and column 1, a Monday. The
    // month shown at the time of the call counts, so a cell has to be fetched again after a change
    // of month.
    QAccessibleInterface* DayCell(int day) const
    {
        const int index = m_pWnd->m_month.m_nFirstWeekday + day - 1;
        return Table()->tableInterface()->cellAt(index / 7, index % 7);
    }
    QAccessibleInterface* Of(CWnd& wnd) const { return QAccessible::queryAccessibleInterface(wnd.GetWidget()); }

    // Paints what is pending: the events of a change go out before it is drawn.
    void Settle()
    {
        m_pWnd->UpdateWindow();
        QCoreApplication::processEvents();
    }

    bool Sent(QAccessibleInterface* pInterface, QAccessible::Event type) const
    {
        return m_pRecorder->Sent(pInterface, type);
    }
    void ForgetEvents() { m_pRecorder->m_events.clear(); }

    // SendMessage returns after the handler has run, so the month or mode has changed when the
    // next line reads it; accessibility events may still wait for Settle.
    void Command(UINT nID) { m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), 0), 0); }

    // Keys go where the user's keys go: to the focus widget of the active window.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* pTarget = QApplication::focusWidget();
        ASSERT_NE(pTarget, nullptr);
        QTest::keyClick(pTarget, key, modifiers);
    }

    // Year, month and day together, so one comparison also catches a cursor on the right day of
    // the wrong month.
    std::tuple<int, int, int> Cursor() const
    {
        return {m_pWnd->m_month.GetShown().wYear, m_pWnd->m_month.GetShown().wMonth, m_pWnd->GetCursorDay()};
    }

};

TEST_F(CalendarAccessibleTest, WindowIsAFrameWithTheHeadingTheTableAndNamedControls)
{
    Open();
    QAccessibleInterface* pFrame = Frame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->role(), QAccessible::Window);
    EXPECT_EQ(Name(pFrame), QStringLiteral("Kivanta"));

    EXPECT_EQ(Heading()->role(), QAccessible::StaticText);
    EXPECT_EQ(Name(Heading()), QStringLiteral("2026年 12月"));
    EXPECT_EQ(Heading()->parent(), pFrame);
    EXPECT_EQ(pFrame->indexOfChild(Table()), 1);

    const struct {
        const char* what;
        CWnd* pWnd;
        QAccessible::Role role;
        const char* name;
    } controls[] = {
        {"previous month", &m_pWnd->m_btnPrevMonth, QAccessible::Button, "前の月"},
        {"next month", &m_pWnd->m_btnNextMonth, QAccessible::Button, "次の月"},
        {"padlock", &m_pWnd->m_btnHolidayMode, QAccessible::CheckBox, "休日設定ﾓｰﾄﾞ"},
        {"year field", &m_pWnd->m_editYear, QAccessible::EditableText, "年"},
        {"up-down", &m_pWnd->m_spinYear, QAccessible::SpinBox, "年"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.what);
        QAccessibleInterface* pControl = Of(*c.pWnd);
        ASSERT_NE(pControl, nullptr);
        EXPECT_EQ(pControl->role(), c.role);
        EXPECT_EQ(Name(pControl), QString::fromUtf8(c.name));
        EXPECT_EQ(pControl->parent(), pFrame);
        // Places 0 and 1 belong to the heading and the table; the order among the controls is left
        // open.
        EXPECT_GE(pFrame->indexOfChild(pControl), 2);
    }
    EXPECT_EQ(Of(m_pWnd->m_editYear)->text(QAccessible::Value), QStringLiteral("2026"));
}

// Children of the table are the 7 headers, then the cells row by row, so cell (row, column) is
// child 7 + row * 7 + column. The two blanks before the 1st and the 31 days fill 33 places, hence
// five rows and 35 cells with two blanks at the end.
TEST_F(CalendarAccessibleTest, TableHasWeekdayHeadersAndACellAtEveryPlace)
{
    Open();
    QAccessibleInterface* pTable = Table();
    ASSERT_EQ(pTable->role(), QAccessible::Table);
    QAccessibleTableInterface* pGrid = pTable->tableInterface();
    ASSERT_NE(pGrid, nullptr);
    // December 2026: the 1st a Tuesday, 31 days in five weeks.
    EXPECT_EQ(pGrid->columnCount(), 7);
    EXPECT_EQ(pGrid->rowCount(), 5);
    EXPECT_EQ(pTable->childCount(), 7 + 5 * 7);
    const char* weekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(pTable->child(c)->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(Name(pTable->child(c)), QString::fromUtf8(weekdays[c]));
        EXPECT_EQ(pGrid->columnDescription(c), QString::fromUtf8(weekdays[c]));
        // Every column has its header from the first row on, blank or not.
        QAccessibleInterface* pTop = pGrid->cellAt(0, c);
        ASSERT_NE(pTop, nullptr) << c;
        ASSERT_EQ(pTop->tableCellInterface()->columnHeaderCells().size(), 1);
        EXPECT_EQ(Name(pTop->tableCellInterface()->columnHeaderCells().first()), QString::fromUtf8(weekdays[c]));
        EXPECT_EQ(pTable->indexOfChild(pTop), 7 + c);
        EXPECT_EQ(pTable->child(7 + c), pTop);
    }
    // The places before the 1st and after the 31st: empty cells that take no focus.
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{4, 5}, std::pair{4, 6}}) {
        SCOPED_TRACE(testing::Message() << row << "," << column);
        QAccessibleInterface* pBlank = pGrid->cellAt(row, column);
        ASSERT_NE(pBlank, nullptr);
        EXPECT_EQ(pBlank->role(), QAccessible::Cell);
        EXPECT_EQ(Name(pBlank), QString());
        EXPECT_FALSE(pBlank->state().focusable);
        EXPECT_FALSE(pBlank->state().focused);
        EXPECT_EQ(pBlank->parent(), pTable);
        EXPECT_EQ(pTable->indexOfChild(pBlank), 7 + row * 7 + column);
        EXPECT_EQ(pBlank->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(pBlank->tableCellInterface()->columnIndex(), column);
        // Cell counts from one row higher up than the table does, so the table's row 0 is its row
        // 1. The interface reports screen coordinates, hence mapToGlobal.
        const RECT place = Cell(1 + row, column);
        const QPoint topLeft = m_pWnd->GetWidget()->mapToGlobal(QPoint(place.left, place.top));
        EXPECT_EQ(pBlank->rect(), QRect(topLeft, QSize(place.right - place.left, place.bottom - place.top)));
        // Looking up the centre has to lead back to the same object, blank or not; a reader that
        // follows the mouse relies on this.
        EXPECT_EQ(pTable->childAt(pBlank->rect().center().x(), pBlank->rect().center().y()), pBlank);
    }
    EXPECT_EQ(pGrid->cellAt(5, 0), nullptr) << "no sixth week";
    EXPECT_EQ(pGrid->cellAt(0, 7), nullptr);

    QAccessibleInterface* pFirst = pGrid->cellAt(0, 2);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->role(), QAccessible::Cell);
    EXPECT_EQ(pFirst->parent(), pTable);
    EXPECT_EQ(pTable->indexOfChild(pFirst), 9);
    QAccessibleTableCellInterface* pCell = pFirst->tableCellInterface();
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->rowIndex(), 0);
    EXPECT_EQ(pCell->columnIndex(), 2);
    ASSERT_EQ(pCell->columnHeaderCells().size(), 1);
    EXPECT_EQ(Name(pCell->columnHeaderCells().first()), QStringLiteral("火"));

    // The cell lies where the day is drawn.
    RECT rc;
    ASSERT_TRUE(m_pWnd->GetDayCell(1, &rc));
    const QPoint topLeft = m_pWnd->GetWidget()->mapToGlobal(QPoint(rc.left, rc.top));
    EXPECT_EQ(pFirst->rect(), QRect(topLeft, QSize(rc.right - rc.left, rc.bottom - rc.top)));
    EXPECT_EQ(pTable->childAt(pFirst->rect().center().x(), pFirst->rect().center().y()), pFirst);
}

// Walks through what may follow the date: holiday name or day off, a switch by the user, today,
// memo, almanac notes and era. The settings are changed in place between the parts, so each part
// relies on the values the one before left or put back.
TEST_F(CalendarAccessibleTest, CellNamesSayTheDateAndWhatTheDayIs)
{
    // 歯医者 15時 on 8 December, stored as the editor stores it.
    {
        CRegKeyHandle key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Memo\\1996\\12", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const char memo[] = "歯医者 15時";
        // The 8th is bit 7. The size passed with the text includes the literal's terminator, as
        // REG_SZ data should.
        const DWORD map = 1u << 7;
        ASSERT_EQ(RegSetValueExA(key, "8", 0, REG_SZ, reinterpret_cast<const BYTE*>(memo), sizeof memo),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, "MapOfMemo", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&map), 4),
                  ERROR_SUCCESS);
    }
    Open();
    const struct {
        int year, month, day, language;
        const char* name;
    } cases[] = {
        {2026, 12, 1, 0, "2026年12月1日 火曜日"},
        {2026, 12, 8, 0, "2026年12月8日 火曜日 歯医者 15時"},
        {2026, 12, 20, 0, "2026年12月20日 日曜日 休日 今日"},  // a Sunday, today
        // Its pop-up text makes no holiday of a working day.
        {2026, 12, 25, 0, "2026年12月25日 金曜日"},
        {2026, 2, 23, 0, "2026年2月23日 月曜日 天皇誕生日"},
        {2026, 2, 11, 0, "2026年2月11日 水曜日 建国記念の日"},
        {2026, 2, 28, 0, "2026年2月28日 土曜日 休日"},
        {2026, 2, 23, 1, "Monday, February 23, 2026, 天皇誕生日"},
        {2026, 12, 20, 1, "Sunday, December 20, 2026, day off, today"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App().m_nLanguage = c.language;
        Show(c.year, c.month);
        m_pWnd->LoadMemoMap();
        EXPECT_EQ(Name(DayCell(c.day)), QString::fromUtf8(c.name));
    }
    // Switched by the user: a holiday made a working day keeps its name and says so;
    // a working day made a day off says that.
    const struct {
        int day, language;
        BOOL bHoliday;
        const char* name;
    } switched[] = {
        {11, 0, FALSE, "2027年1月11日 月曜日 成人の日 (平日)"},
        {11, 1, FALSE, "Monday, January 11, 2027, 成人の日 (working day)"},
        {11, 0, TRUE, "2027年1月11日 月曜日 成人の日"},
        {12, 0, TRUE, "2027年1月12日 火曜日 休日"},
        {12, 1, TRUE, "Tuesday, January 12, 2027, day off"},
        {12, 0, FALSE, "2027年1月12日 火曜日"},
    };
    Show(2027, 1);
    // Runs in order on one month, with each row starting from the switch the last one left. The
    // 11th is a holiday by rule: FALSE adds the note, and TRUE takes it away again without adding
    // one. The 12th goes the other way round.
    for (const auto& c : switched) {
        SCOPED_TRACE(c.name);
        App().m_nLanguage = c.language;
        ASSERT_EQ(m_pWnd->m_month.SetHoliday(static_cast<WORD>(c.day), c.bHoliday), ERROR_SUCCESS);
        EXPECT_EQ(Name(DayCell(c.day)), QString::fromUtf8(c.name));
    }

    App().m_nLanguage = 1;
    Show(2026, 12);
    EXPECT_EQ(Name(Heading()), QStringLiteral("Dec. 2026"));

    // The almanac notes that are on end the name, as they end the pop-up.
    App().m_nLanguage = 0;
    // With the notes on, the lunar date, the day's luck and a solar term follow in that order; the
    // 22nd is the winter solstice and has the third part.
    App().m_dwKoyomi = KOYOMI_ALL;
    Show(2026, 12);
    EXPECT_EQ(Name(DayCell(21)), QStringLiteral("2026年12月21日 月曜日 旧11月13日 大安"));
    EXPECT_EQ(Name(DayCell(22)), QStringLiteral("2026年12月22日 火曜日 旧11月14日 赤口 冬至"));
    App().m_dwKoyomi = KOYOMI_ROKUYOU;
    Show(2026, 12);
    EXPECT_EQ(Name(DayCell(21)), QStringLiteral("2026年12月21日 月曜日 大安"));
    // Back to 0 because the era names below are expected without almanac notes.
    App().m_dwKoyomi = 0;

    // With the era on, each day carries its own era date, also in a month where the
    // era changes; before 1873 that is its lunar date, after the Gregorian one. The
    // heading is the era year of the month's first day. English is unchanged.
    App().m_dwJapaneseEra = 1;
    App().m_nHolidayRules = 1;
    // Two pairs lie on either side of a change of era: 7 and 8 January 1989, 30 April and 1 May
    // 2019. The first year of an era is written 元年, not 1年. For 1852 the Gregorian date stays in
    // front and the lunar one with its era comes last.
    const struct {
        int year, month, day;
        const char* name;
    } eraCases[] = {
        {1989, 1, 7, "昭和64年1月7日 土曜日 休日"},
        {1989, 1, 8, "平成元年1月8日 日曜日 休日"},
        {2019, 4, 30, "平成31年4月30日 火曜日 国民の休日"},
        {2019, 5, 1, "令和元年5月1日 水曜日 天皇の即位の日"},
        {1852, 1, 21, "1852年1月21日 水曜日 嘉永5年1月1日"},
    };
    for (const auto& c : eraCases) {
        SCOPED_TRACE(c.name);
        Show(c.year, c.month);
        EXPECT_EQ(Name(DayCell(c.day)), QString::fromUtf8(c.name));
    }
    Show(1989, 1);
    EXPECT_EQ(Name(Heading()), QStringLiteral("昭和64年 1月"));
    App().m_dwKoyomi = KOYOMI_ALL;
    Show(2026, 12);
    EXPECT_EQ(Name(DayCell(21)), QStringLiteral("令和8年12月21日 月曜日 旧11月13日 大安"));
    // In English the era does not show although it is on, but the almanac notes do.
    App().m_nLanguage = 1;
    Show(2026, 12);
    EXPECT_EQ(Name(DayCell(21)), QStringLiteral("Monday, December 21, 2026, 旧11月13日 大安"));
    EXPECT_EQ(Name(Heading()), QStringLiteral("Dec. 2026"));
    App().m_nLanguage = 0;
    App().m_dwKoyomi = 0;
    App().m_dwJapaneseEra = 0;
}

// Another month is a new table of new cells: none keeps the object (the path, to
// a reader) of a cell of the month before, and the cursor's cell of the new month
// is told as focused.
TEST_F(CalendarAccessibleTest, MonthChangeTellsTheNewHeadingAndTableOfNewCells)
{
    OpenActive();
    m_pWnd->SetFocus();
    // Both pointers are used again after the change: heading and table stay the same objects,
    // while the cells are replaced.
    QAccessibleInterface* pHeading = Heading();
    QAccessibleInterface* pTable = Table();
    std::set<QAccessible::Id> before;
    for (int i = 0; i < pTable->childCount(); ++i)
        before.insert(QAccessible::uniqueId(pTable->child(i)));
    Settle();
    ForgetEvents();

    Command(ID_NEXT_MONTH);
    Settle();
    EXPECT_EQ(Name(pHeading), QStringLiteral("2027年 1月"));
    EXPECT_TRUE(Sent(pHeading, QAccessible::NameChanged));
    EXPECT_TRUE(Sent(pTable, QAccessible::TableModelChanged));
    EXPECT_EQ(Name(DayCell(10)), QStringLiteral("2027年1月10日 日曜日 休日"));
    for (int i = 7; i < pTable->childCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before.count(QAccessible::uniqueId(pTable->child(i))), 0u) << "a cell of December";
    }
    // The cursor's day in January, the 1st, is where the focus is, and is told so.
    ASSERT_EQ(m_pWnd->GetCursorDay(), 1);
    QAccessibleInterface* pFirst = DayCell(1);
    EXPECT_TRUE(pFirst->state().focused);
    EXPECT_TRUE(Sent(pFirst, QAccessible::Focus));
    EXPECT_TRUE(Sent(pFirst, QAccessible::ActiveDescendantChanged));

    // February 2026 has fewer days, in four weeks from a Sunday: the table has
    // four rows of places.
    Show(2026, 1);
    Command(ID_NEXT_MONTH);
    Settle();
    EXPECT_EQ(pTable->childCount(), 7 + 4 * 7);
    EXPECT_EQ(pTable->tableInterface()->rowCount(), 4);
}

// On the days, Ctrl+L and a switch are told on the cursor's cell: its description
// says the mode just switched to, or what the day now is, and its name follows the
// mark; moving on takes the note away.
TEST_F(CalendarAccessibleTest, ModeAndSwitchAreToldOnTheCursorsCell)
{
    OpenActive();
    m_pWnd->SetFocus();
    Press(Qt::Key_Right, Qt::ControlModifier);  // today, the 20th, to the 21st
    ASSERT_EQ(Cursor(), std::make_tuple(2026, 12, 21));
    // Valid for the whole test, since the month does not change; it also serves to see the note
    // disappear after the cursor has left.
    QAccessibleInterface* pCell = DayCell(21);
    EXPECT_EQ(pCell->text(QAccessible::Description), QString());
    Settle();
    // The steps build on one another: the first Ctrl+L opens the mode in which Space works, the
    // two Spaces switch the day and switch it back, and the last Ctrl+L returns to normal mode.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* description;
        const char* name;
    } steps[] = {
        {Qt::Key_L, Qt::ControlModifier, "休日設定ﾓｰﾄﾞ", "2026年12月21日 月曜日"},
        {Qt::Key_Space, Qt::NoModifier, "休日", "2026年12月21日 月曜日 休日"},
        {Qt::Key_Space, Qt::NoModifier, "平日", "2026年12月21日 月曜日"},
        {Qt::Key_L, Qt::ControlModifier, "通常ﾓｰﾄﾞ", "2026年12月21日 月曜日"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.description);
        ForgetEvents();
        Press(step.key, step.modifiers);
        Settle();
        EXPECT_EQ(pCell->text(QAccessible::Description), QString::fromUtf8(step.description));
        EXPECT_TRUE(Sent(pCell, QAccessible::DescriptionChanged));
        EXPECT_EQ(Name(pCell), QString::fromUtf8(step.name));
    }
    Press(Qt::Key_Right, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(pCell->text(QAccessible::Description), QString());
    EXPECT_EQ(DayCell(22)->text(QAccessible::Description), QString());
}

// The day cursor crossing into another month is heard on the day it lands on,
// never on the day the new month would start the cursor on.
TEST_F(CalendarAccessibleTest, CursorCrossingAMonthTellsOnlyTheDayItLandsOn)
{
    OpenActive();
    m_pWnd->SetFocus();
    // Ctrl+Home goes to today, the 20th; eight days on is the 28th, and a week from there is 4
    // January.
    Press(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 8; ++i)
        Press(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(Cursor(), std::make_tuple(2026, 12, 28));
    Settle();
    ForgetEvents();
    Press(Qt::Key_Down, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Cursor(), std::make_tuple(2027, 1, 4));
    // Names are gathered from Focus events on cells alone; the frame's own focus event would not
    // carry a date.
    QStringList focused;
    for (const RecordedAccessibleEvent& e : m_pRecorder->m_events) {
        if (e.type == QAccessible::Focus && e.pInterface && e.pInterface->role() == QAccessible::Cell)
            focused.append(Name(e.pInterface));
    }
    ASSERT_FALSE(focused.isEmpty());
    for (const QString& name : focused)
        EXPECT_TRUE(name.startsWith(QStringLiteral("2027年1月4日 "))) << name.toStdString();
}

// The mode is visible in the state at once, while the event waits for the drawing, so the state is
// read directly and the event is waited for.
TEST_F(CalendarAccessibleTest, PadlockIsAToggleButtonPressedInHolidaySettingMode)
{
    Open();
    QAccessibleInterface* pPadlock = Of(m_pWnd->m_btnHolidayMode);
    EXPECT_TRUE(pPadlock->state().checkable);
    EXPECT_FALSE(pPadlock->state().checked);
    Settle();
    QCoreApplication::processEvents();
    ForgetEvents();

    Command(ID_HOLIDAY_MODE);
    EXPECT_TRUE(pPadlock->state().checked);
    EXPECT_TRUE(pPadlock->state().pressed);
    // Told when the padlock is drawn open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Sent(pPadlock, QAccessible::StateChanged); }, 2000));

    // Pressed through the tree, it switches the mode as a click does.
    pPadlock->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The command turned the mode on and the press turned it off again, so 1 is the state of
    // normal mode.
    EXPECT_EQ(m_pWnd->m_btnHolidayMode.m_nState, 1);
}

TEST_F(CalendarAccessibleTest, PopUpIsAToolTipNamedByItsText)
{
    Open();
    QAccessibleInterface* pPopUp = QAccessible::queryAccessibleInterface(m_pWnd->m_pMemoWnd->GetWidget());
    ASSERT_NE(pPopUp, nullptr);
    EXPECT_EQ(pPopUp->role(), QAccessible::ToolTip);
    EXPECT_EQ(Name(pPopUp), QString()) << "not the internal window name";
    m_pWnd->m_pMemoWnd->ShowMemo("歯医者 15時", CRect(0, 0, 10, 10));
    EXPECT_EQ(Name(pPopUp), QStringLiteral("歯医者 15時"));
    // The next call replaces the text of a pop-up that is already up; the name has to follow, with
    // an event, or a reader would keep the old text.
    ForgetEvents();
    m_pWnd->m_pMemoWnd->ShowMemo("成人の日", CRect(0, 0, 10, 10));
    EXPECT_EQ(Name(pPopUp), QStringLiteral("成人の日"));
    EXPECT_TRUE(Sent(pPopUp, QAccessible::NameChanged));
    m_pWnd->m_pMemoWnd->HideMemo();
}

// Acts on the memo editor once it is up, then closes it if the action did not.
void WhenEditorShown(QObject* pGuard, std::function<void(CMemoDlg&)> act)
{
    // Posted before the key that opens the editor: Press does not return until the dialog has
    // closed, and the timer fires in the dialog's own event loop. act is copied into the closure,
    // but what it captures by reference belongs to the test and stays valid for that same reason.
    // pGuard cancels the call if its object is destroyed first.
    QTimer::singleShot(0, pGuard, [=] {
        CMemoDlg* pDlg = nullptr;
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            if (auto* p = dynamic_cast<CMemoDlg*>(CWnd::FromWidget(pWidget)); p && pWidget->isVisible())
                pDlg = p;
        }
        ASSERT_NE(pDlg, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(pDlg->GetWidget()));
        act(*pDlg);
        // Left open by the action: closed, so that the test fails instead of waiting.
        QTimer::singleShot(0, pGuard, [] {
            // Searched again rather than captured, since the editor may be gone by now; after OK
            // nothing is found and nothing happens.
            for (QWidget* pWidget : QApplication::topLevelWidgets()) {
                if (auto* p = dynamic_cast<CMemoDlg*>(CWnd::FromWidget(pWidget)); p && pWidget->isVisible())
                    p->EndDialog(IDCANCEL);
            }
        });
    });
}

TEST_F(CalendarAccessibleTest, MemoSavedByEnterOnTheCursorDayRenamesItsCell)
{
    OpenActive();
    m_pWnd->SetFocus();
    Command(ID_HOLIDAY_MODE);
    Press(Qt::Key_Right, Qt::ControlModifier);  // the cursor from today to the 21st
    ASSERT_EQ(Cursor(), std::make_tuple(2026, 12, 21));
    QAccessibleInterface* pCell = DayCell(21);
    Settle();
    ForgetEvents();

    QAccessibleInterface* pField = nullptr;
    WhenEditorShown(m_pWnd->GetWidget(), [&](CMemoDlg& dlg) {
        pField = QAccessible::queryAccessibleInterface(dlg.GetDlgItem(IDC_MEMO_EDIT)->GetWidget());
        QAccessibleInterface* pDialog = QAccessible::queryAccessibleInterface(dlg.GetWidget());
        EXPECT_EQ(pDialog->role(), QAccessible::Dialog);
        EXPECT_EQ(Name(pDialog), QStringLiteral("１行ﾒﾓの入力"));
        // The yearly field is named by its date and its kind, the dated field by the
        // label before it in tab order.
        EXPECT_EQ(Name(pField), QStringLiteral("12/21 毎年(Y)"));
        EXPECT_EQ(Name(QAccessible::queryAccessibleInterface(dlg.GetDlgItem(IDC_MEMO_DATED_EDIT)->GetWidget())),
                  QStringLiteral("2026/12/21 この日だけ(O)"));
        // The day gets both kinds of memo; the cell is expected to say the dated one first,
        // whichever was filled in last.
        static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_MEMO_DATED_EDIT)->GetWidget())->setText(QStringLiteral("18:00"));
        static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_MEMO_EDIT)->GetWidget())->setText(QStringLiteral("忘年会"));
        QTest::mouseClick(dlg.GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton);
    });
    // Blocks until the OK click in the callback has closed the editor, so the memo is stored when
    // the next line runs.
    Press(Qt::Key_Return);
    ASSERT_NE(pField, nullptr) << "Enter opened no editor";
    Settle();
    EXPECT_EQ(Name(pCell), QStringLiteral("2026年12月21日 月曜日 18:00 忘年会"));
    EXPECT_TRUE(Sent(pCell, QAccessible::NameChanged));
}

// ---------------------------------------------------------------------------
// The day cursor

TEST_F(CalendarAccessibleTest, CursorStartsOnTodayOrTheFirst)
{
    Open();
    EXPECT_EQ(Cursor(), std::make_tuple(2026, 12, 20));
    Command(ID_NEXT_MONTH);
    EXPECT_EQ(Cursor(), std::make_tuple(2027, 1, 1));
    // Coming back to December puts the cursor on today again, not on the 1st it had in January.
    Command(ID_PREV_MONTH);
    EXPECT_EQ(Cursor(), std::make_tuple(2026, 12, 20));
}

TEST_F(CalendarAccessibleTest, CtrlKeysMoveTheCursorAcrossMonthEnds)
{
    OpenActive();
    m_pWnd->SetFocus();
    // Each row starts at the 20th. Two weeks on would be 34 December, which is 3 January; 20 days
    // back is 30 November; 17 back is the 3rd and a week more 26 November. Nine weeks on leaves
    // the year, and Ctrl+Home still returns to today.
    const struct {
        const char* name;
        std::vector<std::pair<Qt::Key, int>> keys;  // key, times
        std::tuple<int, int, int> cursor;
    } cases[] = {
        {"a day on", {{Qt::Key_Right, 1}}, {2026, 12, 21}},
        {"a week back", {{Qt::Key_Up, 1}}, {2026, 12, 13}},
        {"past the last day", {{Qt::Key_Down, 2}}, {2027, 1, 3}},
        {"before the first day", {{Qt::Key_Left, 20}}, {2026, 11, 30}},
        {"a week back over the first", {{Qt::Key_Left, 17}, {Qt::Key_Up, 1}}, {2026, 11, 26}},
        {"home to today", {{Qt::Key_Down, 9}, {Qt::Key_Home, 1}}, {2026, 12, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Press(Qt::Key_Home, Qt::ControlModifier);
        for (const auto& [key, times] : c.keys) {
            for (int i = 0; i < times; ++i)
                Press(key, Qt::ControlModifier);
        }
        EXPECT_EQ(Cursor(), c.cursor);
        // The month's data has to follow the cursor: November has 30 days, the December and
        // January of the other rows 31.
        EXPECT_EQ(m_pWnd->m_month.m_nDaysInMonth, std::get<1>(c.cursor) == 11 ? 30 : 31);
    }
}

// January 1851 and December 2150 are the ends of the range. From the 1st, four weeks on is the
// 29th; the next presses would leave the month, and the cursor ends on the 31st instead of staying
// on the 29th.
TEST_F(CalendarAccessibleTest, CursorStopsAtTheFirstShownMonth)
{
    OpenActive();
    m_pWnd->SetFocus();
    Show(1851, 1);
    Press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Cursor(), std::make_tuple(1851, 1, 1));
    Show(2150, 12);
    for (int i = 0; i < 6; ++i)
        Press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Cursor(), std::make_tuple(2150, 12, 31));
}

// Without Ctrl, Right goes a month on and Down a year back, here from January 2027 to January
// 2026. The cursor goes to the 1st, as today is in neither.
TEST_F(CalendarAccessibleTest, PlainArrowsKeepChangingTheMonthAndYear)
{
    OpenActive();
    m_pWnd->SetFocus();
    Press(Qt::Key_Right);
    EXPECT_EQ(Cursor(), std::make_tuple(2027, 1, 1));
    Press(Qt::Key_Down);
    EXPECT_EQ(Cursor(), std::make_tuple(2026, 1, 1));
}

// The key that moves the focus is not used up by that: it also moves the cursor, from the 20th to
// the 21st.
TEST_F(CalendarAccessibleTest, CtrlKeysInTheYearFieldGiveTheGridTheFocus)
{
    OpenActive();
    m_pWnd->m_editYear.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &m_pWnd->m_editYear);
    Press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(CWnd::GetFocus(), m_pWnd);
    EXPECT_EQ(Cursor(), std::make_tuple(2026, 12, 21));
}

TEST_F(CalendarAccessibleTest, TabReachesTheGrid)
{
    OpenActive();
    m_pWnd->m_editYear.SetFocus();
    // At most eight Tabs, so that a grid left out of the tab order fails the test instead of
    // looping for ever.
    for (int i = 0; i < 8 && CWnd::GetFocus() != m_pWnd; ++i)
        Press(Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus(), m_pWnd);
}

TEST_F(CalendarAccessibleTest, CursorMoveFocusesItsCellForAssistiveTechnologies)
{
    OpenActive();
    m_pWnd->SetFocus();
    Press(Qt::Key_Right, Qt::ControlModifier);
    QAccessibleInterface* pCell = DayCell(21);
    EXPECT_TRUE(pCell->state().focused);
    EXPECT_TRUE(pCell->state().selected);
    EXPECT_FALSE(DayCell(20)->state().focused);
    // The focus is told for the cell, although the widget that has it is the whole window; the
    // frame names the cell as its focus child.
    EXPECT_EQ(Frame()->focusChild(), pCell);
    ForgetEvents();
    Press(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(Cursor(), std::make_tuple(2026, 12, 28));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Sent(DayCell(28), QAccessible::Focus); }, 2000));
    ForgetEvents();
    Press(Qt::Key_Down, Qt::ControlModifier);  // into January
    // DayCell runs inside the condition, so the 4th is looked up in January's table; one fetched
    // before the key would be a cell of December.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Sent(DayCell(4), QAccessible::Focus); }, 2000));
    EXPECT_EQ(Name(DayCell(4)), QStringLiteral("2027年1月4日 月曜日"));
}

TEST_F(CalendarAccessibleTest, TabIntoTheGridFocusesTheCursorCellAfterTheWindow)
{
    OpenActive();
    m_pWnd->m_editYear.SetFocus();
    QAccessibleInterface* pToday = DayCell(20);
    ForgetEvents();
    for (int i = 0; i < 8 && CWnd::GetFocus() != m_pWnd; ++i)
        Press(Qt::Key_Tab);
    ASSERT_EQ(CWnd::GetFocus(), m_pWnd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sent(pToday, QAccessible::Focus); }, 2000));
    // The window takes the focus too, and a reader stays with the last one told, so the cell's
    // event must come after it.
    EXPECT_EQ(m_pRecorder->m_events.back().pInterface, pToday) << "the cell is the last to take the focus";
    EXPECT_TRUE(m_pWnd->IsDayCursorShown()) << "Tab is the keyboard";
}

TEST_F(CalendarAccessibleTest, SpaceSwitchesTheCursorDayInHolidaySettingModeOnly)
{
    OpenActive();
    m_pWnd->SetFocus();
    Press(Qt::Key_Right, Qt::ControlModifier);  // Monday the 21st, a working day
    ASSERT_FALSE(m_pWnd->m_month.IsHoliday(21));
    Press(Qt::Key_Space);
    EXPECT_FALSE(m_pWnd->m_month.IsHoliday(21)) << "normal mode: Space does nothing";
    Command(ID_HOLIDAY_MODE);
    Press(Qt::Key_Space);
    EXPECT_TRUE(m_pWnd->m_month.IsHoliday(21));
    Settle();
    EXPECT_EQ(Name(DayCell(21)), QStringLiteral("2026年12月21日 月曜日 休日"));
    Press(Qt::Key_Space);
    EXPECT_FALSE(m_pWnd->m_month.IsHoliday(21));
}

TEST_F(CalendarAccessibleTest, FocusRectangleShowsOnlyAfterTheKeyboard)
{
    OpenActive();
    RECT rc;
    ASSERT_TRUE(m_pWnd->GetDayCell(21, &rc));
    const COLORREF crDots = App().m_crOrdinaryColor;
    // The dots run along the top inside the cell, clear of the day's number.
    const RECT top{rc.left + 1, rc.top + 1, rc.right - 1, rc.top + 2};
    m_pWnd->SetFocus();
    // Puts the mouse in use first, so nPlain counts the pixels of that colour without the
    // rectangle: the baseline for both later counts.
    QTest::mouseClick(m_pWnd->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.left + 2, rc.top + 2));
    const int nPlain = CountColour(Grab(), top, crDots);

    // From the 20th the presses go to the 21st, back, and to the 21st again, the cell whose top
    // edge is counted.
    Press(Qt::Key_Right, Qt::ControlModifier);
    Press(Qt::Key_Left, Qt::ControlModifier);
    Press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(m_pWnd->IsDayCursorShown());
    EXPECT_GT(CountColour(Grab(), top, crDots), nPlain + 4) << "dotted rectangle on the 21st";

    QTest::mouseClick(m_pWnd->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.left + 2, rc.top + 2));
    EXPECT_FALSE(m_pWnd->IsDayCursorShown());
    EXPECT_EQ(CountColour(Grab(), top, crDots), nPlain) << "a click puts the cursor away";
}

TEST_F(CalendarAccessibleTest, CursorDayShowsItsPopUpAfterTheDelayInNormalMode)
{
    // One unit is a tenth of a second: the wait of 300 ms below counts as three delays.
    App().m_nMemoTime = 1;
    OpenActive();
    m_pWnd->SetFocus();
    Press(Qt::Key_Right, Qt::ControlModifier);
    Press(Qt::Key_Right, Qt::ControlModifier);
    Press(Qt::Key_Right, Qt::ControlModifier);
    Press(Qt::Key_Right, Qt::ControlModifier);
    Press(Qt::Key_Right, Qt::ControlModifier);  // the 25th
    ASSERT_EQ(Cursor(), std::make_tuple(2026, 12, 25));
    EXPECT_FALSE(m_pWnd->m_pMemoWnd->IsMemoShown()) << "not before the delay";
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_pWnd->m_pMemoWnd->IsMemoShown(); }, 3000));
    // The pop-up for the 25th shows its greeting, although the cell's name leaves it out.
    EXPECT_EQ(m_pWnd->m_pMemoWnd->m_strText, CString("Merry Christmas!!"));

    Press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_FALSE(m_pWnd->m_pMemoWnd->IsMemoShown()) << "a key hides it";
    Command(ID_HOLIDAY_MODE);
    Press(Qt::Key_Right, Qt::ControlModifier);
    QTest::qWait(300);  // three delays: nothing may show in holiday-setting mode
    EXPECT_FALSE(m_pWnd->m_pMemoWnd->IsMemoShown());
}

}  // namespace
