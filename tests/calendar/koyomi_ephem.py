#!/usr/bin/python3
"""Writes the almanac test tables from an ephemeris independent of the program.

The new moons and the 24 solar terms come from PyEphem (Debian: python3-ephem), whose
libastro has its own theories of the Sun (VSOP87) and the Moon, its own precession,
nutation and aberration, and its own delta T; the program has none of them in common
(it uses the ERFA library, Meeus's new-moon series and Espenak-Meeus delta T). The
Tenpo rules are applied here again, written out afresh from their statement:
a month starts on the day of a new moon, counted before 1873 in Kyoto's local apparent
solar time (UT plus 135 degrees 45 minutes east plus the equation of time, here from
ephem's sidereal time and the Sun's right ascension), from 1873 in JST; solar terms
are dated the same way; the month holding the winter solstice is the 11th; with 13
months from one such month to the next, the leap month, repeating the number before
it, is the first month without a chuuki (a term at a multiple of 30 degrees) that
leaves the spring equinox, the summer solstice and the autumn equinox in months 2, 5
and 8, and where no month without a chuuki does, the first of them; with 12 months
there is none.

Usage: koyomi_ephem.py [OUTPUT_DIR]   (default: the folder of this script)
Writes koyomi_ephem.inc (every year 1851-2150, dates) and koyomi_ephem_instants.inc
(the instants of some years, in TT, for the accuracy of the astronomy itself).
"""
import datetime
import math
import os
import sys

import ephem

FIRST_YEAR, LAST_YEAR = 1851, 2150
INSTANT_YEARS = (1851, 1873, 1900, 1950, 2000, 2033, 2100, 2150)
DUBLIN_JD = 2415020.0  # ephem's dates are days from 1899-12-31 12:00
PRECISION = 0.01 / 86400.0  # a hundredth of a second
NEAR_MIDNIGHT = 120.0  # seconds: events this close to JST midnight are listed

TERM_NAMES = ("春分 清明 穀雨 立夏 小満 芒種 夏至 小暑 大暑 立秋 処暑 白露 "
              "秋分 寒露 霜降 立冬 小雪 大雪 冬至 小寒 大寒 立春 雨水 啓蟄").split()

_sun = ephem.Sun()


def sun_longitude(d):
    """The Sun's apparent geocentric ecliptic longitude of date, radians."""
    _sun.compute(d)
    return ephem._libastro.eq_ecl(d, _sun.g_ra, _sun.g_dec)[0]


def solar_term(longitude, guess):
    target = math.radians(longitude)

    def f(d):
        return (sun_longitude(d) - target + math.pi) % (2 * math.pi) - math.pi
    return ephem.Date(ephem.newton(f, guess, guess + 0.01, PRECISION))


KYOTO = ephem.Observer()
KYOTO.lon = "135:45"
KYOTO.lat = "35:00"
KYOTO.elevation = 0
KYOTO.pressure = 0
JST_FROM = datetime.date(1873, 1, 1)


EPHEM_MIDNIGHT = datetime.datetime(1899, 12, 31)  # ephem's day 0 is noon of this day, UT


def kyoto_apparent(d):
    """Kyoto's local apparent solar time at the ephem instant d, as a datetime: UT
    plus Kyoto's longitude plus the equation of time, which is the Sun's local hour
    angle plus 12 hours less local mean time."""
    KYOTO.date = d
    _sun.compute(d)
    ut_days = float(d) + 0.5
    mean = (ut_days % 1) * 24 + math.degrees(KYOTO.lon) / 15
    apparent = math.degrees((KYOTO.sidereal_time() - _sun.g_ra) % (2 * math.pi)) / 15 + 12
    equation = (apparent - mean + 12) % 24 - 12
    return EPHEM_MIDNIGHT + datetime.timedelta(days=ut_days + (math.degrees(KYOTO.lon) / 15 + equation) / 24)


def almanac_day(d):
    """The day of an ephem instant as the almanac counts it (Kyoto apparent time
    when that day lies before 1873, else JST), its seconds from the nearer
    midnight, and the time itself."""
    t = kyoto_apparent(d)
    if t.date() >= JST_FROM:
        t = ephem.Date(d + 9 * ephem.hour).datetime()
    seconds = t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6
    return t.date(), min(seconds, 86400 - seconds), t


def tt(d):
    return float(d) + DUBLIN_JD + ephem.delta_t(d) / 86400.0


def new_moons():
    d = ephem.Date("1850/10/1")
    end = ephem.Date("2152/2/1")
    while True:
        d = ephem.next_new_moon(d)
        if d > end:
            return
        yield d


def solar_terms(year):
    """The 24 terms of a year from 小寒 (285 degrees), as (longitude, instant)."""
    start = ephem.Date("%d/1/6" % year)
    for i in range(24):
        longitude = (285 + 15 * i) % 360
        yield longitude, solar_term(longitude, ephem.Date(start + i * 365.2422 / 24))


