// The Japanese era year: the table of eras and the era dates built on it.
#include "calendar/era.h"

#include "calendar/calendarmonth.h"
#include "calendar/civildate.h"
#include "calendar/koyomi.h"

#include <cstdio>

namespace {

// The first year counted in the Gregorian calendar.
constexpr int GREGORIAN_FROM = 1873;

// Each era, the Gregorian date of its first day (before 1873 the day of the
// proclamation, 改元; 明治 from the first day of 慶応4年, to which it was applied)
// and the year its first year counts as: the lunar year before 1873 (安政 was
// proclaimed on 嘉永7年11月27日, 15 January 1855, so 安政元年 is the lunar year 1854),
// the Gregorian year from then on.
struct Era {
    const char* pszName;
    int nYear, nMonth, nDay;
    int nFirstYear;
};

constexpr Era s_eras[] = {
    {"嘉永", 1848, 4, 1, 1848},   {"安政", 1855, 1, 15, 1854}, {"万延", 1860, 4, 8, 1860},
    {"文久", 1861, 3, 29, 1861},  {"元治", 1864, 3, 27, 1864}, {"慶応", 1865, 5, 1, 1865},
    {"明治", 1868, 1, 25, 1868},  {"大正", 1912, 7, 30, 1912}, {"昭和", 1926, 12, 25, 1926},
    {"平成", 1989, 1, 8, 1989},   {"令和", 2019, 5, 1, 2019},
};

// A day's year as it was counted: before 1873 the lunar year, the Gregorian year in
// which its first month begins (lunar 1月1日 lies between 21 January and 20 February,
// so the 11th and 12th months reach into January and February of the next year);
// from 1873 the Gregorian year.
int CountedYear(int nYear, int nMonth, const KoyomiDay& lunar)
{
    if (nYear >= GREGORIAN_FROM)
        return nYear;
    return lunar.nMonth >= 11 && nMonth <= 2 ? nYear - 1 : nYear;
}

// The era of a shown date and the year it counts the day in, with the day's lunar
// date before 1873.
BOOL Lookup(int nYear, int nMonth, int nDay, EraYear& era, KoyomiDay& lunar)
{
    if (!IsCalendarDate(nYear, nMonth, nDay))
        return FALSE;
    if (nYear < GREGORIAN_FROM && !GetKoyomiDay(nYear, nMonth, nDay, lunar))
        return FALSE;
    const long nDays = DaysFromCivil(nYear, nMonth, nDay);
    const Era* pEra = s_eras;
    for (const Era& e : s_eras) {
        if (DaysFromCivil(e.nYear, e.nMonth, e.nDay) <= nDays)
            pEra = &e;
    }
    era.pszEra = pEra->pszName;
    era.nYear = CountedYear(nYear, nMonth, lunar) - pEra->nFirstYear + 1;
    return TRUE;
}

// "令和8年", "令和元年" into sz.
void EraYearText(const EraYear& era, char (&sz)[32])
{
    if (era.nYear == 1)
        std::snprintf(sz, sizeof sz, "%s元年", era.pszEra);
    else
        std::snprintf(sz, sizeof sz, "%s%d年", era.pszEra, era.nYear);
}

}  // namespace

BOOL GetEraYear(int nYear, int nMonth, int nDay, EraYear& era)
{
    EraYear found{};
    KoyomiDay lunar{};
    if (!Lookup(nYear, nMonth, nDay, found, lunar))
        return FALSE;
    era = found;
    return TRUE;
}

CString FormatEraYear(const EraYear& era)
{
    char sz[32];
    EraYearText(era, sz);
    return CString(sz);
}

CString FormatEraDate(int nYear, int nMonth, int nDay)
{
    EraYear era{};
    KoyomiDay lunar{};
    if (!Lookup(nYear, nMonth, nDay, era, lunar))
        return CString();
    char szYear[32], sz[64];
    EraYearText(era, szYear);
    if (nYear < GREGORIAN_FROM)
        std::snprintf(sz, sizeof sz, "%s%s%d月%d日", szYear, lunar.bLeap ? "閏" : "", int(lunar.nMonth), int(lunar.nDay));
    else
        std::snprintf(sz, sizeof sz, "%s%d月%d日", szYear, nMonth, nDay);
    return CString(sz);
}

CString FormatEraHeading(int nYear, int nMonth)
{
    EraYear era{};
    if (!GetEraYear(nYear, nMonth, 1, era))
        return CString();
    char szYear[32], sz[64];
    EraYearText(era, szYear);
    std::snprintf(sz, sizeof sz, "%s %d月", szYear, nMonth);
    return CString(sz);
}

CString FormatEraTitleDate(int nYear, int nMonth, int nDay)
{
    EraYear era{};
    if (!GetEraYear(nYear, nMonth, nDay, era))
        return CString();
    char szYear[32], sz[64];
    EraYearText(era, szYear);
    std::snprintf(sz, sizeof sz, "%s %d月 %d日 (%s)", szYear, nMonth, nDay,
                  WEEKDAY_NAMES_JAPANESE[WeekdayOfDate(nYear, nMonth, nDay)]);
    return CString(sz);
}

CString FormatDayNotes(DWORD dwKoyomi, BOOL bEra, int nYear, int nMonth, int nDay, const KoyomiDay& day)
{
    const CString strNotes = FormatKoyomiNotes(dwKoyomi, day);
    if (!bEra || (dwKoyomi & KOYOMI_ALL) == 0)
        return strNotes;
    const CString strEra = FormatEraDate(nYear, nMonth, nDay);
    if (strEra.IsEmpty() || strNotes.IsEmpty())
        return strEra.IsEmpty() ? strNotes : strEra;
    return strEra + " " + strNotes;
}

BOOL GetDayNotes(DWORD dwKoyomi, BOOL bEra, int nYear, int nMonth, int nDay, CString& strNotes)
{
    KoyomiDay day{};
    if ((dwKoyomi & KOYOMI_ALL) == 0 || !GetKoyomiDay(nYear, nMonth, nDay, day))
        return FALSE;
    CString strLine = FormatDayNotes(dwKoyomi, bEra, nYear, nMonth, nDay, day);
    if (strLine.IsEmpty())
        return FALSE;
    strNotes = strLine;
    return TRUE;
}
