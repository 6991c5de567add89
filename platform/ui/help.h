// The help engine: WinHelp on the program's own help file format.
//
// A help file is a UTF-8 text file that lies beside the executable
// (QCoreApplication::applicationDirPath()); it is never looked for anywhere else,
// the current directory included. It is read on each request, so it may change
// while the program runs. Its lines:
//   ; text        a comment, anywhere
//   [contents]    starts the contents page, written in Markdown
//   [66536]       starts the pop-up topic of help context id 66536, plain text;
//                 an empty line separates paragraphs
// A section runs to the next section line; blank lines at its ends are dropped.
// Text before the first section is ignored.
#pragma once

#include "platform/core/cstring.h"
#include "platform/ui/wnd.h"
#include "platform/core/winapp.h"

#include <functional>

// Shows help from the help file lpszHelp (a file name; any directory part is
// ignored). uCommand:
//   HELP_WM_HELP  hWndMain is a control and dwData the address of a DWORD table of
//                 (control id, help context id) pairs ended by a pair of zeros: the
//                 topic paired with the control's id is shown as a What's This
//                 pop-up at the control.
//   HELP_CONTEXT  the topic of context id dwData, as a pop-up at the pointer.
//   HELP_FINDER   the contents page, in the help window (a window of its own, not
//                 modal, reused while it is open, where it is). A new help window
//                 carries the icon of hWndMain's window (else the application's)
//                 and opens beside that window, right of it or else left of it,
//                 wholly on the desktop; without hWndMain the main window counts.
//                 Escape closes it.
//   HELP_QUIT     closes the help window.
// FALSE when nothing could be shown: no such file, no such section, a control
// without a row in the table, or a missing argument.
BOOL WinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, DWORD_PTR dwData);

// Reads the pop-up topic of context id dwContextId from the help file into rText.
// FALSE when the file or the topic is missing.
BOOL AfxReadHelpTopic(LPCSTR lpszHelp, DWORD dwContextId, CString& rText);
// Reads the contents page of the help file into rText. FALSE when the file or
// its contents section is missing.
BOOL AfxReadHelpContents(LPCSTR lpszHelp, CString& rText);

// The help window HELP_FINDER opened, or nullptr when none is open.
QWidget* AfxGetHelpWindow();

// Makes the engine look for help files in lpszFolder instead of beside the
// executable; nullptr restores that. A seam for tests only.
void AfxSetHelpFolderForTesting(LPCSTR lpszFolder);
// Calls fn with the context id and the text of every pop-up topic shown, after
// showing it; an empty function stops that. A seam for tests only.
void AfxSetHelpPopupObserverForTesting(std::function<void(DWORD dwContextId, const CString& text)> fn);
