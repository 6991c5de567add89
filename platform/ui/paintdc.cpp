/*
 * Ties drawing on a window to a device context's lifetime.
 */
#include "platform/ui/paintdc.h"

CPaintDC::CPaintDC(CWnd* pWnd)
{
    if (pWnd && pWnd->m_bPainting && pWnd->m_pWidget)
        BeginPaintOn(pWnd->m_pWidget.data(), pWnd->m_rgnPaint);
}

CPaintDC::~CPaintDC()
{
    // Runs even when the constructor began nothing.
    EndPaint();
}

CClientDC::CClientDC(CWnd*) {}
