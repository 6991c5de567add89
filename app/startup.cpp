// Start-up of the program and the application's commands.
#include "app/calendarapp.h"

#include "app/aboutdlg.h"
#include "platform/core/hive.h"
#include "platform/ui/msgbox.h"
#include "res/resource.h"
#include "window/calendarwnd.h"

BOOL CCalendarApp::InitInstance()
{
    OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = sizeof(version);
    m_bWindowsNT = (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) ? TRUE : FALSE;

    LoadSettings();

    auto* pWnd = new CCalendarWnd;
    if (!pWnd->GetSafeHwnd()) {
        // Without its window the program has nothing to show: start-up ends.
        delete pWnd;
        return FALSE;
    }
    m_pMainWnd = pWnd;
    pWnd->ShowWindow(m_nCmdShow);
    pWnd->UpdateWindow();

    // From now on the two settings describe the font the window really uses, unless
    // it stands in for a stored face that gave none: that face stays the user's.
    if (!pWnd->IsFallbackFont()) {
        pWnd->GetFaceName(m_strTypeFace);
        pWnd->GetPointSize(m_strPointSize);
    }

    // A write-protected hive still shows all it holds; the user is told once that
    // changes made now will not be kept.
    if (HiveIsReadOnly()) {
        CString strText;
        strText.LoadString(IDS_HIVE_READ_ONLY);
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION, 0);
    }
    return TRUE;
}

BOOL CCalendarApp::OnCmdMsg(UINT nID, int)
{
    switch (nID) {
    case ID_APP_ABOUT:
        OnAppAbout();
        return TRUE;
    case ID_PROPERTIES:
        OnProperties();
        return TRUE;
    default:
        return FALSE;
    }
}

void CCalendarApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

CCalendarApp theApp;
