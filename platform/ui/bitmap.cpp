// Bitmaps and icons from the resources, and the device context's blits.
#include "platform/ui/bitmap.h"

#include <QPainter>
#include <QPixmap>

#include <vector>

namespace {

// While set, MaskBlt returns FALSE before it looks at its arguments or draws; it stays set until
// it is cleared by the same setter.
bool s_bMaskBltFails = false;

const AfxBitmapResource* FindBitmapResource(UINT nID)
{
    for (size_t i = 0; i < g_afxBitmapTableSize; ++i) {
        if (g_afxBitmapTable[i].nID == nID)
            return &g_afxBitmapTable[i];
    }
    return nullptr;
}

QRgb ToQRgb(COLORREF cr)
{
    // The two layouts hold red and blue in opposite order, so a plain cast would swap them:
    // COLORREF 0x000000FF, pure red, becomes QRgb 0xFFFF0000.
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// A monochrome pixel is 1 when white, 0 when black.
bool IsWhite(QRgb rgb)
{
    return (rgb & 0xFFFFFF) == 0xFFFFFF;
}

// The ternary raster operation whose index (the code's third byte) is nIndex, among
// those the blits carry out; 0 for another.
DWORD Rop3OfIndex(DWORD nIndex)
{
    // For example, index 0xCC gives SRCCOPY (0x00CC0020). The result is the full code, which can
    // be passed on to RasterBlt.
    for (DWORD rop : {SRCCOPY, SRCAND, SRCPAINT}) {
        if (((rop >> 16) & 0xFF) == nIndex)
            return rop;
    }
    return 0;
}

// The pixels of area in mask whose bit is bBit, as a region moved by offset.
QRegion MaskRegion(const QImage& mask, const QRect& area, bool bBit, QPoint offset)
{
    // One rectangle, one pixel high, for each unbroken run in a row. With bBit true, a row of
    // white, white, black, white gives a run of width 2 at 0 and one of width 1 at 3.
    std::vector<QRect> runs;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The mask must have 32 bits per pixel, as the images made by LoadBitmap, CreateInitial
        // and MaskBltDoubled have.
        const auto* pLine = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        int x = area.left();
        while (x <= area.right()) {
            if (IsWhite(pLine[x]) != bBit) {
                ++x;
                continue;
            }
            const int xStart = x;
            while (x <= area.right() && IsWhite(pLine[x]) == bBit)
                ++x;
            runs.emplace_back(xStart + offset.x(), y + offset.y(), x - xStart, 1);
        }
    }
    QRegion region;
    // setRects() needs rectangles sorted by row and then by column that neither overlap nor touch
    // sideways. The scan order and the runs taken at full length provide just that.
    if (!runs.empty())
        region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

}  // namespace

void AfxSetMaskBltFailureForTesting(bool bFail)
{
    s_bMaskBltFails = bFail;
}

// ---------------------------------------------------------------------------
// CBitmap

CBitmap::~CBitmap()
{
    // DeleteObject() refuses while m_pSelectedInto is set, so the DC has to let go of the bitmap
    // first. The DC's own initial bitmap has no other to take its place and is released instead.
    if (CDC* pDC = m_pSelectedInto) {
        CBitmap* pInitial = pDC->m_pDefaultBitmap.get();
        if (pInitial && pInitial != this)
            pDC->SelectObject(pInitial);
        else
            pDC->ReleaseBitmap();
    }
    DeleteObject();
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    if (m_hObject)
        return FALSE;
    const AfxBitmapResource* pResource = FindBitmapResource(nIDResource);
    if (!pResource || !pResource->ppXpm)
        return FALSE;
    QImage image(pResource->ppXpm);
    if (image.isNull())
        return FALSE;
    // An XPM may be read as an indexed image; after this each scan line is an array of QRgb, which
    // the casts in this file and IsWhite() rely on.
    image = image.convertToFormat(QImage::Format_RGB32);
    // Whatever is not pure white turns black, so 0xFEFEFE counts as bit 0.
    if (pResource->nBitsPixel == 1) {
        for (int y = 0; y < image.height(); ++y) {
            auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                pLine[x] = IsWhite(pLine[x]) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    m_image = image;
    m_nBitsPixel = pResource->nBitsPixel;
    // Any non-null handle marks the object as holding a bitmap. It is set last, so a failed load
    // leaves the object empty and it can be tried again.
    m_hObject = this;
    return TRUE;
}

BOOL CBitmap::LoadBitmap(UINT nIDResource, int nScale)
{
    // The factor is tested first, so that a bad one leaves the object without a bitmap.
    if (nScale < 1 || !LoadBitmap(nIDResource))
        return FALSE;
    // The fast transformation repeats pixels and blends none, so a monochrome bitmap stays pure
    // black and white and a colour one gains no new colours.
    if (nScale > 1)
        m_image = m_image.scaled(m_image.width() * nScale, m_image.height() * nScale, Qt::IgnoreAspectRatio,
                                 Qt::FastTransformation);
    return TRUE;
}

void CBitmap::CreateInitial()
{
    m_image = QImage(1, 1, QImage::Format_RGB32);
    m_image.fill(qRgb(0, 0, 0));
    m_nBitsPixel = 1;
    m_hObject = this;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    if (!m_hObject || !pBitMap)
        return 0;
    pBitMap->bmType = 0;
    pBitMap->bmWidth = m_image.width();
    pBitMap->bmHeight = m_image.height();
    // Computed from the nominal depth, not from the 32-bit image behind it: 17 monochrome pixels
    // give (17 + 15) / 16 * 2 = 4 bytes, and 10 pixels of 4 bits give 55 / 16 * 2 = 6.
    pBitMap->bmWidthBytes = (m_image.width() * m_nBitsPixel + 15) / 16 * 2;
    pBitMap->bmPlanes = 1;
    pBitMap->bmBitsPixel = m_nBitsPixel;
    pBitMap->bmBits = nullptr;
    return static_cast<int>(sizeof(BITMAP));
}

BOOL CBitmap::DeleteObject()
{
    if (m_pSelectedInto)
        return FALSE;
    // The pixels are dropped only after the base class has agreed, so a refusal leaves the bitmap
    // whole.
    if (!CGdiObject::DeleteObject())
        return FALSE;
    m_image = QImage();
    m_nBitsPixel = 0;
    return TRUE;
}

QIcon AfxLoadIcon(UINT nID)
{
    QIcon icon;
    // The scan goes on after a match, so several entries with the same nID all add their pictures.
    // A size that is absent or cannot be read is passed over.
    for (size_t i = 0; i < g_afxIconTableSize; ++i) {
        const AfxIconResource& resource = g_afxIconTable[i];
        if (resource.nID != nID)
            continue;
        for (const char* const* ppXpm : {resource.ppXpm16, resource.ppXpm32}) {
            if (!ppXpm)
                continue;
            const QImage image(ppXpm);
            if (!image.isNull())
                icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

// ---------------------------------------------------------------------------
// Blits

bool CDC::ReadPixels(const QRect& rect, QImage* pImage, bool* pbMonochrome) const
{
    const QImage* pSource = nullptr;
    bool bMonochrome = false;
    // A memory DC is read through its selected bitmap, any other DC only when its painter draws on
    // a QImage. Other devices give no pixels here, and a blit from them fails.
    if (m_bMemory) {
        if (!m_pBitmap)
            return false;
        pSource = &m_pBitmap->m_image;
        bMonochrome = m_pBitmap->IsMonochrome();
    } else if (m_pPainter && m_pPainter->device() && m_pPainter->device()->devType() == QInternal::Image) {
        pSource = static_cast<const QImage*>(m_pPainter->device());
    }
    // The copy() below is a deep copy, so a blit within one and the same image draws from the
    // pixels as they were before it.
    if (!pSource)
        return false;
    *pImage = pSource->copy(rect).convertToFormat(QImage::Format_RGB32);
    *pbMonochrome = bMonochrome;
    return true;
}

bool CDC::SourcePixels(CDC* pSrcDC, const QRect& wanted, QImage* pPixels, QRect* pAvailable) const
{
    *pAvailable = wanted & pSrcDC->DeviceRect();
    bool bMonochrome = false;
    // When nothing of the wanted area lies on the source, this succeeds with pPixels untouched;
    // callers have to look at pAvailable before they use the pixels.
    if (!pAvailable->isEmpty() && !pSrcDC->ReadPixels(*pAvailable, pPixels, &bMonochrome))
        return false;
    // A monochrome source takes the colours of the destination DC, which is this one: black pixels
    // become its text colour and white ones its background colour.
    if (bMonochrome) {
        const QRgb rgbZero = ToQRgb(m_state.crText);
        const QRgb rgbOne = ToQRgb(m_state.crBk);
        for (int row = 0; row < pPixels->height(); ++row) {
            auto* pLine = reinterpret_cast<QRgb*>(pPixels->scanLine(row));
            for (int col = 0; col < pPixels->width(); ++col)
                pLine[col] = IsWhite(pLine[col]) ? rgbOne : rgbZero;
        }
    }
    return true;
}

bool CDC::RasterBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop3,
                    const QRegion* pClip)
{
    QPainter::CompositionMode mode;
    switch (dwRop3) {
    case SRCCOPY:
        mode = QPainter::CompositionMode_Source;
        break;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    default:
        return false;
    }
    if (!pSrcDC || nWidth < 0 || nHeight < 0)
        return false;
    // The source position is moved by the source DC's origin, as DeviceRect() and ReadPixels()
    // work in device coordinates.
    const QRect wanted(xSrc + pSrcDC->m_ptOrigin.x, ySrc + pSrcDC->m_ptOrigin.y, nWidth, nHeight);
    QRect available;
    QImage pixels;
    if (!SourcePixels(pSrcDC, wanted, &pixels, &available))
        return false;
    // Asked for before the test for an empty area, so a DC that cannot draw reports failure even
    // when there is nothing to draw.
    DrawCall painter(*this);
    if (!painter)
        return false;
    if (available.isEmpty() || (pClip && pClip->isEmpty()))
        return true;
    // Intersecting narrows a clip the painter already has, where replacing it would let the blit
    // draw outside.
    if (pClip)
        painter->setClipRegion(*pClip, Qt::IntersectClip);
    painter->setCompositionMode(mode);
    // Pixels cut off at the source's left or top move the target by as much: with wanted starting
    // at -3 and available at 0, the image is drawn at x + 3.
    painter->drawImage(QPoint(x + available.x() - wanted.x(), y + available.y() - wanted.y()), pixels);
    return true;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return RasterBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, dwRop, nullptr) ? TRUE : FALSE;
}

BOOL CDC::MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, CBitmap& maskBitmap,
                  int xMask, int yMask, DWORD dwRop)
{
    if (s_bMaskBltFails)
        return FALSE;
    // The third byte selects the operation for white mask pixels, the top byte the one for black.
    // In 0x88CC0020, 0xCC is SRCCOPY for white and 0x88 is SRCAND for black.
    const DWORD dwFore = Rop3OfIndex((dwRop >> 16) & 0xFF);
    const DWORD dwBack = Rop3OfIndex((dwRop >> 24) & 0xFF);
    const QRect maskArea(xMask, yMask, nWidth, nHeight);
    // The mask has to cover the whole area, since MaskRegion() reads its scan lines without a
    // bounds check. Unlike BitBlt, an empty size is refused.
    if (!dwFore || !dwBack || !maskBitmap.m_hObject || !maskBitmap.IsMonochrome() ||
        !maskBitmap.m_image.rect().contains(maskArea) || nWidth <= 0 || nHeight <= 0)
        return FALSE;
    // A false result comes before anything is drawn, so the plain way below starts from an
    // untouched destination.
    if (MaskBltDoubled(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, maskBitmap.m_image, xMask, yMask, dwFore, dwBack))
        return TRUE;
    // Each operation draws through the part of the mask that selects it. Both parts
    // see the same source and destination, so the second cannot fail where the
    // first succeeded.
    const QPoint offset(x - xMask, y - yMask);
    // The two regions share no pixel and together fill the area, so no pixel goes through both
    // operations. The offset carries mask coordinates to the destination: xMask 2 and x 10 give 8.
    const QRegion rgnFore = MaskRegion(maskBitmap.m_image, maskArea, true, offset);
    const QRegion rgnBack = MaskRegion(maskBitmap.m_image, maskArea, false, offset);
    if (!RasterBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, dwFore, &rgnFore))
        return FALSE;
    return RasterBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, dwBack, &rgnBack) ? TRUE : FALSE;
}

bool CDC::MaskBltDoubled(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, const QImage& mask,
                         int xMask, int yMask, DWORD dwFore, DWORD dwBack)
{
    // Only a surface with a scale of exactly 2 is handled here; for another, MaskBlt goes on with
    // RasterBlt.
    if (!m_pPainter || !m_pPainter->device() || m_pPainter->device()->devicePixelRatioF() != 2.0 || !pSrcDC)
        return false;
    const QRect wanted(xSrc + pSrcDC->m_ptOrigin.x, ySrc + pSrcDC->m_ptOrigin.y, nWidth, nHeight);
    QRect available;
    QImage pixels;
    // The loop below reads a source pixel for each cell, so a source that is partly outside is
    // left to RasterBlt, which can draw a part.
    if (!SourcePixels(pSrcDC, wanted, &pixels, &available) || available != wanted)
        return false;
    // Each source pixel with its mask bit, enlarged as one: the two stay in step.
    std::vector<quint64> cells(static_cast<std::size_t>(nWidth) * nHeight);
    for (int row = 0; row < nHeight; ++row) {
        const auto* pSource = reinterpret_cast<const QRgb*>(pixels.constScanLine(row));
        const auto* pMask = reinterpret_cast<const QRgb*>(mask.constScanLine(yMask + row));
        // Bit 32 holds the mask bit and the low 24 bits the colour, so a red pixel under white
        // mask is 0x100FF0000. Alpha is left out so that it cannot make equal colours differ in
        // AfxScale2x.
        for (int col = 0; col < nWidth; ++col)
            cells[static_cast<std::size_t>(row) * nWidth + col] =
                (static_cast<quint64>(IsWhite(pMask[xMask + col])) << 32) | (pSource[col] & 0xFFFFFF);
    }
    const std::vector<quint64> doubled = AfxScale2x(cells, nWidth, nHeight);
    QImage source(2 * nWidth, 2 * nHeight, QImage::Format_RGB32);
    QImage doubledMask(2 * nWidth, 2 * nHeight, QImage::Format_RGB32);
    for (int row = 0; row < 2 * nHeight; ++row) {
        auto* pSource = reinterpret_cast<QRgb*>(source.scanLine(row));
        auto* pMask = reinterpret_cast<QRgb*>(doubledMask.scanLine(row));
        for (int col = 0; col < 2 * nWidth; ++col) {
            const quint64 cell = doubled[static_cast<std::size_t>(row) * 2 * nWidth + col];
            pSource[col] = 0xFF000000 | static_cast<QRgb>(cell & 0xFFFFFF);
            pMask[col] = (cell >> 32) ? 0xFFFFFFFF : 0xFF000000;
        }
    }
    DrawCall painter(*this);
    if (!painter)
        return false;
    // Drawn in device pixels: half a logical pixel is one of them.
    painter->scale(0.5, 0.5);
    const QRect area(0, 0, 2 * nWidth, 2 * nHeight);
    // In the halved units a logical x of 5 is 10, which the scale brings back to 5.
    const QPoint at(2 * x, 2 * y);
    for (const auto& [dwRop, bBit] : {std::pair{dwFore, true}, std::pair{dwBack, false}}) {
        // Saved and restored around each pass: the clips are intersected, and the second mask part
        // within the first would be empty.
        painter->save();
        painter->setClipRegion(MaskRegion(doubledMask, area, bBit, at), Qt::IntersectClip);
        // Both codes come from Rop3OfIndex() and are not 0, so the last case can only be SRCPAINT.
        painter->setCompositionMode(dwRop == SRCCOPY  ? QPainter::CompositionMode_Source
                                    : dwRop == SRCAND ? QPainter::RasterOp_SourceAndDestination
                                                      : QPainter::RasterOp_SourceOrDestination);
        painter->drawImage(at, source);
        painter->restore();
    }
    return true;
}

std::vector<quint64> AfxScale2x(const std::vector<quint64>& cells, int nWidth, int nHeight)
{
    std::vector<quint64> out(static_cast<std::size_t>(4) * nWidth * nHeight);
    // A neighbour beyond the edge counts as equal to the cell itself, so the border brings in no
    // foreign value. The 0 passed for the cell itself is never used, as that cell is always
    // inside.
    const auto at = [&](int col, int row, quint64 outside) {
        return col < 0 || row < 0 || col >= nWidth || row >= nHeight
                   ? outside
                   : cells[static_cast<std::size_t>(row) * nWidth + col];
    };
    for (int row = 0; row < nHeight; ++row) {
        for (int col = 0; col < nWidth; ++col) {
            const quint64 p = at(col, row, 0);
            const quint64 a = at(col, row - 1, p);  // above
            const quint64 b = at(col + 1, row, p);  // right
            const quint64 c = at(col - 1, row, p);  // left
            const quint64 d = at(col, row + 1, p);  // below
            // Index of the upper left of the four output cells. For column 1, row 1 and a width of
            // 3, top is 2 * 2 * 3 + 2 = 14 and bottom, one output row of 6 further, is 20.
            const std::size_t top = static_cast<std::size_t>(2 * row) * 2 * nWidth + 2 * col;
            const std::size_t bottom = top + 2 * static_cast<std::size_t>(nWidth);
            // With above and left 1, and the cell, right and below 0, only the upper left corner
            // becomes 1. Neighbours are read from cells and never from out, so the order of the
            // cells does not matter.
            out[top] = c == a && c != d && a != b ? a : p;
            out[top + 1] = a == b && a != c && b != d ? b : p;
            out[bottom] = d == c && d != b && c != a ? c : p;
            out[bottom + 1] = b == d && b != a && d != c ? d : p;
        }
    }
    return out;
}
