// Start-up of the program and the application's commands.
#include "app/calendarapp.h"

#include "app/aboutdlg.h"
#include "platform/core/hiveerror.h"
#include "platform/core/hive.h"
#include "platform/core/hiverepair.h"
#include "platform/ui/msgbox.h"
#include "res/resource.h"
#include "window/calendarwnd.h"

namespace {

// Whatever was set aside as damaged, or as no file, is kept: the user is told once
// where. So is the copy of a hive in use whose damage is limited to some values.
void TellKeptFiles(const std::vector<std::string>& files, UINT nFormat)
{
    if (files.empty())
        return;
    CString strNames;
    for (const std::string& file : files) {
        if (!strNames.IsEmpty())
            strNames += "\n";
        strNames += file.c_str();
    }
    CString strFormat;
    strFormat.LoadString(nFormat);
    CString strText;
    strText.Format(strFormat, static_cast<const char*>(strNames));
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION, 0);
}

}  // namespace

void CCalendarApp::PrepareInstance()
{
    OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = sizeof(version);
    m_bWindowsNT = (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) ? TRUE : FALSE;

    // A hive that cannot be read now leaves the defaults, and holds every write
    // until what it stores has been read and shown.
    m_lUnreadAtStart = HiveOpenAtStart();
    LoadSettings();
    m_bPrepared = true;
}

BOOL CCalendarApp::InitInstance()
{
    if (!m_bPrepared)
        PrepareInstance();
    m_bPrepared = false;
    const LONG lUnread = m_lUnreadAtStart;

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

    if (lUnread != ERROR_SUCCESS) {
        CString strFormat;
        strFormat.LoadString(IDS_HIVE_UNREADABLE);
        CString strText;
        strText.Format(strFormat, static_cast<const char*>(HiveReadErrorText(lUnread)));
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION, 0);
    }
    TellKeptFiles(HiveTakeSetAsideFiles(), IDS_HIVE_SET_ASIDE);
    TellKeptFiles(HiveTakeKeptCopies(), IDS_HIVE_ROWS_KEPT);
    TellKeptFiles(HiveTakeKeptLogs(), IDS_HIVE_LOG_KEPT);

    // A write-protected hive still shows all it holds; the user is told once that
    // changes made now will not be kept.
    if (lUnread == ERROR_SUCCESS && HiveIsReadOnly()) {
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
