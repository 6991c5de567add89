// The almanac notes of every day from 1851 to 2150 against an ephemeris that shares
// nothing with the program (PyEphem: tests/calendar/koyomi_ephem.py wrote the
// tables), the equinoxes against the Cabinet Office's days, and the astronomy's own
// instants.
#include "calendar/civildate.h"
#include "calendar/koyomi.h"
#include "calendar/koyomiastro.h"

#include "calendar/calendarmonth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct EphemYear {
    int nYear;
    const char* pszTermDays;  // 24 days of the month, 小寒 first
    const char* pszMonths;    // "MMDD:N" or "MMDD:LN" for each month beginning in the year
};

const EphemYear s_ephemYears[] = {
#include "tests/calendar/koyomi_ephem.inc"
};

struct EphemInstants {
    int nYear;
    std::vector<double> newMoons;  // TT Julian days
    std::vector<std::pair<int, double>> terms;  // longitude, TT Julian day
};

const EphemInstants s_ephemInstants[] = {
#include "tests/calendar/koyomi_ephem_instants.inc"
};

struct MonthStart {
    long nDay;  // days since 1970
    int nNumber;
    bool bLeap;
};

std::string DateText(long nDays)
{
    const CivilDate date = CivilFromDays(nDays);
    char sz[16];
    std::snprintf(sz, sizeof sz, "%04d-%02d-%02d", date.nYear, date.nMonth, date.nDay);
    return sz;
}

std::string Describe(const KoyomiDay& day)
{
    return FormatKoyomiNotes(KOYOMI_KYUREKI | KOYOMI_SEKKI, day).str();
}

// Every day from 1 January 1851 to 31 December 2150 as ephem and the rules make it:
// the lunar month, its day and the solar term. The two disagree on one day only,
// and the difference is the astronomy's, not the rules':
//
//   冬至 2095: ephem 21 December 23:59:58 JST, the program 22 December 00:00:36.
//   38 s apart, of which 22 s are ephem's ΔT for 2095 (216 s) against Espenak and
//   Meeus's prediction (193 s), and the other 16 s the two solar theories: ephem's
//   precession (IAU 1976) runs 0.3" a century behind the IAU 2006 model the
//   program uses. Either day lies in the
//   month from 27 November to 26 December, so the lunar months are the same.
//
// The fixture's header lists the other 26 events that ephem puts within two minutes
// of midnight (of Kyoto apparent time before 1873, none of them, of JST after); the
// program puts each of them on the same day.
TEST(KoyomiTableTest, EveryDayAgreesWithAnIndependentEphemeris)
{
    std::vector<MonthStart> months;
    for (const EphemYear& row : s_ephemYears) {
        std::istringstream in(row.pszMonths);
        std::string item;
        while (in >> item) {
            const int mmdd = std::atoi(item.substr(0, 4).c_str());
            const bool bLeap = item[5] == 'L';
            months.push_back({DaysFromCivil(row.nYear, mmdd / 100, mmdd % 100), std::atoi(item.c_str() + (bLeap ? 6 : 5)),
                              bLeap});
        }
    }
    ASSERT_GT(months.size(), 3700u);

    std::vector<std::string> differences;
    std::size_t nMonth = 0;
    long nDaysCompared = 0;
    for (const EphemYear& row : s_ephemYears) {
        if (row.nYear < MIN_YEAR)
            continue;
        int termDays[24];
        std::istringstream in(row.pszTermDays);
        for (int& d : termDays)
            in >> d;
        ASSERT_TRUE(in) << row.nYear;
        for (int m = 1; m <= 12; ++m) {
            KoyomiDay days[31];
            const int nDays = GetKoyomiMonth(row.nYear, m, days);
            ASSERT_GE(nDays, 28);
            for (int d = 1; d <= nDays; ++d) {
                const long nDay = DaysFromCivil(row.nYear, m, d);
                while (nMonth + 1 < months.size() && months[nMonth + 1].nDay <= nDay)
                    ++nMonth;
                ASSERT_LE(months[nMonth].nDay, nDay);
                KoyomiDay expected{};
                expected.nMonth = static_cast<WORD>(months[nMonth].nNumber);
                expected.nDay = static_cast<WORD>(nDay - months[nMonth].nDay + 1);
                expected.bLeap = months[nMonth].bLeap;
                expected.nSekki = SEKKI_NONE;
                for (int t = 2 * (m - 1); t < 2 * m; ++t) {
                    if (termDays[t] == d)
                        expected.nSekki = (t + 19) % 24;
                }
                if (Describe(days[d - 1]) != Describe(expected))
                    differences.push_back(DateText(nDay) + ": program " + Describe(days[d - 1]) + ", ephem " +
                                          Describe(expected));
                ++nDaysCompared;
            }
        }
    }
    EXPECT_EQ(nDaysCompared, DaysFromCivil(2151, 1, 1) - DaysFromCivil(1851, 1, 1));
    const std::vector<std::string> known = {
        "2095-12-21: program 旧11月25日, ephem 旧11月25日 冬至",
        "2095-12-22: program 旧11月26日 冬至, ephem 旧11月26日",
    };
    EXPECT_EQ(differences, known);
}

