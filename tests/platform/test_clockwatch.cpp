// The clock watch tells the main window of a new time zone, and of nothing else.
#include "app/calendarapp.h"
#include "platform/ui/clockwatch.h"
#include "platform/ui/wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

class CTimeChangeWnd : public CWnd {
public:
    int m_nTimeChanges = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMECHANGE)
            ++m_nTimeChanges;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ClockWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* psz = std::getenv("TZ");
        m_bHadZone = psz != nullptr;
        m_strZone = psz ? psz : "";
        SetZone("UTC0");
        ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0, IDC_ARROW, 0, 0), "clock", WS_CAPTION, 0, 0, 50, 50,
                                   nullptr, 0));
        m_pSavedMain = theApp.m_pMainWnd;
        theApp.m_pMainWnd = &m_wnd;
    }
    void TearDown() override
    {
        theApp.m_pMainWnd = m_pSavedMain;
        m_wnd.DestroyWindow();
        if (m_bHadZone)
            setenv("TZ", m_strZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void SetZone(const char* pszZone) { setenv("TZ", pszZone, 1); }

    CTimeChangeWnd m_wnd;
    CWnd* m_pSavedMain = nullptr;
    bool m_bHadZone = false;
    std::string m_strZone;
};

TEST_F(ClockWatchTest, ANewTimeZoneIsToldOnceAndTheSameZoneNever)
{
    CClockWatch watch;
    watch.CheckTimeZone();
    EXPECT_EQ(m_wnd.m_nTimeChanges, 0);

    SetZone("JST-9");
    watch.CheckTimeZone();
    EXPECT_EQ(m_wnd.m_nTimeChanges, 1);
    watch.CheckTimeZone();
    EXPECT_EQ(m_wnd.m_nTimeChanges, 1);

    // Another name for the same offset is no change of the local time.
    SetZone("KST-9");
    watch.CheckTimeZone();
    EXPECT_EQ(m_wnd.m_nTimeChanges, 1);
    SetZone("UTC0");
    watch.CheckTimeZone();
    EXPECT_EQ(m_wnd.m_nTimeChanges, 2);
}

}  // namespace
