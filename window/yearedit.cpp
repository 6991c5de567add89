/*
 * Turns Enter into a loss of focus, whose EN_KILLFOCUS makes CCalendarWnd::OnCommand read the
 * year.
 */
#include "window/yearedit.h"

void CYearEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == 0x0D) {
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->SetFocus();
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}
