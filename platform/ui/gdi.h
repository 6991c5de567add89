// Drawing: device contexts, pens, brushes and the system colours.
//
// A CDC paints with a QPainter under the rules of the classic Windows graphics
// interface that the application's drawing code is written against: colours are
// COLORREF 0x00BBGGRR, pens are one pixel wide, LineTo leaves out its end point,
// Rectangle covers left..right-1 and top..bottom-1, and blits combine pixels with
// raster operations. Nothing is antialiased; every call lands on exact pixels.
//
// Fonts are in platform/font.h, bitmaps and icons in platform/bitmap.h; this header
// includes both, so it is the one the application includes.
#pragma once

#include "platform/core/windef.h"

#include <QFont>
#include <QRegion>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QImage;
class CDC;
class CFont;
class CBitmap;
class CGdiObject;
struct TEXTMETRIC;

// A drawing object's handle is the object itself; null for an object that holds
// nothing yet.
using HGDIOBJ = CGdiObject*;

// Pen styles. Only solid one-pixel pens and the null pen are drawn.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Brush styles, as GetLogBrush reports them.
constexpr UINT BS_SOLID = 0;

// Background modes: TRANSPARENT draws text without filling behind it.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment: one horizontal value ORed with one vertical value.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// Raster operations (ternary codes) of PatBlt, BitBlt and MaskBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;   // destination = source
constexpr DWORD SRCPAINT = 0x00EE0086;  // destination = destination OR source
constexpr DWORD SRCAND = 0x008800C6;    // destination = destination AND source
constexpr DWORD PATCOPY = 0x00F00021;   // destination = brush

// The four-operand code of MaskBlt: fore applies where the mask bit is 1, back
// where it is 0.
constexpr DWORD MAKEROP4(DWORD fore, DWORD back) { return ((back << 8) & 0xFF000000) | fore; }

// GetDeviceCaps indexes.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// What the screen reports for LOGPIXELSX and LOGPIXELSY: the primary screen's
// logical dots per inch, rounded; 96 when there is no screen. 0 for another index.
int AfxGetScreenDeviceCaps(int nIndex);

// TRUE for a scale of device pixels to logical ones that is not a whole number
// (1.25, 1.5, 1.75). There a logical pixel covers a part of a device pixel, and the
// classic drawing, whole pixels without smoothing, gives equal strokes unequal
// weights: text and filled shapes are smoothed (antialiased) there instead, while
// whole scales keep the classic unsmoothed look.
BOOL AfxIsFractionalScale(double dDevicePixelRatio);
// The same for the highest scale of the screens (the scale fonts are made for).
BOOL AfxScreensHaveFractionalScale();

// Stock objects of GetStockObject and SelectStockObject.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int BLACK_PEN = 7;
constexpr int SYSTEM_FONT = 13;

// Kinds of drawing object, as CGdiObject::GetObjectType reports them.
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;

// What GetClipBox says of the clip region.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// System colour indexes of GetSysColor.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

// The colour of a system element: the fixed colours of the classic "Windows
// Standard" scheme, whatever the desktop theme, so that the program looks the same
// everywhere. In that scheme 3D light equals the button face (0xC0C0C0), so the
// sunken frame draws alike whichever system colours the caller chose. An unknown
// index gives 0 (black).
COLORREF GetSysColor(int nIndex);

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    UINT_PTR lbHatch = 0;
};

// The base of pens, brushes, fonts and bitmaps. An object holds nothing until one
// of its Create or Load calls succeeds; a device context copies what it needs of a
// selected pen, brush or font, so deleting one after selecting it is harmless.
class CGdiObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() = default;

    // This object when it holds a pen, brush, font or bitmap; nullptr otherwise.
    HGDIOBJ m_hObject = nullptr;

    // m_hObject.
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // Frees what the object holds; it can then be created again. FALSE when it held
    // nothing. Stock objects stay as they are (TRUE).
    virtual BOOL DeleteObject();

    // OBJ_PEN, OBJ_BRUSH, OBJ_FONT or OBJ_BITMAP.
    virtual UINT GetObjectType() const = 0;

protected:
    friend class CStockObjects;
    bool m_bStock = false;
};

