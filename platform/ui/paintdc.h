// Device contexts of a window.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

// The device context of OnPaint: draws on the window, limited to the region being
// painted. Outside a paint of its window it has no surface and draws nothing.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};

// A device context of a window's client area outside painting. It measures (text
// metrics, extents, the screen's dots per inch) but does not draw: on this system
// a window is drawn only while it paints, so drawing belongs in OnPaint. pWnd may be
// nullptr for the screen.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override = default;
};
