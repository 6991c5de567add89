#include "props/colorpage.h"

#include "platform/ui/colordlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/paintdc.h"
#include "props/contexthelp.h"
#include "res/resource.h"

const CColorPage::MessageEntry CColorPage::s_messageMap[] = {
    {IDC_BACK_SET, &CColorPage::OnBackColor},
    {IDC_HOLIDAY_SET, &CColorPage::OnHolidayColor},
    {IDC_TODAY_SET, &CColorPage::OnTodayColor},
    {IDC_ORDINARY_SET, &CColorPage::OnOrdinaryColor},
};

namespace {

// Each colour's swatch, in dialog units: between its label and its button, as high
// as the label's text and centred on the button.
struct Swatch {
    COLORREF CColorPage::*pColor;
    RECT rect;
};
constexpr int SWATCH_LEFT = 70;
constexpr int SWATCH_WIDTH = 20;
constexpr int SWATCH_HEIGHT = 10;
constexpr RECT SwatchBesideButtonAt(int nButtonTop)
{
    return RECT{SWATCH_LEFT, nButtonTop + 3, SWATCH_LEFT + SWATCH_WIDTH, nButtonTop + 3 + SWATCH_HEIGHT};
}
const Swatch s_swatches[] = {
    {&CColorPage::m_crOrdinaryColor, SwatchBesideButtonAt(23)},
    {&CColorPage::m_crHolidayColor, SwatchBesideButtonAt(51)},
    {&CColorPage::m_crTodayColor, SwatchBesideButtonAt(79)},
    {&CColorPage::m_crBackColor, SwatchBesideButtonAt(107)},
};

}  // namespace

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

RECT CColorPage::SwatchRect(int nIndex) const
{
    RECT rect = s_swatches[nIndex].rect;
    MapDialogRect(&rect);
    return rect;
}

COLORREF CColorPage::SwatchColor(int nIndex) const
{
    return this->*s_swatches[nIndex].pColor;
}

void CColorPage::OnPaint()
{
    // The labels are drawn in the page's text colour, whatever colour they name, so
    // that they can always be read; the colour shows in a framed swatch beside each.
    CPaintDC dc(this);
    for (int i = 0; i < SWATCH_COUNT; ++i) {
        const RECT r = SwatchRect(i);
        dc.FillSolidRect(&r, GetSysColor(COLOR_WINDOWTEXT));
        dc.FillSolidRect(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2, SwatchColor(i));
    }
}

BOOL CColorPage::OnHelpInfo(HELPINFO* pHelpInfo)
{
    return pHelpInfo ? ShowContextHelp(pHelpInfo->hItemHandle) : FALSE;
}
