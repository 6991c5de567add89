// The calendar window's response: a key press to the completed repaint of the
// new month, and one tick of the hover check.
#include "app/calendarapp.h"
#include "bench/bench_support.h"
#include "platform/ui/wnd.h"
#include "memo/memownd.h"
#include "window/calendarwnd.h"

#include <QApplication>
#include <QTest>

#include <string>

#include <benchmark/benchmark.h>

namespace {

// A calendar window on a hive of its own.
class BenchWindow {
public:
    BenchWindow()
    {
        m_pWnd = new CCalendarWnd;
        m_pWnd->ShowWindow(SW_SHOWNORMAL);
        m_pWnd->UpdateWindow();
        m_pWnd->GetWidget()->activateWindow();
        // Keys are sent to the widget itself, so an inactive window measures the same.
        [[maybe_unused]] const bool bActive = QTest::qWaitForWindowActive(m_pWnd->GetWidget());
        m_pWnd->SetFocus();
    }
    ~BenchWindow()
    {
        m_pWnd->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    BenchHive m_hive;  // first: the window stands on it

public:
    CCalendarWnd* m_pWnd;
};

void KeyToRepaint(benchmark::State& state, Qt::Key key, Qt::Key back)
{
    BenchWindow window;
    QWidget* pWidget = window.m_pWnd->GetWidget();
    bool bForward = true;
    for (auto _ : state) {
        QTest::keyClick(pWidget, bForward ? key : back);
        window.m_pWnd->UpdateWindow();  // the repaint the key asked for, done now
        bForward = !bForward;
    }
}

void BM_RightKeyToRepaint(benchmark::State& state)
{
    KeyToRepaint(state, Qt::Key_Right, Qt::Key_Left);
}
BENCHMARK(BM_RightKeyToRepaint)->Unit(benchmark::kMicrosecond);

void BM_UpKeyToRepaint(benchmark::State& state)
{
    KeyToRepaint(state, Qt::Key_Up, Qt::Key_Down);
}
BENCHMARK(BM_UpKeyToRepaint)->Unit(benchmark::kMicrosecond);

// A tick with the pointer resting on an ordinary day: the hit test and both
// look-ups (memo, holiday name) run, and nothing is shown.
void BM_HoverTick(benchmark::State& state)
{
    BenchWindow window;
    CCalendarWnd* pWnd = window.m_pWnd;
    window.m_pWnd->m_month.SetYear(2026);
    RECT cell{};
    const RECT dayCell = pWnd->m_layout.CellRect(3, 2);
    POINT inside{dayCell.left + 3, dayCell.top + 3};
    pWnd->ClientToScreen(&inside);
    AfxSetCursorPosForTesting(&inside);
    pWnd->RestartMemoTimer();
    pWnd->SendMessage(WM_TIMER, IDT_MEMO, 0);
    for (auto _ : state) {
        pWnd->SendMessage(WM_TIMER, IDT_MEMO, 0);
        benchmark::DoNotOptimize(cell);
    }
    AfxSetCursorPosForTesting(nullptr);
}
BENCHMARK(BM_HoverTick)->Unit(benchmark::kMicrosecond);

// The pop-up of a memo of ten million characters, shown and painted: what it
// measures and draws is bounded by the screen, whatever the memo's length.
void BM_ShowHugeMemo(benchmark::State& state)
{
    BenchWindow window;
    CMemoWnd* pMemo = window.m_pWnd->m_pMemoWnd;
    const CString strMemo(std::string(static_cast<std::size_t>(state.range(0)), 'i'));
    const CRect rectCell = window.m_pWnd->m_layout.CellRect(3, 2);
    for (auto _ : state) {
        pMemo->ShowMemo(strMemo, rectCell);
        pMemo->UpdateWindow();
        pMemo->HideMemo();
    }
}
BENCHMARK(BM_ShowHugeMemo)->Arg(64)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