// The vernal and autumnal equinox days of 1955 to 2027 as the Cabinet Office lists
// them (内閣府「国民の祝日について」, the list syukujitsu.csv): 春分 and 秋分 fall on them.
TEST(KoyomiTableTest, EquinoxesFallOnTheCabinetOfficesDays)
{
    // From 1955, the day in March and the day in September, a year at a time.
    const int days[][2] = {
        {21, 24}, {21, 23}, {21, 23}, {21, 23}, {21, 24}, {20, 23}, {21, 23}, {21, 23}, {21, 24}, {20, 23},  // 1955-
        {21, 23}, {21, 23}, {21, 24}, {20, 23}, {21, 23}, {21, 23}, {21, 24}, {20, 23}, {21, 23}, {21, 23},  // 1965-
        {21, 24}, {20, 23}, {21, 23}, {21, 23}, {21, 24}, {20, 23}, {21, 23}, {21, 23}, {21, 23}, {20, 23},  // 1975-
        {21, 23}, {21, 23}, {21, 23}, {20, 23}, {21, 23}, {21, 23}, {21, 23}, {20, 23}, {20, 23}, {21, 23},  // 1985-
        {21, 23}, {20, 23}, {20, 23}, {21, 23}, {21, 23}, {20, 23}, {20, 23}, {21, 23}, {21, 23}, {20, 23},  // 1995-
        {20, 23}, {21, 23}, {21, 23}, {20, 23}, {20, 23}, {21, 23}, {21, 23}, {20, 22}, {20, 23}, {21, 23},  // 2005-
        {21, 23}, {20, 22}, {20, 23}, {21, 23}, {21, 23}, {20, 22}, {20, 23}, {21, 23}, {21, 23}, {20, 22},  // 2015-
        {20, 23}, {20, 23}, {21, 23},                                                                        // 2025-
    };
    static_assert(std::size(days) == 2027 - 1955 + 1);
    for (int i = 0; i < int(std::size(days)); ++i) {
        const int y = 1955 + i;
        KoyomiDay march[31], september[31];
        ASSERT_EQ(GetKoyomiMonth(y, 3, march), 31);
        ASSERT_EQ(GetKoyomiMonth(y, 9, september), 30);
        EXPECT_EQ(march[days[i][0] - 1].nSekki, 0) << y << " 春分";
        EXPECT_EQ(september[days[i][1] - 1].nSekki, 12) << y << " 秋分";
    }
}

