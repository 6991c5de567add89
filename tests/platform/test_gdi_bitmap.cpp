// The padlock bitmaps and their masks, memory DCs, BitBlt's monochrome rule and
// MaskBlt against the two-pass transparent copy that stands in for it.
#include "platform/ui/gdi.h"
#include "res/resource.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF WHITE = 0xFFFFFF;
constexpr COLORREF BLACK = 0x000000;
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);

// Converts to Qt's channel order with full alpha, so that results can be compared directly with
// pixel() of an RGB32 image.
QRgb ToRgb(COLORREF cr)
{
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

QImage Canvas(int w, int h, COLORREF cr)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ToRgb(cr));
    return image;
}

// Ignores the alpha byte, since an opaque black QRgb is 0xFF000000 and not 0.
bool IsBlack(QRgb rgb)
{
    return (rgb & 0xFFFFFF) == 0;
}

// Each padlock with its mask.
struct Padlock {
    const char* name;
    UINT nBitmap;
    UINT nMask;
};
constexpr Padlock s_padlocks[] = {
    {"closed", IDB_HOLIDAY_NORMAL, IDB_HOLIDAY_NORMAL_MASK},
    {"open", IDB_HOLIDAY_SETTING, IDB_HOLIDAY_SETTING_MASK},
};

// The body both padlocks share: 13 pixels wide from the left edge, rows 8 to 18.
bool InBody(int x, int y)
{
    return x >= 0 && x <= 12 && y >= 8 && y <= 18;
}

TEST(GdiBitmap, ResourcesAreTwentyByTwentyOfTheirKind)
{
    // Each resource with its expected colour depth: 4 bits for the pictures, 1 bit for the masks.
    const std::pair<UINT, WORD> resources[] = {
        {IDB_HOLIDAY_NORMAL, 4},
        {IDB_HOLIDAY_SETTING, 4},
        {IDB_HOLIDAY_NORMAL_MASK, 1},
        {IDB_HOLIDAY_SETTING_MASK, 1},
    };
    for (const auto& [nID, nBitsPixel] : resources) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(nID)) << nID;
        BITMAP bm;
        // GetBitmap answers with the number of bytes it filled in, so the full structure size
        // means success.
        ASSERT_EQ(bitmap.GetBitmap(&bm), static_cast<int>(sizeof(BITMAP)));
        EXPECT_EQ(bm.bmWidth, 20);
        EXPECT_EQ(bm.bmHeight, 20);
        EXPECT_EQ(bm.bmBitsPixel, nBitsPixel);
        // A CBitmap that already holds a bitmap refuses another load, so the first one is not
        // silently replaced.
        EXPECT_FALSE(bitmap.LoadBitmap(nID)) << "already holds a bitmap";
    }
    CBitmap missing;
    // This ID belongs to no bitmap resource, so the load must fail.
    EXPECT_FALSE(missing.LoadBitmap(IDD_MEMO));
}

TEST(GdiBitmap, PadlocksAreVgaColouredOnBlackAndTheirMasksCoverThem)
{
    // The standard 16-colour VGA palette.
    const std::array<QRgb, 16> vga = {
        qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),   qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    for (const Padlock& padlock : s_padlocks) {
        SCOPED_TRACE(padlock.name);
        CBitmap bitmap, mask;
        ASSERT_TRUE(bitmap.LoadBitmap(padlock.nBitmap));
        ASSERT_TRUE(mask.LoadBitmap(padlock.nMask));
        EXPECT_FALSE(bitmap.IsMonochrome());
        EXPECT_TRUE(mask.IsMonochrome());
        const QImage& colour = bitmap.GetImage();
        const QImage& bits = mask.GetImage();
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const QRgb rgb = colour.pixel(x, y);
                const QRgb bit = bits.pixel(x, y);
                EXPECT_NE(std::find(vga.begin(), vga.end(), rgb), vga.end()) << x << "," << y;
                EXPECT_TRUE(bit == ToRgb(BLACK) || bit == ToRgb(WHITE)) << x << "," << y;
                // A black mask pixel marks the padlock and a white one the surround.
                const bool bPadlock = bit == ToRgb(BLACK);
                if (!bPadlock) {
                    // The surround has to be black in the picture, because it is ORed onto the
                    // background and any other colour would leave a trace there.
                    EXPECT_TRUE(IsBlack(rgb)) << "surround " << x << "," << y;
                } else if (IsBlack(rgb)) {
                    // Black is a genuine colour of the padlock within the body, such as the
                    // keyhole. Elsewhere it would suggest that the mask reaches beyond the
                    // drawing.
                    EXPECT_TRUE(InBody(x, y)) << "black outside the body " << x << "," << y;
                }
            }
        }
    }
}

