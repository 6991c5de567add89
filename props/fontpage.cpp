#include "props/fontpage.h"

#include "platform/ui/paintdc.h"
#include "props/contexthelp.h"
#include "res/resource.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr UINT MIN_POINT_SIZE = 6;
constexpr UINT MAX_POINT_SIZE = 96;
constexpr int FACE_LIMIT = 32;
constexpr int SIZE_LIMIT = 2;

}  // namespace

const WORD CFontPage::s_pointSizes[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

const CFontPage::MessageEntry CFontPage::s_messageMap[] = {
    {CBN_SELENDOK, IDC_POINT_SIZE, &CFontPage::OnSelPointSize},
    {CBN_SELENDOK, IDC_FACE_NAME, &CFontPage::OnSelFaceName},
    {CBN_EDITCHANGE, IDC_POINT_SIZE, &CFontPage::OnEditPointSize},
    {CBN_EDITCHANGE, IDC_FACE_NAME, &CFontPage::OnEditFaceName},
};

CFontPage::CFontPage() : CPropertyPage(IDD_FONT_PAGE) {}

CFontPage::~CFontPage()
{
    delete m_pSampleFont;
}

void CFontPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_POINT_SIZE, m_strPointSize);
    DDX_CBString(pDX, IDC_FACE_NAME, m_strTypeFace);
}

BOOL CFontPage::OnInitDialog()
{
    // The lists are still empty here, so the exchange puts the members' texts into
    // the edit fields; FillFontLists then selects the entries they begin.
    CPropertyPage::OnInitDialog();
    if (CComboBox* pFace = Combo(IDC_FACE_NAME))
        pFace->SendMessage(CB_LIMITTEXT, FACE_LIMIT);
    if (CComboBox* pSize = Combo(IDC_POINT_SIZE))
        pSize->SendMessage(CB_LIMITTEXT, SIZE_LIMIT);
    FillFontLists();
    return TRUE;
}

BOOL CFontPage::OnCmdMsg(UINT nID, int nCode)
{
    for (const MessageEntry& entry : s_messageMap) {
        if (entry.nID == nID && entry.nCode == nCode) {
            (this->*entry.pfn)();
            return TRUE;
        }
    }
    return CPropertyPage::OnCmdMsg(nID, nCode);
}

BOOL CFontPage::OnHelpInfo(HELPINFO* pHelpInfo)
{
    return pHelpInfo ? ShowContextHelp(pHelpInfo->hItemHandle) : FALSE;
}

void CFontPage::OnSelPointSize()
{
    UpdateSampleFont();
    SetModified(TRUE);
}

void CFontPage::OnSelFaceName()
{
    UpdateSampleFont();
    UpdateFontType();
    SetModified(TRUE);
}

void CFontPage::OnEditPointSize()
{
    SetModified(TRUE);
}

void CFontPage::OnEditFaceName()
{
    SetModified(TRUE);
}

int CFontPage::AddFaceName(ENUMLOGFONT* lpelf, NEWTEXTMETRIC*, int, LPARAM lParam)
{
    const LOGFONT& lf = lpelf->elfLogFont;
    if (lf.lfFaceName[0] == '@')
        return 1;
    if (lf.lfCharSet != ANSI_CHARSET && lf.lfCharSet != SHIFTJIS_CHARSET)
        return 1;
    try {
        reinterpret_cast<std::vector<CString>*>(lParam)->emplace_back(lf.lfFaceName);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void CFontPage::FillFontLists()
{
    CComboBox* pFace = Combo(IDC_FACE_NAME);
    CComboBox* pSize = Combo(IDC_POINT_SIZE);
    if (!pFace || !pSize)
        return;
    CClientDC dc(this);
    std::vector<CString> names;
    EnumFontFamilies(&dc, nullptr, AddFaceName, reinterpret_cast<LPARAM>(&names));
    if (names.empty())
        return;

    for (const CString& name : names)
        pFace->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(name)));
    SelectStoredFace(pFace);

    // Only the entry that is the stored size exactly is selected: a prefix match
    // would turn a stored "7" into 72, which OK would then store unasked. Any other
    // text stays in the field as it is, so that OK without a change changes nothing.
    int nExact = CB_ERR;
    for (WORD nPoints : s_pointSizes) {
        CString text;
        text.Format("%u", static_cast<unsigned>(nPoints));
        const LRESULT nIndex =
            pSize->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(text)));
        if (nExact == CB_ERR && text == m_strPointSize)
            nExact = static_cast<int>(nIndex);
    }
    if (nExact != CB_ERR)
        pSize->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nExact));
    else
        pSize->SetWindowText(m_strPointSize);

    UpdateSampleFont(FALSE);
    UpdateFontType();
}

