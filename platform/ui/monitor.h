// The monitors of the desktop: where each lies in screen coordinates, and which one a
// point or a rectangle is on.
#pragma once

#include "platform/core/windef.h"

// A monitor: its index in the desktop's list plus 1; 0 for none. The first monitor
// is the primary one. A handle is good until the monitors change.
using HMONITOR = UINT_PTR;

constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor{};  // the whole monitor
    RECT rcWork{};     // less the desktop's panels, where the desktop says so
    DWORD dwFlags = 0;
};

// The monitor that holds pt (right and bottom edges excluded). When none does:
// 0, the primary monitor, or the nearest one, as dwFlags asks.
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
// The monitor that shares the largest area with *lprc. When none shares any: 0,
// the primary monitor, or the one nearest to the rectangle, as dwFlags asks.
HMONITOR MonitorFromRect(const RECT* lprc, DWORD dwFlags);
// Fills *lpmi for hMonitor; FALSE for a handle that names no monitor.
BOOL GetMonitorInfoA(HMONITOR hMonitor, MONITORINFO* lpmi);

// Inside the platform layer: the monitors' rectangles, the primary first; one
// 640x480 monitor when the platform has no screen.
int AfxMonitorCount();
RECT AfxMonitorRect(int nIndex);

// Makes the desktop report the nCount monitors of prcMonitors (the first the
// primary) until called again; nullptr or 0 restores the real screens. A seam for
// tests only; the desktop rectangle seam sets one monitor through it.
void AfxSetMonitorsForTesting(const RECT* prcMonitors, int nCount);
