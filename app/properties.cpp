// The Properties command and the one way edited settings take effect.
#include "app/calendarapp.h"

#include "memo/storefailure.h"
#include "platform/core/hive.h"
#include "platform/ui/msgbox.h"
#include "props/calendarsheet.h"
#include "res/resource.h"
#include "window/calendarwnd.h"

namespace {

// The window as the settings in force have it. ReloadHolidays re-bases the shown
// year on the weekly days off and the rule set, and the month model recomputes the
// year for a new rule set.
void ShowSettingsInForce(CCalendarWnd* pWnd)
{
    pWnd->ReloadHolidays();
    pWnd->LayoutWindow(0);
    pWnd->LayoutTopRow(0);
    pWnd->UpdateTitle();
    pWnd->RestartMemoTimer();
    pWnd->Invalidate(TRUE);
}

}  // namespace

void CCalendarApp::OnProperties()
{
    // The sheet starts from what is stored: once it can be read again, and read
    // again now in any case, so that what another copy of the program stored since
    // this one read it is what the sheet shows, and this window shows it too.
    if (!ShowStoredDataIfReadable())
        TakeStoredSettings();

    // What OK and Apply store is what the user changes from here.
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
    sheet.m_pageHolidays.m_dwJapaneseEra = m_dwJapaneseEra;
    if (auto* pWnd = static_cast<CCalendarWnd*>(m_pMainWnd))
        sheet.m_pageHolidays.m_nYear = pWnd->m_month.GetShown().wYear;

    // The sheet has no Help button: help comes from the caption's "?" button.
    if (sheet.DoModal() == IDOK)
        ApplySettings(sheet);
}

void CCalendarApp::ApplySettings(CCalendarSheet& sheet)
{
    CCalendarSettings chosen = m_settings;
    const CGeneralPage& general = sheet.m_pageGeneral;
    chosen.m_bDayOff[0] = general.m_bSunday;
    chosen.m_bDayOff[1] = general.m_bMonday;
    chosen.m_bDayOff[2] = general.m_bTuesday;
    chosen.m_bDayOff[3] = general.m_bWednesday;
    chosen.m_bDayOff[4] = general.m_bThursday;
    chosen.m_bDayOff[5] = general.m_bFriday;
    chosen.m_bDayOff[6] = general.m_bSaturday;
    chosen.m_nLanguage = general.m_nLanguage;
    chosen.m_nTodaysFace = general.m_nTodayFace;
    chosen.m_nDispToday = general.m_bDispToday;
    chosen.m_strTypeFace = sheet.m_pageFont.m_strTypeFace;
    chosen.m_strPointSize = sheet.m_pageFont.m_strPointSize;
    const CColorPage& colors = sheet.m_pageColor;
    chosen.m_crBackColor = colors.m_crBackColor;
    chosen.m_crHolidayColor = colors.m_crHolidayColor;
    chosen.m_crTodayColor = colors.m_crTodayColor;
    chosen.m_crOrdinaryColor = colors.m_crOrdinaryColor;
    chosen.m_nHolidayRules = sheet.m_pageHolidays.m_nHolidayRules != 0 ? 1 : 0;
    // The notes are read at each pop-up, so they are in force from here on.
    chosen.m_dwKoyomi = sheet.m_pageHolidays.m_dwKoyomi;
    // The era changes the heading, whose width the layout below may follow, and the
    // title.
    chosen.m_dwJapaneseEra = sheet.m_pageHolidays.m_dwJapaneseEra;

    auto* pWnd = static_cast<CCalendarWnd*>(m_pMainWnd);
    // The font comes first: with no face given, the fallback is what counts as
    // chosen (a face given stays as given), and the layout measures the new font.
    if (pWnd)
        pWnd->SetCalendarFont(chosen.m_strTypeFace, chosen.m_strPointSize);
    // Only what the user changed in this sheet is stored; every other setting
    // stays as it is stored now, also one another copy stored while the sheet was
    // open. RegularHoliday is rebuilt here, before the holiday marks are
    // recomputed.
    const LONG lSaveError = chosen.SaveChanges(sheet.m_settingsBase);
    // A change that could not be stored stays a change: the next Apply or OK stores it.
    if (lSaveError == ERROR_SUCCESS)
        sheet.m_settingsBase = chosen;
    // The settings are in force for this run whether or not they could be stored;
    // once stored, what the hive holds now (another copy's changes with them) is
    // what this window shows.
    m_settings = chosen;
    if (lSaveError != ERROR_SUCCESS)
        ReportStoreFailure(IDS_SETTINGS_NOT_SAVED, lSaveError, MB_OK);
    else
        TakeStoredSettings(FALSE);
    if (!pWnd)
        return;
    ShowSettingsInForce(pWnd);
}

BOOL CCalendarApp::TakeStoredSettings(BOOL bShow)
{
    CCalendarSettings stored = m_settings;
    if (stored.Load() != ERROR_SUCCESS)
        return FALSE;
    auto* pWnd = static_cast<CCalendarWnd*>(m_pMainWnd);
    // No face stored, and the window draws in the fallback as it did at start: the
    // fallback stands for it, as at start.
    if (pWnd && stored.m_strTypeFace.IsEmpty() && pWnd->IsFallbackFont()) {
        stored.m_strTypeFace = m_strTypeFace;
        stored.m_strPointSize = m_strPointSize;
    }
    if (stored.SameStoredSettings(m_settings))
        return FALSE;
    const bool bFontChanged =
        stored.m_strTypeFace.str() != m_strTypeFace.str() || stored.m_strPointSize.str() != m_strPointSize.str();
    m_settings = stored;
    if (!pWnd)
        return TRUE;
    if (bFontChanged) {
        pWnd->SetCalendarFont(m_strTypeFace, m_strPointSize);
        // From now on the two settings describe the font the window really uses,
        // as at start, unless it stands in for a stored face that gave none.
        if (!pWnd->IsFallbackFont()) {
            pWnd->GetFaceName(m_strTypeFace);
            pWnd->GetPointSize(m_strPointSize);
        }
    }
    if (bShow)
        ShowSettingsInForce(pWnd);
    return TRUE;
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
        pWnd->LoadMemoMap();
        ShowSettingsInForce(pWnd);
    }
    CString strText;
    strText.LoadString(IDS_HIVE_READ_AGAIN);
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION, 0);
    return TRUE;
}
