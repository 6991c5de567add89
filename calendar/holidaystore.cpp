// The holiday store: the user's switched days, kept per year and month as masks of
// the days whose computed mark is inverted, together with the weekly pattern and
// the holiday rule set the masks were recorded against.
#include "calendar/calendarmonth.h"
#include "calendar/civildate.h"
#include "calendar/holidaykey.h"
#include "calendar/holidaylaw.h"

#include "app/calendarapp.h"
#include "platform/core/hive.h"
#include "platform/core/registry.h"

namespace {

BOOL ReadDword(HKEY hKey, const char* pszName, DWORD* pValue)
{
    DWORD cbData = sizeof(*pValue);
    return RegQueryValueExA(hKey, pszName, nullptr, nullptr, reinterpret_cast<LPBYTE>(pValue), &cbData) ==
           ERROR_SUCCESS;
}

LONG WriteDword(HKEY hKey, const char* pszName, DWORD dwValue)
{
    return RegSetValueExA(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
}

// A mask of 0 is never stored: its value is deleted instead (one already absent
// is no failure).
LONG WriteMask(HKEY hKey, const char* pszName, DWORD dwMask)
{
    if (dwMask != 0)
        return WriteDword(hKey, pszName, dwMask);
    const LONG rc = RegDeleteValueA(hKey, pszName);
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

}  // namespace

LONG CCalendarMonth::ToggleHoliday(WORD nDay)
{
    if (nDay < 1 || nDay > 31)
        return ERROR_INVALID_PARAMETER;
    char szKey[64];
    FormatHolidayYearKey(szKey, m_stShown.wYear);
    // The year key, its pattern and the mask are stored together or not at all.
    CHiveTransaction transaction;
    LONG rc = transaction.Status();
    CRegKeyHandle key;
    DWORD dwDisposition = 0;
    if (rc == ERROR_SUCCESS)
        rc = RegCreateKeyExA(HKEY_CURRENT_USER, szKey, 0, const_cast<LPSTR>(KIVANTA_KEY_CLASS),
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &dwDisposition);
    if (rc == ERROR_SUCCESS && dwDisposition == REG_CREATED_NEW_KEY) {
        rc = WriteDword(key, "RegularHoliday", GetCalendarApp()->m_dwRegularHoliday);
        if (rc == ERROR_SUCCESS)
            rc = WriteDword(key, "HolidayRules", DWORD(NormalizeHolidayRules(GetCalendarApp()->m_nHolidayRules)));
    }
    if (rc != ERROR_SUCCESS)
        return rc;

    char szMonth[8];
    FormatHolidayMonthValue(szMonth, m_stShown.wMonth);
    // Absent means 0; a mask that cannot be read is not guessed, since writing the
    // guess back would drop the month's other switched days.
    DWORD dwMask = 0;
    DWORD cbData = sizeof(dwMask);
    rc = RegQueryValueExA(key, szMonth, nullptr, nullptr, reinterpret_cast<LPBYTE>(&dwMask), &cbData);
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_MORE_DATA) {
        dwMask = 0;
        rc = ERROR_SUCCESS;
    }
    if (rc != ERROR_SUCCESS)
        return rc;

    const DWORD dwBit = DWORD(1) << (nDay - 1);
    dwMask ^= dwBit;
    rc = WriteMask(key, szMonth, dwMask);
    if (rc == ERROR_SUCCESS)
        rc = transaction.Commit();
    if (rc == ERROR_SUCCESS)
        m_dwHolidays ^= dwBit;  // the shown mark flips at once, without a recomputation
    return rc;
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

    // The new pattern and rule set and the masks re-based on them are stored
    // together or not at all: a pattern stored without its masks would give the
    // masks a meaning they were not recorded with. When the hive cannot take the
    // writes now, the year is re-based the next time it is shown.
    CHiveTransaction transaction;
    LONG rc = transaction.Status();
    if (rc == ERROR_SUCCESS && dwDiff != 0)
        rc = WriteDword(key, "RegularHoliday", dwCurrent);

    NationalHolidayYear oldYear;
    NationalHolidayYear newYear;
    if (rc == ERROR_SUCCESS && nStoredRules != nRules) {
        rc = WriteDword(key, "HolidayRules", DWORD(nRules));
        ComputeNationalHolidays(m_stShown.wYear, nStoredRules, oldYear);
        ComputeNationalHolidays(m_stShown.wYear, nRules, newYear);
    }
    if (rc != ERROR_SUCCESS)
        return;

    for (int i = 1; i <= 12; ++i) {
        char szMonth[8];
        FormatHolidayMonthValue(szMonth, i);
        DWORD dwMask = 0;
        if (!ReadDword(key, szMonth, &dwMask))
            continue;
        const WORD w = WeekdayOfDate(m_stShown.wYear, i, 1);
        // The overrides of every day whose computed mark changed are dropped: the
        // new rule now gives those days their mark by itself. First the weekdays
        // whose day-off status changed, then, with the new weekly days off, the
        // days the two rule sets mark differently.
        dwMask &= ~RotateWeekPattern(dwDiff, w);
        if (nStoredRules != nRules)
            dwMask &= ~((oldYear.dwDays[i - 1] ^ newYear.dwDays[i - 1]) & ~RotateWeekPattern(dwCurrent, w));
        if (WriteMask(key, szMonth, dwMask) != ERROR_SUCCESS)
            return;
    }
    transaction.Commit();
}
