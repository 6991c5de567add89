// The display the program shows itself on, and what that display lets a window do.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/windef.h"

// Chooses Qt's platform when the user has not (QT_QPA_PLATFORM unset): X11 wherever
// an X display is named, XWayland included, because only there can a window be put
// where it was left; Qt's Wayland platform where only a Wayland display is.
void AfxChooseDisplayPlatform();

// Held while the Qt application is built: Qt answers a display it cannot reach, or
// a platform plugin it cannot load, with an abort that blames the installation.
// While a guard lives, that answer becomes one line naming the display, on stderr,
// and exit status 1; Qt's other messages of that time are passed on when the guard
// ends.
class CDisplayStartGuard {
public:
    CDisplayStartGuard();
    ~CDisplayStartGuard();
    CDisplayStartGuard(const CDisplayStartGuard&) = delete;
    CDisplayStartGuard& operator=(const CDisplayStartGuard&) = delete;
};

// The line CDisplayStartGuard prints for the platform list QT_QPA_PLATFORM would
// name (empty for Qt's default, X11), given the display variables and whether Qt
// said it could not find the platform's plugin. Without "kivanta: " and newline.
CString AfxDisplayFailureText(const char* pszPlatforms, const char* pszDisplay, const char* pszWaylandDisplay,
                              bool bPluginMissing);

// Whether the platform tells a top-level window's place on the screen and lets it
// be put at one. FALSE on Wayland, where the compositor alone places windows and a
// window sees only its place within its own frame.
BOOL AfxCanPlaceWindows();

// Makes AfxCanPlaceWindows answer bCan until called with nullptr. A seam for tests.
void AfxSetWindowPlacingForTesting(const BOOL* pbCan);
