// The engine tests link the engine alone. Start-up, which creates the main window,
// and the application's command table, which opens dialogs, are not part of the
// engine; these stand in for them so the application object (and its settings)
// can exist in these test programs.
#include "app/calendarapp.h"

BOOL CCalendarApp::InitInstance()
{
    return FALSE;
}

BOOL CCalendarApp::OnCmdMsg(UINT, int)
{
    return FALSE;
}

CCalendarApp theApp;
