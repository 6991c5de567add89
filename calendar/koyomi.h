// The almanac notes (暦注) of a day: its lunisolar date (旧暦), its 六曜 and the solar
// term (二十四節気) that falls on it, for every day of the years the calendar shows.
//
// The astronomy (new moons, the Sun's longitude) is worked out at build time into a
// table (calendar/koyomitable_gen.cpp); these functions read the table and apply the
// rules of the Tenpō calendar:
// - a month starts on the day of a new moon; days before 1873 are counted in Kyoto's
//   local apparent solar time, as the Tenpō calendar counted them until Japan took
//   up the Gregorian calendar on 1 January 1873, later days in JST as today's
//   almanacs count them;
// - the month that holds 冬至 is the 11th; counting on from it, each month takes the
//   next number;
// - between two months that hold 冬至 there are 12 or 13 months. With 13, the leap
//   month (閏), which repeats the number before it, is the first month without a 中気
//   (solar term at a multiple of 30°) that keeps 春分, 夏至 and 秋分 in months 2, 5
//   and 8; only where no month without 中気 does, the first of them. With 12 there is
//   no leap month, whatever month lacks a 中気. This gives 嘉永5年閏2月 (from 21 March
//   1852) where a year has two months without 中気, and 閏11月 in 2033 (from
//   22 December 2033), the answer to the "2033 problem" that the Calendar Society of
//   Japan (日本カレンダー暦文化振興協会) recommends.
// So 1851 to 1872 read as the calendar was promulgated, from 1873 as today's tables
// continue it.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/windef.h"

// The bits of the setting "Koyomi": which notes are shown. 0 shows none.
constexpr DWORD KOYOMI_ROKUYOU = 1;  // 六曜
constexpr DWORD KOYOMI_KYUREKI = 2;  // 旧暦
constexpr DWORD KOYOMI_SEKKI = 4;    // 二十四節気
constexpr DWORD KOYOMI_ALL = KOYOMI_ROKUYOU | KOYOMI_KYUREKI | KOYOMI_SEKKI;

// 六曜 in the order of (month + day) mod 6.
enum Rokuyou : BYTE {
    ROKUYOU_TAIAN,     // 大安
    ROKUYOU_SHAKKOU,   // 赤口
    ROKUYOU_SENSHOU,   // 先勝
    ROKUYOU_TOMOBIKI,  // 友引
    ROKUYOU_SENBU,     // 先負
    ROKUYOU_BUTSUMETSU // 仏滅
};

// No solar term on the day.
constexpr int SEKKI_NONE = -1;

// One day's notes.
struct KoyomiDay {
    WORD nMonth;   // lunar month, 1 to 12
    WORD nDay;     // day of the lunar month, 1 to 30
    BOOL bLeap;    // TRUE in a leap month (閏), which counts as its number
    BYTE nRokuyou; // a Rokuyou
    int nSekki;    // the Sun's longitude on the term's day / 15 (0 春分, 18 冬至, 21 立春), or SEKKI_NONE
};

// The notes of a date of the Gregorian calendar; FALSE (and day untouched) for a date
// outside 1851 to 2150 or one that does not exist.
BOOL GetKoyomiDay(int nYear, int nMonth, int nDay, KoyomiDay& day);

// The notes of every day of a month, pDays[0] for the 1st; returns the number of
// days written (28 to 31), 0 for a month outside 1851 to 2150.
int GetKoyomiMonth(int nYear, int nMonth, KoyomiDay (&days)[31]);

// The names, in Japanese whatever the language of the calendar: the notes have no
// other names in use.
const char* RokuyouName(int nRokuyou);
const char* SekkiName(int nSekki);

// The notes line of a day as the pop-up and the .ics export show it: the notes of
// dwKoyomi's bits, in the order 旧暦, 六曜, 節気, separated by single spaces, for
// example "旧11月13日 大安 冬至" or "旧閏11月1日". Empty when none applies: dwKoyomi
// has none of the three bits, or only KOYOMI_SEKKI on a day without a solar term.
CString FormatKoyomiNotes(DWORD dwKoyomi, const KoyomiDay& day);

// The notes line of a date; FALSE when it is empty or the date is outside the table.
BOOL GetKoyomiNotes(DWORD dwKoyomi, int nYear, int nMonth, int nDay, CString& strNotes);
