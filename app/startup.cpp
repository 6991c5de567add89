// Start-up of the program.
#include "app/calendarapp.h"

BOOL CCalendarApp::InitInstance()
{
    OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = sizeof(version);
    m_bWindowsNT = (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) ? TRUE : FALSE;

    LoadSettings();

    // FIXME: the calendar window does not exist yet; start-up ends here, before
    // the message loop.
    return FALSE;
}

BOOL CCalendarApp::OnCmdMsg(UINT, int)
{
    return FALSE;
}

CCalendarApp theApp;