TEST(GdiBitmap, PadlocksShowTheBodyAndTheirShackles)
{
    for (const Padlock& padlock : s_padlocks) {
        SCOPED_TRACE(padlock.name);
        CBitmap bitmap, mask;
        ASSERT_TRUE(bitmap.LoadBitmap(padlock.nBitmap));
        ASSERT_TRUE(mask.LoadBitmap(padlock.nMask));
        const QImage& colour = bitmap.GetImage();
        const QImage& bits = mask.GetImage();
        for (int y = 8; y <= 18; ++y) {
            EXPECT_EQ(colour.pixel(0, y), qRgb(128, 128, 0)) << y;
            EXPECT_EQ(colour.pixel(1, y), qRgb(192, 192, 192)) << y;
            EXPECT_EQ(colour.pixel(11, y), ToRgb(BLACK)) << y;
            EXPECT_EQ(colour.pixel(12, y), qRgb(128, 128, 0)) << y;
            for (int x = 0; x <= 12; ++x)
                EXPECT_EQ(bits.pixel(x, y), ToRgb(BLACK)) << x << "," << y;
        }
        EXPECT_EQ(colour.pixel(6, 13), ToRgb(BLACK)) << "keyhole";
        // The shackle: the padlock's pixels outside the body.
        QRect shackle;
        // Uniting one-pixel rectangles grows the bounding box of the shackle; the empty rectangle
        // at the start adds nothing to it.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (bits.pixel(x, y) == ToRgb(BLACK) && !InBody(x, y))
                    shackle |= QRect(x, y, 1, 1);
        if (padlock.nBitmap == IDB_HOLIDAY_NORMAL) {
            EXPECT_EQ(shackle.top(), 2);
            EXPECT_EQ(shackle.bottom(), 6);
            // Left and right columns that add up to 12 have their middle at column 6, which is the
            // middle of the body's columns 0 to 12.
            EXPECT_EQ(shackle.left() + shackle.right(), 12) << "centred on the body";
        } else {
            // The open shackle swings out to the right up to the picture's last column, and its
            // end hangs down to row 9, beside the top of the body.
            EXPECT_EQ(shackle, QRect(QPoint(9, 2), QPoint(19, 9)));
        }
    }
}

TEST(GdiBitmap, MemoryDcSelectsOneBitmapAtATimeAndDrawsOnIt)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_HOLIDAY_NORMAL));
    CDC screen;
    EXPECT_EQ(screen.SelectObject(&bitmap), nullptr) << "not a memory DC";
    CDC dcMemory, dcOther;
    ASSERT_TRUE(dcMemory.CreateCompatibleDC(&screen));
    ASSERT_TRUE(dcOther.CreateCompatibleDC(nullptr));
    // A memory DC begins with a monochrome bitmap of its own. It is kept so that selecting it back
    // can release the loaded one.
    CBitmap* pInitial = dcMemory.SelectObject(&bitmap);
    ASSERT_NE(pInitial, nullptr);
    EXPECT_TRUE(pInitial->IsMonochrome());
    EXPECT_EQ(dcOther.SelectObject(&bitmap), nullptr) << "selected elsewhere";
    // A selected bitmap cannot be deleted. The same call succeeds at the end, once the initial
    // bitmap is back in the DC.
    EXPECT_FALSE(bitmap.DeleteObject()) << "still selected";

    CBrush brush(BLUE);
    dcMemory.SelectObject(&brush);
    // Painting goes straight into the selected bitmap's image: columns 18 and 19 turn blue, while
    // column 17 keeps its black.
    EXPECT_TRUE(dcMemory.PatBlt(18, 0, 2, 2, PATCOPY));
    EXPECT_EQ(bitmap.GetImage().pixel(19, 1), ToRgb(BLUE));
    EXPECT_EQ(bitmap.GetImage().pixel(17, 1), ToRgb(BLACK));

    EXPECT_EQ(dcMemory.SelectObject(pInitial), &bitmap);
    EXPECT_FALSE(dcMemory.PatBlt(0, 0, 1, 1, PATCOPY)) << "a monochrome bitmap is not drawn on";
    EXPECT_TRUE(bitmap.DeleteObject());
}

