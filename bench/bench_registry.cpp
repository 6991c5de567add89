// The cost of one registry call: reading a 32-bit setting from an open key, and a
// durable write of one.
#include "bench/bench_support.h"
#include "platform/core/registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

char g_class[] = "Application Per-User Data";

// A hive of its own in a temporary XDG_CONFIG_HOME, with one open key.
class ScratchHive {
public:
    ScratchHive()
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Config", 0, g_class, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    }
    ~ScratchHive()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    ScratchHive(const ScratchHive&) = delete;
    ScratchHive& operator=(const ScratchHive&) = delete;

    HKEY Key() const { return m_key; }

private:
    BenchHive m_hive;  // first, so the hive is there before the key and after it
    HKEY m_key = nullptr;
};

LONG SetDword(HKEY key, DWORD value)
{
    return RegSetValueExA(key, "Year", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void BM_RegQueryValueDword(benchmark::State& state)
{
    ScratchHive hive;
    if (!hive.Key() || SetDword(hive.Key(), 2024) != ERROR_SUCCESS) {
        state.SkipWithError("no hive to read");
        return;
    }
    for (auto _ : state) {
        DWORD value = 0;
        DWORD size = sizeof value;
        const LONG rc = RegQueryValueExA(hive.Key(), "Year", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        if (rc != ERROR_SUCCESS || value != 2024) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_RegQueryValueDword);

void BM_RegSetValueDword(benchmark::State& state)
{
    ScratchHive hive;
    if (!hive.Key()) {
        state.SkipWithError("no hive to write");
        return;
    }
    DWORD value = 0;
    for (auto _ : state) {
        if (SetDword(hive.Key(), ++value) != ERROR_SUCCESS) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_RegSetValueDword)->Unit(benchmark::kMicrosecond);

} // namespace