// A pen: PS_SOLID, whose width 0 or 1 both mean one pixel, or PS_NULL.
class CPen : public CGdiObject {
public:
    CPen() = default;
    // Creates the pen as CreatePen does; on failure the object holds no pen.
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    ~CPen() override;

    // FALSE when the object already holds a pen, for a style other than PS_SOLID and
    // PS_NULL, or for a width other than 0 and 1.
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);

    UINT GetObjectType() const override { return OBJ_PEN; }

private:
    friend class CDC;
    int m_nStyle = PS_SOLID;
    COLORREF m_crColor = 0;
};

// A solid brush.
class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Creates the brush as CreateSolidBrush does.
    explicit CBrush(COLORREF crColor);
    ~CBrush() override;

    // FALSE when the object already holds a brush.
    BOOL CreateSolidBrush(COLORREF crColor);
    // The brush's style and colour; FALSE (nothing written) when it holds none.
    BOOL GetLogBrush(LOGBRUSH* pLogBrush) const;

    UINT GetObjectType() const override { return OBJ_BRUSH; }

private:
    friend class CDC;
    COLORREF m_crColor = 0;
};

// The stock object nIndex (WHITE_BRUSH, BLACK_BRUSH, BLACK_PEN, SYSTEM_FONT), or
// nullptr for another index. Stock objects live for the whole process and are never
// freed; a brush index gives a CBrush, a pen index a CPen, a font index a CFont.
// SYSTEM_FONT is the desktop's user-interface font.
CGdiObject* GetStockObject(int nIndex);

// A device context: the drawing state (selected pen, brush, font, colours, modes,
// current position) and the surface it draws on. A CDC starts with no surface; it
// then still selects objects and answers GetTextMetrics, GetTextExtent and
// GetDeviceCaps (for the screen), but its drawing calls return FALSE. It draws once
// attached with BeginPaintOn or AttachPainter, or once made a memory DC by
// CreateCompatibleDC and given a colour bitmap.
//
// A new DC selects BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT, text colour black,
// background colour white, OPAQUE, TA_LEFT | TA_TOP, current position (0, 0).
class CDC {
public:
    CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // Ends painting, or deletes the memory DC.
    virtual ~CDC();

    // --- Surface ---

    // Opens a painter of its own on pDevice (a QImage, or a QWidget inside its paint
    // event) and draws there until EndPaint; rgnClip, in device coordinates (a
    // widget's client coordinates), limits the drawing (an empty region means the
    // whole device). The origin is reset to (0, 0). FALSE when the DC already has a
    // surface or the painter cannot begin.
    BOOL BeginPaintOn(QPaintDevice* pDevice, const QRegion& rgnClip = QRegion());
    // Draws through pPainter, which stays the caller's and must stay active until
    // EndPaint; the painter's own clip and transformation still apply. FALSE when
    // the DC already has a surface or pPainter is not active.
    BOOL AttachPainter(QPainter* pPainter);
    // Ends the painter of BeginPaintOn, or lets go of the attached painter. The DC
    // keeps its selected objects and can be attached again.
    void EndPaint();
    // Makes logical (0, 0) fall on device point (x, y); returns the previous
    // origin.
    POINT SetViewportOrg(int x, int y);

    // Makes this DC a memory DC whose surface is the bitmap selected into it; it
    // starts with a 1 by 1 monochrome bitmap. pDC (may be nullptr, the screen) is
    // not otherwise used: every surface here has the same colour format. FALSE when
    // this DC already has a surface.
    BOOL CreateCompatibleDC(CDC* pDC);
    // Ends a memory DC (its selected bitmap is released, not deleted) or a paint.
    // FALSE when the DC had no surface.
    BOOL DeleteDC();

    // --- Drawing state ---

    // Each selects the object and returns the previously selected object of its
    // kind; nullptr (nothing changed) when the object holds nothing. A bitmap can be
    // selected into a memory DC only, and into one DC at a time.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    // Selects by the object's kind, as above.
    CGdiObject* SelectObject(CGdiObject* pObject);
    // Selects GetStockObject(nIndex); returns the previous object of its kind, or
    // nullptr for an unknown index.
    CGdiObject* SelectStockObject(int nIndex);

