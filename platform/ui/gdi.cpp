// Device contexts, pens, brushes, stock objects and system colours. The device
// context's blits are in bitmap.cpp, beside the bitmaps they copy, and its text
// calls in font.cpp, beside the fonts.
#include "platform/ui/gdi.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// COLORREF keeps red in its low byte, the reverse of Qt's 0xRRGGBB, so the channels are taken out
// one by one; handing the raw value to QColor would swap red and blue.
QColor ToQColor(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// The offset along one axis of the i-th of n steps of a line that moves d pixels
// along that axis: i * d / n to the nearest pixel, halves rounded away from the
// start, so that a line and its reverse cover mirrored pixels.
int LineStep(int i, int d, int n)
{
    // Adding n before dividing by 2n rounds to the nearest pixel: for d = 2, n = 5 the steps 0 to
    // 4 give 0, 0, 1, 1, 2. The sign is put back afterwards, so d = -2 gives the same offsets
    // negated. n must not be 0; long long keeps the doubled product from overflowing.
    const long long v = (2LL * i * std::abs(d) + n) / (2LL * n);
    return static_cast<int>(d < 0 ? -v : v);
}

}  // namespace

// A fixed palette, independent of the desktop's theme. The greys, black and white read the same in
// either byte order; the one colour whose channels differ goes through RGB. An index not listed
// gives black.
COLORREF GetSysColor(int nIndex)
{
    switch (nIndex) {
    case COLOR_WINDOW:
        return 0xFFFFFF;
    case COLOR_WINDOWTEXT:
        return 0x000000;
    case COLOR_BTNFACE:
        return 0xC0C0C0;
    case COLOR_BTNSHADOW:
        return 0x808080;
    case COLOR_BTNTEXT:
        return 0x000000;
    case COLOR_BTNHIGHLIGHT:
        return 0xFFFFFF;
    case COLOR_3DDKSHADOW:
        return 0x000000;
    case COLOR_3DLIGHT:
        return 0xC0C0C0;
    case COLOR_INFOTEXT:
        return 0x000000;
    case COLOR_INFOBK:
        return RGB(255, 255, 225);
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Objects

BOOL CGdiObject::DeleteObject()
{
    // A stock object reports success but keeps its handle, so it stays selectable in every device
    // context after a caller has "deleted" it.
    if (m_bStock)
        return TRUE;
    if (!m_hObject)
        return FALSE;
    // For pens and brushes the handle is a mark that the object holds something, so clearing it is
    // the whole release. A second call then returns FALSE.
    m_hObject = nullptr;
    return TRUE;
}

// The result of CreatePen is not passed on: after unsupported arguments the pen is empty, and
// SelectObject refuses it.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen::~CPen()
{
    DeleteObject();
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A live pen is not overwritten; DeleteObject has to come first.
    if (m_hObject)
        return FALSE;
    if (nPenStyle != PS_SOLID && nPenStyle != PS_NULL)
        return FALSE;
    // PlotLine and Rectangle draw outlines one pixel wide, so widths 0 and 1 mean the same and
    // wider solid pens are refused. A PS_NULL pen may have any width, as it draws nothing.
    if (nPenStyle == PS_SOLID && nWidth != 0 && nWidth != 1)
        return FALSE;
    m_nStyle = nPenStyle;
    m_crColor = crColor;
    m_hObject = this;
    return TRUE;
}

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush::~CBrush()
{
    DeleteObject();
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    if (m_hObject)
        return FALSE;
    m_crColor = crColor;
    m_hObject = this;
    return TRUE;
}

BOOL CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    // An empty brush or a null target gives FALSE and leaves *pLogBrush untouched.
    if (!m_hObject || !pLogBrush)
        return FALSE;
    pLogBrush->lbStyle = BS_SOLID;
    pLogBrush->lbColor = m_crColor;
    pLogBrush->lbHatch = 0;
    return TRUE;
}

// The process's stock objects: built on first use (the font needs the running
// QGuiApplication) and never freed, like the system's own.
class CStockObjects {
public:
    static const CStockObjects& Get()
    {
        // Held by a pointer that is never deleted, so no destructor runs at exit and device
        // contexts that still refer to these objects stay valid until the end of the process.
        static const CStockObjects* s_pObjects = new CStockObjects;
        return *s_pObjects;
    }

    // The objects are handed out non-const because selection takes plain pointers; the stock mark
    // keeps DeleteObject from emptying them. An unknown index gives nullptr, which SelectObject in
    // turn ignores.
    CGdiObject* Find(int nIndex) const
    {
        switch (nIndex) {
        case WHITE_BRUSH:
            return const_cast<CBrush*>(&m_brushWhite);
        case BLACK_BRUSH:
            return const_cast<CBrush*>(&m_brushBlack);
        case BLACK_PEN:
            return const_cast<CPen*>(&m_penBlack);
        case SYSTEM_FONT:
            return const_cast<CFont*>(&m_fontSystem);
        default:
            return nullptr;
        }
    }

private:
    CStockObjects()
    {
        m_brushWhite.CreateSolidBrush(0xFFFFFF);
        m_brushBlack.CreateSolidBrush(0x000000);
        m_penBlack.CreatePen(PS_SOLID, 1, 0x000000);
        LOGFONT lf;
        // If the system font cannot be described, m_fontSystem stays empty; SelectObject then
        // refuses it and a device context keeps the QFont its state began with.
        if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0))
            m_fontSystem.CreateFontIndirect(&lf);
        for (CGdiObject* p : {static_cast<CGdiObject*>(&m_brushWhite), static_cast<CGdiObject*>(&m_brushBlack),
                              static_cast<CGdiObject*>(&m_penBlack), static_cast<CGdiObject*>(&m_fontSystem)})
            p->m_bStock = true;
    }

    CBrush m_brushWhite;
    CBrush m_brushBlack;
    CPen m_penBlack;
    CFont m_fontSystem;
};

