// Stand-in windows for the widget tests: a plain top-level window that owns dialogs
// and sheets, and one that is the program's main window while it lives, as the
// calendar window is.
#pragma once

#include "platform/ui/wnd.h"

#include <functional>

// A shown top-level window at rc (left, top, right, bottom). It counts its paints and
// its mouse messages, and runs m_onTimer on each of its timers, so that a test can
// see what reaches it while a dialog it owns is up.
class COwnerWnd : public CWnd {
public:
    explicit COwnerWnd(const RECT& rc = RECT{100, 80, 100 + 480, 80 + 360});
    ~COwnerWnd() override;

    std::function<void()> m_onTimer;
    int m_nPaints = 0;
    int m_nMouse = 0;

protected:
    void OnMouseMove(UINT, CPoint) override;
    void OnLButtonDown(UINT, CPoint) override;
    void OnRButtonDown(UINT, CPoint) override;
    void OnTimer(UINT_PTR) override;
    void OnPaint() override;
};

// Makes pWnd the program's main window for one scope. The main window is let go
// before it is destroyed, which would otherwise end the message loop.
class MainWindowScope {
public:
    explicit MainWindowScope(CWnd* pWnd);
    ~MainWindowScope();
    MainWindowScope(const MainWindowScope&) = delete;
    MainWindowScope& operator=(const MainWindowScope&) = delete;

private:
    CWnd* m_pSaved;
};

// An owner that is the program's main window from its creation to its end.
class CMainOwnerWnd : public COwnerWnd {
public:
    explicit CMainOwnerWnd(const RECT& rc = RECT{100, 80, 100 + 480, 80 + 360}) : COwnerWnd(rc) {}

private:
    MainWindowScope m_main{this};
};
