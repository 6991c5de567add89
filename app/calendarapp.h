// CCalendarApp: the application object. It owns the settings value the program
// runs on (m_settings); the window layers read it through AfxGetApp() by the
// settings' own names, which are references into that value. The engine is handed
// the value itself.
#pragma once

#include "calendar/calendarsettings.h"
#include "platform/core/cstring.h"
#include "platform/core/winapp.h"
#include "platform/core/windef.h"

class CCalendarSheet;

class CCalendarApp : public CWinApp {
public:
    CCalendarApp() = default;
    ~CCalendarApp() override = default;

    // Learns the system, opens the hive and reads the settings from it; what the
    // window is built from, and nothing the display is needed for.
    void PrepareInstance() override;
    // Prepares the instance unless PrepareInstance() has just done so, then shows
    // the main window and tells what the hive's opening found.
    BOOL InitInstance() override;
    // Commands of the application: the About box and the properties sheet.
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // Shows the About box, modally.
    void OnAppAbout();
    // Runs the properties sheet on a copy of the settings; OK applies it
    // (app/properties.cpp).
    void OnProperties();
    // Takes the values of the sheet's pages into the settings, stores those the
    // user changed in the sheet (since it opened, or since its last Apply) and
    // leaves every other stored setting as it is stored now, then brings the main
    // window up to date with what is stored (app/properties.cpp).
    void ApplySettings(CCalendarSheet& sheet);
    // Reads the stored settings again and, where they differ from the ones in force
    // (another copy of the program stored others), takes them, with the window's
    // font, and with bShow shows them in the window. TRUE when anything changed;
    // FALSE also when they cannot be read now (the ones in force then stay). A
    // running copy takes another copy's change this way when its properties sheet
    // opens, and when it applies its own sheet.
    BOOL TakeStoredSettings(BOOL bShow = TRUE);
    // Before an action that stores what the user changes, while what is stored
    // could not be read at start (HiveOpenAtStart): tries to read it again, and when
    // it can be read now loads and shows it, lets writes through again and says so.
    // TRUE when it did (the window now shows what is stored); FALSE when nothing
    // was held or the hive still cannot be read, the action's own write then
    // telling why (app/properties.cpp).
    BOOL ShowStoredDataIfReadable();

    // Reads the Config key into the settings (CCalendarSettings::Load).
    void LoadSettings() { m_settings.Load(); }
    // Writes all fourteen settings, all or none (CCalendarSettings::Save).
    LONG SaveSettings() { return m_settings.Save(); }
    // Recomputes m_dwRegularHoliday from m_bDayOff.
    void BuildRegularHoliday() { m_settings.BuildRegularHoliday(); }
    BOOL IsWindowsNT() const { return m_bWindowsNT; }

    // The settings value, and each of its members by the name the program uses.
    CCalendarSettings m_settings;

    int& m_nMemoTime = m_settings.m_nMemoTime;
    int& m_nDispToday = m_settings.m_nDispToday;
    int& m_nTodaysFace = m_settings.m_nTodaysFace;
    int& m_nLanguage = m_settings.m_nLanguage;
    BOOL (&m_bDayOff)[7] = m_settings.m_bDayOff;
    CString& m_strTypeFace = m_settings.m_strTypeFace;
    CString& m_strPointSize = m_settings.m_strPointSize;
    COLORREF& m_crBackColor = m_settings.m_crBackColor;
    COLORREF& m_crHolidayColor = m_settings.m_crHolidayColor;
    COLORREF& m_crTodayColor = m_settings.m_crTodayColor;
    COLORREF& m_crOrdinaryColor = m_settings.m_crOrdinaryColor;
    BOOL& m_bWindowsNT = m_settings.m_bWindowsNT;
    DWORD& m_dwRegularHoliday = m_settings.m_dwRegularHoliday;
    int& m_nHolidayRules = m_settings.m_nHolidayRules;
    DWORD& m_dwKoyomi = m_settings.m_dwKoyomi;
    DWORD& m_dwJapaneseEra = m_settings.m_dwJapaneseEra;

private:
    // What PrepareInstance() left for InitInstance: whether it ran since the last
    // InitInstance, and HiveOpenAtStart's answer.
    bool m_bPrepared = false;
    LONG m_lUnreadAtStart = 0;
};

// The application object, as its own type.
inline CCalendarApp* GetCalendarApp()
{
    return static_cast<CCalendarApp*>(AfxGetApp());
}

extern CCalendarApp theApp;
