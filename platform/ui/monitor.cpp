/*
 * Answers monitor questions from a list of plain rectangles built anew for each query, from the
 * rectangles set for tests or else from Qt's screens. A handle is a position in that list plus 1,
 * so it holds no reference to a screen and depends on the order staying the same between calls.
 * The lookups by point and by rectangle share one fallback for misses, and the two placement
 * functions are built on those lookups. Coordinates are worked out in 64 bits and narrowed to LONG
 * at the end.
 */
#include "platform/ui/monitor.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Empty means that the real screens count.
std::vector<RECT> g_monitorsOverride;

std::vector<RECT> MonitorRects()
{
    if (!g_monitorsOverride.empty())
        return g_monitorsOverride;
    std::vector<RECT> monitors;
    if (qGuiApp) {
        QScreen* pPrimary = QGuiApplication::primaryScreen();
        const auto add = [&monitors](const QScreen* pScreen) {
            const QRect g = pScreen->geometry();
            // QRect::right() and bottom() name the last pixel inside, so the exclusive edges come
            // from the width and height: 640 pixels from 0 give 640, not 639.
            monitors.push_back(RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        };
        // The primary goes in first because handle 1 stands for it in Fallback and
        // GetMonitorInfoA; the loop below then skips it.
        if (pPrimary)
            add(pPrimary);
        for (const QScreen* pScreen : QGuiApplication::screens())
            if (pScreen != pPrimary)
                add(pScreen);
    }
    // The list must not be empty: Fallback starts from its first entry without a check.
    if (monitors.empty())
        monitors.push_back(RECT{0, 0, 640, 480});
    return monitors;
}

// How far a point lies outside r on one axis: 0 inside, in 64 bits so that no
// coordinate overflows.
long long AxisGap(long long v, long long low, long long high)
{
    // With the range 0 to 640, 639 gives 0, 640 gives 1 and -1 gives 1.
    return v < low ? low - v : (v >= high ? v - high + 1 : 0);
}

// The squared distance between a monitor and a rectangle given in 64 bits, 0 where
// they overlap; in floating point, as coordinates at the ends of their range would
// overflow the square.
double SquaredDistance(const RECT& m, long long left, long long top, long long right, long long bottom)
{
    // At most one difference is positive for a well-formed rectangle: a monitor from 0 to 640 and
    // a rectangle from 700 to 800 give 60.
    const double dx = static_cast<double>(std::max<long long>({0, left - m.right, m.left - right}));
    const double dy = static_cast<double>(std::max<long long>({0, top - m.bottom, m.top - bottom}));
    return dx * dx + dy * dy;
}

HMONITOR Fallback(const std::vector<RECT>& monitors, long long left, long long top, long long right,
                  long long bottom, DWORD dwFlags)
{
    if (dwFlags == MONITOR_DEFAULTTOPRIMARY)
        return 1;
    if (dwFlags != MONITOR_DEFAULTTONEAREST)
        return 0;
    std::size_t best = 0;
    // The strict comparison keeps the earlier monitor on a tie, so the primary wins over an
    // equally near one.
    for (std::size_t i = 1; i < monitors.size(); ++i)
        if (SquaredDistance(monitors[i], left, top, right, bottom) <
            SquaredDistance(monitors[best], left, top, right, bottom))
            best = i;
    return best + 1;
}

}  // namespace

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags)
{
    const std::vector<RECT> monitors = MonitorRects();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i];
        if (AxisGap(pt.x, m.left, m.right) == 0 && AxisGap(pt.y, m.top, m.bottom) == 0)
            return i + 1;
    }
    // The point becomes a rectangle of one pixel; 1LL makes the sum 64 bits wide, so the largest
    // coordinate does not overflow.
    return Fallback(monitors, pt.x, pt.y, pt.x + 1LL, pt.y + 1LL, dwFlags);
}

HMONITOR MonitorFromRect(const RECT* lprc, DWORD dwFlags)
{
    if (!lprc)
        return 0;
    const std::vector<RECT> monitors = MonitorRects();
    long long bestArea = 0;
    HMONITOR hBest = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i];
        const long long w = std::min<long long>(m.right, lprc->right) - std::max<long long>(m.left, lprc->left);
        const long long h = std::min<long long>(m.bottom, lprc->bottom) - std::max<long long>(m.top, lprc->top);
        // Both sides are tested because two negative ones would multiply to a positive area. An
        // empty rectangle shares no area and goes to Fallback, even when it lies inside a monitor.
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            hBest = i + 1;
        }
    }
    return hBest != 0 ? hBest : Fallback(monitors, lprc->left, lprc->top, lprc->right, lprc->bottom, dwFlags);
}

