// CCalendarButton: the calendar window's self-drawn buttons, the two month arrows
// and the padlock of the holiday-setting mode.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

class CCalendarButton : public CButton {
public:
    CCalendarButton() = default;
    ~CCalendarButton() override = default;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The padlock button's mode: 1 normal mode (closed padlock), 0 holiday-setting
    // mode (open padlock). The arrows do not use it.
    int m_nState = 1;

private:
    void DrawPadlock(CDC* pDC, const RECT& rcItem);
    static void DrawTriangle(CDC* pDC, POINT a, POINT b, POINT c);
};
