// The calendar window: commands.
#include "window/calendarwnd.h"

#include "app/calendarapp.h"
#include "res/resource.h"

BOOL CCalendarWnd::OnCmdMsg(UINT nID, int nCode)
{
    switch (nID) {
    case ID_APP_ABOUT:
        // The context menu's About entry arrives here; the application shows it.
        GetCalendarApp()->OnAppAbout();
        return TRUE;
    default:
        return CWnd::OnCmdMsg(nID, nCode);
    }
}