CGdiObject* GetStockObject(int nIndex)
{
    return CStockObjects::Get().Find(nIndex);
}

// ---------------------------------------------------------------------------
// Surface

CDC::CDC()
{
    // Selecting real objects at once means a caller's first SelectObject gets a previous object
    // back that it can restore later. The first CDC in the process also builds the stock objects,
    // font included.
    SelectStockObject(BLACK_PEN);
    SelectStockObject(WHITE_BRUSH);
    SelectStockObject(SYSTEM_FONT);
}

CDC::~CDC()
{
    DeleteDC();
}

bool CDC::HasSurface() const
{
    return m_pPainter || m_bMemory;
}

BOOL CDC::BeginPaintOn(QPaintDevice* pDevice, const QRegion& rgnClip)
{
    if (HasSurface() || !pDevice)
        return FALSE;
    // The painter is begun in a local first, so a failed begin leaves the device context without a
    // surface and free to be tried again.
    auto pPainter = std::make_unique<QPainter>();
    if (!pPainter->begin(pDevice))
        return FALSE;
    m_pOwnPainter = std::move(pPainter);
    m_pPainter = m_pOwnPainter.get();
    m_rgnClip = rgnClip;
    m_ptOrigin = POINT{};
    return TRUE;
}

BOOL CDC::AttachPainter(QPainter* pPainter)
{
    if (HasSurface() || !pPainter || !pPainter->isActive())
        return FALSE;
    // The painter is borrowed: m_pOwnPainter stays null, so EndPaint forgets this one without
    // ending it. The caller must keep it alive and active until then.
    m_pPainter = pPainter;
    m_rgnClip = QRegion();
    m_ptOrigin = POINT{};
    return TRUE;
}

void CDC::EndPaint()
{
    if (m_pOwnPainter)
        m_pOwnPainter->end();
    m_pOwnPainter.reset();
    m_pPainter = nullptr;
}

POINT CDC::SetViewportOrg(int x, int y)
{
    // The new origin takes effect at the next BeginDraw, which translates by it; the previous one
    // is returned so that it can be put back.
    return std::exchange(m_ptOrigin, POINT{x, y});
}

