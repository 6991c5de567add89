// Bitmaps and icons from the program's resources.
//
// The pictures are XPM text in res/ (res/bitmaps.cpp holds the tables), so they
// can be read and reviewed as text and need no image files at run time. A colour
// bitmap uses the 16 colours of the standard VGA palette; a monochrome one only
// black (bit 0) and white (bit 1).
#pragma once

#include "platform/ui/gdi.h"

#include <QIcon>
#include <QImage>

#include <vector>

// A bitmap of the program's resources.
struct AfxBitmapResource {
    UINT nID;
    const char* const* ppXpm;  // the picture
    WORD nBitsPixel;           // 4 for 16 colours, 1 for monochrome
};

// An icon of the program's resources: the same picture in several sizes.
struct AfxIconResource {
    UINT nID;
    const char* const* ppXpm16;  // 16 by 16
    const char* const* ppXpm32;  // 32 by 32
};

// Provided by the program's resources (res/bitmaps.cpp).
extern const AfxBitmapResource g_afxBitmapTable[];
extern const size_t g_afxBitmapTableSize;
extern const AfxIconResource g_afxIconTable[];
extern const size_t g_afxIconTableSize;

// What GetBitmap reports of a bitmap.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;  // bytes per row, rounded up to a whole 16-bit word
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;   // 4 (16 colours) or 1 (monochrome)
    LPVOID bmBits = nullptr;
};

// A bitmap: colour or monochrome pixels that a memory DC draws on and blits from.
class CBitmap : public CGdiObject {
public:
    CBitmap() = default;
    // Releases the bitmap; if it is still selected into a memory DC, that DC gets its
    // initial bitmap back first.
    ~CBitmap() override;

    // The bitmap nIDResource of the program's resources. FALSE when the object
    // already holds a bitmap, there is no such resource or its picture cannot be
    // read.
    BOOL LoadBitmap(UINT nIDResource);
    // The same bitmap with each pixel nScale by nScale pixels (a whole factor of 1 or
    // more), as the classic LoadImage stretches a bitmap resource to a size: for a
    // control that a larger interface font makes larger. FALSE as LoadBitmap, and
    // for a factor below 1.
    BOOL LoadBitmap(UINT nIDResource, int nScale);
    // Width, height, planes (1), bits per pixel and bytes per row; bmBits is
    // nullptr. Returns sizeof(BITMAP), or 0 (nothing written) when the object holds
    // no bitmap.
    int GetBitmap(BITMAP* pBitMap) const;

    // The pixels as 32-bit RGB (a monochrome bitmap's are pure black and white); a
    // null image when the object holds no bitmap.
    const QImage& GetImage() const { return m_image; }
    // TRUE for a monochrome bitmap.
    BOOL IsMonochrome() const { return m_nBitsPixel == 1; }

    // FALSE, keeping the bitmap, while it is selected into a DC.
    BOOL DeleteObject() override;
    UINT GetObjectType() const override { return OBJ_BITMAP; }

private:
    friend class CDC;
    // Makes a 1 by 1 monochrome bitmap: a new memory DC's initial bitmap.
    void CreateInitial();

    QImage m_image;
    WORD m_nBitsPixel = 0;
    CDC* m_pSelectedInto = nullptr;
};

// The icon nID of the program's resources with all its sizes; a null QIcon when
// there is no such icon.
QIcon AfxLoadIcon(UINT nID);

// The Scale2x (EPX) enlargement of an image of nWidth by nHeight cells, row by row:
// each cell becomes two by two, and a corner takes the value of the two neighbours
// that meet there when they agree (and the other two do not), so that a slanted or
// curved edge of pixel art steps at the finer pixels instead of being doubled;
// straight edges and plain areas are doubled exactly. MaskBlt uses it onto a
// surface of scale 2, for each pixel with its mask bit.
std::vector<quint64> AfxScale2x(const std::vector<quint64>& cells, int nWidth, int nHeight);
