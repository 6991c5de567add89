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

// Where a top-level window of sizeWindow (frame included), left with its top-left
// corner at ptStored, comes back. It stays where it was left while its centre lies
// on a monitor. One whose centre lies on none comes back onto the monitor nearest
// to it, on each axis on which the centre lay beyond that monitor moved to the
// nearer edge: a window left at the right or bottom keeps to the right or bottom
// (as after a change of scale, where the monitor's logical size shrinks), no
// further than the monitor's left or top edge when it is larger than the monitor.
// Its caption must be reachable: a top edge above every monitor comes down to the
// top of the centre's monitor. Coordinates at the ends of their range do not
// overflow.
POINT AfxPlaceOnMonitors(POINT ptStored, SIZE sizeWindow);

// A coordinate worked out in 64 bits, brought back into a LONG's range.
LONG AfxClampedLong(long long value);

// Where a pop-up of sizePopup, wanted with its top-left corner at ptAnchor just
// below a reference rectangle whose top is nTopOfReference, lies wholly on the
// monitor that holds ptPointer (the nearest when none does): moved left where it
// would pass the monitor's right edge, flipped above the reference (its bottom at
// nTopOfReference) where it would pass the bottom edge, and kept inside the
// monitor's left and top edges; a pop-up larger than its monitor starts at the
// monitor's left or top edge.
POINT AfxPlacePopupOnMonitor(POINT ptAnchor, SIZE sizePopup, int nTopOfReference, POINT ptPointer);

// Inside the platform layer: the monitors' rectangles, the primary first; one
// 640x480 monitor when the platform has no screen.
int AfxMonitorCount();
RECT AfxMonitorRect(int nIndex);

// Makes the desktop report the nCount monitors of prcMonitors (the first the
// primary) until called again; nullptr or 0 restores the real screens. A seam for
// tests only; the desktop rectangle seam sets one monitor through it.
void AfxSetMonitorsForTesting(const RECT* prcMonitors, int nCount);
