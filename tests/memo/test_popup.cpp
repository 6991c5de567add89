// The memo pop-up and the hover timer that drives it. The timer's ticks are sent by
// hand (WM_TIMER) with a fake cursor, so nothing here waits for a period to pass.
// One file because every test shares the window-and-cursor fixture below and the
// pop-up's contract is read most easily in one place.
#include "tests/window/window_testing.h"

#include "tests/props/props_testing.h"

#include "calendar/koyomi.h"
#include "memo/memostore.h"
#include "memo/memownd.h"
#include "platform/ui/monitor.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paintdc.h"
#include "platform/core/text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "memo/schedulestore.h"

#include <algorithm>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

void StoreMemo(int nMonth, UINT nDay, const char* pszText)
{
    CMemoEdit edit;
    CString strOld;
    ASSERT_TRUE(edit.Begin(nMonth, nDay, strOld));
    DWORD dwMap = 0;
    ASSERT_EQ(edit.Commit(pszText, &dwMap), ERROR_SUCCESS);
}

// A dated memo, stored as the editor stores it (the yearly memo of the day kept).
void StoreDatedMemo(int nYear, int nMonth, UINT nDay, const char* pszText)
{
    CDayMemoEdit edit;
    CString strYearly;
    CString strOld;
    ASSERT_TRUE(edit.Begin(nYear, nMonth, nDay, strYearly, strOld));
    DWORD dwYearly = 0;
    DWORD dwDated = 0;
    ASSERT_EQ(edit.Commit(strYearly, pszText, &dwYearly, &dwDated), ERROR_SUCCESS);
}

POINT CentreOf(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct ShownBox {
    std::string text;
    std::string caption;
    UINT type;
    bool bOwnerEnabled;
};

class MemoPopupTest : public CalendarWindowTest {
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        AfxSetMessageBoxHookForTesting([this](LPCSTR text, LPCSTR caption, UINT type) {
            m_boxes.push_back({text, caption, type, m_pWnd && m_pWnd->IsWindowEnabled()});
            return IDOK;
        });
    }

    void TearDown() override
    {
        App().m_pMainWnd = nullptr;
        AfxSetMessageBoxHookForTesting({});
        AfxSetCursorPosForTesting(nullptr);
        AfxSetTimerFailureForTesting(false);
        CalendarWindowTest::TearDown();
    }

    // The calendar as the program's main window, so that message boxes are its own.
    CCalendarWnd* OpenMain()
    {
        CCalendarWnd* pWnd = Open();
        App().m_pMainWnd = pWnd;
        // Read as the program reads it when it lays out again or saves its place;
        // the layer then knows the main window's frame, which must not reach the
        // frameless pop-up.
        RECT r;
        pWnd->GetWindowRect(&r);
        return pWnd;
    }

    CMemoWnd& Memo() const { return *m_pWnd->m_pMemoWnd; }

    POINT ToScreen(POINT ptClient) const
    {
        m_pWnd->ClientToScreen(&ptClient);
        return ptClient;
    }

    // The pointer stands at a client point: the cursor is there, and the window gets
    // the Qt mouse event that a real move would bring.
    void MoveMouse(POINT ptClient)
    {
        const POINT pt = ToScreen(ptClient);
        AfxSetCursorPosForTesting(&pt);
        QMouseEvent e(QEvent::MouseMove, QPointF(ptClient.x, ptClient.y), QPointF(pt.x, pt.y), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_pWnd->GetWidget(), &e);
    }

    // The cursor goes somewhere without a mouse message (outside the window, or
    // while the timer already runs, when moves change nothing anyway).
    void PutCursor(POINT ptScreen) { AfxSetCursorPosForTesting(&ptScreen); }

    void Tick() { m_pWnd->SendMessage(WM_TIMER, IDT_MEMO, 0); }

    // Rests the pointer on day d of the shown month until the pop-up has had its
    // chance: a move, a tick that notices where the pointer went (when the timer
    // was already running) and a tick that finds it still.
    void RestOnDay(int d)
    {
        MoveMouse(CentreOf(DayCell(d)));
        Tick();
        Tick();
    }

    bool PopupVisible() const { return Memo().IsMemoShown() && Memo().IsWindowVisible(); }

    RECT PopupRect() const
    {
        RECT r;
        Memo().GetWindowRect(&r);
        return r;
    }

    std::vector<ShownBox> m_boxes;
};

TEST_F(MemoPopupTest, CreatedHiddenWithTheWindow)
{
    OpenMain();
    ASSERT_NE(m_pWnd->m_pMemoWnd, nullptr);
    EXPECT_NE(Memo().GetSafeHwnd(), nullptr);
    EXPECT_FALSE(Memo().IsWindowVisible());
    EXPECT_FALSE(Memo().IsMemoShown());
    EXPECT_EQ(Memo().GetStyle(), 0x80800000u);
    CString name;
    Memo().GetWindowText(name);
    EXPECT_EQ(name, "MemoWindow");
    LOGBRUSH lb{};
    ASSERT_TRUE(Memo().m_brBack.GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, 0x00C0FFFFu);
    EXPECT_EQ(m_pWnd->m_nMemoTimer, 0u);
}

