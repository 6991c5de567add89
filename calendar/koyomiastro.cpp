// New moons, the Sun's apparent longitude and ΔT for the almanac table.
#include "calendar/koyomiastro.h"

#include <erfa.h>

#include <cmath>
#include <iterator>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
// The speed of light in astronomical units per day.
constexpr double LIGHT_AU_PER_DAY = 173.1446326846693;
// The Sun's mean motion in longitude, degrees per day.
constexpr double SUN_DEGREES_PER_DAY = 360.0 / 365.242190;

double SinDeg(double fDegrees)
{
    return std::sin(fDegrees * DEG);
}

// An angle in degrees brought into -180 to 180.
double Centred(double fDegrees)
{
    double a = std::fmod(fDegrees, 360.0);
    if (a > 180.0)
        a -= 360.0;
    else if (a < -180.0)
        a += 360.0;
    return a;
}

// The periodic terms of the new moon: coefficient (days), the power of E (the
// eccentricity factor) and the multiples of M (Sun's mean anomaly), M' (Moon's
// mean anomaly), F (Moon's argument of latitude) and Ω (its ascending node).
struct NewMoonTerm {
    double fCoefficient;
    int nPowerOfE;
    int nM, nMoonM, nF, nOmega;
};

constexpr NewMoonTerm s_newMoonTerms[] = {
    {-0.40720, 0, 0, 1, 0, 0},  {0.17241, 1, 1, 0, 0, 0},   {0.01608, 0, 0, 2, 0, 0},
    {0.01039, 0, 0, 0, 2, 0},   {0.00739, 1, -1, 1, 0, 0},  {-0.00514, 1, 1, 1, 0, 0},
    {0.00208, 2, 2, 0, 0, 0},   {-0.00111, 0, 0, 1, -2, 0}, {-0.00057, 0, 0, 1, 2, 0},
    {0.00056, 1, 1, 2, 0, 0},   {-0.00042, 0, 0, 3, 0, 0},  {0.00042, 1, 1, 0, 2, 0},
    {0.00038, 1, 1, 0, -2, 0},  {-0.00024, 1, -1, 2, 0, 0}, {-0.00017, 0, 0, 0, 0, 1},
    {-0.00007, 0, 2, 1, 0, 0},  {0.00004, 0, 0, 2, -2, 0},  {0.00004, 0, 3, 0, 0, 0},
    {0.00003, 0, 1, 1, -2, 0},  {0.00003, 0, 0, 2, 2, 0},   {-0.00003, 0, 1, 1, 2, 0},
    {0.00003, 0, -1, 1, 2, 0},  {-0.00002, 0, -1, 1, -2, 0}, {-0.00002, 0, 1, 3, 0, 0},
    {0.00002, 0, 0, 4, 0, 0},
};

// The planetary arguments A1 to A14: value at k = 0 and change per lunation
// (degrees), and the coefficient in millionths of a day.
struct PlanetaryTerm {
    double fAt0;
    double fPerLunation;
    double fMicrodays;
};

constexpr PlanetaryTerm s_planetaryTerms[] = {
    {299.77, 0.107408, 325}, {251.88, 0.016321, 165}, {251.83, 26.651886, 164}, {349.42, 36.412478, 126},
    {84.66, 18.206239, 110}, {141.74, 53.303771, 62}, {207.14, 2.453732, 60},   {154.84, 7.306860, 56},
    {34.52, 27.261239, 47},  {207.19, 0.121824, 42},  {291.34, 1.844379, 40},   {161.72, 24.198154, 37},
    {239.56, 25.513099, 35}, {331.55, 3.592518, 23},
};

// A polynomial a0 + a1 t + a2 t^2 + ... of up to eight coefficients.
double Polynomial(double t, const double* pCoefficients, int nCount)
{
    double fSum = 0.0;
    for (int i = nCount - 1; i >= 0; --i)
        fSum = fSum * t + pCoefficients[i];
    return fSum;
}

}  // namespace

