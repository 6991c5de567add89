// The program's start-up and message loop.
#pragma once

#include "platform/core/windef.h"

// Starts the program: builds the Qt application, installs the font substitutions
// of the dialog templates, runs InitInstance of the application object and, when it
// answers TRUE and a main window exists, the message loop until the main window is
// destroyed. The end of the desktop session (Qt's commit-data request, SIGTERM,
// SIGHUP) is offered to the main window as WM_QUERYENDSESSION; when it agrees, the
// main window is destroyed, which ends the loop. Returns the process exit code.
int AfxWinMain(int argc, char** argv);

// Offers the end of the session to the main window (WM_QUERYENDSESSION) and, when it
// agrees, destroys it. FALSE when the main window refused. Used by AfxWinMain; tests
// call it to stand for the desktop.
BOOL AfxEndSession();
