// The Properties command and the one way edited settings take effect.
#include "app/calendarapp.h"

#include "memo/storefailure.h"
#include "platform/core/hive.h"
#include "platform/ui/msgbox.h"
#include "props/calendarsheet.h"
#include "res/resource.h"
#include "window/calendarwnd.h"

void CCalendarApp::OnProperties()
{
    CCalendarSheet sheet(IDS_PROPERTIES_CAPTION, nullptr, 0);

    CGeneralPage& general = sheet.m_pageGeneral;
    general.m_bSunday = m_bDayOff[0];
    general.m_bMonday = m_bDayOff[1];
    general.m_bTuesday = m_bDayOff[2];
    general.m_bWednesday = m_bDayOff[3];
    general.m_bThursday = m_bDayOff[4];
    general.m_bFriday = m_bDayOff[5];
    general.m_bSaturday = m_bDayOff[6];
    general.m_nLanguage = m_nLanguage;
    general.m_nTodayFace = m_nTodaysFace;
    general.m_bDispToday = m_nDispToday;

    sheet.m_pageFont.m_strTypeFace = m_strTypeFace;
    sheet.m_pageFont.m_strPointSize = m_strPointSize;

    CColorPage& colors = sheet.m_pageColor;
    colors.m_crBackColor = m_crBackColor;
    colors.m_crHolidayColor = m_crHolidayColor;
    colors.m_crTodayColor = m_crTodayColor;
    colors.m_crOrdinaryColor = m_crOrdinaryColor;

    sheet.m_pageHolidays.m_nHolidayRules = m_nHolidayRules;
    sheet.m_pageHolidays.m_dwKoyomi = m_dwKoyomi;
    if (auto* pWnd = static_cast<CCalendarWnd*>(m_pMainWnd))
        sheet.m_pageHolidays.m_nYear = pWnd->m_month.GetShown().wYear;

    // What is stored, once it can be read again, is what the sheet starts from.
    ShowStoredDataIfReadable();

    // The sheet has no Help button: help comes from the caption's "?" button.
    if (sheet.DoModal() == IDOK)
        ApplySettings(sheet);
}

void CCalendarApp::ApplySettings(CCalendarSheet& sheet)
{
    const CGeneralPage& general = sheet.m_pageGeneral;
    m_bDayOff[0] = general.m_bSunday;
    m_bDayOff[1] = general.m_bMonday;
    m_bDayOff[2] = general.m_bTuesday;
    m_bDayOff[3] = general.m_bWednesday;
    m_bDayOff[4] = general.m_bThursday;
    m_bDayOff[5] = general.m_bFriday;
    m_bDayOff[6] = general.m_bSaturday;
    m_nLanguage = general.m_nLanguage;
    m_nTodaysFace = general.m_nTodayFace;
    m_nDispToday = general.m_bDispToday;
    m_strTypeFace = sheet.m_pageFont.m_strTypeFace;
    m_strPointSize = sheet.m_pageFont.m_strPointSize;
    const CColorPage& colors = sheet.m_pageColor;
    m_crBackColor = colors.m_crBackColor;
    m_crHolidayColor = colors.m_crHolidayColor;
    m_crTodayColor = colors.m_crTodayColor;
    m_crOrdinaryColor = colors.m_crOrdinaryColor;
    m_nHolidayRules = sheet.m_pageHolidays.m_nHolidayRules != 0 ? 1 : 0;
    // The notes are read at each pop-up, so they are in force from here on.
    m_dwKoyomi = sheet.m_pageHolidays.m_dwKoyomi;

    auto* pWnd = static_cast<CCalendarWnd*>(m_pMainWnd);
    // The font comes first: with no face given, the fallback is what gets stored
    // (a face given is stored as given), and the layout measures the new font.
    if (pWnd)
        pWnd->SetCalendarFont(m_strTypeFace, m_strPointSize);
    // RegularHoliday is rebuilt here, before the holiday marks are recomputed;
    // ReloadHolidays then re-bases the shown year on the weekly days off and the
    // rule set, and the month model recomputes the year for a new rule set. The
    // settings are in force for this run whether or not they could be stored.
    const LONG lSaveError = SaveSettings();
    if (lSaveError != ERROR_SUCCESS)
        ReportStoreFailure(IDS_SETTINGS_NOT_SAVED, lSaveError, MB_OK);
    if (!pWnd)
        return;
    pWnd->ReloadHolidays();
    pWnd->LayoutWindow(0);
    pWnd->LayoutTopRow(0);
    pWnd->UpdateTitle();
    pWnd->RestartMemoTimer();
    pWnd->Invalidate(TRUE);
}

BOOL CCalendarApp::ShowStoredDataIfReadable()
{
    if (!HiveWritesHeld() || HiveRetryRead() != ERROR_SUCCESS)
        return FALSE;
    // What is stored replaces what this run used, and is on the screen before the
    // first write: the defaults never replace it unseen.
    LoadSettings();
    HiveReleaseWrites();
    if (auto* pWnd = static_cast<CCalendarWnd*>(m_pMainWnd)) {
        pWnd->SetCalendarFont(m_strTypeFace, m_strPointSize);
        pWnd->GetFaceName(m_strTypeFace);
        pWnd->GetPointSize(m_strPointSize);
        pWnd->ReloadHolidays();
        pWnd->LoadMemoMap();
        pWnd->LayoutWindow(0);
        pWnd->LayoutTopRow(0);
        pWnd->UpdateTitle();
        pWnd->RestartMemoTimer();
        pWnd->Invalidate(TRUE);
    }
    CString strText;
    strText.LoadString(IDS_HIVE_READ_AGAIN);
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION, 0);
    return TRUE;
}