// The pop-up opens at the first tick that finds the cursor where the previous tick,
// or the move that started the timer, left it.
TEST_F(MemoPopupTest, OpensAtTheFirstTickThatFindsThePointerAtRest)
{
    StoreMemo(12, 20, "忘年会");
    struct Case {
        const char* why;
        bool bMovesOnBeforeFirstTick;
        int nTicksToOpen;
    } cases[] = {
        {"comes to rest where the move started the timer", false, 1},
        {"moves on before the first tick", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OpenMain();
        const RECT cell = DayCell(20);
        MoveMouse(POINT{cell.left + 1, cell.top + 1});
        EXPECT_EQ(m_pWnd->m_nMemoTimer, IDT_MEMO);
        EXPECT_EQ(m_pWnd->m_ptLastCursor.x, ToScreen(POINT{cell.left + 1, cell.top + 1}).x);
        if (c.bMovesOnBeforeFirstTick)
            PutCursor(ToScreen(CentreOf(cell)));
        for (int n = 1; n < c.nTicksToOpen; ++n) {
            Tick();
            EXPECT_FALSE(PopupVisible()) << "tick " << n;
        }
        Tick();
        ASSERT_TRUE(PopupVisible());
        EXPECT_EQ(Memo().m_strText, "忘年会");
        // At the cell's bottom-right corner, as wide and high as worked out.
        const POINT corner = ToScreen(POINT{cell.right, cell.bottom});
        const RECT r = PopupRect();
        EXPECT_EQ(r.left, corner.x);
        EXPECT_EQ(r.top, corner.y);
        EXPECT_EQ(r.right - r.left, Memo().m_nWidth);
        EXPECT_EQ(r.bottom - r.top, Memo().m_nLineHeight);
        Close();
    }
}

// Holiday names as the built-in table gives them; a memo always wins.
TEST_F(MemoPopupTest, ShowsTheMemoOrElseTheHolidayName)
{
    App().m_nHolidayRules = 0;
    StoreMemo(1, 15, "誕生日");
    StoreMemo(12, 25, "ケーキ");
    struct Case {
        int year, month, day;
        std::optional<std::string> shown;
    } cases[] = {
        {2027, 1, 1, "A Happy New Year!!"},
        {2027, 1, 2, std::nullopt},  // an ordinary day
        {2026, 12, 10, std::nullopt},
        {2027, 1, 15, "誕生日"},      // memo and 成人の日
        {2026, 12, 25, "ケーキ"},     // memo and Merry Christmas!!
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        OpenMain();
        Show(c.year, c.month);
        RestOnDay(c.day);
        EXPECT_EQ(PopupVisible(), c.shown.has_value());
        if (c.shown) {
            EXPECT_EQ(Memo().m_strText.str(), *c.shown);
        }
        Close();
    }

    // Without the memos the holiday names come through.
    StoreMemo(1, 15, "");
    StoreMemo(12, 25, "");
    const struct {
        int year, month, day;
        const char* name;
    } names[] = {{2027, 1, 15, "成人の日"}, {2026, 12, 25, "Merry Christmas!!"}};
    for (const auto& n : names) {
        OpenMain();
        Show(n.year, n.month);
        RestOnDay(n.day);
        EXPECT_TRUE(PopupVisible()) << n.name;
        EXPECT_EQ(Memo().m_strText, n.name);
        Close();
    }
}

TEST_F(MemoPopupTest, TheDatedMemoThenTheYearlyEachOnALineThenTheNotes)
{
    App().m_nHolidayRules = 0;
    StoreMemo(12, 23, "毎年の会");
    StoreDatedMemo(2026, 12, 23, "15:00 歯医者");
    StoreDatedMemo(2026, 12, 24, "イブの予定");
    StoreMemo(12, 25, "");
    StoreDatedMemo(2026, 12, 25, "ケーキ");
    struct Case {
        int year, day;
        DWORD dwKoyomi;
        std::optional<std::string> shown;
    } cases[] = {
        {2026, 23, 0, "15:00 歯医者\n毎年の会"},  // both memos win over 天皇誕生日
        {2026, 24, 0, "イブの予定"},
        {2026, 25, 0, "ケーキ"},                  // an empty yearly memo gives no line
        {2027, 23, 0, "毎年の会"},                // the dated memo is of its year only
        {2027, 24, 0, std::nullopt},
        {2026, 23, KOYOMI_ROKUYOU, "15:00 歯医者\n毎年の会\n先勝"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-12-" << c.day << " Koyomi " << c.dwKoyomi);
        App().m_dwKoyomi = c.dwKoyomi;
        OpenMain();
        Show(c.year, 12);
        RestOnDay(c.day);
        ASSERT_EQ(PopupVisible(), c.shown.has_value());
        if (c.shown) {
            EXPECT_EQ(Memo().m_strText.str(), *c.shown);
            const int nLines = static_cast<int>(std::count(c.shown->begin(), c.shown->end(), '\n')) + 1;
            EXPECT_EQ(PopupRect().bottom - PopupRect().top,
                      Memo().m_nLineHeight + (nLines - 1) * Memo().m_nTextHeight);
        }
        Close();
    }
}

TEST_F(MemoPopupTest, NothingOffTheDays)
{
    OpenMain();
    Show(2027, 1);  // the 1st is a Friday
    const POINT points[] = {
        CentreOf(Cell(0, 5)),              // the weekday names
        CentreOf(Cell(1, 0)),              // before the 1st
        CentreOf(Cell(6, 1)),              // after the 31st
        CentreOf(m_pWnd->m_layout.rectTitle),     // the heading, above the grid
    };
    for (const POINT& pt : points) {
        MoveMouse(pt);
        Tick();
        Tick();
        EXPECT_FALSE(PopupVisible()) << pt.x << "," << pt.y;
        EXPECT_EQ(m_pWnd->m_nMemoTimer, IDT_MEMO);
    }
}

TEST_F(MemoPopupTest, AMoveHidesItAtTheNextTickNotAtOnce)
{
    StoreMemo(12, 20, "忘年会");
    OpenMain();
    RestOnDay(20);
    ASSERT_TRUE(PopupVisible());

    const POINT elsewhere = ToScreen(CentreOf(DayCell(21)));
    MoveMouse(CentreOf(DayCell(21)));
    EXPECT_TRUE(PopupVisible()) << "a mouse move changes nothing while the timer runs";
    Tick();
    EXPECT_FALSE(PopupVisible());
    EXPECT_EQ(m_pWnd->m_ptLastCursor.x, elsewhere.x);
    EXPECT_EQ(m_pWnd->m_ptLastCursor.y, elsewhere.y);
    EXPECT_EQ(m_pWnd->m_nMemoTimer, IDT_MEMO) << "still watching";

    // Back on the memo's day and at rest: it opens again.
    PutCursor(ToScreen(CentreOf(DayCell(20))));
    Tick();
    EXPECT_FALSE(PopupVisible());
    Tick();
    EXPECT_TRUE(PopupVisible());
}

TEST_F(MemoPopupTest, AKeyHidesItAtOnce)
{
    StoreMemo(12, 20, "忘年会");
    OpenMain();
    // A key without an accelerator, so the month stays, to the calendar and to the
    // year field.
    QWidget* targets[] = {m_pWnd->GetWidget(), m_pWnd->m_editYear.GetWidget()};
    for (QWidget* pTarget : targets) {
        RestOnDay(20);
        ASSERT_TRUE(PopupVisible());
        QTest::keyClick(pTarget, Qt::Key_Home);
        EXPECT_FALSE(PopupVisible()) << pTarget->metaObject()->className();
        EXPECT_EQ(m_pWnd->m_nMemoTimer, IDT_MEMO);
        EXPECT_EQ(m_pWnd->m_month.GetShown().wMonth, 12);
        MoveMouse(CentreOf(DayCell(1)));
        Tick();
    }
}

// The right and bottom edges of the client area count as outside.
TEST_F(MemoPopupTest, LeavingTheClientAreaStopsTheTimer)
{
    StoreMemo(12, 20, "忘年会");
    OpenMain();
    RECT rc;
    m_pWnd->GetClientRect(&rc);
    struct Case {
        const char* why;
        POINT client;
        bool bStops;
    } cases[] = {
        {"right edge", POINT{rc.right, rc.bottom / 2}, true},
        {"bottom edge", POINT{rc.right / 2, rc.bottom}, true},
        {"left of the window", POINT{-1, rc.bottom / 2}, true},
        {"above the window", POINT{rc.right / 2, -1}, true},
        {"last column inside", POINT{rc.right - 1, rc.bottom / 2}, false},
        {"last row inside", POINT{rc.right / 2, rc.bottom - 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RestOnDay(20);
        ASSERT_TRUE(PopupVisible());
        PutCursor(ToScreen(c.client));
        Tick();
        EXPECT_FALSE(PopupVisible());
        EXPECT_EQ(m_pWnd->m_nMemoTimer, c.bStops ? 0u : IDT_MEMO);
        if (c.bStops) {
            EXPECT_FALSE(m_pWnd->KillTimer(IDT_MEMO)) << "the timer is gone, not only forgotten";
            // Re-entering starts it again.
            MoveMouse(CentreOf(DayCell(20)));
            EXPECT_EQ(m_pWnd->m_nMemoTimer, IDT_MEMO);
        }
    }
}

// Width = (bytes + 2 for a fixed-pitch font) x the character width, where the
// character width is the average for a fixed-pitch font and 1.5 times it for a
// variable-pitch one.
TEST_F(MemoPopupTest, WidthFromTheTextAndThePitch)
{
    OpenMain();
    const RECT cell = DayCell(1);
    struct Case {
        const char* text;
        int bVariablePitch;
        int nCharWidth;
        int nWidth;
    } cases[] = {
        {"0123456789", 0, 8, 96},     // (10 + 2) x 8
        {"0123456789", 1, 12, 120},   // average 8: 10 x 12
        {"忘年会まで", 0, 8, 96},     // five kanji and kana count 10 bytes
        {"ﾒﾓ", 1, 12, 24},            // half-width katakana count 1 each
        {"", 1, 12, 0},
        {"", 0, 8, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Memo().m_bVariablePitch = c.bVariablePitch;
        Memo().m_nCharWidth = c.nCharWidth;
        EXPECT_TRUE(Memo().ShowMemo(c.text, cell));
        EXPECT_EQ(Memo().m_nWidth, c.nWidth);
        if (c.nWidth > 0) {
            EXPECT_EQ(PopupRect().right - PopupRect().left, c.nWidth);
        }
        Memo().HideMemo();
    }
}

TEST_F(MemoPopupTest, MetricsComeFromTheFontGiven)
{
    OpenMain();
    struct Case {
        const char* face;
        bool bVariable;
        bool bLeading;  // has a line gap, so that tmExternalLeading counts
    } cases[] = {{"IPAGothic", false, false}, {"IPAPGothic", true, false}, {"DejaVu Math TeX Gyre", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(120, c.face));
        TEXTMETRIC tm{};
        {
            CClientDC dc(nullptr);
            dc.SelectObject(&font);
            dc.GetTextMetrics(&tm);
        }
        ASSERT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, c.bVariable) << "the font's own pitch";
        ASSERT_EQ(tm.tmExternalLeading > 0, c.bLeading);

        Memo().SetMemoFont(&font);
        LOGFONT lfGiven{}, lfKept{};
        font.GetLogFont(&lfGiven);
        ASSERT_NE(Memo().m_pFont, nullptr);
        Memo().m_pFont->GetLogFont(&lfKept);
        EXPECT_STREQ(lfKept.lfFaceName, lfGiven.lfFaceName);
        EXPECT_EQ(lfKept.lfHeight, lfGiven.lfHeight);
        EXPECT_EQ(Memo().m_bVariablePitch, c.bVariable ? 1 : 0);
        EXPECT_EQ(Memo().m_nCharWidth, c.bVariable ? 3 * tm.tmAveCharWidth / 2 : tm.tmAveCharWidth);
        EXPECT_EQ(Memo().m_nLineHeight, tm.tmHeight + tm.tmExternalLeading + 4);

        const char* text = "メモ 2026";  // 9 bytes
        ASSERT_EQ(AfxAnsiLength(text), 9);
        Memo().ShowMemo(text, DayCell(1));
        EXPECT_EQ(Memo().m_nWidth, (9 + (c.bVariable ? 0 : 2)) * Memo().m_nCharWidth);
        EXPECT_EQ(PopupRect().bottom - PopupRect().top, Memo().m_nLineHeight);
        Memo().HideMemo();
    }
}

// Near the right edge the pop-up moves left until it meets the edge; wider than
// the desktop it starts at 0; where it does not fit below the cell it opens above
// it, so that it lies wholly on the screen.
TEST_F(MemoPopupTest, KeptWhollyOnTheDesktop)
{
    OpenMain();
    Memo().m_bVariablePitch = 0;
    const POINT origin = ToScreen(POINT{0, 0});
    // A cell whose bottom-right corner is at screen (x, y).
    auto cellAt = [&](int x, int y) { return CRect(x - origin.x - 10, y - origin.y - 10, x - origin.x, y - origin.y); };
    const int h = Memo().m_nLineHeight;
    struct Case {
        const char* why;
        int x, y, nCharWidth;
        int left, top;
    } cases[] = {
        {"fits", 900, 100, 8, 900, 100},                    // 96 wide: 996
        {"meets the edge exactly", 928, 100, 8, 928, 100},  // 928 + 96 = 1024
        {"one pixel over", 929, 100, 8, 1024 - 96, 100},
        {"meets the bottom exactly", 500, 768 - h, 8, 500, 768 - h},
        {"one pixel over the bottom: above the cell", 500, 769 - h, 8, 500, 769 - h - 10 - h},
        {"in the bottom row: above the cell", 500, 760, 8, 500, 750 - h},
        {"bottom-right corner: left and above", 1020, 766, 8, 1024 - 96, 756 - h},
        {"4 pixels narrower than the desktop", 500, 100, 85, 4, 100},  // 1020 wide
        {"wider than the desktop", 500, 100, 100, 0, 100},             // 1200 wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Memo().m_nCharWidth = c.nCharWidth;
        ASSERT_TRUE(Memo().ShowMemo("0123456789", cellAt(c.x, c.y)));
        EXPECT_EQ(PopupRect().left, c.left);
        EXPECT_EQ(PopupRect().top, c.top);
        Memo().HideMemo();
    }
}

// On a desktop of several monitors the pop-up lies wholly on the monitor of the
// pointer, not across the gap into the next one nor below a shorter monitor's
// bottom; a pop-up for the day cursor, with the pointer elsewhere, on the cell's.
TEST_F(MemoPopupTest, KeptWhollyOnThePointersMonitor)
{
    OpenMain();
    Memo().m_bVariablePitch = 0;
    Memo().m_nCharWidth = 8;  // "0123456789": 96 wide
    const int h = Memo().m_nLineHeight;
    const POINT origin = ToScreen(POINT{0, 0});
    auto cellAt = [&](int x, int y) { return CRect(x - origin.x - 10, y - origin.y - 10, x - origin.x, y - origin.y); };
    const RECT left{0, 0, 1024, 768};
    const RECT right{1024, 0, 2048, 600};  // shorter, its bottom at 600
    const RECT monitors[] = {left, right};
    AfxSetMonitorsForTesting(monitors, 2);
    struct Case {
        const char* why;
        POINT corner;                 // the cell's bottom-right corner on the screen
        std::optional<POINT> pointer; // none: the pointer is off the cell
        POINT expected;
    } cases[] = {
        {"at the first monitor's right edge: not onto the second", {1000, 100}, POINT{995, 95}, {1024 - 96, 100}},
        {"room below on the first, none on the second", {1200, 595}, POINT{1195, 590}, {1200, 585 - h}},
        {"on the first monitor below the second's bottom", {500, 700}, POINT{495, 695}, {500, 700}},
        {"day cursor: the cell's monitor", {1200, 595}, std::nullopt, {1200, 585 - h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PutCursor(c.pointer ? *c.pointer : POINT{10, 10});
        ASSERT_TRUE(Memo().ShowMemo("0123456789", cellAt(c.corner.x, c.corner.y)));
        EXPECT_EQ(PopupRect().left, c.expected.x);
        EXPECT_EQ(PopupRect().top, c.expected.y);
        const RECT r = PopupRect();
        const RECT& m = r.left >= 1024 ? right : left;
        EXPECT_TRUE(r.left >= m.left && r.right <= m.right && r.top >= m.top && r.bottom <= m.bottom);
        Memo().HideMemo();
    }
}

// The almanac notes on, the window at the screen's bottom edge and a day in the
// last row: the two-line pop-up opens above the cell, its bottom on the screen.
TEST_F(MemoPopupTest, TwoLinesInTheBottomRowStayOnTheScreen)
{
    OpenMain();
    const int nBottomCell = DayCell(31).bottom;
    const RECT desktop{0, 0, 1024, ToScreen(POINT{0, nBottomCell}).y + 3};
    AfxSetDesktopRectForTesting(&desktop);
    PutCursor(ToScreen(CentreOf(DayCell(31))));
    ASSERT_TRUE(Memo().ShowMemo("MEMO\n旧11月13日 大安 冬至", DayCell(31)));
    const RECT r = PopupRect();
    EXPECT_LE(r.bottom, desktop.bottom);
    EXPECT_EQ(r.bottom, ToScreen(POINT{0, DayCell(31).top}).y);
    EXPECT_EQ(r.bottom - r.top, Memo().m_nLineHeight + Memo().m_nTextHeight);
}

// A memo far longer than the screen is wide (30,000 characters) gives a pop-up as
// wide as the desktop at its left edge, its text cut with an ellipsis to what fits
// inside the border; a text that fits is never cut.
TEST_F(MemoPopupTest, NeverWiderThanTheDesktopTheTextCutWithAnEllipsis)
{
    const std::string longMemo = QString(30000, u'予').toStdString();
    StoreMemo(12, 20, longMemo.c_str());
    struct Case {
        const char* why;
        RECT desktop;
    } cases[] = {
        {"a 1024-pixel desktop", {0, 0, 1024, 768}},
        {"a desktop that does not start at 0", {-640, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AfxSetDesktopRectForTesting(&c.desktop);
        OpenMain();
        RestOnDay(20);
        ASSERT_TRUE(PopupVisible());
        const RECT r = PopupRect();
        EXPECT_EQ(r.left, c.desktop.left);
        EXPECT_EQ(r.right, c.desktop.right);
        EXPECT_EQ(Memo().m_nWidth, c.desktop.right - c.desktop.left);

        const QString shown = QString::fromStdString(Memo().m_strText.str());
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.back(), QChar(0x2026));
        EXPECT_TRUE(shown.startsWith(QStringLiteral("予予予")));
        EXPECT_LE(QFontMetrics(Memo().m_pFont->GetQFont()).horizontalAdvance(shown), Memo().m_nWidth - 2);
        // The text drawn stays inside the border.
        const QImage image = Memo().GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int h = Memo().m_nLineHeight;
        EXPECT_EQ(CountColour(image, RECT{Memo().m_nWidth - 1, 0, Memo().m_nWidth, h}, RGB(0, 0, 0)), h);
        EXPECT_GT(CountColour(image, RECT{1, 1, Memo().m_nWidth - 1, h - 1}, RGB(0, 0, 0)), 0);
        Memo().HideMemo();
    }

    // Just as wide as the desktop: the text is kept whole.
    const RECT desktop{0, 0, 1024, 768};
    AfxSetDesktopRectForTesting(&desktop);
    Memo().m_bVariablePitch = 0;
    Memo().m_nCharWidth = 8;
    const std::string fits(126, 'x');  // (126 + 2) x 8 = 1024
    ASSERT_TRUE(Memo().ShowMemo(fits.c_str(), DayCell(1)));
    EXPECT_EQ(Memo().m_nWidth, 1024);
    EXPECT_EQ(Memo().m_strText.str(), fits);
}

// What the pop-up measures and draws is bounded by the screen, whatever the memo
// holds: a memo of ten million narrow characters keeps no more characters than the
// desktop is wide in pixels, and one of 200,000 lines no more lines than the
// desktop is high; each cut is shown by an ellipsis.
TEST_F(MemoPopupTest, AnyMemoShowsWhatTheScreenHolds)
{
    const RECT desktop{0, 0, 1024, 768};
    AfxSetDesktopRectForTesting(&desktop);
    auto count = [](const std::string& text, char c) { return std::count(text.begin(), text.end(), c); };
    auto characters = [](const std::string& text) { return QString::fromStdString(text).toUcs4().size(); };

    StoreMemo(12, 20, std::string(10'000'000, 'i').c_str());
    std::string lines;
    for (int i = 0; i < 200'000; ++i)
        lines += "行\n";
    lines += "end";
    StoreMemo(12, 21, lines.c_str());
    OpenMain();

    RestOnDay(20);
    ASSERT_TRUE(PopupVisible());
    std::string shown = Memo().m_strText.str();
    EXPECT_LE(characters(shown), 1024 + 1);
    EXPECT_TRUE(shown.starts_with("iiii"));
    EXPECT_TRUE(shown.ends_with("\u2026"));
    EXPECT_EQ(Memo().m_nWidth, 1024);
    Memo().HideMemo();

    RestOnDay(21);
    ASSERT_TRUE(PopupVisible());
    shown = Memo().m_strText.str();
    const long nLines = count(shown, '\n') + 1;
    EXPECT_GT(nLines, 1);
    EXPECT_EQ(Memo().m_nHeight, Memo().m_nLineHeight + (nLines - 1) * Memo().m_nTextHeight);
    EXPECT_LE(Memo().m_nHeight, 768);
    EXPECT_GT(Memo().m_nHeight + Memo().m_nTextHeight, 768) << "as many lines as the desktop holds";
    EXPECT_TRUE(shown.ends_with("行\u2026"));
}

TEST_F(MemoPopupTest, NoFontNoPopup)
{
    OpenMain();
    delete Memo().m_pFont;
    Memo().m_pFont = nullptr;
    EXPECT_FALSE(Memo().ShowMemo("忘年会", DayCell(20)));
    EXPECT_FALSE(Memo().IsWindowVisible());
    EXPECT_FALSE(Memo().IsMemoShown());
}

// The date check runs at every tick that finds the pointer moved, in both modes; in
// holiday-setting mode no pop-up opens.
TEST_F(MemoPopupTest, ModesAndTheDateCheck)
{
    StoreMemo(12, 20, "忘年会");
    App().m_nDispToday = 1;
    App().m_nLanguage = 1;
    struct Case {
        const char* why;
        int nState;
        bool bPopup;
    } cases[] = {{"normal mode", 1, true}, {"holiday-setting mode", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetClock(2026, 12, 20);
        OpenMain();
        m_pWnd->m_btnHolidayMode.m_nState = c.nState;
        CString caption;
        m_pWnd->GetWindowText(caption);
        EXPECT_EQ(caption, "Sun, Dec 20 26");

        RestOnDay(20);
        EXPECT_EQ(PopupVisible(), c.bPopup);
        EXPECT_EQ(m_pWnd->m_nMemoTimer, IDT_MEMO);

        // Midnight passes with the pointer at rest: nothing yet.
        SetClock(2026, 12, 21);
        Tick();
        m_pWnd->GetWindowText(caption);
        EXPECT_EQ(caption, "Sun, Dec 20 26");
        EXPECT_EQ(m_pWnd->m_month.m_stToday.wDay, 20);

        // The pointer moves inside the window: the next tick brings the new day.
        PutCursor(ToScreen(CentreOf(DayCell(22))));
        Tick();
        m_pWnd->GetWindowText(caption);
        EXPECT_EQ(caption, "Mon, Dec 21 26");
        EXPECT_EQ(m_pWnd->m_month.m_stToday.wDay, 21);
        EXPECT_FALSE(PopupVisible());
        Close();
    }
}

TEST_F(MemoPopupTest, TimerFailuresAreReported)
{
    StoreMemo(12, 20, "忘年会");
    OpenMain();
    const CString appName = App().m_pszAppName;
    ASSERT_FALSE(appName.IsEmpty());

    // A mouse move that cannot start the timer says so and stays idle.
    AfxSetTimerFailureForTesting(true);
    const POINT before = m_pWnd->m_ptLastCursor;
    MoveMouse(CentreOf(DayCell(20)));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Out of the timer, sorry.\n");
    EXPECT_EQ(m_boxes[0].caption, appName.str());
    EXPECT_EQ(m_boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_FALSE(m_boxes[0].bOwnerEnabled) << "the calendar is disabled while the box runs";
    EXPECT_TRUE(m_pWnd->IsWindowEnabled());
    EXPECT_EQ(m_pWnd->m_nMemoTimer, 0u);
    EXPECT_EQ(m_pWnd->m_ptLastCursor.x, before.x);
    EXPECT_EQ(m_pWnd->m_ptLastCursor.y, before.y);

    // The next move tries again.
    AfxSetTimerFailureForTesting(false);
    MoveMouse(CentreOf(DayCell(20)));
    EXPECT_EQ(m_pWnd->m_nMemoTimer, IDT_MEMO);
    Tick();
    ASSERT_TRUE(PopupVisible());

    // A restart that fails says so; a shown pop-up stays.
    AfxSetTimerFailureForTesting(true);
    m_pWnd->RestartMemoTimer();
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].text, "Sorry, out of timer.\n");
    EXPECT_EQ(m_boxes[1].caption, appName.str());
    EXPECT_EQ(m_boxes[1].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(m_pWnd->m_nMemoTimer, 0u);
    EXPECT_FALSE(m_pWnd->KillTimer(IDT_MEMO)) << "the old timer was killed";
    EXPECT_TRUE(PopupVisible());

    // A restart that works runs the timer wherever the pointer is.
    AfxSetTimerFailureForTesting(false);
    m_pWnd->RestartMemoTimer();
    EXPECT_EQ(m_pWnd->m_nMemoTimer, IDT_MEMO);
    EXPECT_EQ(m_boxes.size(), 2u);
}

// Stored delays the General page never offers: the timer still starts, at the
// limits the timer allows, and no move reports a failure.
TEST_F(MemoPopupTest, DelaysOutOfRangeStillRunTheTimer)
{
    OpenMain();
    const int delays[] = {5, 0, -1, 21474836, 21474837, std::numeric_limits<int>::max(),
                          std::numeric_limits<int>::min()};
    for (const int nMemoTime : delays) {
        SCOPED_TRACE(nMemoTime);
        App().m_nMemoTime = nMemoTime;
        m_pWnd->KillTimer(IDT_MEMO);
        m_pWnd->m_nMemoTimer = 0;
        MoveMouse(CentreOf(DayCell(20)));
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(m_pWnd->m_nMemoTimer, IDT_MEMO);
        m_pWnd->RestartMemoTimer();
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(m_pWnd->m_nMemoTimer, IDT_MEMO);
    }
}

TEST(TimerPeriodTest, HeldBetweenTenMillisecondsAndTheSignedMaximum)
{
    const struct {
        UINT nElapse;
        UINT nPeriod;
    } cases[] = {
        {0, 10}, {1, 10}, {9, 10}, {10, 10}, {500, 500},
        {0x7FFFFFFF, 0x7FFFFFFF}, {0x80000000u, 0x7FFFFFFF}, {0xFFFFFFFFu, 0x7FFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfxTimerPeriod(c.nElapse), c.nPeriod) << c.nElapse;
}

TEST_F(MemoPopupTest, NeverTakesTheFocus)
{
    StoreMemo(12, 20, "忘年会");
    OpenMain();
    m_pWnd->SetFocus();
    QCoreApplication::processEvents();
    QWidget* pFocusBefore = QApplication::focusWidget();
    QWidget* pActiveBefore = QApplication::activeWindow();
    ASSERT_EQ(pActiveBefore, m_pWnd->GetWidget());

    RestOnDay(20);
    ASSERT_TRUE(PopupVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), pFocusBefore);
    EXPECT_EQ(QApplication::activeWindow(), pActiveBefore);
    QWidget* pPopup = Memo().GetWidget();
    EXPECT_EQ(pPopup->focusPolicy(), Qt::NoFocus);
    // What the window manager is told: never give it the input focus.
    EXPECT_TRUE(pPopup->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(pPopup->testAttribute(Qt::WA_ShowWithoutActivating));
}

// Pale yellow inside a one-pixel black border, the text hanging one pixel below the
// client area's top and centred on half the width.
TEST_F(MemoPopupTest, PaintsTextOnPaleYellowInABorder)
{
    StoreMemo(12, 20, "MEMO");
    OpenMain();
    RestOnDay(20);
    ASSERT_TRUE(PopupVisible());
    const QImage image = Memo().GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int w = Memo().m_nWidth;
    const int h = Memo().m_nLineHeight;
    ASSERT_EQ(image.width(), w);
    ASSERT_EQ(image.height(), h);

    const RECT edges[] = {{0, 0, w, 1}, {0, h - 1, w, h}, {0, 0, 1, h}, {w - 1, 0, w, h}};
    for (const RECT& r : edges)
        EXPECT_EQ(CountColour(image, r, RGB(0, 0, 0)), (r.right - r.left) * (r.bottom - r.top));

    // The text as a device context draws it at client (w / 2, 1), that is window
    // (w / 2 + 1, 2), centred and hanging; the pop-up's ink must be exactly that.
    QImage expected(w, h, QImage::Format_RGB32);
    expected.fill(QColor(255, 255, 192));
    {
        CDC dc;
        ASSERT_TRUE(dc.BeginPaintOn(&expected));
        dc.SelectObject(Memo().m_pFont);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(w / 2 + 1, 2, "MEMO", 4);
        dc.EndPaint();
    }
    int nInk = 0, nOther = 0, nDiffer = 0;
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const COLORREF cr = PixelAt(image, x, y);
            nDiffer += cr != PixelAt(expected, x, y);
            nInk += cr == RGB(0, 0, 0);
            nOther += cr != RGB(0, 0, 0) && cr != 0x00C0FFFF;
        }
    }
    EXPECT_GT(nInk, 0) << "the text is drawn";
    EXPECT_EQ(nOther, 0) << "black text on pale yellow only";
    EXPECT_EQ(nDiffer, 0) << "pixels off the text drawn at window (w / 2 + 1, 2)";
}

// What the pop-up's window really holds, as the desktop shows it (its backing
// store, not a fresh rendering): text on pale yellow inside the black border. A
// window that did not paint shows black.
void ExpectPaleYellowWithText(CMemoWnd& memo, const char* pszWhen)
{
    SCOPED_TRACE(pszWhen);
    QCoreApplication::processEvents();
    ASSERT_TRUE(memo.IsWindowVisible());
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(memo.GetWidget()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const int w = memo.m_nWidth;
    const int h = memo.m_nLineHeight;
    ASSERT_GE(image.width(), w);
    ASSERT_GE(image.height(), h);
    const int nInside = (w - 2) * (h - 2);
    const int nYellow = CountColour(image, RECT{1, 1, w - 1, h - 1}, 0x00C0FFFF);
    const int nBlack = CountColour(image, RECT{1, 1, w - 1, h - 1}, RGB(0, 0, 0));
    EXPECT_GT(nBlack, 0) << "the text";
    EXPECT_EQ(nYellow + nBlack, nInside) << "nothing but text on pale yellow";
    EXPECT_GT(nYellow, nInside / 2) << "pale yellow, not a black box";
}

// Resting on 23 December until its name shows, then opening the properties sheet
// from the context menu: the pop-up that shows while the sheet is open, and those
// of later hovers, show their text on pale yellow.
TEST_F(MemoPopupTest, PaleYellowAlsoWhileAndAfterTheSheetIsOpen)
{
    // The built-in table names 23 December, the day the fault was seen on.
    App().m_nHolidayRules = 0;
    StoreMemo(12, 9, "A longer memo than the holiday's name");
    OpenMain();
    RestOnDay(23);
    ASSERT_TRUE(PopupVisible());
    ExpectPaleYellowWithText(Memo(), "before the sheet");
    bool bSeen = false;
    RunProperties([this] { m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROPERTIES, 0), 0); },
                  [&](CCalendarSheet&) {
                      bSeen = true;
                      ASSERT_FALSE(m_pWnd->IsWindowEnabled());
                      // The timer still ticks while the sheet runs; the pointer comes
                      // to rest again, on the same day and then on a wider text.
                      for (int d : {23, 9, 25}) {
                          PutCursor(ToScreen(CentreOf(DayCell(d == 23 ? 24 : 23))));
                          Tick();
                          PutCursor(ToScreen(CentreOf(DayCell(d))));
                          Tick();
                          Tick();
                          ASSERT_TRUE(PopupVisible()) << d;
                          ExpectPaleYellowWithText(Memo(), "while the sheet is open");
                      }
                  });
    ASSERT_TRUE(bSeen);
    for (int d : {25, 23, 9}) {
        PutCursor(ToScreen(CentreOf(DayCell(1))));
        Tick();
        PutCursor(ToScreen(CentreOf(DayCell(d))));
        Tick();
        Tick();
        ASSERT_TRUE(PopupVisible()) << d;
        ExpectPaleYellowWithText(Memo(), "after the sheet");
    }
}

// With almanac notes on, every day shows them on a line of their own below the memo
// or the holiday name (which stay as they were), in the order 旧暦, 六曜, 節気; with
// Koyomi 0 nothing changes. December 2026 under the built-in table: the 20th has a
// memo, the 21st nothing, the 22nd is 冬至, the 23rd 天皇誕生日.
TEST_F(MemoPopupTest, AlmanacNotesFollowOnALineOfTheirOwn)
{
    App().m_nHolidayRules = 0;
    StoreMemo(12, 20, "忘年会");
    struct Case {
        DWORD dwKoyomi;
        std::optional<std::string> shown[4];  // the 20th to the 23rd
    };
    const Case cases[] = {
        {0, {"忘年会", std::nullopt, std::nullopt, "天皇誕生日"}},
        {KOYOMI_ROKUYOU, {"忘年会\n仏滅", "大安", "赤口", "天皇誕生日\n先勝"}},
        {KOYOMI_KYUREKI, {"忘年会\n旧11月12日", "旧11月13日", "旧11月14日", "天皇誕生日\n旧11月15日"}},
        {KOYOMI_SEKKI, {"忘年会", std::nullopt, "冬至", "天皇誕生日"}},
        {KOYOMI_ROKUYOU | KOYOMI_KYUREKI,
         {"忘年会\n旧11月12日 仏滅", "旧11月13日 大安", "旧11月14日 赤口", "天皇誕生日\n旧11月15日 先勝"}},
        {KOYOMI_ROKUYOU | KOYOMI_SEKKI, {"忘年会\n仏滅", "大安", "赤口 冬至", "天皇誕生日\n先勝"}},
        {KOYOMI_KYUREKI | KOYOMI_SEKKI,
         {"忘年会\n旧11月12日", "旧11月13日", "旧11月14日 冬至", "天皇誕生日\n旧11月15日"}},
        {KOYOMI_ALL,
         {"忘年会\n旧11月12日 仏滅", "旧11月13日 大安", "旧11月14日 赤口 冬至", "天皇誕生日\n旧11月15日 先勝"}},
    };
    for (int nLanguage : {0, 1}) {
        App().m_nLanguage = nLanguage;  // the notes' words are Japanese in both
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "Koyomi " << c.dwKoyomi << ", Language " << nLanguage);
            App().m_dwKoyomi = c.dwKoyomi;
            OpenMain();
            Show(2026, 12);
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(20 + i);
                PutCursor(ToScreen(CentreOf(DayCell(1))));
                Tick();
                RestOnDay(20 + i);
                ASSERT_EQ(PopupVisible(), c.shown[i].has_value());
                if (!c.shown[i])
                    continue;
                EXPECT_EQ(Memo().m_strText.str(), *c.shown[i]);
                const bool bTwoLines = c.shown[i]->find('\n') != std::string::npos;
                EXPECT_EQ(PopupRect().bottom - PopupRect().top,
                          Memo().m_nLineHeight + (bTwoLines ? Memo().m_nTextHeight : 0));
            }
            Close();
        }
    }
}

// With the era on, the notes line begins with the day's own era date, also across
// an era's change within a month; the English interface and the era alone (no note
// on) change nothing.
TEST_F(MemoPopupTest, WithTheEraTheNotesBeginWithTheDaysEraDate)
{
    App().m_dwJapaneseEra = 1;
    struct Case {
        int nLanguage;
        DWORD dwKoyomi;
        std::optional<std::string> shown[2];  // 7 and 8 January 1989
    };
    const Case cases[] = {
        {0, KOYOMI_ALL, {"昭和64年1月7日 旧11月30日 仏滅", "平成元年1月8日 旧12月1日 赤口"}},
        {0, KOYOMI_SEKKI, {"昭和64年1月7日", "平成元年1月8日"}},
        {0, 0, {std::nullopt, std::nullopt}},
        {1, KOYOMI_ALL, {"旧11月30日 仏滅", "旧12月1日 赤口"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Koyomi " << c.dwKoyomi << ", Language " << c.nLanguage);
        App().m_nLanguage = c.nLanguage;
        App().m_dwKoyomi = c.dwKoyomi;
        OpenMain();
        Show(1989, 1);
        for (int i = 0; i < 2; ++i) {
            PutCursor(ToScreen(CentreOf(DayCell(20))));
            Tick();
            RestOnDay(7 + i);
            ASSERT_EQ(PopupVisible(), c.shown[i].has_value()) << 7 + i;
            if (c.shown[i]) {
                EXPECT_EQ(Memo().m_strText.str(), *c.shown[i]);
            }
        }
        Close();
    }
    App().m_dwJapaneseEra = 0;
}

// A memo stored empty is no line above the notes.
TEST_F(MemoPopupTest, AnEmptyMemoLeavesTheNotesAlone)
{
    StoreMemo(12, 21, "");
    App().m_dwKoyomi = KOYOMI_ALL;
    OpenMain();
    Show(2026, 12);
    RestOnDay(21);
    ASSERT_TRUE(PopupVisible());
    EXPECT_EQ(Memo().m_strText, "旧11月13日 大安");
}

// Two lines: the window as wide as the wider line, one text line higher than one
// line, each line centred on half the width, the second one text line below.
TEST_F(MemoPopupTest, TwoLinesAreEachCentredOneTextLineApart)
{
    OpenMain();
    Memo().m_bVariablePitch = 0;
    Memo().m_nCharWidth = 8;
    ASSERT_TRUE(Memo().ShowMemo("MEMO\n0123456789", DayCell(1)));
    EXPECT_EQ(Memo().m_nWidth, (10 + 2) * 8) << "the wider line";
    const int w = Memo().m_nWidth;
    const int h = Memo().m_nLineHeight + Memo().m_nTextHeight;
    EXPECT_EQ(PopupRect().bottom - PopupRect().top, h);
    const QImage image = Memo().GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.height(), h);

    QImage expected(w, h, QImage::Format_RGB32);
    expected.fill(QColor(255, 255, 192));
    {
        CDC dc;
        ASSERT_TRUE(dc.BeginPaintOn(&expected));
        dc.SelectObject(Memo().m_pFont);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(w / 2 + 1, 2, "MEMO", 4);
        dc.TextOut(w / 2 + 1, 2 + Memo().m_nTextHeight, "0123456789", 10);
        dc.EndPaint();
    }
    int nDiffer = 0, nInkBelow = 0;
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            nDiffer += PixelAt(image, x, y) != PixelAt(expected, x, y);
            nInkBelow += y > Memo().m_nLineHeight && PixelAt(image, x, y) == RGB(0, 0, 0);
        }
    }
    EXPECT_GT(nInkBelow, 0) << "the second line is drawn";
    EXPECT_EQ(nDiffer, 0);
    Memo().HideMemo();
}

// The day cursor's pop-up is the pointer's, whatever the day carries: 22 December
// 2026 a memo and the notes, the 21st the notes alone, the 25th its pop-up text,
// and with the notes off the 21st nothing at all.
TEST_F(MemoPopupTest, TheDayCursorShowsWhatThePointerShows)
{
    StoreMemo(12, 22, "dentist at 15:00");
    OpenMain();
    QWidget* pMain = m_pWnd->GetWidget();
    pMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pMain));
    m_pWnd->SetFocus();
    const struct {
        int nDay;
        DWORD dwKoyomi;
        const char* expected;  // nullptr: no pop-up
    } cases[] = {
        {22, KOYOMI_ALL, "dentist at 15:00\n旧11月14日 赤口 冬至"},
        {21, KOYOMI_ALL, "旧11月13日 大安"},
        {25, 0, "Merry Christmas!!"},
        {21, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDay);
        App().m_dwKoyomi = c.dwKoyomi;
        // The pointer's pop-up.
        RestOnDay(c.nDay);
        EXPECT_EQ(PopupVisible(), c.expected != nullptr);
        const std::string pointer = PopupVisible() ? Memo().m_strText.str() : std::string();
        Memo().HideMemo();
        PutCursor(POINT{-100, -100});
        Tick();
        // The day cursor's, on the same day.
        while (m_pWnd->GetCursorDay() != c.nDay) {
            QTest::keyClick(pMain, m_pWnd->GetCursorDay() < c.nDay ? Qt::Key_Right : Qt::Key_Left,
                            Qt::ControlModifier);
        }
        m_pWnd->SendMessage(WM_TIMER, IDT_DAY_CURSOR, 0);
        EXPECT_EQ(PopupVisible(), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(Memo().m_strText, c.expected);
            EXPECT_EQ(Memo().m_strText.str(), pointer);
        }
        Memo().HideMemo();
    }
}

}  // namespace
