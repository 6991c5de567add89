// The holiday store: the user's switched days, kept per year and month as masks of
// the days whose computed mark is inverted, together with the weekly pattern and
// the holiday rule set the masks were recorded against.
#include "calendar/calendarmonth.h"
#include "calendar/civildate.h"
#include "calendar/holidaykey.h"
#include "calendar/holidaylaw.h"

#include "calendar/calendarsettings.h"
#include "platform/core/hive.h"
#include "platform/core/registry.h"

namespace {

// A mask of 0 is never stored: its value is deleted instead (one already absent
// is no failure).
LONG WriteMask(HKEY hKey, const char* pszName, DWORD dwMask)
{
    if (dwMask != 0)
        return RegWriteDword(hKey, pszName, dwMask);
    const LONG rc = RegDeleteValueA(hKey, pszName);
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

}  // namespace

LONG CCalendarMonth::SetHoliday(WORD nDay, BOOL bHoliday)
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
        rc = RegWriteDword(key, "RegularHoliday", m_pSettings->m_dwRegularHoliday);
        if (rc == ERROR_SUCCESS)
            rc = RegWriteDword(key, "HolidayRules", DWORD(NormalizeHolidayRules(m_pSettings->m_nHolidayRules)));
    }
    if (rc != ERROR_SUCCESS)
        return rc;

    char szMonth[8];
    FormatHolidayMonthValue(szMonth, m_stShown.wMonth);
    // The mask is read inside the transaction, so that the month's other days keep
    // what is stored now, whoever stored it. Absent means 0; a mask that cannot be
    // read is not guessed, since writing the guess back would drop those days.
    DWORD dwMask = 0;
    rc = RegReadDword(key, szMonth, &dwMask);
    if (rc == ERROR_FILE_NOT_FOUND) {
        dwMask = 0;
        rc = ERROR_SUCCESS;
    }
    if (rc != ERROR_SUCCESS)
        return rc;

    // The override bit is whatever turns the computed mark into the asked-for one.
    const DWORD dwBit = DWORD(1) << (nDay - 1);
    const DWORD dwComputed = CalcComputedHolidays();
    const DWORD dwWanted = bHoliday ? dwBit : 0;
    dwMask = (dwMask & ~dwBit) | ((dwComputed & dwBit) ^ dwWanted);
    rc = WriteMask(key, szMonth, dwMask);
    if (rc == ERROR_SUCCESS)
        rc = transaction.Commit();
    if (rc == ERROR_SUCCESS)
        m_dwHolidays = dwComputed ^ dwMask;
    return rc;
}

LONG CCalendarMonth::ToggleHoliday(WORD nDay)
{
    return SetHoliday(nDay, IsHoliday(nDay) ? 0 : 1);
}

void CCalendarMonth::RebaseHolidayOverrides()
{
    m_nRebasedYear = 0;
    char szKey[64];
    FormatHolidayYearKey(szKey, m_stShown.wYear);
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, szKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;

    // Masks without a stored pattern are never re-based on the weekly days off.
    const DWORD dwCurrent = m_pSettings->m_dwRegularHoliday;
    DWORD dwStored = 0;
    const DWORD dwDiff = RegReadDword(key, "RegularHoliday", &dwStored) == ERROR_SUCCESS ? (dwStored ^ dwCurrent) : 0;
    // Masks recorded without a rule set rest on the built-in table.
    DWORD dwStoredRules = HOLIDAY_RULES_TABLE;
    if (RegReadDword(key, "HolidayRules", &dwStoredRules) != ERROR_SUCCESS)
        dwStoredRules = HOLIDAY_RULES_TABLE;
    const int nStoredRules = NormalizeHolidayRules(long(dwStoredRules));
    const int nRules = NormalizeHolidayRules(m_pSettings->m_nHolidayRules);
    if (dwDiff == 0 && nStoredRules == nRules)
        return;

    NationalHolidayYear oldYear;
    NationalHolidayYear newYear;
    if (nStoredRules != nRules) {
        ComputeNationalHolidays(m_stShown.wYear, nStoredRules, oldYear);
        ComputeNationalHolidays(m_stShown.wYear, nRules, newYear);
    }
    // The stored mask of month i re-based; FALSE when none is stored.
    auto rebased = [&](int i, DWORD* pdwMask) {
        char szMonth[8];
        FormatHolidayMonthValue(szMonth, i);
        if (RegReadDword(key, szMonth, pdwMask) != ERROR_SUCCESS)
            return FALSE;
        const WORD w = WeekdayOfDate(m_stShown.wYear, i, 1);
        // The overrides of every day whose computed mark changed are dropped: the
        // new rule now gives those days their mark by itself. First the weekdays
        // whose day-off status changed, then, with the new weekly days off, the
        // days the two rule sets mark differently.
        *pdwMask &= ~RotateWeekPattern(dwDiff, w);
        if (nStoredRules != nRules)
            *pdwMask &= ~((oldYear.dwDays[i - 1] ^ newYear.dwDays[i - 1]) & ~RotateWeekPattern(dwCurrent, w));
        return TRUE;
    };
    // The new pattern and rule set and the masks re-based on them are stored
    // together or not at all: a pattern stored without its masks would give the
    // masks a meaning they were not recorded with. The write waits for nobody (the
    // user's action that led here has had its wait): when the hive cannot take it
    // now, the year shows what is stored and is re-based the next time it is shown.
    if (m_bStoreRebase) {
        CHiveTransaction transaction(HiveWait::Never);
        LONG rc = transaction.Status();
        if (rc == ERROR_SUCCESS && dwDiff != 0)
            rc = RegWriteDword(key, "RegularHoliday", dwCurrent);
        if (rc == ERROR_SUCCESS && nStoredRules != nRules)
            rc = RegWriteDword(key, "HolidayRules", DWORD(nRules));
        for (int i = 1; i <= 12 && rc == ERROR_SUCCESS; ++i) {
            DWORD dwMask = 0;
            if (!rebased(i, &dwMask))
                continue;
            char szMonth[8];
            FormatHolidayMonthValue(szMonth, i);
            rc = WriteMask(key, szMonth, dwMask);
        }
        if (rc == ERROR_SUCCESS)
            transaction.Commit();
        return;
    }
    for (int i = 1; i <= 12; ++i) {
        DWORD dwMask = 0;
        m_dwRebasedMasks[i - 1] = rebased(i, &dwMask) ? dwMask : 0;
    }
    m_nRebasedYear = m_stShown.wYear;
}