BOOL CDC::CreateCompatibleDC(CDC*)
{
    if (HasSurface())
        return FALSE;
    // A memory device context starts with a bitmap of its own, so the first SelectObject of a
    // bitmap has a previous one to return, and selecting that back frees the caller's bitmap for
    // use elsewhere.
    m_pDefaultBitmap = std::make_unique<CBitmap>();
    m_pDefaultBitmap->CreateInitial();
    m_bMemory = true;
    m_pBitmap = m_pDefaultBitmap.get();
    m_pBitmap->m_pSelectedInto = this;
    m_rgnClip = QRegion();
    m_ptOrigin = POINT{};
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (m_bMemory) {
        // The bitmap must be released before the default one is destroyed, since m_pBitmap may
        // point at it. Releasing also clears the back pointer of a caller's bitmap, which could
        // otherwise never be selected into another device context.
        ReleaseBitmap();
        m_pDefaultBitmap.reset();
        m_bMemory = false;
        return TRUE;
    }
    if (m_pPainter) {
        EndPaint();
        return TRUE;
    }
    return FALSE;
}

void CDC::ReleaseBitmap()
{
    if (m_pBitmap)
        m_pBitmap->m_pSelectedInto = nullptr;
    m_pBitmap = nullptr;
}

QRect CDC::DeviceRect() const
{
    if (m_bMemory)
        return m_pBitmap ? m_pBitmap->m_image.rect() : QRect();
    if (m_pPainter && m_pPainter->device())
        return QRect(0, 0, m_pPainter->device()->width(), m_pPainter->device()->height());
    return QRect();
}

QPainter* CDC::BeginDraw()
{
    QPainter* pPainter = m_pPainter;
    if (!pPainter) {
        // A memory DC paints its bitmap for the length of one call, so that the
        // bitmap can be read, blitted from or deleted between calls.
        if (!m_bMemory || !m_pBitmap || m_pBitmap->IsMonochrome() || m_pBitmap->m_image.isNull())
            return nullptr;
        // Painting needs a colour bitmap that is not null; otherwise the drawing call fails. This
        // painter lives until EndDraw.
        m_pCallPainter = std::make_unique<QPainter>(&m_pBitmap->m_image);
        if (!m_pCallPainter->isActive()) {
            m_pCallPainter.reset();
            return nullptr;
        }
        pPainter = m_pCallPainter.get();
    }
    // Everything set from here on, by this method or by the drawing call, is undone by the restore
    // in EndDraw, so a borrowed painter gets its own state back.
    pPainter->save();
    pPainter->setRenderHint(QPainter::Antialiasing, false);
    pPainter->setRenderHint(QPainter::TextAntialiasing, false);
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    pPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // An empty m_rgnClip means no restriction, not that nothing may be drawn. Intersecting keeps a
    // clip that an attached painter already has. It is set before the translation because its
    // coordinates do not move with the viewport origin.
    if (!m_rgnClip.isEmpty())
        pPainter->setClipRegion(m_rgnClip, Qt::IntersectClip);
    pPainter->translate(m_ptOrigin.x, m_ptOrigin.y);
    return pPainter;
}

void CDC::EndDraw()
{
    // The call painter exists just for memory device contexts and must end here to let go of the
    // image. After a failed BeginDraw both pointers are null and nothing happens.
    if (m_pCallPainter) {
        m_pCallPainter->restore();
        m_pCallPainter->end();
        m_pCallPainter.reset();
    } else if (m_pPainter) {
        m_pPainter->restore();
    }
}

// ---------------------------------------------------------------------------
// Drawing state

