/*
 * Keeps the application object that AfxGetApp hands out and answers version queries with fixed
 * values, whatever the host system.
 */
#include "platform/winapp.h"

#include <cstring>

static_assert(sizeof(OSVERSIONINFOA) == 148, "the structure size the callers pass");

namespace {
CWinApp* g_pApp = nullptr;
}

CWinApp::CWinApp()
{
    g_pApp = this;
    m_strAppName.LoadString(AFX_IDS_APP_TITLE);
    // Set after the load, because it refers to the loaded string.
    m_pszAppName = m_strAppName;
}

CWinApp::~CWinApp()
{
    // A newer object may have taken the place; it stays registered.
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::OnCmdMsg(UINT, int)
{
    return FALSE;
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation)
{
    // The caller must fill in the size first.
    if (!lpVersionInformation || lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return FALSE;
    lpVersionInformation->dwMajorVersion = 4;
    lpVersionInformation->dwMinorVersion = 0;
    lpVersionInformation->dwBuildNumber = 1381;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(lpVersionInformation->szCSDVersion, 0, sizeof(lpVersionInformation->szCSDVersion));
    return TRUE;
}