    // Saves the selected pen, brush and font, the text and background colours, the
    // background mode, the text alignment and the current position; returns the
    // number of saved states (1 for the first). The surface, clip, origin and
    // selected bitmap are not part of the saved state.
    int SaveDC();
    // Restores the state saved by the SaveDC that returned nSavedDC (a negative
    // number counts back from the latest: -1 is the latest) and forgets it and every
    // later one. FALSE when there is no such state.
    BOOL RestoreDC(int nSavedDC);

    // Each sets a value and returns the previous one.
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF SetBkColor(COLORREF crColor);
    // TRANSPARENT or OPAQUE; another value changes nothing and returns 0.
    int SetBkMode(int nBkMode);
    UINT SetTextAlign(UINT nFlags);
    COLORREF GetTextColor() const { return m_state.crText; }
    COLORREF GetBkColor() const { return m_state.crBk; }
    int GetBkMode() const { return m_state.nBkMode; }
    UINT GetTextAlign() const { return m_state.nTextAlign; }

    // --- Drawing ---

    // Sets the current position; returns the previous one.
    POINT MoveTo(int x, int y);
    // A line in the selected pen from the current position to (x, y), without the
    // pixel (x, y) itself, which becomes the current position. The pixels are those
    // nearest to the ideal line, stepping one pixel along its longer axis.
    BOOL LineTo(int x, int y);
    // The outline in the pen on columns left and right-1 and rows top and bottom-1,
    // the inside filled with the brush. With the null pen the brush covers
    // left..right-2 by top..bottom-2.
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(const RECT* lpRect);
    // The polygon through the points, closed, filled with the brush (the pixels
    // (x, y) whose point lies inside, alternate rule) and outlined with the pen as
    // LineTo would draw its edges, so every vertex is drawn. FALSE for fewer than
    // two points.
    BOOL Polygon(const POINT* lpPoints, int nCount);
    // Fills width by height pixels from (x, y) with the brush. Only PATCOPY; FALSE
    // for another operation.
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    // Fills the rectangle with one colour; the DC's state is not changed.
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);
    void FillSolidRect(const RECT* lpRect, COLORREF crColor);
    // Fills left..right-1 by top..bottom-1 with pBrush (a brush holding nothing
    // fills nothing); the selected brush is not changed.
    void FillRect(const RECT* lpRect, CBrush* pBrush);
    // The dotted focus rectangle: on the one-pixel edge of left..right-1 by
    // top..bottom-1, every other pixel (those where x + y is even) is inverted, so
    // that it shows on any colour and a second call takes it away.
    void DrawFocusRect(const RECT* lpRect);

    // Draws nCount bytes of UTF-8 text in the selected font and the text colour,
    // placed by the text alignment: with TA_CENTER | TA_TOP the text is centred on x
    // (it starts at x - width / 2) and hangs from y (its baseline is at y + ascent).
    // In OPAQUE mode the text's extent is first filled with the background colour.
    // FALSE for a negative count or when the DC cannot draw.
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);

    // --- Measuring ---

    // The metrics of the selected font (see CFont in platform/font.h for how each
    // field is measured). FALSE only for a null pointer.
    BOOL GetTextMetrics(TEXTMETRIC* lpMetrics) const;
    // Width (sum of advances) and height (ascent + descent) of nCount bytes of UTF-8
    // text in the selected font; (0, 0) for a negative count.
    SIZE GetTextExtent(LPCSTR lpszString, int nCount) const;
    // The smallest rectangle around the part of the surface that drawing can reach,
    // in logical coordinates. Returns NULLREGION, SIMPLEREGION or COMPLEXREGION, or
    // ERROR (and an empty rectangle) when the DC has no surface.
    int GetClipBox(RECT* lpRect) const;
    // AfxGetScreenDeviceCaps(nIndex): every DC reports the screen's resolution, as
    // fonts are sized for the screen.
    int GetDeviceCaps(int nIndex) const;

    // --- Blits (platform/bitmap.cpp) ---

    // Combines nWidth by nHeight pixels of pSrcDC from (xSrc, ySrc) into this DC at
    // (x, y): SRCCOPY copies, SRCAND ANDs, SRCPAINT ORs. A monochrome source is first
    // turned into colours as the destination says: 0 (black) bits become this DC's
    // text colour, 1 (white) bits its background colour. Pixels outside the source
    // are left alone. FALSE for another operation, a source whose pixels cannot be
    // read (only memory DCs and DCs painting on a QImage can be read), or a
    // destination that cannot draw (no surface, or a monochrome bitmap).
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    // Like BitBlt, with one operation per mask bit: where the monochrome mask, read
    // from (xMask, yMask), is 1 the fore operation of MAKEROP4(fore, back) applies,
    // where it is 0 the back one. The operations are those of BitBlt. FALSE as for
    // BitBlt, or when the mask is not monochrome or does not cover the area.
    BOOL MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, CBitmap& maskBitmap,
                 int xMask, int yMask, DWORD dwRop);

