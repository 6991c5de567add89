// National holidays of a whole year: the built-in table and the law of each year.
#include "calendar/holidaylaw.h"

#include "calendar/calendarmonth.h"
#include "calendar/civildate.h"
#include "res/resource.h"

#include <cstring>

namespace {

// Dates packed as yyyymmdd, for comparing with the days the law's rules begin.
constexpr long DateKey(int nYear, int nMonth, int nDay)
{
    return long(nYear) * 10000 + nMonth * 100 + nDay;
}

constexpr long LAW_START = DateKey(LAW_FIRST_YEAR, LAW_FIRST_MONTH, LAW_FIRST_DAY);
constexpr long SUBSTITUTES_START = DateKey(1973, 4, 12);  // the first 振替休日 rule
constexpr long CITIZENS_START = DateKey(1985, 12, 27);    // the first 国民の休日 rule
constexpr int RULES_2007 = 2007;  // substitutes move on over holidays; 国民の休日 on any day

// The days of one year in a row, so that a substitute can cross a month's end.
class CYearDays {
public:
    explicit CYearDays(int nYear) : m_nYear(nYear)
    {
        int nIndex = 0;
        for (int m = 1; m <= 12; ++m) {
            m_nFirst[m] = nIndex;
            nIndex += DaysInMonth(nYear, m);
        }
        m_nFirst[13] = nIndex;
        m_nJan1Weekday = WeekdayOfDate(nYear, 1, 1);
        std::memset(m_kind, 0, sizeof(m_kind));
        std::memset(m_nName, 0, sizeof(m_nName));
    }

    int Year() const { return m_nYear; }
    int Count() const { return m_nFirst[13]; }
    int Index(int nMonth, int nDay) const { return m_nFirst[nMonth] + nDay - 1; }
    int Weekday(int nIndex) const { return (m_nJan1Weekday + nIndex) % 7; }
    long Key(int nIndex) const
    {
        int m = 1;
        while (m_nFirst[m + 1] <= nIndex)
            ++m;
        return DateKey(m_nYear, m, nIndex - m_nFirst[m] + 1);
    }

    // The n-th (1-based) Monday of a month.
    int NthMonday(int nMonth, int n) const
    {
        const int w = Weekday(Index(nMonth, 1));
        return 1 + (8 - w) % 7 + 7 * (n - 1);
    }

    // A national holiday of the law, from the day the law came into force.
    void Holiday(int nMonth, int nDay, UINT nNameId)
    {
        if (DateKey(m_nYear, nMonth, nDay) < LAW_START)
            return;
        const int i = Index(nMonth, nDay);
        m_kind[i] = LAW_NATIONAL_HOLIDAY;
        m_nName[i] = nNameId;
    }

