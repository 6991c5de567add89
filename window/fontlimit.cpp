// The largest calendar font the window builds for a stored size.
#include "window/fontlimit.h"

#include "app/calendarapp.h"
#include "platform/ui/gdi.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/wnd.h"
#include "window/calendarlayout.h"

namespace {

// The Font page's size list ends at 96 points; no calendar font is built larger.
constexpr int LARGEST_POINT_SIZE = 96;

// Whether the calendar drawn in face at nPoints fits the desktop.
bool CalendarFits(int nPoints, const CString& strFaceName, const RECT& rcDesktop)
{
    CFont font;
    if (!font.CreatePointFont(nPoints * 10, strFaceName, nullptr))
        return true;  // nothing to measure: the caller's own attempt fails alike
    TEXTMETRIC tm{};
    {
        CClientDC dc(nullptr);
        CFont* pOldFont = dc.SelectObject(&font);
        dc.GetTextMetrics(&tm);
        dc.SelectObject(pOldFont);
    }
    const int m = GetCalendarApp()->IsWindowsNT() ? 2 : 0;
    const CalendarLayout layout = ComputeCalendarLayout(tm.tmAveCharWidth, (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0,
                                                        tm.tmHeight, tm.tmExternalLeading, m);
    return layout.sizeClient.cx <= rcDesktop.right - rcDesktop.left &&
           layout.sizeClient.cy <= rcDesktop.bottom - rcDesktop.top;
}

}  // namespace

int FittingPointSize(int nPoints, const CString& strFaceName)
{
    if (nPoints > LARGEST_POINT_SIZE)
        nPoints = LARGEST_POINT_SIZE;
    if (nPoints < -LARGEST_POINT_SIZE)
        nPoints = -LARGEST_POINT_SIZE;
    RECT rcDesktop{};
    GetDesktopWindow()->GetWindowRect(&rcDesktop);
    if (nPoints <= 1 || CalendarFits(nPoints, strFaceName, rcDesktop))
        return nPoints;
    // The largest size below that fits; 1 point when none does.
    int nLow = 1;
    int nHigh = nPoints - 1;
    while (nLow < nHigh) {
        const int nMid = (nLow + nHigh + 1) / 2;
        if (CalendarFits(nMid, strFaceName, rcDesktop))
            nLow = nMid;
        else
            nHigh = nMid - 1;
    }
    return nLow;
}
