// A month's full recomputation, hive read included, over the whole shown range.
#include "app/calendarapp.h"
#include "calendar/calendarmonth.h"
#include "bench/bench_support.h"
#include "platform/registry.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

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
            const DWORD pattern = GetCalendarApp()->m_dwRegularHoliday;
            RegSetValueExA(hKey, "RegularHoliday", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&pattern), 4);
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
    OverrideHive hive;
    CCalendarMonth month;
    month.Initialize();
    for (auto _ : state) {
        for (int year = MIN_YEAR; year <= MAX_YEAR; ++year) {
            for (int m = 1; m <= 12; ++m) {
                month.m_stShown.wYear = static_cast<WORD>(year);
                month.m_stShown.wMonth = static_cast<WORD>(m);
                month.YearChanged();
                benchmark::DoNotOptimize(month.m_dwHolidays);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 3600);
}
BENCHMARK(BM_YearChangedEveryMonth)->Unit(benchmark::kMillisecond);

void BM_MonthChangedEveryMonth(benchmark::State& state)
{
    OverrideHive hive;
    CCalendarMonth month;
    month.Initialize();
    for (auto _ : state) {
        for (int year = MIN_YEAR; year <= MAX_YEAR; ++year) {
            month.m_stShown.wYear = static_cast<WORD>(year);
            month.m_stShown.wMonth = 1;
            month.YearChanged();
            for (int m = 1; m <= 12; ++m) {
                month.m_stShown.wMonth = static_cast<WORD>(m);
                month.MonthChanged();
                benchmark::DoNotOptimize(month.m_dwHolidays);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 3600);
}
BENCHMARK(BM_MonthChangedEveryMonth)->Unit(benchmark::kMillisecond);

}  // namespace
