// The application object and the system version.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/windef.h"

class CWnd;

// The one application object of a program; AfxGetApp() returns it. The message
// loop that drives it belongs to the window layer.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // What the start reads before it shows anything and that needs no display (the
    // hive and the settings): AfxWinMain runs it beside the rest of the start, on a
    // thread of its own when there is a processor for it, and it has ended before
    // InitInstance is called. It may not touch a window, a font or a message box.
    virtual void PrepareInstance() {}
    // Starts the program; FALSE ends it without entering the message loop.
    virtual BOOL InitInstance() = 0;
    // The application's command table, offered the commands its main window did not
    // handle; TRUE when the id was handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

    // Opens the program's help file, named after the application title
    // ("<m_pszAppName>.hlp", beside the executable), for the main window: the
    // commands of the help engine (platform/ui/help.h), HELP_FINDER the contents.
    // FALSE when no help could be shown, or no help engine is linked.
    BOOL WinHelp(DWORD_PTR dwData, UINT nCmd);

    // The application title, string resource 57344.
    const char* m_pszAppName = nullptr;
    // The main window; the message loop ends when it is destroyed.
    CWnd* m_pMainWnd = nullptr;
    // How the main window is first shown (SW_SHOWNORMAL unless the desktop says otherwise).
    int m_nCmdShow = 1;

private:
    CString m_strAppName;
};

// The application object, or nullptr before it is constructed.
CWinApp* AfxGetApp();

// The help engine CWinApp::WinHelp hands its file and command to: the window
// layer's WinHelp, which installs itself when it is linked in. The engine side has
// none, so without it WinHelp shows nothing.
using AFX_HELP_ENGINE = BOOL (*)(CWnd* pMainWnd, LPCSTR lpszHelp, UINT uCommand, DWORD_PTR dwData);
void AfxSetHelpEngine(AFX_HELP_ENGINE pfnEngine);

constexpr UINT AFX_IDS_APP_TITLE = 57344;

// WinHelp commands.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_FINDER = 0x000B;
constexpr UINT HELP_WM_HELP = 0x000C;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {};
};

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Describes the system. This system always reports itself as NT class (platform id
// 2). Fails with FALSE when dwOSVersionInfoSize is not the structure's size, 148.
BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation);
