#include "platform/winapp.h"

BOOL CWinApp::WinHelp(DWORD_PTR, UINT)
{
    // FIXME: the help engine and the help file do not exist yet; help requests are
    // taken and show nothing until they do.
    return FALSE;
}
