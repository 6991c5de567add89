#include "window/calendarbutton.h"

#include "res/resource.h"

#include <algorithm>

namespace {

// The padlock bitmaps' size, in pixels.
constexpr int PADLOCK_SIZE = 20;

}  // namespace

void CCalendarButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = lpDrawItemStruct->pDC;
    const RECT& rc = lpDrawItemStruct->rcItem;
    const LONG R = rc.right;
    const LONG B = rc.bottom;
    switch (lpDrawItemStruct->CtlID) {
    case ID_HOLIDAY_MODE:
        DrawPadlock(pDC, rc);
        break;
    case ID_NEXT_MONTH:
        DrawTriangle(pDC, POINT{2 * R / 3, 2}, POINT{R - 2, B / 2}, POINT{2 * R / 3, B - 2});
        break;
    case ID_PREV_MONTH:
        DrawTriangle(pDC, POINT{2, B / 2}, POINT{R / 3, 2}, POINT{R / 3, B - 2});
        break;
    default:
        break;
    }
    // The keyboard's focus, as every control shows it, inside the button's edge.
    if ((lpDrawItemStruct->itemState & ODS_FOCUS) && !(lpDrawItemStruct->itemState & ODS_NOFOCUSRECT)) {
        const RECT rcFocus{rc.left + 1, rc.top + 1, R - 1, B - 1};
        pDC->DrawFocusRect(&rcFocus);
    }
}

void CCalendarButton::DrawPadlock(CDC* pDC, const RECT& rcItem)
{
    // A button that a larger interface font makes larger shows the padlock enlarged
    // by the whole factor that fits, in its middle; the classic 20-pixel button
    // shows it as it is.
    const int nScale = std::max<int>(1, std::min(rcItem.right - rcItem.left, rcItem.bottom - rcItem.top) / PADLOCK_SIZE);
    CBitmap bitmap;
    CBitmap mask;
    const bool bNormal = m_nState == 1;
    bitmap.LoadBitmap(bNormal ? IDB_HOLIDAY_NORMAL : IDB_HOLIDAY_SETTING, nScale);
    mask.LoadBitmap(bNormal ? IDB_HOLIDAY_NORMAL_MASK : IDB_HOLIDAY_SETTING_MASK, nScale);

    CDC dcMemory;
    dcMemory.CreateCompatibleDC(pDC);
    CBitmap* pOldBitmap = dcMemory.SelectObject(&bitmap);
    const int w = nScale * PADLOCK_SIZE;
    const int h = nScale * PADLOCK_SIZE;
    const int x = rcItem.left + std::max<int>(0, rcItem.right - rcItem.left - w) / 2;
    const int y = rcItem.top + std::max<int>(0, rcItem.bottom - rcItem.top - h) / 2;
    // Where the mask is white the black surround ORs onto the face and leaves it;
    // where it is black the padlock is ANDed on.
    if (!pDC->MaskBlt(x, y, w, h, &dcMemory, 0, 0, mask, 0, 0, MAKEROP4(SRCPAINT, SRCAND))) {
        // The classic transparent copy: the mask cuts a black hole, the bitmap fills it.
        pDC->SetBkColor(0xFFFFFF);
        pDC->SetTextColor(0x000000);
        dcMemory.SelectObject(&mask);
        pDC->BitBlt(x, y, w, h, &dcMemory, 0, 0, SRCAND);
        dcMemory.SelectObject(&bitmap);
        pDC->BitBlt(x, y, w, h, &dcMemory, 0, 0, SRCPAINT);
    }
    dcMemory.SelectObject(pOldBitmap);
    dcMemory.DeleteDC();
}

void CCalendarButton::DrawTriangle(CDC* pDC, POINT a, POINT b, POINT c)
{
    const POINT points[3] = {a, b, c};
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(BLACK_BRUSH));
    pDC->Polygon(points, 3);
    pDC->SelectObject(pOldBrush);
}
