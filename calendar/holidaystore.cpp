// The holiday store: the user's switched days, kept per year and month as masks of
// the days whose computed mark is inverted, together with the weekly pattern and
// the holiday rule set the masks were recorded against.
#include "calendar/calendarmonth.h"
#include "calendar/holidaykey.h"
#include "calendar/holidaylaw.h"

#include "app/calendarapp.h"
#include "platform/registry.h"

namespace {

BOOL ReadDword(HKEY hKey, const char* pszName, DWORD* pValue)
{
    DWORD cbData = sizeof(*pValue);
    return RegQueryValueExA(hKey, pszName, nullptr, nullptr, reinterpret_cast<LPBYTE>(pValue), &cbData) ==
           ERROR_SUCCESS;
}

void WriteDword(HKEY hKey, const char* pszName, DWORD dwValue)
{
    RegSetValueExA(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
}

// A mask of 0 is never stored: its value is deleted instead.
void WriteMask(HKEY hKey, const char* pszName, DWORD dwMask)
{
    if (dwMask != 0)
        WriteDword(hKey, pszName, dwMask);
    else
        RegDeleteValueA(hKey, pszName);
}

}  // namespace

void CCalendarMonth::ToggleHoliday(WORD nDay)
{
    if (nDay < 1 || nDay > 31)
        return;
    char szKey[64];
    FormatHolidayYearKey(szKey, m_stShown.wYear);
    CRegKeyHandle key;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, szKey, 0, const_cast<LPSTR>(KIVANTA_KEY_CLASS), REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &dwDisposition) != ERROR_SUCCESS)
        return;
    if (dwDisposition == REG_CREATED_NEW_KEY) {
        WriteDword(key, "RegularHoliday", GetCalendarApp()->m_dwRegularHoliday);
        WriteDword(key, "HolidayRules", DWORD(NormalizeHolidayRules(GetCalendarApp()->m_nHolidayRules)));
    }

    char szMonth[8];
    FormatHolidayMonthValue(szMonth, m_stShown.wMonth);
    DWORD dwMask = 0;
    if (!ReadDword(key, szMonth, &dwMask))
        dwMask = 0;

    const DWORD dwBit = DWORD(1) << (nDay - 1);
    dwMask ^= dwBit;
    m_dwHolidays ^= dwBit;  // the shown mark flips at once, without a recomputation
    WriteMask(key, szMonth, dwMask);
}

void CCalendarMonth::RebaseHolidayOverrides()
{
    char szKey[64];
    FormatHolidayYearKey(szKey, m_stShown.wYear);
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, szKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;

    // Masks without a stored pattern are never re-based on the weekly days off.
    const DWORD dwCurrent = GetCalendarApp()->m_dwRegularHoliday;
    DWORD dwStored = 0;
    const DWORD dwDiff = ReadDword(key, "RegularHoliday", &dwStored) ? (dwStored ^ dwCurrent) : 0;
    // Masks recorded without a rule set rest on the built-in table.
    DWORD dwStoredRules = HOLIDAY_RULES_TABLE;
    if (!ReadDword(key, "HolidayRules", &dwStoredRules))
        dwStoredRules = HOLIDAY_RULES_TABLE;
    const int nStoredRules = NormalizeHolidayRules(long(dwStoredRules));
    const int nRules = NormalizeHolidayRules(GetCalendarApp()->m_nHolidayRules);
    if (dwDiff == 0 && nStoredRules == nRules)
        return;
    if (dwDiff != 0)
        WriteDword(key, "RegularHoliday", dwCurrent);

    NationalHolidayYear oldYear;
    NationalHolidayYear newYear;
    if (nStoredRules != nRules) {
        WriteDword(key, "HolidayRules", DWORD(nRules));
        ComputeNationalHolidays(m_stShown.wYear, nStoredRules, oldYear);
        ComputeNationalHolidays(m_stShown.wYear, nRules, newYear);
    }

    for (int i = 1; i <= 12; ++i) {
        char szMonth[8];
        FormatHolidayMonthValue(szMonth, i);
        DWORD dwMask = 0;
        if (!ReadDword(key, szMonth, &dwMask))
            continue;
        const WORD w = static_cast<WORD>((m_nJan1Weekday + s_firstDayOffset[m_bLeapYear == 1 ? 1 : 0][i]) % 7);
        // The overrides of every day whose computed mark changed are dropped: the
        // new rule now gives those days their mark by itself. First the weekdays
        // whose day-off status changed, then, with the new weekly days off, the
        // days the two rule sets mark differently.
        dwMask &= ~RotateWeekPattern(dwDiff, w);
        if (nStoredRules != nRules)
            dwMask &= ~((oldYear.dwDays[i - 1] ^ newYear.dwDays[i - 1]) & ~RotateWeekPattern(dwCurrent, w));
        WriteMask(key, szMonth, dwMask);
    }
}
