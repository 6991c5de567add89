// A month's full recomputation, hive read included, over the whole shown range,
// under either rule set (argument 0 the built-in table, 1 the law of each year);
// a month's almanac notes.
#include "calendar/calendarmonth.h"
#include "calendar/calendarsettings.h"
#include "calendar/holidaylaw.h"
#include "calendar/koyomi.h"
#include "bench/bench_support.h"
#include "platform/core/registry.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The settings the benchmarks run the month model on.
CCalendarSettings g_settings;

// A hive in which every year holds overrides, so that each recomputation really
// reads its month's mask.
class OverrideHive {
public:
    OverrideHive()
    {
        for (int year = MIN_YEAR; year <= MAX_YEAR; ++year) {
            const std::string path = "Software\\Kivanta\\Holiday\\" + std::to_string(year);
            HKEY hKey = nullptr;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                                nullptr) != ERROR_SUCCESS)
                continue;
            const DWORD pattern = g_settings.m_dwRegularHoliday;
            RegSetValueExA(hKey, "RegularHoliday", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&pattern), 4);
            const DWORD rules = DWORD(g_settings.m_nHolidayRules);
            RegSetValueExA(hKey, "HolidayRules", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&rules), 4);
            for (int month = 1; month <= 12; ++month) {
                const DWORD mask = DWORD(1) << (month % 28);
                const std::string name = std::to_string(month);
                RegSetValueExA(hKey, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), 4);
            }
            RegCloseKey(hKey);
        }
    }

private:
    BenchHive m_hive;
};

void BM_YearChangedEveryMonth(benchmark::State& state)
{
    g_settings.m_nHolidayRules = static_cast<int>(state.range(0));
    OverrideHive hive;
    CCalendarMonth month(g_settings);
    month.Initialize();
    for (auto _ : state) {
        // Month by month through the years, so that every step shows a new year.
        for (int m = 1; m <= 12; ++m) {
            for (int year = MIN_YEAR; year <= MAX_YEAR; ++year) {
                month.ShowMonth(static_cast<WORD>(year), static_cast<WORD>(m));
                benchmark::DoNotOptimize(month.m_dwHolidays);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 3600);
}
BENCHMARK(BM_YearChangedEveryMonth)->Arg(HOLIDAY_RULES_TABLE)->Arg(HOLIDAY_RULES_LAW)->Unit(benchmark::kMillisecond);

void BM_MonthChangedEveryMonth(benchmark::State& state)
{
    g_settings.m_nHolidayRules = static_cast<int>(state.range(0));
    OverrideHive hive;
    CCalendarMonth month(g_settings);
    month.Initialize();
    for (auto _ : state) {
        for (int year = MIN_YEAR; year <= MAX_YEAR; ++year) {
            month.ShowMonth(static_cast<WORD>(year), 1);
            for (int m = 1; m <= 12; ++m) {
                month.ShowMonth(static_cast<WORD>(year), static_cast<WORD>(m));
                benchmark::DoNotOptimize(month.m_dwHolidays);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 3600);
}
BENCHMARK(BM_MonthChangedEveryMonth)->Arg(HOLIDAY_RULES_TABLE)->Arg(HOLIDAY_RULES_LAW)->Unit(benchmark::kMillisecond);

// The year's national holidays alone, without the hive.
void BM_NationalHolidaysOfAYear(benchmark::State& state)
{
    const int rules = static_cast<int>(state.range(0));
    NationalHolidayYear year;
    for (auto _ : state) {
        for (int y = MIN_YEAR; y <= MAX_YEAR; ++y) {
            ComputeNationalHolidays(static_cast<WORD>(y), rules, year);
            benchmark::DoNotOptimize(year.dwDays[0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * (MAX_YEAR - MIN_YEAR + 1));
}
BENCHMARK(BM_NationalHolidaysOfAYear)->Arg(HOLIDAY_RULES_TABLE)->Arg(HOLIDAY_RULES_LAW)->Unit(benchmark::kMicrosecond);

// A change of rule set applied to the shown year: twelve masks re-based and
// written, the rule set stored, the month recomputed.
void BM_RuleSetChangeRebasesTheShownYear(benchmark::State& state)
{
    g_settings.m_nHolidayRules = HOLIDAY_RULES_TABLE;
    OverrideHive hive;
    CCalendarMonth month(g_settings);
    month.Initialize();
    month.ShowMonth(2026, 12);
    int rules = HOLIDAY_RULES_TABLE;
    for (auto _ : state) {
        rules = HOLIDAY_RULES_LAW - rules;
        g_settings.m_nHolidayRules = rules;
        month.RebaseHolidayOverrides();
        month.CalcHolidays();
        benchmark::DoNotOptimize(month.m_dwHolidays);
    }
}
BENCHMARK(BM_RuleSetChangeRebasesTheShownYear)->Unit(benchmark::kMillisecond);

// A month's almanac notes, as a month change would need them: the lunar dates,
// 六曜 and solar terms of every day and each day's line with all three, for every
// month from 1851 to 2150 in turn. Items are months: 1 / items_per_second is the
// time of one month, which must stay under 50 µs.
void BM_KoyomiNotesOfAMonth(benchmark::State& state)
{
    KoyomiDay days[31];
    for (auto _ : state) {
        for (int year = MIN_YEAR; year <= MAX_YEAR; ++year) {
            for (int m = 1; m <= 12; ++m) {
                const int nDays = GetKoyomiMonth(year, m, days);
                for (int d = 0; d < nDays; ++d) {
                    CString strNotes = FormatKoyomiNotes(KOYOMI_ALL, days[d]);
                    benchmark::DoNotOptimize(strNotes);
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 3600);
}
BENCHMARK(BM_KoyomiNotesOfAMonth)->Unit(benchmark::kMillisecond);

// One day's line on its own, as the pop-up asks for it.
void BM_KoyomiNotesOfADay(benchmark::State& state)
{
    int nDay = 0;
    for (auto _ : state) {
        CString strNotes;
        GetKoyomiNotes(KOYOMI_ALL, 2026, 12, 1 + nDay++ % 31, strNotes);
        benchmark::DoNotOptimize(strNotes);
    }
}
BENCHMARK(BM_KoyomiNotesOfADay)->Unit(benchmark::kMicrosecond);

}  // namespace
