/*
 * Moves the page's settings between the application and the controls by two routes. The radio and
 * check members pass through DoDataExchange in both directions. The memo delay bypasses it:
 * OnInitDialog reads it from the application object into the up-down control, and OnDestroy stores
 * the control's position there again. Clicks on the listed buttons arrive in OnCmdMsg and mark the
 * page as changed.
 */
#include "props/generalpage.h"

#include "app/calendarapp.h"
#include "platform/ui/controls.h"
#include "props/contexthelp.h"
#include "res/resource.h"

namespace {

constexpr int MIN_MEMO_TIME = 1;   // tenths of a second
constexpr int MAX_MEMO_TIME = 30;

}  // namespace

// A button left out of this list is still exchanged by DoDataExchange, but its click does not mark
// the page as changed.
const UINT CGeneralPage::s_changeButtons[12] = {
    IDC_JAPANESE, IDC_ENGLISH,  IDC_SUNDAY, IDC_MONDAY,     IDC_TUESDAY,    IDC_WEDNESDAY,
    IDC_THURSDAY, IDC_FRIDAY, IDC_SATURDAY, IDC_DISP_TODAY, IDC_TODAY_COLOR, IDC_TODAY_BOX,
};

CGeneralPage::CGeneralPage()
    : CPropertyPage(IDD_GENERAL_PAGE),
      m_nTodayFace(-1),
      m_bFriday(FALSE),
      m_nLanguage(-1),
      m_bSaturday(FALSE),
      m_bSunday(FALSE),
      m_bThursday(FALSE),
      m_bTuesday(FALSE),
      m_bWednesday(FALSE),
      m_bMonday(FALSE),
      m_bDispToday(FALSE)
{
}

CGeneralPage::~CGeneralPage() = default;

void CGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_TODAY_BOX, m_nTodayFace);
    DDX_Check(pDX, IDC_FRIDAY, m_bFriday);
    DDX_Radio(pDX, IDC_JAPANESE, m_nLanguage);
    DDX_Check(pDX, IDC_SATURDAY, m_bSaturday);
    DDX_Check(pDX, IDC_SUNDAY, m_bSunday);
    DDX_Check(pDX, IDC_THURSDAY, m_bThursday);
    DDX_Check(pDX, IDC_TUESDAY, m_bTuesday);
    DDX_Check(pDX, IDC_WEDNESDAY, m_bWednesday);
    DDX_Check(pDX, IDC_MONDAY, m_bMonday);
    DDX_Check(pDX, IDC_DISP_TODAY, m_bDispToday);
}

BOOL CGeneralPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (CWnd* pSpin = GetDlgItem(IDC_MEMO_TIME_SPIN)) {
        // UDM_SETRANGE takes the upper limit in the low word and the lower one in the high word:
        // MAKELONG(30, 1) is 0x0001001E. The range goes first because a position is clamped to the
        // range in force.
        pSpin->SendMessage(UDM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(MAX_MEMO_TIME, MIN_MEMO_TIME)));
        const WORD nMemoTime = LOWORD(static_cast<DWORD>(GetCalendarApp()->m_nMemoTime));
        pSpin->SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(MAKELONG(nMemoTime, 0)));
    }
    return TRUE;
}

BOOL CGeneralPage::OnCmdMsg(UINT nID, int nCode)
{
    if (nCode == BN_CLICKED) {
        for (UINT nButton : s_changeButtons) {
            if (nButton == nID) {
                OnChange();
                return TRUE;
            }
        }
    }
    return CPropertyPage::OnCmdMsg(nID, nCode);
}

void CGeneralPage::OnChange()
{
    SetModified(TRUE);
}

void CGeneralPage::OnDestroy()
{
    CPropertyPage::OnDestroy();
    // The error flag in the high word is not looked at: whatever the field holds,
    // the low word is the delay from now on.
    if (CWnd* pSpin = GetDlgItem(IDC_MEMO_TIME_SPIN))
        GetCalendarApp()->m_nMemoTime = LOWORD(static_cast<DWORD>(pSpin->SendMessage(UDM_GETPOS)));
}

BOOL CGeneralPage::OnHelpInfo(HELPINFO* pHelpInfo)
{
    return pHelpInfo ? ShowContextHelp(pHelpInfo->hItemHandle) : FALSE;
}
