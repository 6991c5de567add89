// Bitmaps and icons from the resources, and the device context's blits.
#include "platform/ui/bitmap.h"

#include <QPainter>
#include <QPixmap>

#include <vector>

namespace {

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
    for (DWORD rop : {SRCCOPY, SRCAND, SRCPAINT}) {
        if (((rop >> 16) & 0xFF) == nIndex)
            return rop;
    }
    return 0;
}

// The pixels of area in mask whose bit is bBit, as a region moved by offset.
QRegion MaskRegion(const QImage& mask, const QRect& area, bool bBit, QPoint offset)
{
    std::vector<QRect> runs;
    for (int y = area.top(); y <= area.bottom(); ++y) {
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
    image = image.convertToFormat(QImage::Format_RGB32);
    if (pResource->nBitsPixel == 1) {
        for (int y = 0; y < image.height(); ++y) {
            auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                pLine[x] = IsWhite(pLine[x]) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    m_image = image;
    m_nBitsPixel = pResource->nBitsPixel;
    m_hObject = this;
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
    if (!CGdiObject::DeleteObject())
        return FALSE;
    m_image = QImage();
    m_nBitsPixel = 0;
    return TRUE;
}

QIcon AfxLoadIcon(UINT nID)
{
    QIcon icon;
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
    if (m_bMemory) {
        if (!m_pBitmap)
            return false;
        pSource = &m_pBitmap->m_image;
        bMonochrome = m_pBitmap->IsMonochrome();
    } else if (m_pPainter && m_pPainter->device() && m_pPainter->device()->devType() == QInternal::Image) {
        pSource = static_cast<const QImage*>(m_pPainter->device());
    }
    if (!pSource)
        return false;
    *pImage = pSource->copy(rect).convertToFormat(QImage::Format_RGB32);
    *pbMonochrome = bMonochrome;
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
    const QRect wanted(xSrc + pSrcDC->m_ptOrigin.x, ySrc + pSrcDC->m_ptOrigin.y, nWidth, nHeight);
    const QRect available = wanted & pSrcDC->DeviceRect();
    QImage pixels;
    bool bMonochrome = false;
    if (!available.isEmpty() && !pSrcDC->ReadPixels(available, &pixels, &bMonochrome))
        return false;
    if (bMonochrome) {
        const QRgb rgbZero = ToQRgb(m_state.crText);
        const QRgb rgbOne = ToQRgb(m_state.crBk);
        for (int row = 0; row < pixels.height(); ++row) {
            auto* pLine = reinterpret_cast<QRgb*>(pixels.scanLine(row));
            for (int col = 0; col < pixels.width(); ++col)
                pLine[col] = IsWhite(pLine[col]) ? rgbOne : rgbZero;
        }
    }
    DrawCall painter(*this);
    if (!painter)
        return false;
    if (available.isEmpty() || (pClip && pClip->isEmpty()))
        return true;
    if (pClip)
        painter->setClipRegion(*pClip, Qt::IntersectClip);
    painter->setCompositionMode(mode);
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
    const DWORD dwFore = Rop3OfIndex((dwRop >> 16) & 0xFF);
    const DWORD dwBack = Rop3OfIndex((dwRop >> 24) & 0xFF);
    const QRect maskArea(xMask, yMask, nWidth, nHeight);
    if (!dwFore || !dwBack || !maskBitmap.m_hObject || !maskBitmap.IsMonochrome() ||
        !maskBitmap.m_image.rect().contains(maskArea) || nWidth <= 0 || nHeight <= 0)
        return FALSE;
    // Each operation draws through the part of the mask that selects it. Both parts
    // see the same source and destination, so the second cannot fail where the
    // first succeeded.
    const QPoint offset(x - xMask, y - yMask);
    const QRegion rgnFore = MaskRegion(maskBitmap.m_image, maskArea, true, offset);
    const QRegion rgnBack = MaskRegion(maskBitmap.m_image, maskArea, false, offset);
    if (!RasterBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, dwFore, &rgnFore))
        return FALSE;
    return RasterBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, dwBack, &rgnBack) ? TRUE : FALSE;
}
