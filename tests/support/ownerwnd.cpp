/*
 * Gives widget tests a shown window whose handlers count or forward what reaches them, and a scope
 * that swaps theApp.m_pMainWnd and puts it back.
 */
#include "tests/support/ownerwnd.h"

#include "app/calendarapp.h"
#include "platform/ui/paintdc.h"

COwnerWnd::COwnerWnd(const RECT& rc)
{
    CreateEx(0, AfxRegisterWndClass(0, IDC_ARROW, 0, 0), "Owner", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, rc.left,
             rc.top, rc.right - rc.left, rc.bottom - rc.top, nullptr, 0);
    ShowWindow(SW_SHOW);
}

COwnerWnd::~COwnerWnd()
{
    DestroyWindow();
}

void COwnerWnd::OnMouseMove(UINT, CPoint)
{
    ++m_nMouse;
}

void COwnerWnd::OnLButtonDown(UINT, CPoint)
{
    ++m_nMouse;
}

void COwnerWnd::OnRButtonDown(UINT, CPoint)
{
    ++m_nMouse;
}

void COwnerWnd::OnTimer(UINT_PTR)
{
    if (m_onTimer)
        m_onTimer();
}

void COwnerWnd::OnPaint()
{
    CPaintDC dc(this);
    ++m_nPaints;
}

MainWindowScope::MainWindowScope(CWnd* pWnd) : m_pSaved(theApp.m_pMainWnd)
{
    theApp.m_pMainWnd = pWnd;
}

MainWindowScope::~MainWindowScope()
{
    // In CMainOwnerWnd the scope is a member, destroyed before the base destructor runs, so the
    // pointer is restored before DestroyWindow.
    theApp.m_pMainWnd = m_pSaved;
}
