// Today's date follows the clock without the pointer: at local midnight by the
// window's own timer, and at once when the system says the clock changed.
#include "tests/window/window_testing.h"

#include "platform/core/clock.h"
#include "res/resource.h"

#include <QTest>

namespace {

constexpr COLORREF TODAY = 0x0000A000;

SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second, int ms)
{
    SYSTEMTIME st = MakeDate(year, month, day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

void SetTime(const SYSTEMTIME& st)
{
    AfxSetLocalTimeForTesting(&st);
}

class TodayTest : public CalendarWindowTest {
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        App().m_nDispToday = 1;
        App().m_nTodaysFace = 0;  // a box around today
        App().m_crTodayColor = TODAY;
        // The pointer is elsewhere: no hover tick runs.
        const POINT away{5000, 5000};
        AfxSetCursorPosForTesting(&away);
    }
    void TearDown() override
    {
        AfxSetCursorPosForTesting(nullptr);
        CalendarWindowTest::TearDown();
    }
    CString Caption() const
    {
        CString str;
        m_pWnd->GetWindowText(str);
        return str;
    }
    // Pixels of today's colour in the cell of day d of the shown month.
    int TodayPixels(int d) { return CountColour(Grab(), DayCell(d), TODAY); }
};

TEST_F(TodayTest, AtMidnightTheCaptionAndTodaysMarkFollowWithoutThePointer)
{
    SetTime(At(2026, 12, 31, 23, 59, 59, 900));
    Open();
    EXPECT_STREQ(Caption(), "26年 12月 31日 (木)");
    EXPECT_GT(TodayPixels(31), 0);

    // The clock passes midnight; nothing is sent to the window: its own timer
    // must find the new day.
    SetTime(At(2027, 1, 1, 0, 0, 0, 50));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Caption() == CString("27年 1月 1日 (金)"); }, 5000))
        << static_cast<const char*>(Caption());
    EXPECT_EQ(m_pWnd->m_month.m_stToday.wYear, 2027);
    // The shown month stays; the 31st is no longer today.
    EXPECT_EQ(m_pWnd->m_month.GetShown().wYear, 2026);
    EXPECT_EQ(m_pWnd->m_month.GetShown().wMonth, 12);
    EXPECT_EQ(TodayPixels(31), 0);
}

TEST_F(TodayTest, AClockChangeIsFollowedAtOnceAndTheNextMidnightStillComes)
{
    SetTime(At(2026, 12, 20, 12, 0, 0, 0));
    Open();
    EXPECT_STREQ(Caption(), "26年 12月 20日 (日)");

    // Set by hand to another day of the shown month: the mark moves with it.
    SetTime(At(2026, 12, 5, 23, 59, 59, 900));
    m_pWnd->SendMessage(WM_TIMECHANGE, 0, 0);
    EXPECT_STREQ(Caption(), "26年 12月 5日 (土)");
    EXPECT_EQ(TodayPixels(20), 0);
    EXPECT_GT(TodayPixels(5), 0);

    // The midnight of the new day, not the old one's, is what the timer waits for.
    SetTime(At(2026, 12, 6, 0, 0, 0, 50));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Caption() == CString("26年 12月 6日 (日)"); }, 5000))
        << static_cast<const char*>(Caption());
    EXPECT_GT(TodayPixels(6), 0);

    // A change that leaves the date alone changes nothing shown.
    SetTime(At(2026, 12, 6, 9, 30, 0, 0));
    m_pWnd->SendMessage(WM_TIMECHANGE, 0, 0);
    EXPECT_STREQ(Caption(), "26年 12月 6日 (日)");
    EXPECT_EQ(m_pWnd->m_month.GetShown().wMonth, 12);
}

TEST_F(TodayTest, ANewDayLeavesAYearBeingTypedInTheYearField)
{
    SetTime(At(2026, 12, 20, 12, 0, 0, 0));
    Open();
    m_pWnd->m_editYear.SetWindowText("19");
    SetTime(At(2026, 12, 21, 0, 0, 1, 0));
    m_pWnd->SendMessage(WM_TIMECHANGE, 0, 0);
    EXPECT_STREQ(Caption(), "26年 12月 21日 (月)");
    EXPECT_GT(TodayPixels(21), 0);
    CString strTyped;
    m_pWnd->m_editYear.GetWindowText(strTyped);
    EXPECT_STREQ(strTyped, "19");
    // A move of the shown month puts the shown year back in the field.
    m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_NEXT_MONTH), 0), 0);
    m_pWnd->m_editYear.GetWindowText(strTyped);
    EXPECT_STREQ(strTyped, "2027");
}

TEST_F(TodayTest, TheMidnightTimerWaitsForTheRestOfTheDay)
{
    struct Case {
        SYSTEMTIME now;
        UINT expected;
    };
    const Case cases[] = {
        {At(2026, 12, 31, 23, 59, 59, 900), 100 + 50},
        {At(2026, 12, 31, 23, 59, 59, 999), 1 + 50},
        {At(2026, 12, 31, 0, 0, 0, 0), 86400000 + 50},
        {At(2026, 12, 31, 12, 0, 0, 0), 43200000 + 50},
        {At(2026, 12, 31, 18, 30, 15, 250), 19784750 + 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MillisecondsToMidnight(&c.now), c.expected) << c.now.wHour << ":" << c.now.wMinute;
}

}  // namespace