// The astronomy itself, instant by instant, in TT so that ΔT stays out: the new
// moons of these years within 15 s of ephem's (over all of 1851-2150 the two lunar
// theories differ by 3.6 s on the mean, 17 s at the most), the solar terms within
// 25 s. The Sun's
// differences are ephem's: a drift of 0.3" a century (its older precession) and an
// annual term of some 0.4", up to 21 s of the Sun's time at the ends of the range.
TEST(KoyomiAstronomyTest, InstantsAgreeWithAnotherEphemeris)
{
    double fWorstMoon = 0.0, fWorstSun = 0.0;
    for (const EphemInstants& year : s_ephemInstants) {
        SCOPED_TRACE(year.nYear);
        ASSERT_GE(year.newMoons.size(), 12u);
        for (double jde : year.newMoons) {
            const int k = int(std::lround((jde - 2451550.09766) / 29.530588861));
            const double fSeconds = (NewMoonJde(k) - jde) * 86400.0;
            EXPECT_LT(std::fabs(fSeconds), 15.0) << "new moon " << k;
            fWorstMoon = std::max(fWorstMoon, std::fabs(fSeconds));
        }
        ASSERT_EQ(year.terms.size(), 24u);
        for (const auto& [nLongitude, jde] : year.terms) {
            const double fSeconds = (SolarLongitudeJde(nLongitude, jde + 0.5) - jde) * 86400.0;
            EXPECT_LT(std::fabs(fSeconds), 25.0) << nLongitude << "°";
            fWorstSun = std::max(fWorstSun, std::fabs(fSeconds));
            const double fReached = std::remainder(SunApparentLongitude(jde + fSeconds / 86400.0) - nLongitude, 360.0);
            EXPECT_LT(std::fabs(fReached), 1e-6) << "converged";
        }
    }
    RecordProperty("worst_new_moon_seconds", std::to_string(fWorstMoon));
    RecordProperty("worst_solar_term_seconds", std::to_string(fWorstSun));
}

// The equation of time against Meeus's worked example (Astronomical Algorithms,
// example 28.b: 13 October 1992, 0h TD, E = +13 min 42.6 s) and its extremes in
// February and November; and the Kyoto apparent day of the new moon that JST puts
// at 23:58 on 14 May 1866 (00:05 on the 15th in Kyoto, 4 min of longitude and
// 3.7 min of the equation of time later).
TEST(KoyomiAstronomyTest, KyotoApparentTimeFollowsTheEquationOfTime)
{
    EXPECT_NEAR(EquationOfTimeDays(2448908.5) * 86400.0, 13 * 60 + 42.6, 1.0);
    EXPECT_NEAR(EquationOfTimeDays(2461082.5) * 1440.0, -14.2, 0.2);  // 11 February 2026
    EXPECT_NEAR(EquationOfTimeDays(2461347.5) * 1440.0, 16.4, 0.2);   // 3 November 2026

    const int k = int(std::lround((2402736.5 - 2451550.09766) / 29.530588861));  // 15 May 1866
    const double jde = NewMoonJde(k);
    const CivilDate jst = JstDateOfJde(jde), kyoto = KyotoApparentDateOfJde(jde), almanac = AlmanacDateOfJde(jde);
    EXPECT_EQ((std::vector<int>{jst.nYear, jst.nMonth, jst.nDay}), (std::vector<int>{1866, 5, 14}));
    EXPECT_EQ((std::vector<int>{kyoto.nYear, kyoto.nMonth, kyoto.nDay}), (std::vector<int>{1866, 5, 15}));
    EXPECT_EQ(almanac.nDay, 15) << "before 1873 the almanac counts in Kyoto";
    // From 1873 on, JST: the new moon of 25 September 1908 at 23:59 JST is 00:10 on
    // the 26th in Kyoto apparent time.
    const int k1908 = int(std::lround((2418210.5 - 2451550.09766) / 29.530588861));
    const CivilDate later = AlmanacDateOfJde(NewMoonJde(k1908));
    EXPECT_EQ((std::vector<int>{later.nYear, later.nMonth, later.nDay}), (std::vector<int>{1908, 9, 25}));
    EXPECT_EQ(KyotoApparentDateOfJde(NewMoonJde(k1908)).nDay, 26);
}

// Espenak and Meeus's values at the joins of their polynomials and where they are
// published as examples; the branches meet within a tenth of a second.
TEST(KoyomiAstronomyTest, DeltaTFollowsThePublishedPolynomials)
{
    const struct {
        double fYear;
        double fSeconds;
    } cases[] = {
        {1860.0, 7.62}, {1900.0, -2.79}, {1920.0, 21.20}, {1950.0, 29.07}, {1975.0, 45.45},
        {2000.0, 63.86}, {2050.0, 93.00}, {2150.0, 328.48},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DeltaTSeconds(c.fYear), c.fSeconds, 0.005) << c.fYear;
    for (double fJoin : {1860.0, 1900.0, 1920.0, 1941.0, 1961.0, 1986.0, 2005.0, 2050.0, 2150.0})
        EXPECT_NEAR(DeltaTSeconds(fJoin - 1e-9), DeltaTSeconds(fJoin), 0.1) << fJoin;
}

}  // namespace