CPen* CDC::SelectObject(CPen* pPen)
{
    if (!pPen || !pPen->m_hObject)
        return nullptr;
    CPen* pPrevious = m_state.pPen;
    // Drawing reads the copied style and colour, not the pen, so the pen may be deleted or changed
    // while selected without altering what is drawn. The pointer is kept to be returned by the
    // next selection.
    m_state.pPen = pPen;
    m_state.nPenStyle = pPen->m_nStyle;
    m_state.crPen = pPen->m_crColor;
    return pPrevious;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!pBrush || !pBrush->m_hObject)
        return nullptr;
    CBrush* pPrevious = m_state.pBrush;
    m_state.pBrush = pBrush;
    m_state.crBrush = pBrush->m_crColor;
    return pPrevious;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!pFont || !pFont->m_hObject)
        return nullptr;
    CFont* pPrevious = m_state.pFont;
    m_state.pFont = pFont;
    m_state.font = pFont->GetQFont();
    return pPrevious;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!m_bMemory || !pBitmap || !pBitmap->m_hObject)
        return nullptr;
    // Selecting the current bitmap again changes nothing and returns it; without this test the
    // next one would refuse it as already in use.
    if (pBitmap == m_pBitmap)
        return pBitmap;
    // A bitmap belongs to one device context at a time; it has to be selected out of the other
    // before it is accepted here.
    if (pBitmap->m_pSelectedInto)
        return nullptr;
    // Remembered before ReleaseBitmap, which sets m_pBitmap to null.
    CBitmap* pPrevious = m_pBitmap;
    ReleaseBitmap();
    m_pBitmap = pBitmap;
    pBitmap->m_pSelectedInto = this;
    return pPrevious;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (!pObject)
        return nullptr;
    switch (pObject->GetObjectType()) {
    case OBJ_PEN:
        return SelectObject(static_cast<CPen*>(pObject));
    case OBJ_BRUSH:
        return SelectObject(static_cast<CBrush*>(pObject));
    case OBJ_FONT:
        return SelectObject(static_cast<CFont*>(pObject));
    case OBJ_BITMAP:
        return SelectObject(static_cast<CBitmap*>(pObject));
    default:
        return nullptr;
    }
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return SelectObject(GetStockObject(nIndex));
}

int CDC::SaveDC()
{
    // Only m_state is saved: pen, brush, font, text settings and current position. The selected
    // bitmap, the clip region and the viewport origin are not part of it. The result is the
    // 1-based level that RestoreDC takes.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    const int nCount = static_cast<int>(m_saved.size());
    // Negative numbers count back from the latest save: with three saved, -1 is level 3 and -3 is
    // level 1.
    const int nIndex = nSavedDC < 0 ? nCount + nSavedDC + 1 : nSavedDC;
    if (nSavedDC == 0 || nIndex < 1 || nIndex > nCount)
        return FALSE;
    m_state = m_saved[static_cast<size_t>(nIndex - 1)];
    // The restored level and all those above it are dropped: after three saves, RestoreDC(2)
    // leaves one.
    m_saved.resize(static_cast<size_t>(nIndex - 1));
    return TRUE;
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return std::exchange(m_state.crText, crColor);
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return std::exchange(m_state.crBk, crColor);
}

int CDC::SetBkMode(int nBkMode)
{
    // An unknown mode returns 0 and leaves the current one in force.
    if (nBkMode != TRANSPARENT && nBkMode != OPAQUE)
        return 0;
    return std::exchange(m_state.nBkMode, nBkMode);
}

UINT CDC::SetTextAlign(UINT nFlags)
{
    return std::exchange(m_state.nTextAlign, nFlags);
}

// ---------------------------------------------------------------------------
// Drawing

POINT CDC::MoveTo(int x, int y)
{
    return std::exchange(m_state.ptCurrent, POINT{x, y});
}

// Draws from the start pixel up to but not including the end pixel, so joined lines do not paint
// their shared point twice.
void CDC::PlotLine(QPainter& painter, POINT from, POINT to)
{
    if (m_state.nPenStyle == PS_NULL)
        return;
    const QColor color = ToQColor(m_state.crPen);
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    // Qt's own aliased lines are drawn in a normalised direction, so the pixel they
    // leave out can be the start point; these are stepped out here from the start.
    if (dx == 0 || dy == 0) {
        if (dx == 0 && dy == 0)
            return;
        // Running backwards, the rectangle starts one past the end point: from x = 5 to x = 2 it
        // covers 3, 4 and 5, which keeps the start and leaves out the 2.
        const int x0 = dx < 0 ? to.x + 1 : from.x;
        const int y0 = dy < 0 ? to.y + 1 : from.y;
        painter.fillRect(QRect(x0, y0, std::max(1, std::abs(dx)), std::max(1, std::abs(dy))), color);
        return;
    }
    // One pixel for each step along the longer axis: (0,0) to (4,2) takes n = 4 and plots (0,0),
    // (1,1), (2,1) and (3,2).
    const int n = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i < n; ++i)
        painter.fillRect(QRect(from.x + LineStep(i, dx, n), from.y + LineStep(i, dy, n), 1, 1), color);
}