void CFontPage::SelectStoredFace(CComboBox* pFace)
{
    // The enumeration by name reports the family by the name the list gives it.
    CString listed;
    if (!m_strTypeFace.IsEmpty()) {
        CClientDC dc(this);
        EnumFontFamilies(
            &dc, m_strTypeFace,
            [](ENUMLOGFONT* lpelf, NEWTEXTMETRIC*, int, LPARAM lParam) {
                *reinterpret_cast<CString*>(lParam) = lpelf->elfLogFont.lfFaceName;
                return 0;
            },
            reinterpret_cast<LPARAM>(&listed));
    }
    int nIndex = CB_ERR;
    for (int i = 0; !listed.IsEmpty() && i < pFace->GetCount(); ++i) {
        CString text;
        pFace->GetLBText(i, text);
        if (text == listed) {
            nIndex = i;
            break;
        }
    }
    if (nIndex != CB_ERR)
        pFace->SetCurSel(nIndex);
    pFace->SetWindowText(m_strTypeFace);
}

void CFontPage::UpdateSampleFont(BOOL bBoundText)
{
    CComboBox* pSize = Combo(IDC_POINT_SIZE);
    if (!pSize)
        return;
    const CString face = ChosenText(IDC_FACE_NAME);
    // Read as the C library reads a number: a text that does not begin with one is
    // 0, the smallest size after the bound below. The low 16 bits count, so "-5" is
    // 65531.
    const UINT nValue = static_cast<WORD>(std::strtol(ChosenText(IDC_POINT_SIZE), nullptr, 10));
    UINT nPoints = nValue;
    if (nValue < MIN_POINT_SIZE) {
        nPoints = MIN_POINT_SIZE;
        if (bBoundText)
            pSize->SetWindowText("6");
    } else if (nValue > MAX_POINT_SIZE) {
        nPoints = MAX_POINT_SIZE;
        if (bBoundText)
            pSize->SetWindowText("96");
    }

    // The sample keeps its present font until the new one exists, so that it never
    // holds a font already deleted.
    auto* pFont = new CFont;
    if (!pFont->CreatePointFont(static_cast<int>(nPoints * 10), face)) {
        delete pFont;
        return;
    }
    if (CWnd* pSample = GetDlgItem(IDC_SAMPLE))
        pSample->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont), TRUE);
    delete m_pSampleFont;
    m_pSampleFont = pFont;
}

UINT CFontPage::FontTypeStringId(BYTE nPitchAndFamily)
{
    switch (nPitchAndFamily & 0x0F) {
    case 0: return IDS_FIXED_RASTER;
    case TMPF_FIXED_PITCH: return IDS_PROPORTIONAL_RASTER;
    case TMPF_VECTOR | TMPF_TRUETYPE: return IDS_FIXED_TRUETYPE;
    case TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE: return IDS_PROPORTIONAL_TRUETYPE;
    default: return 0;
    }
}

void CFontPage::UpdateFontType()
{
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(m_pSampleFont);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    if (pOldFont)
        dc.SelectObject(pOldFont);

    CString text;
    if (const UINT nID = FontTypeStringId(tm.tmPitchAndFamily))
        text.LoadString(nID);
    if (CWnd* pType = GetDlgItem(IDC_FONT_TYPE))
        pType->SetWindowText(text);
}

CComboBox* CFontPage::Combo(int nID) const
{
    return dynamic_cast<CComboBox*>(GetDlgItem(nID));
}

CString CFontPage::ChosenText(int nID) const
{
    CString text;
    CComboBox* pCombo = Combo(nID);
    if (!pCombo)
        return text;
    const int nSel = pCombo->GetCurSel();
    if (nSel != CB_ERR)
        pCombo->GetLBText(nSel, text);
    else
        pCombo->GetWindowText(text);
    return text;
}
