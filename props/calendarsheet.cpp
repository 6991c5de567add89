#include "props/calendarsheet.h"

#include "app/calendarapp.h"
#include "platform/ui/controls.h"

CCalendarSheet::CCalendarSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage), m_settingsBase(GetCalendarApp()->m_settings)
{
    AddPage(&m_pageGeneral);
    AddPage(&m_pageFont);
    AddPage(&m_pageColor);
    AddPage(&m_pageHolidays);
}

// The members go in reverse order, Holidays first; the base sheet after them.
CCalendarSheet::~CCalendarSheet() = default;

BOOL CCalendarSheet::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    return DefaultNcCreate(lpCreateStruct);
}

BOOL CCalendarSheet::OnCmdMsg(UINT nID, int nCode)
{
    if (nID == ID_APPLY_NOW && nCode == BN_CLICKED) {
        OnApplyNow();
        return TRUE;
    }
    return CPropertySheet::OnCmdMsg(nID, nCode);
}

BOOL CCalendarSheet::OnHelpInfo(HELPINFO* pHelpInfo)
{
    return ShowContextHelp(pHelpInfo ? pHelpInfo->hItemHandle : nullptr);
}

void CCalendarSheet::OnApplyNow()
{
    // No page validates its data, so the result does not matter.
    if (CPropertyPage* pPage = GetActivePage())
        pPage->UpdateData(TRUE);
    GetCalendarApp()->ApplySettings(*this);
    m_pageGeneral.SetModified(FALSE);
    m_pageFont.SetModified(FALSE);
    m_pageColor.SetModified(FALSE);
    m_pageHolidays.SetModified(FALSE);
}
