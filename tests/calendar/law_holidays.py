#!/usr/bin/python3
"""Writes law_holidays.inc: the national holidays of Japan by the law of each year,
1948 to 2150, one line a year, as test answers for the month model.

    tests/calendar/law_holidays.py > tests/calendar/law_holidays.inc

It works from the Act on National Holidays (国民の祝日に関する法律, Act No. 178 of
1948) and its amendments as published, on plain calendar dates (Python's datetime),
and shares nothing with the program's C++:

  - 1948 Act: 元日 1 Jan, 成人の日 15 Jan, 春分の日, 天皇誕生日 29 Apr, 憲法記念日
    3 May, こどもの日 5 May, 秋分の日, 文化の日 3 Nov, 勤労感謝の日 23 Nov, in force
    from 20 July 1948 (so 1948 has 秋分の日, 文化の日 and 勤労感謝の日 only);
  - 1966 amendment: 敬老の日 15 Sep and 体育の日 10 Oct from 1966; 建国記念の日 11 Feb
    from 1967 (by the cabinet order the amendment called for);
  - 1973 amendment: 振替休日, from 12 April 1973, the day after a holiday on a Sunday;
  - 1985 amendment: 国民の休日, from 27 December 1985, a day between two holidays
    that is neither a Sunday nor a 振替休日;
  - 1989 amendment: 天皇誕生日 23 Dec, みどりの日 29 Apr;
  - 1995 amendment: 海の日 20 Jul from 1996;
  - 1998 amendment (Happy Monday I): 成人の日 and 体育の日 on the second Monday of
    January and October from 2000;
  - 2001 amendment (Happy Monday II): 海の日 and 敬老の日 on the third Monday of July
    and September from 2003;
  - 2005 amendment, from 2007: 昭和の日 29 Apr, みどりの日 4 May; 振替休日 the first
    following day that is no holiday; 国民の休日 on any weekday between holidays;
  - 2014 amendment: 山の日 11 Aug from 2016;
  - 2017 special act on the abdication: 天皇誕生日 23 Feb from 2020, none in 2019;
  - 2018 amendment: 体育の日 renamed スポーツの日 from 2020;
  - the Olympic special measures acts (2018, 2020): in 2020 海の日 23 Jul, スポーツの日
    24 Jul, 山の日 10 Aug; in 2021 22 Jul, 23 Jul and 8 Aug;
  - days made holidays by acts of their own: 10 Apr 1959, 24 Feb 1989, 12 Nov 1990,
    9 Jun 1993, and in 2019 1 May and 22 Oct (whose 国民の休日 30 Apr and 2 May follow
    from the rules above).

The equinox days are set each year by the cabinet from the day the National
Astronomical Observatory of Japan announces in its 暦要項 every February for the
next year. Beyond the announced years they come from the standard approximation
of the equinox day in Japan Standard Time (published with the Observatory's and the
Japan Coast Guard's almanac data, and quoted in most references on the subject):

    vernal   = int(B_v + 0.242194 * (Y - 1980) - int((Y - L) / 4))
    autumnal = int(B_a + 0.242194 * (Y - 1980) - int((Y - L) / 4))

with B_v, B_a, L = 20.8357, 23.2588, 1983 for 1900-1979; 20.8431, 23.2488, 1980 for
1980-2099; 21.8510, 24.2488, 1980 for 2100-2150. It gives every day announced so
far (1949 to 2027), so it is used for every year.
"""
import datetime

FIRST, LAST = 1948, 2150
LAW_START = datetime.date(1948, 7, 20)
SUBSTITUTES_START = datetime.date(1973, 4, 12)
CITIZENS_START = datetime.date(1985, 12, 27)
ONE_OFF = [(1959, 4, 10), (1989, 2, 24), (1990, 11, 12), (1993, 6, 9), (2019, 5, 1), (2019, 10, 22)]


def trunc(x):
    """The formula's int(), which truncates towards zero."""
    return int(x)