BOOL CDC::LineTo(int x, int y)
{
    // The current position moves even when there is no surface and the call returns FALSE.
    const POINT from = std::exchange(m_state.ptCurrent, POINT{x, y});
    DrawCall painter(*this);
    if (!painter)
        return FALSE;
    PlotLine(*painter, from, POINT{x, y});
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    DrawCall painter(*this);
    if (!painter)
        return FALSE;
    const int l = std::min(x1, x2);
    const int r = std::max(x1, x2);
    const int t = std::min(y1, y2);
    const int b = std::max(y1, y2);
    const bool bPen = m_state.nPenStyle != PS_NULL;
    // The right and bottom edges are exclusive. For l = 0 and r = 10 the outline takes columns 0
    // and 9 and the inside is 1 to 8. Without a pen the fill is 0 to 8, one pixel short on the
    // right and bottom, as the classic call does it.
    const QRect inside = bPen ? QRect(QPoint(l + 1, t + 1), QPoint(r - 2, b - 2)) : QRect(QPoint(l, t), QPoint(r - 2, b - 2));
    // With a pen, a rectangle two pixels wide or high has no inside, and only the outline is
    // drawn.
    if (inside.isValid())
        painter->fillRect(inside, ToQColor(m_state.crBrush));
    if (bPen && r > l && b > t) {
        const QColor color = ToQColor(m_state.crPen);
        painter->fillRect(QRect(l, t, r - l, 1), color);
        painter->fillRect(QRect(l, b - 1, r - l, 1), color);
        painter->fillRect(QRect(l, t, 1, b - t), color);
        painter->fillRect(QRect(r - 1, t, 1, b - t), color);
    }
    return TRUE;
}

BOOL CDC::Rectangle(const RECT* lpRect)
{
    return lpRect ? Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 2)
        return FALSE;
    DrawCall painter(*this);
    if (!painter)
        return FALSE;
    // Two points enclose nothing, so they go straight to the outline, drawn there and back.
    if (nCount >= 3) {
        // Pixel (x, y) stands for the point (x, y) here, while Qt samples a pixel at
        // its centre: the half-pixel shift fills the pixels whose points lie inside.
        QPolygonF polygon;
        for (int i = 0; i < nCount; ++i)
            polygon << QPointF(lpPoints[i].x + 0.5, lpPoints[i].y + 0.5);
        painter->setBrush(ToQColor(m_state.crBrush));
        if (painter->device() && AfxIsFractionalScale(painter->device()->devicePixelRatioF())) {
            // Whole logical pixels at a fractional scale step unevenly: the shape and
            // its one-pixel outline are drawn smooth at the device's pixels.
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(m_state.nPenStyle == PS_NULL ? QPen(Qt::NoPen)
                                                         : QPen(ToQColor(m_state.crPen), 1.0, Qt::SolidLine,
                                                                Qt::SquareCap, Qt::MiterJoin));
            // Fill and outline are drawn together here, so the method returns before the
            // pixel-stepped outline below.
            painter->drawPolygon(polygon, Qt::OddEvenFill);
            return TRUE;
        }
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(polygon, Qt::OddEvenFill);
    }
    // The modulo closes the shape from the last point to the first. Each side leaves out its end
    // pixel, which the next side draws as its start.
    for (int i = 0; i < nCount; ++i)
        PlotLine(*painter, lpPoints[i], lpPoints[(i + 1) % nCount]);
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    if (dwRop != PATCOPY)
        return FALSE;
    DrawCall painter(*this);
    if (!painter)
        return FALSE;
    // A negative size extends left of or above (x, y), as the classic call does.
    const QRect rect = QRect(nWidth < 0 ? x + nWidth : x, nHeight < 0 ? y + nHeight : y, std::abs(nWidth),
                             std::abs(nHeight));
    if (!rect.isEmpty())
        painter->fillRect(rect, ToQColor(m_state.crBrush));
    return TRUE;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    DrawCall painter(*this);
    // Unlike PatBlt, a zero or negative size draws nothing.
    if (painter && cx > 0 && cy > 0)
        painter->fillRect(QRect(x, y, cx, cy), ToQColor(crColor));
}