    LawDayKind m_kind[366];
    UINT m_nName[366];

private:
    int m_nYear;
    int m_nFirst[14];
    int m_nJan1Weekday;
};

// The holidays of January to May, each in the years it held.
void AddSpringHolidays(CYearDays& days)
{
    const int y = days.Year();
    if (y >= 1949) {
        days.Holiday(1, 1, IDS_HOLIDAY_GANJITSU);
        days.Holiday(1, y <= 1999 ? 15 : days.NthMonday(1, 2), IDS_HOLIDAY_SEIJIN);
    }
    if (y >= 1967)
        days.Holiday(2, 11, IDS_HOLIDAY_KENKOKU_LAW);
    if (y >= 1949)
        days.Holiday(3, VernalEquinoxDay(static_cast<WORD>(y)), IDS_HOLIDAY_SHUNBUN);

    // 天皇誕生日 in spring; 1989-2018 in December, none in 2019.
    if (y >= 1949 && y <= 1988)
        days.Holiday(4, 29, IDS_HOLIDAY_TENNOU);
    else if (y >= 2020)
        days.Holiday(2, 23, IDS_HOLIDAY_TENNOU);

    if (y >= 1989 && y <= 2006)
        days.Holiday(4, 29, IDS_HOLIDAY_MIDORI);
    else if (y >= 2007)
        days.Holiday(5, 4, IDS_HOLIDAY_MIDORI);
    if (y >= 2007)
        days.Holiday(4, 29, IDS_HOLIDAY_SHOUWA);
    if (y >= 1949) {
        days.Holiday(5, 3, IDS_HOLIDAY_KENPOU);
        days.Holiday(5, 5, IDS_HOLIDAY_KODOMO);
    }
}

// The holidays of July to December, each in the years it held.
void AddSummerAndAutumnHolidays(CYearDays& days)
{
    const int y = days.Year();
    // The Olympic years moved three holidays to the days of the games.
    if (y == 2020) {
        days.Holiday(7, 23, IDS_HOLIDAY_UMI);
        days.Holiday(7, 24, IDS_HOLIDAY_SPORTS);
        days.Holiday(8, 10, IDS_HOLIDAY_YAMA);
    } else if (y == 2021) {
        days.Holiday(7, 22, IDS_HOLIDAY_UMI);
        days.Holiday(7, 23, IDS_HOLIDAY_SPORTS);
        days.Holiday(8, 8, IDS_HOLIDAY_YAMA);
    } else {
        if (y >= 1996 && y <= 2002)
            days.Holiday(7, 20, IDS_HOLIDAY_UMI);
        else if (y >= 2003)
            days.Holiday(7, days.NthMonday(7, 3), IDS_HOLIDAY_UMI);
        if (y >= 2016)
            days.Holiday(8, 11, IDS_HOLIDAY_YAMA);
        if (y >= 1966 && y <= 1999)
            days.Holiday(10, 10, IDS_HOLIDAY_TAIIKU);
        else if (y >= 2000)
            days.Holiday(10, days.NthMonday(10, 2), y <= 2019 ? IDS_HOLIDAY_TAIIKU : IDS_HOLIDAY_SPORTS);
    }

    if (y >= 1966 && y <= 2002)
        days.Holiday(9, 15, IDS_HOLIDAY_KEIROU);
    else if (y >= 2003)
        days.Holiday(9, days.NthMonday(9, 3), IDS_HOLIDAY_KEIROU);
    days.Holiday(9, AutumnalEquinoxDay(static_cast<WORD>(y)), IDS_HOLIDAY_SHUUBUN);
    days.Holiday(11, 3, IDS_HOLIDAY_BUNKA);
    days.Holiday(11, 23, IDS_HOLIDAY_KINROU);
    if (y >= 1989 && y <= 2018)
        days.Holiday(12, 23, IDS_HOLIDAY_TENNOU);
}

// Days of the imperial house made holidays by acts of their own.
void AddOneOffHolidays(CYearDays& days)
{
    const int y = days.Year();
    struct OneOff {
        int nYear, nMonth, nDay;
        UINT nNameId;
    };
    static constexpr OneOff s_oneOffs[] = {
        {1959, 4, 10, IDS_HOLIDAY_1959_WEDDING}, {1989, 2, 24, IDS_HOLIDAY_1989_FUNERAL},
        {1990, 11, 12, IDS_HOLIDAY_ENTHRONEMENT}, {1993, 6, 9, IDS_HOLIDAY_1993_WEDDING},
        {2019, 5, 1, IDS_HOLIDAY_2019_ACCESSION}, {2019, 10, 22, IDS_HOLIDAY_2019_ENTHRONEMENT},
    };
    for (const OneOff& day : s_oneOffs) {
        if (day.nYear == y)
            days.Holiday(day.nMonth, day.nDay, day.nNameId);
    }
}

// The built-in table: the fixed masks with the year's equinoxes, and the day after
// a holiday on a Sunday within its month.
void ComputeTableYear(WORD nYear, NationalHolidayYear& year)
{
    std::memset(&year, 0, sizeof(year));
    const WORD v = VernalEquinoxDay(nYear);
    const WORD a = AutumnalEquinoxDay(nYear);
    for (int m = 1; m <= 12; ++m) {
        DWORD dwNational = CCalendarMonth::s_nationalHolidays[m - 1];
        if (m == 3)
            dwNational |= DWORD(1) << (v - 1);
        if (m == 9)
            dwNational |= DWORD(1) << (a - 1);
        const DWORD dwSundays = CCalendarMonth::RotateWeekPattern(SUNDAY_PATTERN, WeekdayOfDate(nYear, m, 1));
        year.dwDays[m - 1] = dwNational | ((dwSundays & dwNational) << 1);

        const HolidayNameList& list = CCalendarMonth::s_holidayNames[m - 1];
        // Walked backwards so that the first entry for a day wins, as a search of
        // the list in its order finds it.
        for (int i = list.nCount - 1; i >= 0; --i) {
            WORD nDay = list.pDays[i];
            if (nDay == 0)
                nDay = m == 3 ? v : a;
            year.nNameIds[m - 1][nDay - 1] = list.pStringIds[i];
        }
    }
}

void ComputeLawYear(WORD nYear, NationalHolidayYear& year)
{
    CYearDays days(nYear);
    AddSpringHolidays(days);
    AddSummerAndAutumnHolidays(days);
    AddOneOffHolidays(days);
    AddLawRestDays(nYear, days.m_kind);

    // Before the law came into force, within its first year, the table holds.
    NationalHolidayYear table;
    if (nYear == LAW_FIRST_YEAR)
        ComputeTableYear(nYear, table);

    std::memset(&year, 0, sizeof(year));
    for (int m = 1; m <= 12; ++m) {
        const int nDays = DaysInMonth(nYear, m);
        for (int d = 1; d <= nDays; ++d) {
            const DWORD dwBit = DWORD(1) << (d - 1);
            if (DateKey(nYear, m, d) < LAW_START) {
                year.dwDays[m - 1] |= table.dwDays[m - 1] & dwBit;
                year.nNameIds[m - 1][d - 1] = table.nNameIds[m - 1][d - 1];
                continue;
            }
            const int i = days.Index(m, d);
            switch (days.m_kind[i]) {
            case LAW_NO_HOLIDAY:
                break;
            case LAW_NATIONAL_HOLIDAY:
                year.dwDays[m - 1] |= dwBit;
                break;
            case LAW_SUBSTITUTE:
                year.dwDays[m - 1] |= dwBit;
                days.m_nName[i] = IDS_HOLIDAY_FURIKAE;
                break;
            case LAW_CITIZENS_HOLIDAY:
                year.dwDays[m - 1] |= dwBit;
                days.m_nName[i] = IDS_HOLIDAY_KOKUMIN;
                break;
            }
            year.nNameIds[m - 1][d - 1] = days.m_nName[i];
        }
    }
    // A greeting, not a holiday, as in the table.
    if (year.nNameIds[11][24] == 0)
        year.nNameIds[11][24] = IDS_HOLIDAY_CHRISTMAS;
}

}  // namespace