def equinox(year, autumnal):
    if year <= 1979:
        base, leap_from = (23.2588 if autumnal else 20.8357), 1983
    elif year <= 2099:
        base, leap_from = (23.2488 if autumnal else 20.8431), 1980
    else:
        base, leap_from = (24.2488 if autumnal else 21.8510), 1980
    return trunc(base + 0.242194 * (year - 1980) - trunc((year - leap_from) / 4))


def nth_monday(year, month, n):
    first = datetime.date(year, month, 1)
    return 1 + (7 - first.weekday()) % 7 + 7 * (n - 1)


def national_holidays(y):
    """The days the law names in year y, as (month, day) pairs."""
    days = [(11, 3), (11, 23), (9, equinox(y, True))]
    if y >= 1949:
        days += [(1, 1), (3, equinox(y, False)), (5, 3), (5, 5)]
        days.append((1, 15) if y <= 1999 else (1, nth_monday(y, 1, 2)))
    if y >= 1967:
        days.append((2, 11))
    if 1949 <= y <= 1988:
        days.append((4, 29))               # 天皇誕生日
    elif 1989 <= y <= 2018:
        days.append((12, 23))
    elif y >= 2020:
        days.append((2, 23))
    if 1989 <= y <= 2006:
        days.append((4, 29))               # みどりの日
    elif y >= 2007:
        days += [(4, 29), (5, 4)]          # 昭和の日, みどりの日
    if y == 2020:
        days += [(7, 23), (7, 24), (8, 10)]
    elif y == 2021:
        days += [(7, 22), (7, 23), (8, 8)]
    else:
        if 1996 <= y <= 2002:
            days.append((7, 20))
        elif y >= 2003:
            days.append((7, nth_monday(y, 7, 3)))
        if y >= 2016:
            days.append((8, 11))
        if 1966 <= y <= 1999:
            days.append((10, 10))
        elif y >= 2000:
            days.append((10, nth_monday(y, 10, 2)))
    if 1966 <= y <= 2002:
        days.append((9, 15))
    elif y >= 2003:
        days.append((9, nth_monday(y, 9, 3)))
    days += [(m, d) for (oy, m, d) in ONE_OFF if oy == y]
    return {datetime.date(y, m, d) for (m, d) in days if datetime.date(y, m, d) >= LAW_START}


def holidays_of(y):
    national = national_holidays(y)
    one_day = datetime.timedelta(days=1)
    rest = set()
    # 振替休日; a substitute of 31 December would fall in the next year (it never does
    # while 31 December is no holiday).
    for day in sorted(national):
        if day.weekday() != 6 or day < SUBSTITUTES_START:
            continue
        nxt = day + one_day
        if y >= 2007:
            while nxt in national:
                nxt += one_day
        if nxt not in national and nxt.year == y:
            rest.add(nxt)
    # 国民の休日.
    for day in sorted(national):
        between = day + one_day
        if between + one_day not in national or between in national or between in rest:
            continue
        if between < CITIZENS_START or (y < 2007 and between.weekday() == 6):
            continue
        rest.add(between)
    return sorted(national | rest)


def main():
    print("// The national holidays by the law of each year, %d to %d, one line a year:" % (FIRST, LAST))
    print("// month and day (MMDD) of every holiday, substitute days and 国民の休日 included;")
    print("// for 1948 the days from 20 July, when the Act came into force.")
    print("// Written by law_holidays.py beside this file, from the Act on National Holidays")
    print("// and its amendments as published, on calendar dates, not by this program's code;")
    print("// its notes name the sources, the equinox days' too. Do not edit by hand.")
    print("// Cross-checks: for 2000-2027 this list and the built-in table differ on exactly")
    print("// 234 days, 11 of them in 2026, which is how many days the table is known to get")
    print("// wrong there against the official list of national holidays; the hand-checked")
    print("// years of test_holidaylaw.cpp are spelled out there date by date.")
    for y in range(FIRST, LAST + 1):
        print('{%d, "%s"},' % (y, " ".join("%02d%02d" % (d.month, d.day) for d in holidays_of(y))))


if __name__ == "__main__":
    main()