// Selecting a mask into a memory DC and copying it onto a colour DC paints its 0
// bits in the destination's text colour and its 1 bits in its background colour.
TEST(GdiBlit, MonochromeSourceTakesTheDestinationsTextAndBackgroundColours)
{
    CBitmap mask;
    ASSERT_TRUE(mask.LoadBitmap(IDB_HOLIDAY_NORMAL_MASK));
    QImage image = Canvas(20, 20, WHITE);
    CDC dc;
    ASSERT_TRUE(dc.BeginPaintOn(&image));
    dc.SetTextColor(RED);
    dc.SetBkColor(BLUE);
    CDC dcMemory;
    dcMemory.CreateCompatibleDC(&dc);
    CBitmap* pOld = dcMemory.SelectObject(&mask);
    EXPECT_TRUE(dc.BitBlt(0, 0, 20, 20, &dcMemory, 0, 0, SRCCOPY));
    // Takes the mask out of the memory DC again before its pixels are read below.
    dcMemory.SelectObject(pOld);
    dc.EndPaint();

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(image.pixel(x, y), mask.GetImage().pixel(x, y) == ToRgb(BLACK) ? ToRgb(RED) : ToRgb(BLUE));
}

// The holiday-mode button's face, drawn as the button draws it: MaskBlt, or when
// that fails the two-pass copy (mask ANDed in black on white, bitmap ORed).
QImage DrawPadlock(const Padlock& padlock, COLORREF crBackground, bool bMaskBltFails)
{
    CBitmap bitmap, mask;
    bitmap.LoadBitmap(padlock.nBitmap);
    mask.LoadBitmap(padlock.nMask);
    QImage image = Canvas(20, 20, crBackground);
    CDC dc;
    dc.BeginPaintOn(&image);
    CDC dcMemory;
    dcMemory.CreateCompatibleDC(&dc);
    CBitmap* pOld = dcMemory.SelectObject(&bitmap);
    // The switch outlives this one call, so it is turned off directly afterwards; left on, it
    // would make later MaskBlt calls fail too.
    AfxSetMaskBltFailureForTesting(bMaskBltFails);
    // The first operation, SRCPAINT, applies where the mask is white, and the second, SRCAND,
    // where it is black.
    const BOOL bMasked = dc.MaskBlt(0, 0, 20, 20, &dcMemory, 0, 0, mask, 0, 0, MAKEROP4(SRCPAINT, SRCAND));
    AfxSetMaskBltFailureForTesting(false);
    EXPECT_EQ(bMasked != FALSE, !bMaskBltFails);
    if (!bMasked) {
        // The fallback relies on this: it combines with what is already on the surface, so a
        // half-drawn MaskBlt would spoil its result.
        EXPECT_EQ(image, Canvas(20, 20, crBackground)) << "a failed MaskBlt draws nothing";
        // These colours turn the mask's 1 bits white and its 0 bits black during the copy. ANDing
        // then keeps the surround and blacks out the padlock's shape.
        dc.SetBkColor(WHITE);
        dc.SetTextColor(BLACK);
        dcMemory.SelectObject(&mask);
        EXPECT_TRUE(dc.BitBlt(0, 0, 20, 20, &dcMemory, 0, 0, SRCAND));
        dcMemory.SelectObject(&bitmap);
        // Must follow the AND pass: ORing onto the blackened shape gives the padlock's own
        // colours, and the picture's black surround leaves the background alone.
        EXPECT_TRUE(dc.BitBlt(0, 0, 20, 20, &dcMemory, 0, 0, SRCPAINT));
    }
    dcMemory.SelectObject(pOld);
    dc.EndPaint();
    return image;
}

