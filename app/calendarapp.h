// CCalendarApp: the application object. It owns the user's settings, which every
// other part of the program reads through AfxGetApp().
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/winapp.h"
#include "platform/core/windef.h"

// Where the settings live in the current user's hive.
inline constexpr const char* KIVANTA_CONFIG_KEY = "Software\\Kivanta\\Config";
// The class string given to every key the program creates.
inline constexpr const char* KIVANTA_KEY_CLASS = "Application Per-User Data";

// The values of the settings the program tells apart by number.
constexpr int LANGUAGE_JAPANESE = 0;   // "Language"
constexpr int LANGUAGE_ENGLISH = 1;
constexpr int TODAYS_FACE_BOX = 0;     // "Today'sFace": a box around today's cell
constexpr int TODAYS_FACE_COLOUR = 1;  // today's number in the today colour

class CCalendarSheet;

class CCalendarApp : public CWinApp {
public:
    CCalendarApp();
    ~CCalendarApp() override;

    BOOL InitInstance() override;
    // Commands of the application: the About box and the properties sheet.
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // Shows the About box, modally.
    void OnAppAbout();
    // Runs the properties sheet on a copy of the settings; OK applies it
    // (app/properties.cpp).
    void OnProperties();
    // Takes the values of the sheet's pages into the settings, stores them and
    // brings the main window up to date (app/properties.cpp).
    void ApplySettings(CCalendarSheet& sheet);
    // Before an action that stores what the user changes, while what is stored
    // could not be read at start (HiveOpenAtStart): tries to read it again, and when
    // it can be read now loads and shows it, lets writes through again and says so.
    // TRUE when it did (the window now shows what is stored); FALSE when nothing
    // was held or the hive still cannot be read, the action's own write then
    // telling why (app/properties.cpp).
    BOOL ShowStoredDataIfReadable();

    // Reads the Config key into the settings; absent values leave the members as
    // they are. Stored values are used unchanged, without range checks.
    void LoadSettings();
    // Writes all thirteen settings to the Config key, all or none. ERROR_SUCCESS, or
    // the first failure (nothing is then stored).
    LONG SaveSettings();
    // Recomputes m_dwRegularHoliday from m_bDayOff.
    void BuildRegularHoliday();
    BOOL IsWindowsNT() const { return m_bWindowsNT; }

    // The settings, each standing for the stored value named in its comment.
    int m_nMemoTime = 5;                  // "MemoTime": pop-up delay in tenths of a second
    int m_nDispToday = 0;                 // "DispToday": 1 shows today's date in the caption
    int m_nTodaysFace = TODAYS_FACE_BOX;  // "Today'sFace": TODAYS_FACE_BOX or TODAYS_FACE_COLOUR
    int m_nLanguage = LANGUAGE_JAPANESE;  // "Language": LANGUAGE_JAPANESE or LANGUAGE_ENGLISH
    BOOL m_bDayOff[7] = {1, 0, 0, 0, 0, 0, 1};  // weekly days off, 0 Sunday to 6 Saturday
    CString m_strTypeFace;                // "TypeFace": calendar font face
    CString m_strPointSize;               // "PointSize": calendar font size in points, as digits
    COLORREF m_crBackColor = 0x00FFFFFF;  // "BackColor": grid background
    COLORREF m_crHolidayColor = 0x000000FF;  // "HolidayColor"
    COLORREF m_crTodayColor = 0x0000FF00;    // "TodayColor"
    COLORREF m_crOrdinaryColor = 0x00000000; // "OrdinaryColor"
    BOOL m_bWindowsNT = FALSE;            // set at start-up, not stored
    DWORD m_dwRegularHoliday = 0;         // "RegularHoliday": m_bDayOff as a weekday pattern
    int m_nHolidayRules = 1;              // "HolidayRules": 1 the law of each year, 0 the built-in table
    DWORD m_dwKoyomi = 0;                 // "Koyomi": almanac notes shown, bits 1 六曜, 2 旧暦, 4 二十四節気
};

// The application object, as its own type.
inline CCalendarApp* GetCalendarApp()
{
    return static_cast<CCalendarApp*>(AfxGetApp());
}

extern CCalendarApp theApp;
