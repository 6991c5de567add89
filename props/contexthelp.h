// Context help of the properties sheet and its three pages: one table of control
// ids and help context ids, and the call that shows a control's topic.
#pragma once

#include "platform/ui/help.h"
#include "platform/ui/wnd.h"

// The help file of the sheet's pop-up topics, a bare name: the help engine finds it
// beside the executable.
inline constexpr const char* KIVANTA_HELP_FILE = "Kivanta.hlp";

// Pairs of control id and help context id (65536 + the control id), ended by a
// pair of zeros. The sheet's own buttons and tab strip have no row.
extern const DWORD s_helpIdTable[];

// Shows the pop-up topic of control hWnd: WinHelp with KIVANTA_HELP_FILE,
// HELP_WM_HELP and s_helpIdTable. Returns what WinHelp returns (FALSE for a
// control without a row, or when the help file cannot be read).
BOOL ShowContextHelp(HWND hWnd);