BOOL GetMonitorInfoA(HMONITOR hMonitor, MONITORINFO* lpmi)
{
    const std::vector<RECT> monitors = MonitorRects();
    // The list is read anew, so a handle past its present end fails, and *lpmi is then left
    // untouched.
    if (!lpmi || hMonitor == 0 || hMonitor > monitors.size())
        return FALSE;
    lpmi->rcMonitor = monitors[hMonitor - 1];
    lpmi->rcWork = lpmi->rcMonitor;
    if (g_monitorsOverride.empty() && qGuiApp) {
        // The work area of the real screen with these bounds.
        for (const QScreen* pScreen : QGuiApplication::screens()) {
            const QRect g = pScreen->geometry();
            // Matched by bounds, not by index, since the list puts the primary first and Qt's
            // order may differ.
            if (g.left() == lpmi->rcMonitor.left && g.top() == lpmi->rcMonitor.top &&
                g.left() + g.width() == lpmi->rcMonitor.right && g.top() + g.height() == lpmi->rcMonitor.bottom) {
                const QRect a = pScreen->availableGeometry();
                lpmi->rcWork = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
                break;
            }
        }
    }
    lpmi->dwFlags = hMonitor == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

LONG AfxClampedLong(long long value)
{
    return static_cast<LONG>(
        std::clamp<long long>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

namespace {

// The start of an extent of nSize on [nLow, nHigh) nearest to nStart: flush with the
// high edge past it, with the low edge before it (or when it does not fit at all).
long long KeptInside(long long nStart, long long nSize, long long nLow, long long nHigh)
{
    // The low edge is applied last so that it wins: size 800 at 100 on 0 to 640 gives -160, then
    // 0.
    return std::max(nLow, std::min(nStart, nHigh - nSize));
}

}  // namespace

POINT AfxPlaceOnMonitors(POINT ptStored, SIZE sizeWindow)
{
    long long x = ptStored.x;
    long long y = ptStored.y;
    const long long cx = std::max<LONG>(sizeWindow.cx, 1);
    const long long cy = std::max<LONG>(sizeWindow.cy, 1);
    // Captures x and y by reference, so each call sees the position as moved so far.
    const auto centre = [&] { return POINT{AfxClampedLong(x + cx / 2), AfxClampedLong(y + cy / 2)}; };
    HMONITOR hMonitor = MonitorFromPoint(centre(), MONITOR_DEFAULTTONULL);
    MONITORINFO mi;
    if (!hMonitor) {
        const RECT rectWindow{AfxClampedLong(x), AfxClampedLong(y), AfxClampedLong(x + cx), AfxClampedLong(y + cy)};
        hMonitor = MonitorFromRect(&rectWindow, MONITOR_DEFAULTTONEAREST);
        if (!GetMonitorInfoA(hMonitor, &mi))
            return POINT{0, 0};
        // Taken before either axis moves. With a monitor from 0 to 1280, a window 400 wide at 1200
        // has its centre at 1400 and moves to 880; an axis whose centre is within the monitor
        // stays as it is.
        const POINT ptCentre = centre();
        if (ptCentre.x < mi.rcMonitor.left || ptCentre.x >= mi.rcMonitor.right)
            x = KeptInside(x, cx, mi.rcMonitor.left, mi.rcMonitor.right);
        if (ptCentre.y < mi.rcMonitor.top || ptCentre.y >= mi.rcMonitor.bottom)
            y = KeptInside(y, cy, mi.rcMonitor.top, mi.rcMonitor.bottom);
    } else if (!GetMonitorInfoA(hMonitor, &mi)) {
        return POINT{0, 0};
    }
    // Tests the middle of the top edge. A window at y -20 comes down to the monitor's top unless
    // another monitor lies there; mi has been filled on both paths above.
    if (!MonitorFromPoint(POINT{centre().x, AfxClampedLong(y)}, MONITOR_DEFAULTTONULL))
        y = mi.rcMonitor.top;
    return POINT{AfxClampedLong(x), AfxClampedLong(y)};
}

POINT AfxPlacePopupOnMonitor(POINT ptAnchor, SIZE sizePopup, int nTopOfReference, POINT ptPointer)
{
    MONITORINFO mi;
    if (!GetMonitorInfoA(MonitorFromPoint(ptPointer, MONITOR_DEFAULTTONEAREST), &mi))
        return ptAnchor;
    const long long cx = std::max<LONG>(sizePopup.cx, 0);
    const long long cy = std::max<LONG>(sizePopup.cy, 0);
    long long y = ptAnchor.y;
    // On a monitor ending at 480, a pop-up 100 high at 400 would reach 500; with the reference's
    // top at 380 it flips to 280. If the flip passes the top edge, KeptInside below brings it back
    // down, possibly over the reference.
    if (y + cy > mi.rcMonitor.bottom)
        y = static_cast<long long>(nTopOfReference) - cy;
    return POINT{AfxClampedLong(KeptInside(ptAnchor.x, cx, mi.rcMonitor.left, mi.rcMonitor.right)),
                 AfxClampedLong(KeptInside(y, cy, mi.rcMonitor.top, mi.rcMonitor.bottom))};
}

int AfxMonitorCount()
{
    return static_cast<int>(MonitorRects().size());
}

RECT AfxMonitorRect(int nIndex)
{
    const std::vector<RECT> monitors = MonitorRects();
    // An index out of range gives an all-zero rectangle.
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < monitors.size() ? monitors[nIndex] : RECT{};
}

void AfxSetMonitorsForTesting(const RECT* prcMonitors, int nCount)
{
    // The rectangles are copied, so the caller's array need not outlive the call.
    if (prcMonitors && nCount > 0)
        g_monitorsOverride.assign(prcMonitors, prcMonitors + nCount);
    else
        g_monitorsOverride.clear();
}
