// CWnd: messages that wait for the window's first paint.
#include "platform/ui/paintdc.h"
#include "platform/ui/wnd.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT WM_PROBE = WM_APP + 7;

// Notes, for each probe message, how many paints it had seen by then.
class CFirstPaintWnd : public CWnd {
public:
    BOOL Create()
    {
        return CreateEx(0, AfxRegisterWndClass(0, 0, 0, 0), "first paint", WS_CAPTION, 10, 20, 120, 90, nullptr, 0);
    }

    int m_nPaints = 0;
    std::vector<std::pair<WPARAM, int>> m_probes;

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        ++m_nPaints;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROBE) {
            m_probes.emplace_back(wParam, m_nPaints);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(FirstPaintTest, MessagesWaitForTheFirstPaintThenArriveInOrder)
{
    CFirstPaintWnd wnd;
    ASSERT_TRUE(wnd.Create());
    EXPECT_TRUE(wnd.PostMessageAfterFirstPaint(WM_PROBE, 1));
    EXPECT_TRUE(wnd.PostMessageAfterFirstPaint(WM_PROBE, 2));
    // Hidden, the window does not paint, so nothing arrives.
    QCoreApplication::processEvents();
    EXPECT_TRUE(wnd.m_probes.empty());

    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wnd.m_probes.size() == 2; }));
    ASSERT_EQ(wnd.m_probes.size(), 2u);
    EXPECT_EQ(wnd.m_probes[0], (std::pair<WPARAM, int>{1, 1}));
    EXPECT_EQ(wnd.m_probes[1], (std::pair<WPARAM, int>{2, 1}));

    // Once it has painted, a message is queued at once, not handled within the call.
    EXPECT_TRUE(wnd.PostMessageAfterFirstPaint(WM_PROBE, 3));
    EXPECT_EQ(wnd.m_probes.size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wnd.m_probes.size() == 3; }));
    ASSERT_EQ(wnd.m_probes.size(), 3u);
    EXPECT_EQ(wnd.m_probes[2].first, 3u);
    wnd.DestroyWindow();
}

TEST(FirstPaintTest, AWindowDestroyedBeforeItsFirstPaintGetsNothing)
{
    auto* pWnd = new CFirstPaintWnd;
    ASSERT_TRUE(pWnd->Create());
    pWnd->PostMessageAfterFirstPaint(WM_PROBE, 1);
    pWnd->DestroyWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pWnd->m_probes.empty());
    EXPECT_FALSE(pWnd->PostMessageAfterFirstPaint(WM_PROBE, 2));
    delete pWnd;
}

}  // namespace
