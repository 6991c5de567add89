// AfxMessageBox: the toolkit's message box, with the application title as caption.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/core/windef.h"

#include <QFontMetrics>
#include <QString>

#include <functional>

// Message box types: OK alone, or Retry and Cancel; the icon bits choose the icon.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr int IDRETRY = 4;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONMASK = 0x000000F0;

// Shows lpszText in a modal message box with an OK button and returns IDOK once it
// is closed; with MB_RETRYCANCEL the buttons are Retry (the default) and Cancel,
// and the result IDRETRY or IDCANCEL (Escape and the close box are Cancel). The caption is the application title (AfxGetApp()->m_pszAppName,
// empty without an application object). A type without icon bits shows the
// exclamation icon, as the toolkit's box does; MB_ICONEXCLAMATION is the only icon
// drawn. The box is owned by the main window, which is disabled while the box runs
// (it still paints and hears its timers) and enabled again afterwards if it was
// enabled before, with the focus back on the control that had it. The text is kept as given; trailing line breaks are left out of
// what is displayed only, so that a message ending in "\n" gets no empty last line.
// nIDHelp is not used: the box has no Help button.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

// text with its lines broken where they are wider than nWidth pixels in metrics,
// only between phrases: after Japanese punctuation (。、！？ and closing brackets),
// before opening brackets and at spaces (which become the line break), never in
// the middle of a Japanese phrase, which has no spaces to break at ("しばらくして
// からもう一度どうぞ" stays whole). A phrase wider than nWidth gets a line of its
// own. The line breaks text already has stay. AfxMessageBox shows its text so,
// and makes the box as wide as its widest line, so that the box breaks no line
// of its own.
QString AfxWrapAtPhrases(const QString& text, const QFontMetrics& metrics, int nWidth);

// What AfxMessageBox hands a test instead of showing a box: the text as given, the
// caption, and the type with the default icon added. Its result is returned.
using AfxMessageBoxHook = std::function<int(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)>;
// Makes AfxMessageBox call hook in place of the box, the owner disabled around the
// call as for a real box; an empty hook restores the real box. A seam for tests only.
void AfxSetMessageBoxHookForTesting(AfxMessageBoxHook hook);

// Sounds the system's beep, as an edit field does when it keeps only part of what
// it is given. uType (MB_OK for the default sound) is not used: there is one
// sound. TRUE.
BOOL MessageBeep(UINT uType);

// Makes MessageBeep call hook with uType instead of sounding; an empty hook
// restores the sound. A seam for tests only.
void AfxSetMessageBeepHookForTesting(std::function<void(UINT uType)> hook);