TEST(GdiBlit, MaskBltOrsTheSurroundAndAndsThePadlock)
{
    // MAKEROP4 puts the second operation's code, 0x88 for SRCAND, in the top byte above the first
    // operation, 0x00EE0086 for SRCPAINT.
    EXPECT_EQ(MAKEROP4(SRCPAINT, SRCAND), 0x88EE0086u);
    // A background with unequal channels makes the AND visible: light grey (192,192,192) over it
    // becomes (0,128,128).
    const COLORREF crBackground = RGB(0, 128, 128);
    for (const Padlock& padlock : s_padlocks) {
        SCOPED_TRACE(padlock.name);
        CBitmap bitmap, mask;
        ASSERT_TRUE(bitmap.LoadBitmap(padlock.nBitmap));
        ASSERT_TRUE(mask.LoadBitmap(padlock.nMask));
        const QImage image = DrawPadlock(padlock, crBackground, false);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const QRgb src = bitmap.GetImage().pixel(x, y);
                const QRgb dst = ToRgb(crBackground);
                // Works on whole QRgb values, because both alphas are 255 and neither operator
                // changes that.
                const QRgb expected = mask.GetImage().pixel(x, y) == ToRgb(WHITE) ? (dst | src) : (dst & src);
                EXPECT_EQ(image.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

// Inside the padlock MaskBlt gives background AND picture, while the two-pass copy gives the
// picture itself. They agree when the background has every bit that the picture uses: 0xC0 AND
// 0xC0 stays 0xC0 on light grey, but 0xC0 AND 0x80 drops to 0x80 on dark grey.
TEST(GdiBlit, TwoPassCopyMatchesMaskBltOnLightBackgroundsOnly)
{
    struct Case {
        const char* name;
        COLORREF crBackground;
        bool bSame;
    };
    const Case cases[] = {
        {"white", 0xFFFFFF, true},
        {"light grey", 0xC0C0C0, true},
        {"dark grey", 0x808080, false},
        {"navy", RGB(0, 0, 128), false},
    };
    for (const Padlock& padlock : s_padlocks) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(padlock.name) + " on " + c.name);
            const QImage masked = DrawPadlock(padlock, c.crBackground, false);
            const QImage twoPass = DrawPadlock(padlock, c.crBackground, true);
            if (c.bSame) {
                EXPECT_EQ(masked, twoPass);
                continue;
            }
            bool bDarker = false;
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) {
                    const QRgb a = masked.pixel(x, y);
                    const QRgb b = twoPass.pixel(x, y);
                    // ANDing can clear bits but not set them, so MaskBlt's result is at most as
                    // bright as the two-pass one in each channel.
                    EXPECT_TRUE(qRed(a) <= qRed(b) && qGreen(a) <= qGreen(b) && qBlue(a) <= qBlue(b)) << x << "," << y;
                    bDarker = bDarker || a != b;
                }
            }
            // At least one pixel has to differ, otherwise two equal images would meet the
            // comparison above.
            EXPECT_TRUE(bDarker);
        }
    }
}

TEST(GdiIcon, ProgramIconHasBothSizes)
{
    const QIcon icon = AfxLoadIcon(IDR_MAINFRAME);
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    // An ID that names a bitmap and not an icon gives a null icon.
    EXPECT_TRUE(AfxLoadIcon(IDB_HOLIDAY_NORMAL).isNull());
}

}  // namespace

