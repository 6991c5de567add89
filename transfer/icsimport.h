// Events of other calendar programs brought in as memos: an iCalendar file read
// with libical and turned into dated memos (one date) and yearly memos (a month and
// day of every year), then stored as one hive transaction.
#pragma once

#include "platform/core/windef.h"

#include <map>
#include <string>
#include <vector>

// At most this many instances of one recurring event within the years asked for;
// a rule that gives more ends the import.
inline constexpr int ICS_MAX_INSTANCES = 1000;
// At most this many steps of the recurrence iterators over the whole file, the
// instances before the years included.
inline constexpr long ICS_MAX_RECURRENCE_STEPS = 500'000;

// What a file gives, before anything is stored.
struct CIcsImport {
    bool bOk = false;
    int nErrorLine = 0;
    std::string strError;

    // The text of each day the file writes: dated memos by yyyymmdd, yearly memos
    // by mmdd. Texts are joined and cut as stored; an empty text removes the memo.
    std::map<int, std::string> dated;
    std::map<int, std::string> yearly;

    int nEvents = 0;                // events that wrote at least one memo
    std::vector<std::string> cut;   // the days whose text was cut, "2026/12/24" or "12/24 every year"
    // Skipped, by kind.
    int nCancelled = 0;
    int nTodos = 0;
    int nJournals = 0;
    int nFreeBusy = 0;
    int nKivanta = 0;       // the program's own holidays and almanac notes (computed, never stored)
    int nOutside = 0;       // on no day of the years 1851-2150, or no instance in the years asked for
    int nNoStart = 0;       // events without DTSTART
    int nOther = 0;         // other components (VAVAILABILITY, X-...)
};

// Reads the file data and works out the memos it gives, with recurring events
// expanded into the years nFirstYear to nLastYear. Days are local dates: DATE
// values as they are, DATE-TIME with TZID converted from that zone, UTC ones from
// UTC, floating ones taken as local. bOk false (with the line, or 0 for the whole
// file) when the file does not parse, holds no VCALENDAR, or passes a bound.
CIcsImport ReadIcsImport(const std::string& data, int nFirstYear, int nLastYear);

// Stores what ReadIcsImport gave, all in one hive transaction: each dated day and
// each yearly memo gets exactly its text (an empty one removes it); every other
// memo stays. ERROR_SUCCESS, or the failure (nothing is then stored) with the key
// it failed on in *pWhere. Writes nothing, and makes no hive, when there is nothing
// to write.
LONG StoreIcsImport(const CIcsImport& import, std::string* pWhere);

// The one line that tells what the import did: "Imported N events into M days and Y
// yearly memos; C cut to 64 bytes (the first few days); S skipped (K cancelled, T
// to-dos, ...)."
std::string IcsImportSummary(const CIcsImport& import);
