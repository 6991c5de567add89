// The colour dialog: the user picks one colour, on Qt's QColorDialog.
//
// The sixteen custom colours are one table for the whole process, all white when
// the program starts. Every CColorDialog shows the table and keeps what the user
// changes in it, for as long as the program runs; the program never stores it.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/wnd.h"

#include <functional>

// Flags of CColorDialog.
// The dialog opens on the colour given to the constructor (without it, on black).
constexpr DWORD CC_RGBINIT = 0x00000001;
// Asks for the custom-colour part opened at once. Qt's dialog always shows that
// part, so the flag changes nothing here.
constexpr DWORD CC_FULLOPEN = 0x00000002;

class CColorDialog {
public:
    // A dialog opening on clrInit when dwFlags has CC_RGBINIT. pParentWnd owns it;
    // without one, the application's main window does.
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    virtual ~CColorDialog();
    CColorDialog(const CColorDialog&) = delete;
    CColorDialog& operator=(const CColorDialog&) = delete;

    // Shows the dialog modally on its initial colour, with the custom-colour table,
    // and waits. Returns IDOK when the user accepts (the colour shown then is
    // GetColor's), IDCANCEL otherwise; the custom colours the user defined are kept
    // in the table either way.
    virtual int DoModal();
    // The colour accepted by the last DoModal; before that, or after a cancel, the
    // initial colour.
    COLORREF GetColor() const { return m_crResult; }

    // The process-wide table of the sixteen custom colours.
    static COLORREF* GetSavedCustomColors();

private:
    COLORREF m_crResult;
    CWnd* m_pParentWnd;
};

// What a test puts in place of the user: DoModal calls it, instead of showing a
// dialog, with the colour the dialog would open on, and returns its answer. The
// answer's colour becomes GetColor's when nResult is IDOK. The hook may change the
// custom colours (GetSavedCustomColors) as the user would.
struct ColorDialogAnswer {
    int nResult = 0;          // IDOK or IDCANCEL
    COLORREF crColor = 0;
};
using ColorDialogHook = std::function<ColorDialogAnswer(COLORREF crInitial)>;
// Installs hook until called again; an empty function brings the real dialog back.
// A seam for tests only.
void AfxSetColorDialogHookForTesting(ColorDialogHook hook);
// Sets the sixteen custom colours back to white, as at the program's start. A seam
// for tests only.
void AfxResetCustomColorsForTesting();
