/*
 * Registers the application object as it is constructed so that AfxGetApp can find it, passes help
 * requests on to whichever engine was installed, and answers the version query with fixed values.
 */
#include "platform/core/winapp.h"

#include <cstring>

static_assert(sizeof(OSVERSIONINFOA) == 148, "the structure size the callers pass");

namespace {
CWinApp* g_pApp = nullptr;
AFX_HELP_ENGINE g_pfnHelpEngine = nullptr;
}

CWinApp::CWinApp()
{
    g_pApp = this;
    m_strAppName.LoadString(AFX_IDS_APP_TITLE);
    m_pszAppName = m_strAppName;
}

CWinApp::~CWinApp()
{
    // Only the object still registered clears the pointer; one constructed later has replaced it
    // and stays reachable.
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::OnCmdMsg(UINT, int)
{
    return FALSE;
}

BOOL CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    if (!g_pfnHelpEngine)
        return FALSE;
    const CString strFile = CString(m_pszAppName ? m_pszAppName : "") + ".hlp";
    return g_pfnHelpEngine(m_pMainWnd, strFile, nCmd, dwData);
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

void AfxSetHelpEngine(AFX_HELP_ENGINE pfnEngine)
{
    g_pfnHelpEngine = pfnEngine;
}

BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation)
{
    // The caller must fill in the size first; on a mismatch the structure is left untouched.
    if (!lpVersionInformation || lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return FALSE;
    lpVersionInformation->dwMajorVersion = 4;
    lpVersionInformation->dwMinorVersion = 0;
    lpVersionInformation->dwBuildNumber = 1381;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(lpVersionInformation->szCSDVersion, 0, sizeof(lpVersionInformation->szCSDVersion));
    return TRUE;
}
