// The start-up path in-process, on Qt's offscreen platform: opening the hive,
// loading the settings, and creating the main window up to its first paint and what
// is posted to run after it. A regression of the program's own start-up shows
// here without an X server. Fontconfig and Qt's font database are built once per
// process, before the first round, so they are not part of these figures; the
// desktop harness measures them. Two more show what the start no longer waits for:
// the session bus connection, and libical's mapping.
#include "app/calendarapp.h"
#include "bench/bench_support.h"
#include "platform/ui/font.h"
#include "platform/ui/msgloop.h"
#include "platform/core/registry.h"
#include "platform/ui/wnd.h"
#include "window/calendarwnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>

#include <benchmark/benchmark.h>

#include <cstring>
#include <dlfcn.h>

namespace {

constexpr const char* POSITION_KEY = "Software\\Kivanta\\Config\\Position";

void StoreDword(const char* pszPath, const char* pszName, DWORD dwValue)
{
    CRegKeyHandle key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, pszPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        RegSetValueExA(key, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
}

void StoreString(const char* pszPath, const char* pszName, const char* pszValue)
{
    CRegKeyHandle key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, pszPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        RegSetValueExA(key, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                       static_cast<DWORD>(std::strlen(pszValue) + 1));
}

// A hive as a user's looks after some use: settings chosen in the sheet, a place.
void StoreUsersHive()
{
    StoreDword(KIVANTA_CONFIG_KEY, "Language", 0);
    StoreDword(KIVANTA_CONFIG_KEY, "DispToday", 1);
    StoreDword(KIVANTA_CONFIG_KEY, "MemoTime", 500);
    StoreString(KIVANTA_CONFIG_KEY, "TypeFace", "IPAPGothic");
    StoreString(KIVANTA_CONFIG_KEY, "PointSize", "11");
    StoreDword(KIVANTA_CONFIG_KEY, "BackColor", 0xFFFFFF);
    StoreDword(POSITION_KEY, "Left", 100);
    StoreDword(POSITION_KEY, "Top", 100);
    StoreDword(POSITION_KEY, "Right", 300);
    StoreDword(POSITION_KEY, "Bottom", 300);
}

// Creates the main window as start-up does and runs the loop until the first paint
// is done and the events it posted have been handled.
CCalendarWnd* OpenToFirstPaint()
{
    auto* pWnd = new CCalendarWnd;
    theApp.m_pMainWnd = pWnd;
    pWnd->ShowWindow(SW_SHOWNORMAL);
    pWnd->UpdateWindow();
    QCoreApplication::processEvents();
    return pWnd;
}

void Close(CCalendarWnd* pWnd)
{
    pWnd->DestroyWindow();
    theApp.m_pMainWnd = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The hive's open: the file, its check and its schema, with the first read.
void BM_HiveOpen(benchmark::State& state)
{
    BenchHive hive;
    StoreUsersHive();
    for (auto _ : state) {
        HiveClose();
        CRegKeyHandle key;
        benchmark::DoNotOptimize(RegOpenKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, KEY_ALL_ACCESS, &key));
    }
}
BENCHMARK(BM_HiveOpen)->Unit(benchmark::kMicrosecond);

void BM_LoadSettings(benchmark::State& state)
{
    BenchHive hive;
    StoreUsersHive();
    for (auto _ : state)
        theApp.LoadSettings();
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

// The window from its creation to its first paint and the write after it.
void BM_WindowToFirstPaint(benchmark::State& state)
{
    BenchHive hive;
    StoreUsersHive();
    theApp.LoadSettings();
    for (auto _ : state) {
        CCalendarWnd* pWnd = OpenToFirstPaint();
        state.PauseTiming();
        Close(pWnd);
        StoreDword(POSITION_KEY, "Left", 100);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowToFirstPaint)->Unit(benchmark::kMicrosecond);

// All of it, as a start of the program runs it after Qt's own start-up: the hive
// opened afresh, the settings loaded, the window to its first paint.
void BM_StartUpToFirstPaint(benchmark::State& state)
{
    BenchHive hive;
    StoreUsersHive();
    for (auto _ : state) {
        HiveClose();
        theApp.LoadSettings();
        CCalendarWnd* pWnd = OpenToFirstPaint();
        state.PauseTiming();
        Close(pWnd);
        StoreDword(POSITION_KEY, "Left", 100);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstPaint)->Unit(benchmark::kMicrosecond);

// A connection to the session bus, made and closed: what the first question of
// Qt's accessibility support costs on the main thread when the bus is not yet
// connected. Needs a session bus (dbus-run-session).
void BM_SessionBusConnect(benchmark::State& state)
{
    int nRound = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("kivanta-bench-%1").arg(++nRound);
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        const bool bConnected = bus.isConnected();
        QDBusConnection::disconnectFromBus(name);
        if (!bConnected) {
            state.SkipWithError("no session bus (run under dbus-run-session)");
            break;
        }
    }
}
BENCHMARK(BM_SessionBusConnect)->Unit(benchmark::kMicrosecond);

// libical mapped, relocated and unmapped again: the part of the dynamic linking that
// the window's start no longer does, now that only the command line's module links
// it.
void BM_MapLibical(benchmark::State& state)
{
    for (auto _ : state) {
        void* pLibrary = dlopen("libical.so.3", RTLD_LAZY | RTLD_LOCAL);
        if (!pLibrary) {
            state.SkipWithError("libical.so.3 cannot be loaded");
            break;
        }
        dlclose(pLibrary);
    }
}
BENCHMARK(BM_MapLibical)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What the message loop's start does before the application's start-up.
    AfxInstallFontSubstitutions();
    AfxInstallMessageFilter();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
