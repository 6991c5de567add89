/*
 * Exchanges the holiday rules, almanac notes and era setting with the page's buttons, and previews
 * the holidays of one year. On opening, the base class loads the buttons through DoDataExchange,
 * and only then is the list filled from what they show. A click on a rule button refills the list
 * from the buttons alone; m_nHolidayRules changes only when an exchange saves.
 */
#include "props/holidayspage.h"

#include "calendar/calendarmonth.h"
#include "calendar/civildate.h"
#include "calendar/holidaylaw.h"
#include "calendar/koyomi.h"
#include "platform/core/clock.h"
#include "platform/ui/controls.h"
#include "props/contexthelp.h"
#include "res/resource.h"

#include <cstdio>
#include <iterator>

namespace {

// The radio buttons in template order, which fixes their indices.
constexpr int BUTTON_LAW = 0;
constexpr int BUTTON_TABLE = 1;

// The 暦注 check boxes and the bit of Koyomi each stands for.
const struct {
    int nID;
    DWORD dwBit;
} s_koyomiBoxes[] = {
    {IDC_KOYOMI_ROKUYOU, KOYOMI_ROKUYOU},
    {IDC_KOYOMI_KYUREKI, KOYOMI_KYUREKI},
    {IDC_KOYOMI_SEKKI, KOYOMI_SEKKI},
};

}  // namespace

CHolidaysPage::CHolidaysPage()
    : CPropertyPage(IDD_HOLIDAY_PAGE), m_nHolidayRules(HOLIDAY_RULES_LAW), m_nYear(0), m_dwKoyomi(0), m_dwJapaneseEra(0)
{
}

CHolidaysPage::~CHolidaysPage() = default;

void CHolidaysPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // A stored value of 5, say, counts as the law, so it checks the first button and is saved as
    // HOLIDAY_RULES_LAW.
    int nButton = NormalizeHolidayRules(m_nHolidayRules) == HOLIDAY_RULES_LAW ? BUTTON_LAW : BUTTON_TABLE;
    DDX_Radio(pDX, IDC_RULES_LAW, nButton);
    // With neither button checked the setting keeps its default, the law.
    if (pDX->m_bSaveAndValidate)
        m_nHolidayRules = nButton == BUTTON_TABLE ? HOLIDAY_RULES_TABLE : HOLIDAY_RULES_LAW;

    for (const auto& box : s_koyomiBoxes) {
        // Each box changes its own bit only, so the loop keeps the bits of the other boxes.
        int nChecked = (m_dwKoyomi & box.dwBit) ? 1 : 0;
        DDX_Check(pDX, box.nID, nChecked);
        if (pDX->m_bSaveAndValidate)
            m_dwKoyomi = nChecked == 1 ? (m_dwKoyomi | box.dwBit) : (m_dwKoyomi & ~box.dwBit);
    }
    // A stored 5 checks the box and is saved as 5; unchecking saves 0, and checking a stored 0
    // saves 1.
    int nEra = m_dwJapaneseEra != 0 ? 1 : 0;
    DDX_Check(pDX, IDC_JAPANESE_ERA, nEra);
    if (pDX->m_bSaveAndValidate)
        m_dwJapaneseEra = nEra != 1 ? 0 : (m_dwJapaneseEra != 0 ? m_dwJapaneseEra : 1);
}

BOOL CHolidaysPage::OnInitDialog()
{
    // This must come first: CheckedRules below reads the buttons that this call sets.
    CPropertyPage::OnInitDialog();
    if (CWnd* pLabel = GetDlgItem(IDC_HOLIDAY_LIST_LABEL)) {
        CString strFormat;
        strFormat.LoadString(IDS_HOLIDAY_LIST_LABEL);
        CString strLabel;
        strLabel.Format(strFormat, int(ListedYear()));
        pLabel->SetWindowText(strLabel);
    }
    FillList(CheckedRules());
    return TRUE;
}

BOOL CHolidaysPage::OnCmdMsg(UINT nID, int nCode)
{
    if (nCode == BN_CLICKED && (nID == IDC_RULES_LAW || nID == IDC_RULES_TABLE)) {
        OnRulesChanged();
        return TRUE;
    }
    if (nCode == BN_CLICKED && (nID == IDC_KOYOMI_ROKUYOU || nID == IDC_KOYOMI_KYUREKI || nID == IDC_KOYOMI_SEKKI ||
                                nID == IDC_JAPANESE_ERA)) {
        SetModified(TRUE);
        return TRUE;
    }
    return CPropertyPage::OnCmdMsg(nID, nCode);
}

void CHolidaysPage::OnRulesChanged()
{
    SetModified(TRUE);
    FillList(CheckedRules());
}

int CHolidaysPage::CheckedRules()
{
    // A missing or unchecked table button means the law, the same default as in DoDataExchange.
    CWnd* pTable = GetDlgItem(IDC_RULES_TABLE);
    if (pTable && pTable->SendMessage(BM_GETCHECK) == BST_CHECKED)
        return HOLIDAY_RULES_TABLE;
    return HOLIDAY_RULES_LAW;
}

void CHolidaysPage::FillList(int nRules)
{
    auto* pList = dynamic_cast<CListBox*>(GetDlgItem(IDC_HOLIDAY_LIST));
    if (!pList)
        return;
    // Without this, each click on a rule button would append a second list to the first.
    pList->ResetContent();
    NationalHolidayEntry entries[40];
    const int nCount = ListNationalHolidays(ListedYear(), nRules, entries, int(std::size(entries)));
    for (int i = 0; i < nCount; ++i) {
        const NationalHolidayEntry& entry = entries[i];
        CString strName;
        strName.LoadString(entry.nNameId);
        char szDate[48];
        // The remainder keeps the index within the seven weekday names, and snprintf cuts a line
        // too long for the buffer.
        std::snprintf(szDate, sizeof(szDate), "%d月%d日 (%s) ", int(entry.nMonth), int(entry.nDay),
                      WEEKDAY_NAMES_JAPANESE[entry.nWeekday % 7]);
        CString strLine(szDate);
        strLine += strName;
        // The template's list box has no LBS_SORT, so lines stay in the order of the entries.
        pList->AddString(strLine);
    }
}

WORD CHolidaysPage::ListedYear() const
{
    if (m_nYear >= MIN_YEAR && m_nYear <= MAX_YEAR)
        return m_nYear;
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return st.wYear;
}

BOOL CHolidaysPage::OnHelpInfo(HELPINFO* pHelpInfo)
{
    return pHelpInfo ? ShowContextHelp(pHelpInfo->hItemHandle) : FALSE;
}
