// Holiday rules: national holidays, equinoxes, substitute holidays, weekly days
// off and the names of days.
#include "calendar/calendarmonth.h"
#include "calendar/holidaykey.h"
#include "calendar/holidaylaw.h"

#include "calendar/calendarsettings.h"
#include "platform/core/registry.h"
#include "res/resource.h"

#include <cstring>

// Builds the shown month's holiday mask, bit d-1 for day d, in layers. The year's national
// holidays and day names are cached by year and rule set; the month's slice is ORed with the
// weekly days off, and the user's overrides are XORed on top. The day queries read only the cached
// results, so CalcHolidays must run after the shown month or the settings change.
const DWORD CCalendarMonth::s_nationalHolidays[12] = {
    0x00004001,  // 1, 15
    0x00000400,  // 11
    0x00000000,  // the vernal equinox day is added
    0x10000000,  // 29
    0x0000001C,  // 3, 4, 5
    0x00000000,
    0x00080000,  // 20
    0x00000000,
    0x00004000,  // 15; the autumnal equinox day is added
    0x00000200,  // 10
    0x00400004,  // 3, 23
    0x00400000,  // 23
};

namespace {

const WORD s_daysJan[] = {1, 15};
const UINT s_idsJan[] = {IDS_HOLIDAY_NEWYEAR, IDS_HOLIDAY_SEIJIN};
const WORD s_daysFeb[] = {11};
const UINT s_idsFeb[] = {IDS_HOLIDAY_KENKOKU};
const WORD s_daysMar[] = {0};  // the vernal equinox of the year
const UINT s_idsMar[] = {IDS_HOLIDAY_SHUNBUN};
const WORD s_daysApr[] = {29};
const UINT s_idsApr[] = {IDS_HOLIDAY_MIDORI};
const WORD s_daysMay[] = {3, 5};
const UINT s_idsMay[] = {IDS_HOLIDAY_KENPOU, IDS_HOLIDAY_KODOMO};
const WORD s_daysJul[] = {20};
const UINT s_idsJul[] = {IDS_HOLIDAY_UMI};
const WORD s_daysSep[] = {15, 0};  // then the autumnal equinox of the year
const UINT s_idsSep[] = {IDS_HOLIDAY_KEIROU, IDS_HOLIDAY_SHUUBUN};
const WORD s_daysOct[] = {10};
const UINT s_idsOct[] = {IDS_HOLIDAY_TAIIKU};
const WORD s_daysNov[] = {3, 23};
const UINT s_idsNov[] = {IDS_HOLIDAY_BUNKA, IDS_HOLIDAY_KINROU};
const WORD s_daysDec[] = {23, 25};
const UINT s_idsDec[] = {IDS_HOLIDAY_TENNOU, IDS_HOLIDAY_CHRISTMAS};

}  // namespace

// Indexed by month - 1. Each count must equal the length of both arrays beside it, since the
// pointers carry no length.
const HolidayNameList CCalendarMonth::s_holidayNames[12] = {
    {2, s_daysJan, s_idsJan}, {1, s_daysFeb, s_idsFeb}, {1, s_daysMar, s_idsMar}, {1, s_daysApr, s_idsApr},
    {2, s_daysMay, s_idsMay}, {0, nullptr, nullptr},    {1, s_daysJul, s_idsJul}, {0, nullptr, nullptr},
    {2, s_daysSep, s_idsSep}, {1, s_daysOct, s_idsOct}, {2, s_daysNov, s_idsNov}, {2, s_daysDec, s_idsDec},
};

void CCalendarMonth::CalcNationalHolidays()
{
    // The normalized value is kept because CalcComputedHolidays compares against a normalized one;
    // a raw setting of 2 kept here would never match and would force a recomputation on every
    // call.
    m_nNationalRules = NormalizeHolidayRules(m_pSettings->m_nHolidayRules);
    m_nNationalYear = m_stShown.wYear;
    NationalHolidayYear year;
    ComputeNationalHolidays(m_nNationalYear, m_nNationalRules, year);
    for (int i = 0; i < 12; ++i)
        m_dwNationalHolidays[i] = year.dwDays[i];
    static_assert(sizeof(m_nDayNameIds) == sizeof(year.nNameIds));
    std::memcpy(m_nDayNameIds, year.nNameIds, sizeof(m_nDayNameIds));
}

// Bit i of the pattern stands for weekday i % 7, repeated through the mask. The right shift brings
// the weekday of the 1st to bit 0, and the left shift refills the top from a whole number of weeks
// (28 days) earlier. With nWeekday 3, bits 0, 7, 14, 21 and 28 become bits 4, 11, 18 and 25: days
// 5, 12, 19 and 26.
DWORD CCalendarMonth::RotateWeekPattern(DWORD dwPattern, WORD nWeekday)
{
    if (nWeekday == 0)
        return dwPattern;
    return (dwPattern << (28 - nWeekday)) | (dwPattern >> nWeekday);
}

DWORD CCalendarMonth::CalcComputedHolidays()
{
    if (m_nNationalRules != NormalizeHolidayRules(m_pSettings->m_nHolidayRules) ||
        m_nNationalYear != m_stShown.wYear)
        CalcNationalHolidays();

    // The year's masks carry their substitute days already, under either rule set.
    return m_dwNationalHolidays[m_stShown.wMonth - 1] |
           RotateWeekPattern(m_pSettings->m_dwRegularHoliday, m_nFirstWeekday);
}

void CCalendarMonth::CalcHolidays()
{
    m_dwHolidays = CalcComputedHolidays();

    // The user's overrides of single days; viewing a year never creates its key.
    // A year re-based without storing uses the masks computed for it.
    if (m_nRebasedYear == m_stShown.wYear) {
        // A set bit inverts the computed mark, so it can make a day off a working day or the
        // reverse. Returning here keeps the stored mask from being applied as well.
        m_dwHolidays ^= m_dwRebasedMasks[m_stShown.wMonth - 1];
        return;
    }
    char szKey[64];
    FormatHolidayYearKey(szKey, m_stShown.wYear);
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, szKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char szMonth[8];
    FormatHolidayMonthValue(szMonth, m_stShown.wMonth);
    DWORD dwMask = 0;
    // With no readable mask the computed marks stand.
    if (RegReadDword(key, szMonth, &dwMask) == ERROR_SUCCESS)
        m_dwHolidays ^= dwMask;
}

BOOL CCalendarMonth::IsHoliday(WORD nDay) const
{
    if (nDay < 1 || nDay > 31)
        return 0;
    return (m_dwHolidays & (DWORD(1) << (nDay - 1))) ? 1 : 0;
}

// The name ignores overrides, so a day switched to a working day keeps it. strName is left
// untouched when the day is out of range or has no id.
BOOL CCalendarMonth::GetHolidayName(CString& strName, WORD nDay) const
{
    if (nDay < 1 || nDay > 31)
        return 0;
    const UINT nId = m_nDayNameIds[m_stShown.wMonth - 1][nDay - 1];
    if (nId == 0)
        return 0;
    strName.LoadString(nId);
    return strName.IsEmpty() ? 0 : 1;
}
