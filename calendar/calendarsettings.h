// CCalendarSettings: the user's settings as a plain value, with their defaults and
// their place in the hive. The application object owns the one the program runs
// on; the month model, the holiday store and the exports are handed the value (or
// the parts of it they need), so the engine never asks the application object.
#pragma once

#include "platform/core/cstring.h"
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

struct CCalendarSettings {
    CCalendarSettings();

    // Reads the Config key into the settings; absent values (and an absent key)
    // leave the members as they are. Stored values are used unchanged, without
    // range checks. ERROR_SUCCESS, or the first failure to read a key or value that
    // is there (the members it was for then stay as they were).
    LONG Load();
    // Writes all fourteen settings to the Config key, all or none. ERROR_SUCCESS, or
    // the first failure (nothing is then stored).
    LONG Save();
    // Writes to the Config key only the settings in which this value differs from
    // base (the settings as they were when the user began to change them), all or
    // none, leaving every other stored setting as another copy of the program may
    // have stored it meanwhile. RegularHoliday is rebuilt from m_bDayOff first and
    // written when a day off differs. ERROR_SUCCESS (also when nothing differs), or
    // the first failure (nothing is then stored).
    LONG SaveChanges(const CCalendarSettings& base);
    // True when both values hold the same fourteen stored settings.
    bool SameStoredSettings(const CCalendarSettings& other) const;
    // Recomputes m_dwRegularHoliday from m_bDayOff.
    void BuildRegularHoliday();

    // The settings, each standing for the stored value named in its comment; the
    // initialisers are the defaults, the only place that defines them.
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
    DWORD m_dwJapaneseEra = 0;            // "JapaneseEra": not 0 gives years by era (和暦) in the Japanese interface

private:
    // Save (pBase null: every setting) and SaveChanges (those that differ from *pBase).
    LONG Write(const CCalendarSettings* pBase);
};
