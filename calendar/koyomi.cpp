// The almanac notes: the Tenpō rules applied to the build-time table of new moons
// and solar terms.
#include "calendar/koyomi.h"

#include "calendar/calendarmonth.h"
#include "calendar/civildate.h"

#include <cstdio>
#include <iterator>

namespace {

// One year of the table: the day of the month of the 24 solar terms from 小寒
// (285°) to 冬至 (270°), term i in month i / 2 + 1, and the days of the year
// (1 January is 1) of its new moons, all in JST.
struct KoyomiYear {
    WORD nYear;
    BYTE nTermDays[24];
    BYTE nNewMoons;
    WORD nNewMoonDays[13];
};

// A year before the calendar's first and one after its last, for the lunar years
// that reach over their ends.
constexpr int TABLE_FIRST_YEAR = MIN_YEAR - 1;
constexpr int TABLE_LAST_YEAR = MAX_YEAR + 1;

const KoyomiYear s_koyomiYears[] = {
#include "calendar/koyomitable.inc"
};
static_assert(std::size(s_koyomiYears) == TABLE_LAST_YEAR - TABLE_FIRST_YEAR + 1);

// 冬至, the last term of a row.
constexpr int WINTER_SOLSTICE_TERM = 23;

const char* const s_rokuyouNames[6] = {"大安", "赤口", "先勝", "友引", "先負", "仏滅"};
// By the Sun's longitude / 15, from 春分 (0°).
const char* const s_sekkiNames[24] = {
    "春分", "清明", "穀雨", "立夏", "小満", "芒種", "夏至", "小暑", "大暑", "立秋", "処暑", "白露",
    "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至", "小寒", "大寒", "立春", "雨水", "啓蟄",
};

const KoyomiYear& Row(int nYear)
{
    return s_koyomiYears[nYear - TABLE_FIRST_YEAR];
}

long TermDay(int nYear, int nTerm)
{
    return DaysFromCivil(nYear, nTerm / 2 + 1, Row(nYear).nTermDays[nTerm]);
}

// The lunar months around one Gregorian year Y: the new moons of Y-1 to Y+1 and the
// two lunar years that meet in Y, from the month holding 冬至 of Y-1 to that of Y
// and from there to that of Y+1.
class CLunarYears {
public:
    explicit CLunarYears(int nYear)
    {
        for (int y = nYear - 1; y <= nYear + 1; ++y) {
            const KoyomiYear& row = Row(y);
            const long nJan1 = DaysFromCivil(y, 1, 1);
            for (int i = 0; i < row.nNewMoons; ++i)
                m_nNewMoons[m_nCount++] = nJan1 + row.nNewMoonDays[i] - 1;
            // 中気 are the terms at multiples of 30°: 大寒 (300°) and every second
            // one after it.
            for (int i = 1; i < 24; i += 2)
                m_nChuuki[m_nChuukiCount++] = TermDay(y, i);
        }
        for (int k = 0; k < 3; ++k)
            m_nSolsticeMonth[k] = MonthHolding(TermDay(nYear - 1 + k, WINTER_SOLSTICE_TERM));
        for (int k = 0; k < 2; ++k)
            m_nLeapMonth[k] = LeapMonthOf(m_nSolsticeMonth[k], m_nSolsticeMonth[k + 1], nYear + k);
    }

    // The notes' lunar date of a day of the year Y (given as days since 1970).
    void LunarDate(long nDay, KoyomiDay& day) const
    {
        const int k = nDay < m_nNewMoons[m_nSolsticeMonth[1]] ? 0 : 1;
        const int nMonth = MonthHolding(nDay);
        day.nMonth = static_cast<WORD>(NumberOf(nMonth, m_nSolsticeMonth[k], m_nLeapMonth[k]));
        day.nDay = static_cast<WORD>(nDay - m_nNewMoons[nMonth] + 1);
        day.bLeap = nMonth == m_nLeapMonth[k] ? TRUE : FALSE;
    }

private:
    // The number (1 to 12) of month nMonth in the lunar year from the month nFirst
    // holding 冬至, the 11th, with the leap month nLeap (or -1) repeating the number
    // before it.
    static int NumberOf(int nMonth, int nFirst, int nLeap)
    {
        const int nNumber = 11 + (nMonth - nFirst) - (nLeap >= 0 && nMonth >= nLeap ? 1 : 0);
        return (nNumber - 1) % 12 + 1;
    }

    // The index of the month (its new moon) that holds nDay.
    int MonthHolding(long nDay) const
    {
        int i = m_nCount - 1;
        while (i > 0 && m_nNewMoons[i] > nDay)
            --i;
        return i;
    }

    bool HoldsChuuki(int nMonth) const
    {
        const long nStart = m_nNewMoons[nMonth];
        const long nEnd = m_nNewMoons[nMonth + 1];
        for (int i = 0; i < m_nChuukiCount; ++i) {
            if (m_nChuuki[i] >= nStart && m_nChuuki[i] < nEnd)
                return true;
        }
        return false;
    }