namespace {

// The padlock as the calendar's button draws it, onto a face of the given scale.
QImage PadlockOn(const Padlock& padlock, double dScale)
{
    // The image has 20 times the scale in device pixels. Together with the pixel ratio below, the
    // drawing code can keep using coordinates from 0 to 20 at either scale.
    QImage image(qRound(20 * dScale), qRound(20 * dScale), QImage::Format_RGB32);
    image.setDevicePixelRatio(dScale);
    image.fill(qRgb(0xC0, 0xC0, 0xC0));
    CBitmap bitmap;
    CBitmap mask;
    EXPECT_TRUE(bitmap.LoadBitmap(padlock.nBitmap));
    EXPECT_TRUE(mask.LoadBitmap(padlock.nMask));
    CDC dc;
    EXPECT_TRUE(dc.BeginPaintOn(&image));
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    memory.SelectObject(&bitmap);
    EXPECT_TRUE(dc.MaskBlt(0, 0, 20, 20, &memory, 0, 0, mask, 0, 0, MAKEROP4(SRCPAINT, SRCAND)));
    memory.DeleteDC();
    dc.EndPaint();
    return image;
}

}  // namespace

// Scale2x: plain areas and straight edges are doubled exactly; where two
// neighbours agree across a corner, the corner takes their value.
TEST(GdiBitmap, Scale2xDoublesStraightEdgesAndStepsDiagonalsFiner)
{
    // The cells are listed row by row, and the expected result has twice the width and height.
    // They are compared just for equality, so small numbers can stand in for colours. In the
    // diagonal case the top left 1 has 0 both to its right and below, so its lower right quarter
    // becomes 0.
    struct Case {
        const char* why;
        int nWidth, nHeight;
        std::vector<quint64> cells, expected;
    } cases[] = {
        {"one cell", 1, 1, {7}, {7, 7, 7, 7}},
        {"a straight edge", 2, 1, {1, 2}, {1, 1, 2, 2, 1, 1, 2, 2}},
        // Each 1 loses its outer corner towards the 0s; each 0 takes a 1 at the corner
        // where the two 1s meet, so that the line runs on at the finer pixels.
        {"a diagonal", 2, 2, {1, 0, 0, 1},
         {1, 1, 0, 0,  //
          1, 0, 1, 0,  //
          0, 1, 0, 1,  //
          0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(AfxScale2x(c.cells, c.nWidth, c.nHeight), c.expected);
    }
}

// On a surface of scale 2 the padlocks are drawn at the device's pixels: the same
// picture as doubled (the same colours, every pixel of a plain area as before), but
// the shackle's curve and the keyhole step at the finer pixels. At scale 1 nothing
// changes.
TEST(GdiBitmap, PadlocksAreSharpAtTwiceTheScale)
{
    for (const Padlock& padlock : s_padlocks) {
        SCOPED_TRACE(padlock.name);
        const QImage single = PadlockOn(padlock, 1.0);
        const QImage doubled = PadlockOn(padlock, 2.0);
        // Stops before the loops, which read pixels up to (39,39).
        ASSERT_EQ(doubled.size(), QSize(40, 40));
        int nFiner = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Halving the coordinates finds the pixel of the single-scale picture that this
                // one comes from: (13,7) belongs to (6,3).
                const QRgb was = single.pixel(x / 2, y / 2);
                if (doubled.pixel(x, y) == was)
                    continue;
                ++nFiner;
                // Only at an edge of the picture, in the colour of a neighbour.
                bool bNeighbour = false;
                for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    // Neighbours are taken in the single-scale picture, and the bounds are tested
                    // before pixel() is called, as pixels at the border lack some of them.
                    const int nx = x / 2 + dx;
                    const int ny = y / 2 + dy;
                    bNeighbour = bNeighbour || (nx >= 0 && ny >= 0 && nx < 20 && ny < 20 &&
                                                single.pixel(nx, ny) == doubled.pixel(x, y));
                }
                EXPECT_TRUE(bNeighbour) << x << "," << y;
            }
        }
        // Plain doubling would match everywhere and pass the loop, so at least one pixel must have
        // changed.
        EXPECT_GT(nFiner, 0) << "the curves are doubled, not drawn finer";
    }
}
