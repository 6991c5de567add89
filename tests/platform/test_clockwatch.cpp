// The clock watch tells the main window of a new time zone, and of nothing else.
#include "app/calendarapp.h"
#include "platform/ui/clockwatch.h"
#include "platform/ui/wnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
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

// The system's zone is set by replacing its zone file (/etc/localtime): told as
// soon as the folder changes, without waiting for the minute's check. The test
// watches a folder of its own and names the new zone by TZ, because glibc reads a
// replaced zone file again only for the system's own.
TEST_F(ClockWatchTest, AReplacedZoneFileIsToldAtOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString zoneFile = folder.filePath(QStringLiteral("localtime"));
    {
        QFile file(zoneFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CClockWatch watch(nullptr, folder.path());
    QCoreApplication::processEvents();  // the watch starts with the loop
    SetZone("JST-9");
    EXPECT_EQ(m_wnd.m_nTimeChanges, 0) << "nothing told before the file changes";

    // Replaced as the system does it: a new file renamed over the old one.
    const QString next = folder.filePath(QStringLiteral("localtime.new"));
    {
        QFile file(next);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(std::rename(next.toLocal8Bit().constData(), zoneFile.toLocal8Bit().constData()), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_wnd.m_nTimeChanges == 1; }, 5000));
}

}  // namespace
