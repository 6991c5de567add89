// The monitors of the desktop, and what the display lets the program do.
#include "platform/ui/display.h"
#include "platform/ui/monitor.h"
#include "platform/ui/wnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how points and rectangles map to monitors, how a display failure is worded and whether
// windows can be placed, replacing the real desktop with fixed values where needed. A test hands
// in a list of rectangles and queries it through the usual monitor functions; TearDown then
// withdraws the list so that it cannot affect later tests. Monitor handles are positions in that
// list counted from 1, and 0 means no monitor.
class MonitorTest : public ::testing::Test {
protected:
    void TearDown() override { AfxSetMonitorsForTesting(nullptr, 0); }
    // Uses EXPECT because an ASSERT macro cannot return from a function that has a result.
    static RECT MonitorRect(HMONITOR h)
    {
        MONITORINFO mi;
        EXPECT_TRUE(GetMonitorInfoA(h, &mi));
        return mi.rcMonitor;
    }
};

TEST_F(MonitorTest, PointsAndRectanglesFindTheirMonitor)
{
    // The primary, a second one right of it and lower, with a gap below the primary.
    const RECT monitors[] = {{0, 0, 1024, 768}, {1024, 200, 2944, 1280}};
    AfxSetMonitorsForTesting(monitors, 2);

    EXPECT_EQ(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL), 1u);
    // Left and top edges belong to a monitor, right and bottom edges do not: x 1024 is already the
    // second monitor, and 1023, 767 is the last pixel of the primary.
    EXPECT_EQ(MonitorFromPoint(POINT{1024, 200}, MONITOR_DEFAULTTONULL), 2u);
    EXPECT_EQ(MonitorFromPoint(POINT{1023, 767}, MONITOR_DEFAULTTONULL), 1u);
    EXPECT_EQ(MonitorFromPoint(POINT{1024, 100}, MONITOR_DEFAULTTONULL), 0u);  // above the second
    EXPECT_EQ(MonitorFromPoint(POINT{500, 1000}, MONITOR_DEFAULTTONULL), 0u);  // below the primary
    EXPECT_EQ(MonitorFromPoint(POINT{500, 1000}, MONITOR_DEFAULTTOPRIMARY), 1u);
    EXPECT_EQ(MonitorFromPoint(POINT{500, 1000}, MONITOR_DEFAULTTONEAREST), 1u);  // 233 px from the primary
    EXPECT_EQ(MonitorFromPoint(POINT{900, 1200}, MONITOR_DEFAULTTONEAREST), 2u);  // 124 px from the second
    // The horizontal distance to the primary is 2147483648, one more than a 32-bit int can hold,
    // so the search needs wider arithmetic to find the right monitor.
    EXPECT_EQ(MonitorFromPoint(POINT{-2147483647 - 1, 2147483647}, MONITOR_DEFAULTTONEAREST), 1u);

    // The larger overlap wins: 174 columns lie on the primary and 126 on the second. The next
    // rectangle has 24 and 276.
    const RECT straddling{850, 300, 1150, 500};  // more of it on the primary
    EXPECT_EQ(MonitorFromRect(&straddling, MONITOR_DEFAULTTONULL), 1u);
    const RECT mostlyRight{1000, 300, 1300, 500};
    EXPECT_EQ(MonitorFromRect(&mostlyRight, MONITOR_DEFAULTTONULL), 2u);
    const RECT nowhere{3000, 0, 3100, 100};
    EXPECT_EQ(MonitorFromRect(&nowhere, MONITOR_DEFAULTTONULL), 0u);
    EXPECT_EQ(MonitorFromRect(&nowhere, MONITOR_DEFAULTTONEAREST), 2u);

    const RECT second = MonitorRect(2);
    EXPECT_EQ(second.left, 1024);
    EXPECT_EQ(second.bottom, 1280);
    MONITORINFO mi;
    EXPECT_TRUE(GetMonitorInfoA(1, &mi));
    EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
    // Zero is the "no monitor" handle, and 3 is one past the two installed.
    EXPECT_FALSE(GetMonitorInfoA(0, &mi));
    EXPECT_FALSE(GetMonitorInfoA(3, &mi));

    // The desktop window is the primary; the virtual screen surrounds both.
    RECT desktop;
    GetDesktopWindow()->GetWindowRect(&desktop);
    EXPECT_EQ(desktop.right, 1024);
    EXPECT_EQ(desktop.bottom, 768);
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), 0);
    // The virtual screen runs from the primary's left and top edges to the second's right edge,
    // 2944, and bottom edge, 1280.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2944);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1280);
}

TEST(DisplayTest, AFailedDisplayIsNamedInOneLine)
{
    struct Case {
        const char* platforms;
        const char* display;
        const char* wayland;
        bool missing;
        const char* expected;
    };
    // Null stands for a setting that is absent. The first platform in a list decides, so
    // "wayland;xcb" is reported as Wayland even with an X display set, and an unnamed Wayland
    // display becomes "wayland-0". Options after a colon are ignored, and "wayland-egl" counts as
    // Wayland. When the plugin is missing, the text says so instead of blaming the connection.
    const Case cases[] = {
        {nullptr, ":42", nullptr, false, "cannot reach the X display \":42\""},
        {"xcb", ":42", "wayland-1", false, "cannot reach the X display \":42\""},
        {"xcb", nullptr, nullptr, false, "no X display to show the calendar on; DISPLAY is not set"},
        {"wayland", nullptr, "wayland-1", false, "cannot reach the Wayland display \"wayland-1\""},
        {"wayland;xcb", ":0", nullptr, false, "cannot reach the Wayland display \"wayland-0\""},
        {"wayland-egl", nullptr, "w", true,
         "cannot show the calendar on the Wayland display \"w\": Qt's Wayland platform (qt6-wayland) is not "
         "installed, and no X display (DISPLAY) is set"},
        {"xcb:foo=1", ":1", nullptr, true, "cannot show the calendar on X11: Qt's X11 platform plugin is not installed"},
        {"vnc", nullptr, nullptr, true, "cannot start Qt's display platform \"vnc\""},
    };
    for (const Case& c : cases) {
        const CString text = AfxDisplayFailureText(c.platforms, c.display, c.wayland, c.missing);
        EXPECT_STREQ(text, c.expected) << (c.platforms ? c.platforms : "(default)");
        EXPECT_EQ(std::string(text).find('\n'), std::string::npos);
    }
}

TEST(DisplayTest, OnlyWaylandCannotPlaceWindows)
{
    // The tests run on the offscreen platform, which places windows as asked.
    EXPECT_TRUE(AfxCanPlaceWindows());
    const BOOL bCannot = FALSE;
    // The override is passed by pointer so that null can mean "no override". This test has no
    // fixture, so it withdraws the override itself before checking the normal answer again.
    AfxSetWindowPlacingForTesting(&bCannot);
    EXPECT_FALSE(AfxCanPlaceWindows());
    AfxSetWindowPlacingForTesting(nullptr);
    EXPECT_TRUE(AfxCanPlaceWindows());
}

}  // namespace