double NewMoonJde(int k)
{
    const double K = k;
    const double T = K / 1236.85;
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    const double fMean = 2451550.09766 + 29.530588861 * K + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4;
    const double E = 1.0 - 0.002516 * T - 0.0000074 * T2;
    const double M = 2.5534 + 29.10535670 * K - 0.0000014 * T2 - 0.00000011 * T3;
    const double Mp = 201.5643 + 385.81693528 * K + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4;
    const double F = 160.7108 + 390.67050284 * K - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4;
    const double Omega = 124.7746 - 1.56375588 * K + 0.0020672 * T2 + 0.00000215 * T3;

    double fCorrection = 0.0;
    for (const NewMoonTerm& term : s_newMoonTerms) {
        const double fArgument = term.nM * M + term.nMoonM * Mp + term.nF * F + term.nOmega * Omega;
        const double fE = term.nPowerOfE == 0 ? 1.0 : (term.nPowerOfE == 1 ? E : E * E);
        fCorrection += term.fCoefficient * fE * SinDeg(fArgument);
    }
    for (int i = 0; i < int(std::size(s_planetaryTerms)); ++i) {
        const PlanetaryTerm& term = s_planetaryTerms[i];
        double fArgument = term.fAt0 + term.fPerLunation * K;
        if (i == 0)
            fArgument -= 0.009173 * T2;
        fCorrection += term.fMicrodays * 1e-6 * SinDeg(fArgument);
    }
    return fMean + fCorrection;
}

namespace {

// The Sun's apparent direction at jde (TT), a unit vector on the true equator and
// equinox of date, and the true obliquity of date (radians).
void SunApparentOfDate(double jde, double (&q)[3], double& fEps)
{
    // The Earth, heliocentric and barycentric, in the ICRS (au, au/day).
    double pvHelio[2][3], pvBary[2][3];
    eraEpv00(jde, 0.0, pvHelio, pvBary);

    // The Sun seen from the Earth, and its direction shifted by the Earth's motion.
    // The Sun's own motion during the light's eight minutes moves it by a few km,
    // too little to count.
    double p[3] = {-pvHelio[0][0], -pvHelio[0][1], -pvHelio[0][2]};
    const double fDistance = eraPm(p);
    double pUnit[3];
    eraSxp(1.0 / fDistance, p, pUnit);
    double v[3];
    eraSxp(1.0 / LIGHT_AU_PER_DAY, pvBary[1], v);
    const double fBm1 = std::sqrt(1.0 - eraPdp(v, v));
    double pApparent[3];
    eraAb(pUnit, v, fDistance, fBm1, pApparent);

    // To the true equator and equinox of date.
    double fDpsi = 0.0, fDeps = 0.0;
    eraNut06a(jde, 0.0, &fDpsi, &fDeps);
    double fEpsMean = 0.0;
    double rb[3][3], rp[3][3], rbp[3][3], rn[3][3], rbpn[3][3];
    eraPn06(jde, 0.0, fDpsi, fDeps, &fEpsMean, rb, rp, rbp, rn, rbpn);
    eraRxp(rbpn, pApparent, q);
    fEps = fEpsMean + fDeps;
}

// The Julian day in UT of the TT instant jde. ΔT changes by well under a second in a
// month, so the year from the TT instant serves for it.
double UtOfJde(double jde)
{
    const double fYear = 2000.0 + (jde - 2451544.5) / 365.2425;
    return jde - DeltaTSeconds(fYear) / 86400.0;
}

constexpr double JD_1970 = 2440587.5;

// Kyoto's longitude east, 135°45′, as a fraction of a day.
constexpr double KYOTO_LONGITUDE_DAYS = (135.0 + 45.0 / 60.0) / 360.0;

}  // namespace

double SunApparentLongitude(double jde)
{
    // From the true equator of date to the ecliptic of date by the true obliquity.
    double q[3], fEps = 0.0;
    SunApparentOfDate(jde, q, fEps);
    const double x = q[0];
    const double y = q[1] * std::cos(fEps) + q[2] * std::sin(fEps);
    double fLongitude = std::atan2(y, x) / DEG;
    if (fLongitude < 0.0)
        fLongitude += 360.0;
    return fLongitude;
}

