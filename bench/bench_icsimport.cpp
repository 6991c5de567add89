// The .ics import of a large calendar: 100,000 events as a calendar program keeps
// them (timed ones in a VTIMEZONE's zone, all-day ones, yearly birthdays, weekly
// series with an EXDATE), read into memos and stored as one transaction.
#include "bench/bench_support.h"
#include "transfer/icsimport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds the calendar text in memory, the same for the same nEvents, because the seed starts at 1
// and nothing random enters. In each ten events six are timed, two all-day, one yearly and one
// weekly, so 100,000 events hold 60,000 timed ones.
std::string LargeCalendar(int nEvents)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kivanta bench//EN\r\n"
                       "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0900\r\n"
                       "TZOFFSETTO:+0900\r\nTZNAME:JST\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\n"
                       "END:VTIMEZONE\r\n";
    char line[512];
    unsigned seed = 1;
    for (int i = 0; i < nEvents; ++i) {
        // Unsigned arithmetic wraps, so the sequence is well defined. Event 0 gets seed
        // 1103527590, which gives 2026, month 4, day 11 and hour 16: it runs from 16:30 to 17:30
        // on 11 April.
        seed = seed * 1103515245u + 12345u;
        const int year = 2026 + static_cast<int>((seed >> 8) % 2);
        const int month = 1 + static_cast<int>((seed >> 12) % 12);
        // Days stop at 28, so that every month has the day drawn, February included.
        const int day = 1 + static_cast<int>((seed >> 16) % 28);
        const int hour = 8 + static_cast<int>((seed >> 20) % 12);
        std::snprintf(line, sizeof line, "BEGIN:VEVENT\r\nUID:event-%d@bench.example\r\nDTSTAMP:20260101T000000Z\r\n",
                      i);
        // The head must be appended here, since the switch writes the event's body into the same
        // buffer.
        text += line;
        switch (i % 10) {
        case 6:
        case 7:
            std::snprintf(line, sizeof line, "DTSTART;VALUE=DATE:%04d%02d%02d\r\nSUMMARY:終日の予定 %d\r\n", year, month,
                          day, i);
            break;
        case 8:
            std::snprintf(line, sizeof line,
                          "DTSTART;VALUE=DATE:1980%02d%02d\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:誕生日 %d\r\n", month, day, i);
            break;
        case 9:
            // EXDATE repeats DTSTART exactly, so it strikes out the first of the eight meetings
            // and seven remain.
            std::snprintf(line, sizeof line,
                          "DTSTART;TZID=Asia/Tokyo:%04d%02d%02dT%02d0000\r\nDURATION:PT1H\r\n"
                          "RRULE:FREQ=WEEKLY;COUNT=8\r\nEXDATE;TZID=Asia/Tokyo:%04d%02d%02dT%02d0000\r\n"
                          "SUMMARY:定例会議 %d\r\n",
                          year, month, day, hour, year, month, day, hour, i);
            break;
        default:
            // The hour is at most 19, so the end, one hour later, stays on the same day.
            std::snprintf(line, sizeof line,
                          "DTSTART;TZID=Asia/Tokyo:%04d%02d%02dT%02d3000\r\nDTEND;TZID=Asia/Tokyo:%04d%02d%02dT%02d"
                          "3000\r\nSUMMARY:打ち合わせ %d\r\nDESCRIPTION:資料を持参すること\r\nLOCATION:会議室\r\n",
                          year, month, day, hour, year, month, day, hour + 1, i);
            break;
        }
        text += line;
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

void BM_IcsImportRead(benchmark::State& state)
{
    // Sets the process's local zone to the one the events name, whatever the machine uses; it
    // stays set after this benchmark.
    setenv("TZ", "Asia/Tokyo", 1);
    // Built ahead of the loop, so that generating the text is not timed.
    const std::string file = LargeCalendar(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const CIcsImport import = ReadIcsImport(file, 2026, 2027);
        if (!import.bOk) {
            state.SkipWithError(import.strError.c_str());
            return;
        }
        benchmark::DoNotOptimize(import.dated.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
    state.counters["file_MiB"] = static_cast<double>(file.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_IcsImportRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading and storing, into a new hive each time, as the command does.
void BM_IcsImportReadAndStore(benchmark::State& state)
{
    setenv("TZ", "Asia/Tokyo", 1);
    const std::string file = LargeCalendar(static_cast<int>(state.range(0)));
    std::size_t nDays = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The hive is made and removed while the timer is stopped: the inner scope ends
            // between the pause below and the resume after it, so releasing the import is not
            // timed either.
            BenchHive hive;
            state.ResumeTiming();
            const CIcsImport import = ReadIcsImport(file, 2026, 2027);
            std::string where;
            if (!import.bOk || StoreIcsImport(import, &where) != ERROR_SUCCESS) {
                state.SkipWithError("import failed");
                return;
            }
            // Overwritten in each round, so the counter reports the last import's dated and yearly
            // entries, not a sum.
            nDays = import.dated.size() + import.yearly.size();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["memos"] = static_cast<double>(nDays);
}
BENCHMARK(BM_IcsImportReadAndStore)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