void CDC::FillSolidRect(const RECT* lpRect, COLORREF crColor)
{
    if (lpRect)
        FillSolidRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, crColor);
}

void CDC::FillRect(const RECT* lpRect, CBrush* pBrush)
{
    // The colour comes from the given brush; the selected brush is neither used nor changed.
    if (lpRect && pBrush && pBrush->m_hObject)
        FillSolidRect(lpRect, pBrush->m_crColor);
}

void CDC::DrawFocusRect(const RECT* lpRect)
{
    if (!lpRect || lpRect->right <= lpRect->left || lpRect->bottom <= lpRect->top)
        return;
    DrawCall painter(*this);
    if (!painter)
        return;
    const int l = lpRect->left, t = lpRect->top, r = lpRect->right - 1, b = lpRect->bottom - 1;
    painter->save();
    // XOR with white inverts the pixels, so drawing the same rectangle a second time removes it.
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(255, 255, 255);
    const auto plot = [&](int x, int y) {
        // Every other pixel is chosen by the parity of its coordinates, not by its distance from
        // the corner, so the same rectangle always hits the same pixels and can be erased.
        if (((x + y) & 1) == 0)
            painter->fillRect(QRect(x, y, 1, 1), white);
    };
    for (int x = l; x <= r; ++x) {
        plot(x, t);
        // No pixel may be plotted twice, as the second XOR would undo the first: a one-row
        // rectangle skips the bottom edge, a one-column one the right edge, and the side loop
        // leaves out the corners.
        if (b != t)
            plot(x, b);
    }
    for (int y = t + 1; y < b; ++y) {
        plot(l, y);
        if (r != l)
            plot(r, y);
    }
    painter->restore();
}

// ---------------------------------------------------------------------------
// Clip and resolution

int CDC::GetClipBox(RECT* lpRect) const
{
    if (!lpRect)
        return ERROR;
    *lpRect = RECT{};
    const QRect device = DeviceRect();
    if (!HasSurface() || device.isNull())
        return ERROR;
    // As in BeginDraw, an empty m_rgnClip stands for the whole device.
    QRegion reach = m_rgnClip.isEmpty() ? QRegion(device) : m_rgnClip.intersected(device);
    // An attached painter may bring a clip of its own (ours set theirs per call only).
    if (m_pPainter && m_pPainter->hasClipping())
        reach &= m_pPainter->clipRegion();
    if (reach.isEmpty())
        return NULLREGION;
    // The box is returned in the caller's coordinates, hence minus the origin. QRect's right and
    // bottom are the last pixels inside, RECT's are one past them: a box over columns 0 to 99 with
    // origin x = 10 becomes left -10, right 90.
    const QRect box = reach.boundingRect().translated(-m_ptOrigin.x, -m_ptOrigin.y);
    *lpRect = RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    return reach.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::GetDeviceCaps(int nIndex) const
{
    // Every device context, a memory one included, answers with the screen's values.
    return AfxGetScreenDeviceCaps(nIndex);
}

int AfxGetScreenDeviceCaps(int nIndex)
{
    if (nIndex != LOGPIXELSX && nIndex != LOGPIXELSY)
        return 0;
    const QScreen* pScreen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    // Without an application object or a screen, 96 dots per inch is assumed, so font heights can
    // still be worked out.
    if (!pScreen)
        return 96;
    return qRound(nIndex == LOGPIXELSX ? pScreen->logicalDotsPerInchX() : pScreen->logicalDotsPerInchY());
}

BOOL AfxIsFractionalScale(double dDevicePixelRatio)
{
    // The tolerance absorbs rounding in the reported ratio: 1.25 is fractional, while 2.0 and
    // 1.995 count as whole.
    return std::abs(dDevicePixelRatio - std::round(dDevicePixelRatio)) > 0.01 ? TRUE : FALSE;
}

BOOL AfxScreensHaveFractionalScale()
{
    return qGuiApp && AfxIsFractionalScale(qGuiApp->devicePixelRatio());
}
