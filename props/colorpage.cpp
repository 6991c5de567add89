#include "props/colorpage.h"

#include "platform/ui/colordlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "props/contexthelp.h"
#include "res/resource.h"

const CColorPage::MessageEntry CColorPage::s_messageMap[] = {
    {IDC_BACK_SET, &CColorPage::OnBackColor},
    {IDC_HOLIDAY_SET, &CColorPage::OnHolidayColor},
    {IDC_TODAY_SET, &CColorPage::OnTodayColor},
    {IDC_ORDINARY_SET, &CColorPage::OnOrdinaryColor},
};

// The colours stay unset: the Properties command fills them.
CColorPage::CColorPage() : CPropertyPage(IDD_COLOR_PAGE) {}

CColorPage::~CColorPage() = default;

void CColorPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
}

BOOL CColorPage::OnCmdMsg(UINT nID, int nCode)
{
    if (nCode == BN_CLICKED) {
        for (const MessageEntry& entry : s_messageMap) {
            if (entry.nID == nID) {
                (this->*entry.pfn)();
                return TRUE;
            }
        }
    }
    return CPropertyPage::OnCmdMsg(nID, nCode);
}

void CColorPage::OnBackColor()
{
    ChooseColorFor(m_crBackColor);
}

void CColorPage::OnHolidayColor()
{
    ChooseColorFor(m_crHolidayColor);
}

void CColorPage::OnTodayColor()
{
    ChooseColorFor(m_crTodayColor);
}

void CColorPage::OnOrdinaryColor()
{
    ChooseColorFor(m_crOrdinaryColor);
}

void CColorPage::ChooseColorFor(COLORREF& crColor)
{
    CColorDialog dlg(crColor, CC_RGBINIT, this);
    if (dlg.DoModal() != IDOK)
        return;
    SetModified(TRUE);
    crColor = dlg.GetColor();
    InvalidateRect(nullptr, FALSE);
}

HBRUSH CColorPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const HBRUSH hbr = CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor != CTLCOLOR_STATIC)
        return hbr;
    switch (pWnd->GetDlgCtrlID()) {
    case IDC_ORDINARY_LABEL:
        pDC->SetTextColor(m_crOrdinaryColor);
        break;
    case IDC_HOLIDAY_LABEL:
        pDC->SetTextColor(m_crHolidayColor);
        break;
    case IDC_TODAY_LABEL:
        pDC->SetTextColor(m_crTodayColor);
        break;
    case IDC_BACK_LABEL:
        pDC->SetTextColor(m_crBackColor);
        break;
    default:
        break;
    }
    return hbr;
}

BOOL CColorPage::OnHelpInfo(HELPINFO* pHelpInfo)
{
    return pHelpInfo ? ShowContextHelp(pHelpInfo->hItemHandle) : FALSE;
}
