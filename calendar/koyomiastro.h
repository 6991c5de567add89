// The astronomy of the almanac notes: new moons, the Sun's apparent longitude, the
// instants the Sun reaches each 24th of its circle, and their days: in Kyoto's
// local apparent solar time before 1873, in Japan Standard Time from then on.
//
// Used at build time by the program that writes the almanac table (the calendar
// reads the table, never this code) and by the tests that check the table.
//
// Instants are Julian days in Terrestrial Time (TT), as the theories give them;
// ΔT (TT minus UT) turns them into civil time.
#pragma once

#include "calendar/civildate.h"

// The Julian ephemeris day (TT) of new moon number k, counted from the new moon of
// 6 January 2000 (k = 0), by the series of Meeus, Astronomical Algorithms (2nd ed.,
// 1998), chapter 49, with its fourteen planetary corrections. Against PyEphem's new
// moons of 1851-2150 (another lunar theory) it differs by 3.6 s on the mean and 17 s
// at the most.
double NewMoonJde(int k);

// The Sun's apparent geocentric ecliptic longitude in degrees (0 to 360), referred
// to the true equinox and ecliptic of date, at the Julian ephemeris day jde (TT).
// From the IAU's standard models as the ERFA library implements them: the Earth's
// orbit (eraEpv00, good to some km), aberration (eraAb), precession-nutation
// IAU 2006/2000A (eraNut06a, eraPn06) and the true obliquity of date. The result is
// good to a few hundredths of an arcsecond, less than one second of time.
double SunApparentLongitude(double jde);

// The Julian ephemeris day at which the Sun's apparent longitude reaches fDegrees
// (a multiple of 15 for a solar term), searched from jdeGuess, which must lie
// within a few days of the answer.
double SolarLongitudeJde(double fDegrees, double jdeGuess);

// ΔT = TT - UT in seconds at the fractional year fYear (2000.5 is the middle of
// 2000), by the polynomials of Espenak and Meeus (NASA's Five Millennium Canon of
// Solar Eclipses, 2006), for 1800 to 2150 and beyond. They match the measured values
// within about a second from 1851 to 2005; from 2005 on they are a prediction, about
// 4 s above the measured value in the 2020s, and uncertain by some minutes by 2150.
double DeltaTSeconds(double fYear);

// The equation of time at the TT instant jde: apparent minus mean solar time, in
// days (between about -0.0100, -14 minutes in February, and +0.0114, +16 minutes in
// November).
double EquationOfTimeDays(double jde);

// The date in Japan Standard Time (UTC+9) of the TT instant jde.
CivilDate JstDateOfJde(double jde);

// The date of the TT instant jde in Kyoto's local apparent solar time: UT plus
// Kyoto's longitude (135°45′ E, 9 h 3 min) plus the equation of time, the time in
// which the Tenpō calendar counted its days.
CivilDate KyotoApparentDateOfJde(double jde);

// The first year whose almanac days are counted in JST.
constexpr int JST_FIRST_YEAR = 1873;

// The day the almanac gives the instant jde: its date in Kyoto apparent time when
// that lies before 1 January 1873, when Japan left the lunar calendar; else its JST
// date.
CivilDate AlmanacDateOfJde(double jde);
