// The command line's work on a full hive: every day of the year with a memo and
// switched days in each of the 300 years, exported, imported, and the iCalendar
// export of two years.
#include "bench/bench_support.h"
#include "calendar/calendarsettings.h"
#include "platform/core/registry.h"
#include "transfer/hivebranch.h"
#include "transfer/icsexport.h"
#include "transfer/regfile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

char g_class[] = "Application Per-User Data";

void Set(HKEY key, const std::string& name, DWORD type, const std::string& data)
{
    RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
}

// 372 memos of 16 Japanese characters, 300 year keys with a mask and a pattern.
void FillFullHive()
{
    for (int month = 1; month <= 12; ++month) {
        HKEY key = nullptr;
        const std::string path = "Software\\Kivanta\\Memo\\1996\\" + std::to_string(month);
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, g_class, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        for (int day = 1; day <= 31; ++day)
            Set(key, std::to_string(day), REG_SZ, std::string("会議の資料を準備して部長に送ること") + '\0');
        Set(key, "MapOfMemo", REG_DWORD, std::string("\xff\xff\xff\x7f", 4));
        RegCloseKey(key);
    }
    for (int year = 1851; year <= 2150; ++year) {
        HKEY key = nullptr;
        const std::string path = "Software\\Kivanta\\Holiday\\" + std::to_string(year);
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, g_class, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        Set(key, "RegularHoliday", REG_DWORD, std::string("\xc1\x60\x30\x18", 4));
        Set(key, "5", REG_DWORD, std::string("\x02\x00\x00\x00", 4));
        RegCloseKey(key);
    }
}

void BM_ExportFullHive(benchmark::State& state)
{
    BenchHive hive;
    FillFullHive();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<CRegFileKey> keys;
        std::string out;
        std::string error;
        if (ReadHiveBranch(KIVANTA_ROOT_KEY, keys) != ERROR_SUCCESS ||
            !WriteRegFile(keys, RegFileFormat::Version5, out, error)) {
            state.SkipWithError("export failed");
            return;
        }
        bytes = out.size();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportFullHive)->Unit(benchmark::kMillisecond);

// Exports what the hive holds once, then imports that file again and again, as
// --import does.
void TimeImports(benchmark::State& state)
{
    std::vector<CRegFileKey> keys;
    std::string file;
    std::string error;
    ReadHiveBranch(KIVANTA_ROOT_KEY, keys);
    WriteRegFile(keys, RegFileFormat::Version5, file, error);
    for (auto _ : state) {
        const CRegFileParse parse = ParseRegFile(file);
        const CImportResult result = ImportRegFile(parse, KIVANTA_ROOT_KEY);
        if (!parse.bOk || result.lError != ERROR_SUCCESS) {
            state.SkipWithError("import failed");
            return;
        }
    }
}

void BM_ImportFullHive(benchmark::State& state)
{
    BenchHive hive;
    FillFullHive();
    TimeImports(state);
}
BENCHMARK(BM_ImportFullHive)->Unit(benchmark::kMillisecond);

void BM_IcsExportTwoYears(benchmark::State& state)
{
    BenchHive hive;
    FillFullHive();
    for (auto _ : state) {
        const std::string ics = WriteIcs(ReadIcsMemos().memos, ComputeIcsHolidays(2026, 2027, CCalendarSettings{}), 2026);
        benchmark::DoNotOptimize(ics.data());
    }
}
BENCHMARK(BM_IcsExportTwoYears)->Unit(benchmark::kMillisecond);

} // namespace

// One key holding n values: the export reads them in one pass, so its time grows
// with n as the import's does (an export that asked for value i by its index
// alone grew with n squared).
void FillWideKey(int n)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Wide", 0, g_class, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    std::vector<CRegFileKey> keys(1);
    keys[0].strRoot = "HKEY_CURRENT_USER";
    keys[0].strPath = "Software\\Kivanta\\Wide";
    for (int i = 0; i < n; ++i) {
        CRegFileValue value;
        value.strName = "v" + std::to_string(i);
        value.dwType = REG_DWORD;
        value.data = std::string("\x01\x00\x00\x00", 4);
        keys[0].values.push_back(value);
    }
    RegCloseKey(key);
    CRegFileParse parse;
    parse.bOk = true;
    parse.keys = keys;
    ImportRegFile(parse, KIVANTA_ROOT_KEY);
}

// Exports the hive's Kivanta branch to text as --export does, once per iteration.
void TimeExports(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<CRegFileKey> keys;
        std::string out;
        std::string error;
        if (ReadHiveBranch(KIVANTA_ROOT_KEY, keys) != ERROR_SUCCESS ||
            !WriteRegFile(keys, RegFileFormat::Version5, out, error)) {
            state.SkipWithError("export failed");
            return;
        }
    }
    state.SetComplexityN(state.range(0));
}

void BM_ExportWideKey(benchmark::State& state)
{
    BenchHive hive;
    FillWideKey(static_cast<int>(state.range(0)));
    TimeExports(state);
}
BENCHMARK(BM_ExportWideKey)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ImportWideKey(benchmark::State& state)
{
    BenchHive hive;
    FillWideKey(static_cast<int>(state.range(0)));
    TimeImports(state);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportWideKey)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// A chain of keys d levels deep, each with one value: the export walks it without
// recursion, in time that grows with the rows it reads and the text it writes.
void BM_ExportDeepKey(benchmark::State& state)
{
    BenchHive hive;
    std::string path = "Software\\Kivanta\\Deep";
    for (int level = 3; level < state.range(0); ++level)
        path += "\\k";
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, g_class, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    Set(key, "v", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
    RegCloseKey(key);
    TimeExports(state);
}
BENCHMARK(BM_ExportDeepKey)->RangeMultiplier(2)->Range(64, 512)->Unit(benchmark::kMillisecond)->Complexity();

// n keys 512 levels deep, each a leaf of its own below one chain of 511 levels, as
// a 63 MB export of 60,000 such keys holds them, imported into an empty hive: each
// key's creation must not walk its 511 parents again.
void BM_ImportDeepKeys(benchmark::State& state)
{
    std::string chain = "Software\\Kivanta\\Deep";
    for (int level = 3; level < 511; ++level)
        chain += "\\k";
    CRegFileParse parse;
    parse.bOk = true;
    for (int i = 0; i < state.range(0); ++i) {
        CRegFileKey key;
        key.strRoot = "HKEY_CURRENT_USER";
        key.strPath = chain + "\\" + std::to_string(i);
        parse.keys.push_back(std::move(key));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto hive = std::make_unique<BenchHive>();
        state.ResumeTiming();
        if (ImportRegFile(parse, KIVANTA_ROOT_KEY).lError != ERROR_SUCCESS) {
            state.SkipWithError("import failed");
            return;
        }
        state.PauseTiming();
        hive.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportDeepKeys)->Arg(1000)->Arg(6000)->Arg(60000)->Iterations(1)->Unit(benchmark::kMillisecond);