    // Whether, with nLeap as the leap month of the lunar year from nFirst, 春分, 夏至
    // and 秋分 of nSeasonYear fall in months 2, 5 and 8. (冬至 is in month 11 at
    // both ends of a 13-month year whichever month is the leap one.)
    bool KeepsTheSeasons(int nFirst, int nLeap, int nSeasonYear) const
    {
        static constexpr struct {
            int nTerm;    // in a row of the table, 小寒 first
            int nNumber;  // the month it belongs in
        } seasons[] = {{5, 2}, {11, 5}, {17, 8}};
        for (const auto& season : seasons) {
            if (NumberOf(MonthHolding(TermDay(nSeasonYear, season.nTerm)), nFirst, nLeap) != season.nNumber)
                return false;
        }
        return true;
    }

    // With 13 months from the month holding one 冬至 to the month holding the
    // next, the leap month, as the Tenpō calendar chose it: the first month without
    // 中気 that keeps 春分, 夏至 and 秋分 in months 2, 5 and 8; where none does, the
    // first month without 中気. A year can have two months without 中気 (one month
    // then holds two): in 1851-52 the first, from 23 December 1851, would push 春分
    // into month 1, and the second, from 21 March 1852, is the leap month. With 12
    // months, -1 whatever month lacks a 中気. nSeasonYear is the Gregorian year of
    // the lunar year's equinoxes.
    int LeapMonthOf(int nFrom, int nTo, int nSeasonYear) const
    {
        if (nTo - nFrom != 13)
            return -1;
        int nFirstCandidate = -1;
        for (int i = nFrom + 1; i < nTo; ++i) {
            if (HoldsChuuki(i))
                continue;
            if (KeepsTheSeasons(nFrom, i, nSeasonYear))
                return i;
            if (nFirstCandidate < 0)
                nFirstCandidate = i;
        }
        return nFirstCandidate;
    }

    long m_nNewMoons[39] = {};
    int m_nCount = 0;
    long m_nChuuki[36] = {};
    int m_nChuukiCount = 0;
    int m_nSolsticeMonth[3] = {};  // months holding 冬至 of Y-1, Y, Y+1
    int m_nLeapMonth[2] = {};      // the leap month of each lunar year, or -1
};

// The solar term on a day, or SEKKI_NONE.
int SekkiOf(int nYear, int nMonth, int nDay)
{
    const KoyomiYear& row = Row(nYear);
    for (int nTerm = 2 * (nMonth - 1); nTerm < 2 * nMonth; ++nTerm) {
        if (row.nTermDays[nTerm] == nDay)
            return (nTerm + 19) % 24;  // 小寒 is at 285° = 19 x 15°
    }
    return SEKKI_NONE;
}

void FillDay(const CLunarYears& lunar, int nYear, int nMonth, int nDay, KoyomiDay& day)
{
    lunar.LunarDate(DaysFromCivil(nYear, nMonth, nDay), day);
    day.nRokuyou = static_cast<BYTE>((day.nMonth + day.nDay) % 6);
    day.nSekki = SekkiOf(nYear, nMonth, nDay);
}

bool IsShownMonth(int nYear, int nMonth)
{
    return nYear >= MIN_YEAR && nYear <= MAX_YEAR && nMonth >= 1 && nMonth <= 12;
}

}  // namespace

BOOL GetKoyomiDay(int nYear, int nMonth, int nDay, KoyomiDay& day)
{
    if (!IsCalendarDate(nYear, nMonth, nDay))
        return FALSE;
    FillDay(CLunarYears(nYear), nYear, nMonth, nDay, day);
    return TRUE;
}

int GetKoyomiMonth(int nYear, int nMonth, KoyomiDay (&days)[31])
{
    if (!IsShownMonth(nYear, nMonth))
        return 0;
    const CLunarYears lunar(nYear);
    const int nDays = DaysInMonth(nYear, nMonth);
    for (int d = 1; d <= nDays; ++d)
        FillDay(lunar, nYear, nMonth, d, days[d - 1]);
    return nDays;
}

const char* RokuyouName(int nRokuyou)
{
    return nRokuyou >= 0 && nRokuyou < 6 ? s_rokuyouNames[nRokuyou] : "";
}

const char* SekkiName(int nSekki)
{
    return nSekki >= 0 && nSekki < 24 ? s_sekkiNames[nSekki] : "";
}

CString FormatKoyomiNotes(DWORD dwKoyomi, const KoyomiDay& day)
{
    CString strNotes;
    auto append = [&strNotes](const char* pszWord) {
        if (!strNotes.IsEmpty())
            strNotes += " ";
        strNotes += pszWord;
    };
    if (dwKoyomi & KOYOMI_KYUREKI) {
        char sz[32];
        std::snprintf(sz, sizeof sz, "旧%s%d月%d日", day.bLeap ? "閏" : "", int(day.nMonth), int(day.nDay));
        append(sz);
    }
    if (dwKoyomi & KOYOMI_ROKUYOU)
        append(RokuyouName(day.nRokuyou));
    if ((dwKoyomi & KOYOMI_SEKKI) && day.nSekki != SEKKI_NONE)
        append(SekkiName(day.nSekki));
    return strNotes;
}

BOOL GetKoyomiNotes(DWORD dwKoyomi, int nYear, int nMonth, int nDay, CString& strNotes)
{
    KoyomiDay day{};
    if ((dwKoyomi & KOYOMI_ALL) == 0 || !GetKoyomiDay(nYear, nMonth, nDay, day))
        return FALSE;
    strNotes = FormatKoyomiNotes(dwKoyomi, day);
    return strNotes.IsEmpty() ? FALSE : TRUE;
}