private:
    friend class CBitmap;

    struct State {
        CPen* pPen = nullptr;
        int nPenStyle = PS_SOLID;
        COLORREF crPen = 0;
        CBrush* pBrush = nullptr;
        COLORREF crBrush = 0xFFFFFF;
        CFont* pFont = nullptr;
        QFont font;
        COLORREF crText = 0x000000;
        COLORREF crBk = 0xFFFFFF;
        int nBkMode = OPAQUE;
        UINT nTextAlign = TA_LEFT | TA_TOP;
        POINT ptCurrent{};
    };

    // The painter of one drawing call, set up with the DC's clip and origin and
    // without antialiasing; its state is restored when the call ends.
    class DrawCall {
    public:
        explicit DrawCall(CDC& dc) : m_dc(dc), m_pPainter(dc.BeginDraw()) {}
        ~DrawCall()
        {
            if (m_pPainter)
                m_dc.EndDraw();
        }
        DrawCall(const DrawCall&) = delete;
        DrawCall& operator=(const DrawCall&) = delete;
        explicit operator bool() const { return m_pPainter != nullptr; }
        QPainter* operator->() const { return m_pPainter; }
        QPainter& operator*() const { return *m_pPainter; }

    private:
        CDC& m_dc;
        QPainter* m_pPainter;
    };

    QPainter* BeginDraw();
    void EndDraw();
    bool HasSurface() const;
    // The surface's size in device pixels; empty without a surface.
    QRect DeviceRect() const;
    // The pixels of rect (device coordinates, cut to the surface) as 32-bit RGB,
    // and whether they are monochrome; false when this DC's pixels cannot be read.
    bool ReadPixels(const QRect& rect, QImage* pImage, bool* pbMonochrome) const;
    void PlotLine(QPainter& painter, POINT from, POINT to);
    // Draws the source pixels with one raster operation, limited to pClip (logical
    // coordinates) when given.
    bool RasterBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop3,
                   const QRegion* pClip);
    // The source pixels of a blit from pSrcDC as this DC draws them (a monochrome
    // source in this DC's text and background colours), cut to the source; the part
    // of the wanted rectangle they cover goes to *pAvailable. False when the source
    // cannot be read.
    bool SourcePixels(CDC* pSrcDC, const QRect& wanted, QImage* pPixels, QRect* pAvailable) const;
    // MaskBlt on a surface of twice as many device pixels as logical ones: source and
    // mask enlarged together with Scale2x, so that slanted and curved edges step at
    // the device's pixels instead of being doubled. False, nothing drawn, when that
    // does not apply (another scale, a source or part of one that cannot be read).
    bool MaskBltDoubled(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                        const QImage& mask, int xMask, int yMask, DWORD dwFore, DWORD dwBack);
    void ReleaseBitmap();

    State m_state;
    std::vector<State> m_saved;

    std::unique_ptr<QPainter> m_pOwnPainter;   // BeginPaintOn's
    QPainter* m_pPainter = nullptr;            // the painter drawing goes through, if any
    std::unique_ptr<QPainter> m_pCallPainter;  // a memory DC's painter during one call
    QRegion m_rgnClip;
    POINT m_ptOrigin{};

    bool m_bMemory = false;
    CBitmap* m_pBitmap = nullptr;              // a memory DC's selected bitmap
    std::unique_ptr<CBitmap> m_pDefaultBitmap; // a memory DC's initial bitmap
};

// Makes MaskBlt fail (return FALSE, drawing nothing) while bFail is true, as on a
// system without it, so that callers' fallback copies can be exercised. A seam for
// tests only.
void AfxSetMaskBltFailureForTesting(bool bFail);

#include "platform/ui/bitmap.h"
#include "platform/ui/font.h"
