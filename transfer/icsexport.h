// The memos, holidays and almanac notes as an iCalendar file, for other calendar programs.
#pragma once

#include "platform/core/windef.h"

#include <string>
#include <string_view>
#include <vector>

struct CIcsMemo {
    int nMonth = 0;
    int nDay = 0;
    std::string strText;  // UTF-8
};

// A memo of one date only.
struct CIcsDatedMemo {
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    std::string strText;  // UTF-8
};

struct CIcsHoliday {
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    std::string strName;  // UTF-8
};

// One day's almanac notes line, as the pop-up shows it.
struct CIcsNotes {
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    std::string strText;  // UTF-8, for example "旧11月13日 大安 冬至"
};

struct CIcsMemoRead {
    LONG lError = ERROR_SUCCESS;        // why the memo store could not be read; nothing then to use
    std::vector<CIcsMemo> memos;        // in month and day order
    std::vector<std::string> skipped;   // "month/day" of memos on days no month has
    std::vector<std::string> notText;   // "month/day" of values that hold no text
};

// Every memo of the memo store that has text, in month and day order. A memo on a
// day that no month has (30 February, 31 April) can never be shown; its
// "month/day" goes to skipped instead. A day's value that is not text (a type other
// than REG_SZ or REG_EXPAND_SZ, or bytes that are not UTF-8) is left out and named
// in notText. A month key or value that exists but cannot be read is a failure
// (lError), never a memo less.
CIcsMemoRead ReadIcsMemos();

// A memo's text as iCalendar text may carry it: every line break (CR LF, CR, LF)
// one LF, which the writer escapes, and no other control character (C0 but tab,
// DEL, C1). text must be UTF-8.
std::string IcsSafeText(std::string_view text);

struct CIcsDatedMemoRead {
    LONG lError = ERROR_SUCCESS;            // why the dated memos could not be read; nothing then to use
    std::vector<CIcsDatedMemo> memos;       // in date order
    std::vector<std::string> skipped;       // "year/month/day" of memos on days their month does not have
    std::vector<std::string> notText;       // "year/month/day" of values that hold no text
};

// Every dated memo of the years nFirst to nLast that has text, in date order, by the
// rules of ReadIcsMemos: one on a day its month does not have (2026/2/30) can never
// be shown and goes to skipped; a value that holds no text goes to notText; a key
// or value that exists but cannot be read is a failure (lError).
CIcsDatedMemoRead ReadIcsDatedMemos(int nFirst, int nLast);

struct CCalendarSettings;

// The holidays of the years nFirst to nLast as the month model marks them under
// settings (their weekly days off and rule set), the weekly days off left out (a
// national holiday that falls on one is kept). Each carries its name, or the string
// table's 休日 (IDS_HOLIDAY_DAY_OFF) when the rules give none.
std::vector<CIcsHoliday> ComputeIcsHolidays(int nFirst, int nLast, const CCalendarSettings& settings);

// The almanac notes of every day of the years nFirst to nLast: the notes of
// dwKoyomi's bits (the setting Koyomi), all three when it has none of them. A day
// whose line is empty (a day without a solar term when only those are asked for)
// has no entry.
// With dwJapaneseEra (the setting JapaneseEra) not 0, each line begins with the
// day's era date, "令和8年12月21日 旧11月13日 大安", so every day has one.
std::vector<CIcsNotes> ComputeIcsNotes(int nFirst, int nLast, DWORD dwKoyomi, DWORD dwJapaneseEra = 0);

// The calendar: each memo an all-day event recurring every year from nFirstYear
// (29 February only in leap years, as the memo shows only in such years), each
// holiday an all-day event, each day's almanac notes an all-day event, each dated
// memo an all-day event of its date. UIDs depend only on the day, so that a second
// import updates the first. A memo's SUMMARY is IcsSafeText of it; when that
// differs from the memo, the exact text also goes along as X-KIVANTA-TEXT (base64
// of its UTF-8), so the file is valid UTF-8 without control characters whatever
// the memo holds.
std::string WriteIcs(const std::vector<CIcsMemo>& memos, const std::vector<CIcsHoliday>& holidays, int nFirstYear,
                     const std::vector<CIcsNotes>& notes = {}, const std::vector<CIcsDatedMemo>& dated = {});
