// The Japanese era year: the table of eras and the era dates built on it.
#include "calendar/era.h"

#include "calendar/calendarmonth.h"
#include "calendar/civildate.h"
#include "calendar/koyomi.h"

#include <iterator>

namespace {

// The first year counted in the Gregorian calendar.
constexpr int GREGORIAN_FROM = 1873;

// Each era and the Gregorian date of its first day. Before 1873 the day of the
// proclamation (改元); 明治 from the first day of 慶応4年, to which it was applied.
struct Era {
    const char* pszName;
    int nYear, nMonth, nDay;
};

constexpr Era s_eras[] = {
    {"嘉永", 1848, 4, 1},  {"安政", 1855, 1, 15}, {"万延", 1860, 4, 8},   {"文久", 1861, 3, 29},
    {"元治", 1864, 3, 27}, {"慶応", 1865, 5, 1},  {"明治", 1868, 1, 25},  {"大正", 1912, 7, 30},
    {"昭和", 1926, 12, 25}, {"平成", 1989, 1, 8}, {"令和", 2019, 5, 1},
};

// A day's year as it was counted: before 1873 the lunar year, the Gregorian year in
// which its first month begins (lunar 1月1日 lies between 21 January and 20 February,
// so the 11th and 12th months reach into January and February of the next year);
// from 1873 the Gregorian year. Also the lunar date before 1873.
int CountedYear(int nYear, int nMonth, int nDay, KoyomiDay* pLunar)
{
    if (nYear >= GREGORIAN_FROM)
        return nYear;
    KoyomiDay lunar{};
    GetKoyomiDay(nYear, nMonth, nDay, lunar);
    if (pLunar)
        *pLunar = lunar;
    return lunar.nMonth >= 11 && nMonth <= 2 ? nYear - 1 : nYear;
}

bool IsShownDate(int nYear, int nMonth, int nDay)
{
    return nYear >= MIN_YEAR && nYear <= MAX_YEAR && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
           nDay <= DaysInMonth(nYear, nMonth);
}

// The era of a shown date, the year it counts the day in and the year of its first
// day, counted alike.
BOOL Lookup(int nYear, int nMonth, int nDay, EraYear& era, KoyomiDay* pLunar)
{
    if (!IsShownDate(nYear, nMonth, nDay))
        return FALSE;
    const long nDays = DaysFromCivil(nYear, nMonth, nDay);
    const Era* pEra = s_eras;
    for (const Era& e : s_eras) {
        if (DaysFromCivil(e.nYear, e.nMonth, e.nDay) <= nDays)
            pEra = &e;
    }
    // 嘉永 began in 1848, before the almanac's table; its first year is 1848 in any
    // count. Every later era begins inside the table.
    const int nFirstYear = pEra == s_eras ? pEra->nYear : CountedYear(pEra->nYear, pEra->nMonth, pEra->nDay, nullptr);
    era.pszEra = pEra->pszName;
    era.nYear = CountedYear(nYear, nMonth, nDay, pLunar) - nFirstYear + 1;
    return TRUE;
}

}  // namespace

BOOL GetEraYear(int nYear, int nMonth, int nDay, EraYear& era)
{
    EraYear found{};
    if (!Lookup(nYear, nMonth, nDay, found, nullptr))
        return FALSE;
    era = found;
    return TRUE;
}

CString FormatEraYear(const EraYear& era)
{
    CString str;
    if (era.nYear == 1)
        str.Format("%s元年", era.pszEra);
    else
        str.Format("%s%d年", era.pszEra, era.nYear);
    return str;
}

CString FormatEraDate(int nYear, int nMonth, int nDay)
{
    EraYear era{};
    KoyomiDay lunar{};
    if (!Lookup(nYear, nMonth, nDay, era, &lunar))
        return CString();
    CString strDay;
    if (nYear < GREGORIAN_FROM)
        strDay.Format("%s%d月%d日", lunar.bLeap ? "閏" : "", int(lunar.nMonth), int(lunar.nDay));
    else
        strDay.Format("%d月%d日", nMonth, nDay);
    return FormatEraYear(era) + strDay;
}

CString FormatEraHeading(int nYear, int nMonth)
{
    EraYear era{};
    if (!GetEraYear(nYear, nMonth, 1, era))
        return CString();
    CString strMonth;
    strMonth.Format(" %d月", nMonth);
    return FormatEraYear(era) + strMonth;
}

CString FormatEraTitleDate(int nYear, int nMonth, int nDay)
{
    EraYear era{};
    if (!GetEraYear(nYear, nMonth, nDay, era))
        return CString();
    CString strDate;
    strDate.Format(" %d月 %d日 (%s)", nMonth, nDay, WEEKDAY_NAMES_JAPANESE[WeekdayOfDate(nYear, nMonth, nDay)]);
    return FormatEraYear(era) + strDate;
}
