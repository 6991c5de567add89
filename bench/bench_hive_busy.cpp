// How long the window waits on one hive call while another copy of the program
// holds the hive's write lock: the open and reads of a start, a value write, and
// the memo edit's commit. The "longest_ms" counter is the worst single call seen.
#include "bench/bench_support.h"
#include "memo/memostore.h"
#include "platform/core/hive.h"
#include "platform/core/registry.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

char g_class[] = "Application Per-User Data";

// A hive with a setting and a memo, and a second connection holding its write lock.
class HeldHive {
public:
    HeldHive()
    {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Config", 0, g_class, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
        const DWORD value = 5;
        m_ready = key && RegSetValueExA(key, "MemoTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                        sizeof value) == ERROR_SUCCESS;
        m_key = key;
        HiveClose();
        m_ready = m_ready && sqlite3_open_v2(HiveDefaultPath().c_str(), &m_other, SQLITE_OPEN_READWRITE, nullptr) ==
                                 SQLITE_OK &&
                  sqlite3_exec(m_other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldHive()
    {
        sqlite3_exec(m_other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_other);
        if (m_key)
            RegCloseKey(m_key);
    }
    HeldHive(const HeldHive&) = delete;
    HeldHive& operator=(const HeldHive&) = delete;

    bool Ready() const { return m_ready; }
    HKEY Key() const { return m_key; }

private:
    BenchHive m_hive;
    sqlite3* m_other = nullptr;
    HKEY m_key = nullptr;
    bool m_ready = false;
};

void MeasureHeld(benchmark::State& state, const std::function<LONG(HeldHive&)>& call, LONG expected)
{
    HeldHive hive;
    if (!hive.Ready()) {
        state.SkipWithError("no held hive");
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const LONG rc = call(hive);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        longest = std::max(longest, took.count());
        if (rc != expected) {
            state.SkipWithError("unexpected result");
            break;
        }
    }
    state.counters["longest_ms"] = longest;
}

DWORD ReadMemoTime(HKEY key, LONG* rc)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    *rc = RegQueryValueExA(key, "MemoTime", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    return value;
}

void BM_HeldHive_StartOpenAndRead(benchmark::State& state)
{
    MeasureHeld(state, [](HeldHive& hive) {
        HiveClose();  // each iteration is a fresh start
        LONG rc = ERROR_SUCCESS;
        ReadMemoTime(hive.Key(), &rc);
        return rc;
    }, ERROR_SUCCESS);
}
BENCHMARK(BM_HeldHive_StartOpenAndRead)->Unit(benchmark::kMillisecond);

void BM_HeldHive_Read(benchmark::State& state)
{
    MeasureHeld(state, [](HeldHive& hive) {
        LONG rc = ERROR_SUCCESS;
        ReadMemoTime(hive.Key(), &rc);
        return rc;
    }, ERROR_SUCCESS);
}
BENCHMARK(BM_HeldHive_Read)->Unit(benchmark::kMillisecond);

void BM_HeldHive_WriteRefused(benchmark::State& state)
{
    MeasureHeld(state, [](HeldHive& hive) {
        const DWORD value = 7;
        return RegSetValueExA(hive.Key(), "MemoTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                              sizeof value);
    }, ERROR_BUSY);
    state.SetLabel("every call waits its budget, then ERROR_BUSY");
}
BENCHMARK(BM_HeldHive_WriteRefused)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HeldHive_MemoEditBeginAndCommit(benchmark::State& state)
{
    // Begin creates the month key (a write); then the editor's OK commits.
    MeasureHeld(state, [](HeldHive&) {
        CMemoEdit edit;
        CString text;
        if (!edit.Begin(3, 5, text))
            return edit.GetError();
        DWORD map = 0;
        return edit.Commit("memo", &map);
    }, ERROR_BUSY);
}
BENCHMARK(BM_HeldHive_MemoEditBeginAndCommit)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HeldHive_PositionWriteAtExit(benchmark::State& state)
{
    // As the window stores its place when it closes: a transaction that does not
    // wait, and nothing more once it could not begin.
    MeasureHeld(state, [](HeldHive&) {
        CHiveTransaction transaction(HiveWait::Never);
        if (transaction.Status() != ERROR_SUCCESS)
            return transaction.Status();
        CRegKeyHandle key;
        LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Config\\Position", 0, g_class, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (rc == ERROR_SUCCESS)
            rc = RegWriteDword(key, "Left", 10);
        return rc == ERROR_SUCCESS ? transaction.Commit() : rc;
    }, ERROR_BUSY);
    state.SetLabel("given up at once");
}
BENCHMARK(BM_HeldHive_PositionWriteAtExit)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