double EquationOfTimeDays(double jde)
{
    // Apparent solar time at Greenwich is the Sun's hour angle (Greenwich apparent
    // sidereal time less its apparent right ascension) plus 12 hours; mean solar time
    // is UT (UT1, the time ΔT counts from, which sidereal time takes).
    double q[3], fEps = 0.0;
    SunApparentOfDate(jde, q, fEps);
    const double fRightAscension = std::atan2(q[1], q[0]);
    const double jdUt = UtOfJde(jde);
    const double fGast = eraGst06a(jdUt, 0.0, jde, 0.0);
    const double fUtDegrees = 360.0 * (jdUt - 0.5 - std::floor(jdUt - 0.5));
    return Centred((fGast - fRightAscension) / DEG + 180.0 - fUtDegrees) / 360.0;
}

double SolarLongitudeJde(double fDegrees, double jdeGuess)
{
    // The Sun's speed varies by a few percent over the year, so a step by its mean
    // speed gains two decimal places each time; a hundredth of a second is plenty.
    double jde = jdeGuess;
    for (int i = 0; i < 20; ++i) {
        const double fStep = Centred(SunApparentLongitude(jde) - fDegrees) / SUN_DEGREES_PER_DAY;
        jde -= fStep;
        if (std::fabs(fStep) < 1e-7)
            break;
    }
    return jde;
}

double DeltaTSeconds(double y)
{
    if (y < 1800.0 || y >= 2150.0) {
        // The long-term parabola, also the base of the 2050-2150 branch.
        const double u = (y - 1820.0) / 100.0;
        return -20.0 + 32.0 * u * u;
    }
    if (y < 1860.0) {
        static constexpr double c[] = {13.72,     -0.332447,  0.0068612,    0.0041116,
                                       -0.00037436, 0.0000121272, -0.0000001699, 0.000000000875};
        return Polynomial(y - 1800.0, c, 8);
    }
    if (y < 1900.0) {
        static constexpr double c[] = {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174.0};
        return Polynomial(y - 1860.0, c, 6);
    }
    if (y < 1920.0) {
        static constexpr double c[] = {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197};
        return Polynomial(y - 1900.0, c, 5);
    }
    if (y < 1941.0) {
        static constexpr double c[] = {21.20, 0.84493, -0.076100, 0.0020936};
        return Polynomial(y - 1920.0, c, 4);
    }
    if (y < 1961.0) {
        static constexpr double c[] = {29.07, 0.407, -1.0 / 233.0, 1.0 / 2547.0};
        return Polynomial(y - 1950.0, c, 4);
    }
    if (y < 1986.0) {
        static constexpr double c[] = {45.45, 1.067, -1.0 / 260.0, -1.0 / 718.0};
        return Polynomial(y - 1975.0, c, 4);
    }
    if (y < 2005.0) {
        static constexpr double c[] = {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599};
        return Polynomial(y - 2000.0, c, 6);
    }
    if (y < 2050.0) {
        static constexpr double c[] = {62.92, 0.32217, 0.005589};
        return Polynomial(y - 2000.0, c, 3);
    }
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
}

CivilDate JstDateOfJde(double jde)
{
    return CivilFromDays(static_cast<long>(std::floor(UtOfJde(jde) - JD_1970 + 9.0 / 24.0)));
}

CivilDate KyotoApparentDateOfJde(double jde)
{
    const double fDays = UtOfJde(jde) - JD_1970 + KYOTO_LONGITUDE_DAYS + EquationOfTimeDays(jde);
    return CivilFromDays(static_cast<long>(std::floor(fDays)));
}

CivilDate AlmanacDateOfJde(double jde)
{
    const CivilDate kyoto = KyotoApparentDateOfJde(jde);
    return kyoto.nYear < JST_FIRST_YEAR ? kyoto : JstDateOfJde(jde);
}
