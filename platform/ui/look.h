// The program's look on any Linux desktop: the classic system's, not the desktop
// theme's.
#pragma once

#include "platform/core/windef.h"

class QPalette;
class QWidget;

// Call once the QApplication exists. Gives every window of the program Qt's
// built-in "Windows" style (etched frames, raised 3D buttons: what the dialog
// templates' dialog-unit arithmetic was made for) with the classic system colours
// of GetSysColor, whatever style or colours the desktop asks for; makes the
// interface font (AfxInterfaceLogFont, drawn as every CFont is) the font of Qt's
// own windows, menus and message boxes; and loads Qt's own Japanese translations
// ("qtbase_ja" from Qt's translations folder), so that the texts Qt supplies (the
// colour dialog, the edit fields' context menus, standard buttons) are Japanese.
// A disabled window (the owner of a modal dialog) keeps its look: only controls
// disabled in their own right turn grey, as on the classic desktop. Safe to call
// again. FALSE when the style or the translations could not be had;
// what could be installed is installed all the same.
BOOL AfxInstallClassicLook();

// The classic system colours as a palette, every colour group alike except the
// grey text of disabled controls.
QPalette AfxClassicPalette();

// TRUE for a control that is disabled only because its window is: it and its
// parents up to the window are enabled in their own right.
bool AfxDisabledOnlyByItsWindow(const QWidget* pWidget);