void AddLawRestDays(int nYear, LawDayKind* pKinds)
{
    const CYearDays days(nYear);
    const int n = days.Count();

    // 振替休日: until 2006 the day after a holiday on a Sunday unless that day is
    // a holiday already; from 2007 the first following day that is no national
    // holiday.
    for (int i = 0; i < n; ++i) {
        if (pKinds[i] != LAW_NATIONAL_HOLIDAY || days.Weekday(i) != 0 || days.Key(i) < SUBSTITUTES_START)
            continue;
        int j = i + 1;
        if (nYear >= RULES_2007) {
            while (j < n && pKinds[j] == LAW_NATIONAL_HOLIDAY)
                ++j;
        }
        if (j < n && pKinds[j] == LAW_NO_HOLIDAY)
            pKinds[j] = LAW_SUBSTITUTE;
    }

    // 国民の休日: a day between two national holidays; until 2006 never a Sunday
    // nor a substitute day, from 2007 a substitute day stays one.
    for (int i = 1; i + 1 < n; ++i) {
        if (pKinds[i - 1] != LAW_NATIONAL_HOLIDAY || pKinds[i + 1] != LAW_NATIONAL_HOLIDAY ||
            pKinds[i] != LAW_NO_HOLIDAY || days.Key(i) < CITIZENS_START)
            continue;
        if (nYear < RULES_2007 && days.Weekday(i) == 0)
            continue;
        pKinds[i] = LAW_CITIZENS_HOLIDAY;
    }
}

WORD VernalEquinoxDay(WORD nYear)
{
    const LONG y = nYear;
    const LONG c = (y / 100) - (y / 4);
    return static_cast<WORD>(c + (31 * y + (y < 2000 ? 2213 : 2089)) / 128);
}

WORD AutumnalEquinoxDay(WORD nYear)
{
    const LONG y = nYear;
    const LONG c = (y / 100) - (y / 4);
    return static_cast<WORD>(c + (31 * y + (y < 2000 ? 2525 : 2395)) / 128);
}

void ComputeNationalHolidays(WORD nYear, int nRules, NationalHolidayYear& year)
{
    if (NormalizeHolidayRules(nRules) == HOLIDAY_RULES_LAW && nYear >= LAW_FIRST_YEAR)
        ComputeLawYear(nYear, year);
    else
        ComputeTableYear(nYear, year);
}

int ListNationalHolidays(WORD nYear, int nRules, NationalHolidayEntry* pEntries, int nMax)
{
    NationalHolidayYear year;
    ComputeNationalHolidays(nYear, nRules, year);
    int nCount = 0;
    for (int m = 1; m <= 12; ++m) {
        const int nDays = DaysInMonth(nYear, m);
        for (int d = 1; d <= nDays && nCount < nMax; ++d) {
            if (!(year.dwDays[m - 1] & (DWORD(1) << (d - 1))))
                continue;
            UINT nNameId = year.nNameIds[m - 1][d - 1];
            if (nNameId == 0) {
                // The table names neither its substitute days nor 4 May, one of
                // its own days.
                const bool bTableDay = CCalendarMonth::s_nationalHolidays[m - 1] & (DWORD(1) << (d - 1));
                nNameId = bTableDay ? IDS_HOLIDAY_DAY_OFF : IDS_HOLIDAY_FURIKAE;
            }
            pEntries[nCount++] = {static_cast<WORD>(m), static_cast<WORD>(d), WeekdayOfDate(nYear, m, d), nNameId};
        }
    }
    return nCount;
}