def lunar_months(moon_days, chuuki_days, solstice_days, season_days):
    """(first day, number, leap) of every month, by the Tenpo rules. season_days
    holds the days of the spring equinox, summer solstice and autumn equinox, which
    must fall in months 2, 5 and 8."""
    def month_holding(day):
        return max(i for i, start in enumerate(moon_days) if start <= day)

    def numbers(first, last, leap):
        number, result = 11, []
        for i in range(first, last):
            if i != first and i != leap:
                number = number % 12 + 1
            result.append(number)
        return result

    def keeps_seasons(first, last, leap):
        got = numbers(first, last, leap)
        for day, wanted in season_days:
            if moon_days[first] <= day < moon_days[last] and got[month_holding(day) - first] != wanted:
                return False
        return True

    months = []
    solstice_months = [month_holding(day) for day in solstice_days]
    for first, last in zip(solstice_months, solstice_months[1:]):
        leap = None
        if last - first == 13:
            candidates = [i for i in range(first + 1, last)
                          if not any(moon_days[i] <= c < moon_days[i + 1] for c in chuuki_days)]
            keeping = [i for i in candidates if keeps_seasons(first, last, i)]
            leap = (keeping or candidates)[0]
        for i, number in zip(range(first, last), numbers(first, last, leap)):
            months.append((moon_days[i], number, i == leap))
    return months


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    near = []
    moons = []
    moon_instants = {}
    for d in new_moons():
        day, margin, t = almanac_day(d)
        moons.append(day)
        moon_instants.setdefault(day.year, []).append(tt(d))
        if margin < NEAR_MIDNIGHT and FIRST_YEAR - 1 <= day.year <= LAST_YEAR + 1:
            near.append((t, "新月"))

    terms = {}  # year -> [(longitude, date)], 小寒 first
    term_instants = {}
    for year in range(FIRST_YEAR - 1, LAST_YEAR + 2):
        terms[year] = []
        for longitude, d in solar_terms(year):
            day, margin, t = almanac_day(d)
            assert day.year == year, (year, longitude, day)
            terms[year].append((longitude, day))
            if year in INSTANT_YEARS:
                term_instants.setdefault(year, []).append((longitude, tt(d)))
            if margin < NEAR_MIDNIGHT and FIRST_YEAR <= year <= LAST_YEAR:
                near.append((t, TERM_NAMES[longitude // 15]))

    chuuki = sorted(day for year in terms for longitude, day in terms[year] if longitude % 30 == 0)
    solstices = [day for year in sorted(terms) for longitude, day in terms[year] if longitude == 270]
    seasons = [(day, {0: 2, 90: 5, 180: 8}[longitude])
               for year in sorted(terms) for longitude, day in terms[year] if longitude in (0, 90, 180)]
    months = lunar_months(moons, chuuki, solstices, seasons)
    first_day = datetime.date(FIRST_YEAR, 1, 1)
    last_day = datetime.date(LAST_YEAR, 12, 31)
    start = max(i for i, m in enumerate(months) if m[0] <= first_day)
    end = max(i for i, m in enumerate(months) if m[0] <= last_day)
    months = months[start:end + 1]

    header = [
        "// Written by tests/calendar/koyomi_ephem.py from PyEphem %s (Debian python3-ephem):" % ephem.__version__,
        "// its new moons (ephem.next_new_moon) and the instants at which the Sun's apparent",
        "// longitude of date (ephem.Sun, eq_ecl) reaches each multiple of 15 degrees, by ephem's",
        "// own delta T, dated in Kyoto apparent solar time before 1873 and in JST from then on;",
        "// the Tenpo months by a separate implementation of the rules in that script. Do not",
        "// edit; run the script again.",
    ]
    with open(os.path.join(out_dir, "koyomi_ephem.inc"), "w", encoding="utf-8") as f:
        f.write("\n".join(header) + "\n")
        f.write("// Events that ephem puts within %d s of midnight (Kyoto apparent time before 1873,\n"
                "// JST after, ephem's time):\n" % NEAR_MIDNIGHT)
        for t, what in sorted(near):
            t = (t + datetime.timedelta(microseconds=500000)).replace(microsecond=0)  # as ephem rounds
            f.write("//   %d-%d-%d %02d:%02d:%02d %s\n" % (t.year, t.month, t.day, t.hour, t.minute, t.second, what))
        f.write("// One row a year: the day of the month of the 24 solar terms from 小寒 (January)\n"
                "// to 冬至 (December), two to a month; then each lunar month that begins in the\n"
                "// year as MMDD:number, L before the number of a leap month. The first row, %d,\n"
                "// holds only the month that 1 January %d lies in.\n" % (FIRST_YEAR - 1, FIRST_YEAR))
        for year in range(FIRST_YEAR - 1, LAST_YEAR + 1):
            days = " ".join("%d" % day.day for _, day in terms[year]) if year >= FIRST_YEAR else ""
            starts = " ".join("%02d%02d:%s%d" % (m[0].month, m[0].day, "L" if m[2] else "", m[1])
                              for m in months if m[0].year == year)
            f.write('{%d, "%s", "%s"},\n' % (year, days, starts))

    with open(os.path.join(out_dir, "koyomi_ephem_instants.inc"), "w", encoding="utf-8") as f:
        f.write("\n".join(header[:2]) + "\n")
        f.write("// The instants themselves in some years, as Julian days in TT (ephem's UT plus its\n"
                "// own delta T): the new moons of the year, then the 24 terms with their longitude.\n")
        for year in INSTANT_YEARS:
            f.write("{%d, {%s},\n {%s}},\n" % (
                year,
                ", ".join("%.6f" % t for t in moon_instants[year]),
                ", ".join("{%d, %.6f}" % lt for lt in term_instants[year])))


if __name__ == "__main__":
    main()
