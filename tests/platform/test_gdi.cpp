// Drawing through a CDC onto a QImage: lines, rectangles, polygons, pattern fills,
// text placement, the clip and origin of the erase step, and the saved state.
#include "platform/ui/gdi.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

using Pixel = std::pair<int, int>;

// A COLORREF keeps red in its low byte, so RED is 0x0000FF and BLUE is 0xFF0000. A QRgb has red
// and blue the other way round.
constexpr COLORREF WHITE = 0xFFFFFF;
constexpr COLORREF BLACK = 0x000000;
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);

// Takes the channels apart and packs them in Qt's order. qRgb sets the alpha to 255, which is also
// what pixel() gives for an RGB32 image, so the two compare equal directly.
QRgb ToRgb(COLORREF cr)
{
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

QImage Canvas(int w, int h, COLORREF cr = WHITE)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ToRgb(cr));
    return image;
}

// Matches the colour exactly, so a blended edge pixel is left out of the set; OnlyColours is the
// check that catches those. The set is ordered by x and then by y.
std::set<Pixel> PixelsOf(const QImage& image, COLORREF cr)
{
    std::set<Pixel> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == ToRgb(cr))
                pixels.insert({x, y});
        }
    }
    return pixels;
}

// Every pixel of the image is one of the given colours.
bool OnlyColours(const QImage& image, std::initializer_list<COLORREF> colours)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            if (std::none_of(colours.begin(), colours.end(), [&](COLORREF cr) { return ToRgb(cr) == rgb; }))
                return false;
        }
    }
    return true;
}

// Gives -1, 0 or 1, the step along one axis for each pixel of a line.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Compares each line with a pixel set worked out by hand: the start is drawn and the end is not,
// in whichever direction the line runs.
TEST(GdiLine, LineToLeavesOutItsEndPoint)
{
    struct Case {
        const char* name;
        POINT from;
        POINT to;
    };
    const Case cases[] = {
        {"right", {2, 5}, {9, 5}},       {"left", {9, 5}, {2, 5}},         {"down", {4, 1}, {4, 8}},
        {"up", {4, 8}, {4, 1}},          {"down-right", {1, 1}, {7, 7}},   {"up-left", {7, 7}, {1, 1}},
        {"down-left", {8, 1}, {2, 7}},   {"up-right", {2, 7}, {8, 1}},     {"one pixel", {3, 3}, {4, 3}},
        {"no length", {5, 5}, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Canvas(10, 10);
        CDC dc;
        ASSERT_TRUE(dc.BeginPaintOn(&image));
        CPen pen(PS_SOLID, 1, RED);
        dc.SelectObject(&pen);
        dc.MoveTo(c.from.x, c.from.y);
        EXPECT_TRUE(dc.LineTo(c.to.x, c.to.y));
        // The painting is ended before the image's pixels are read.
        dc.EndPaint();

        std::set<Pixel> expected;
        // The longer axis gives the number of pixels. This works because the cases are horizontal,
        // vertical or at 45 degrees: from (8,1) to (2,7), n is 6 and the pixels run from (8,1) to
        // (3,6). With no length n is 0 and nothing may be drawn.
        const int n = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
        for (int i = 0; i < n; ++i)
            expected.insert({c.from.x + i * Sign(c.to.x - c.from.x), c.from.y + i * Sign(c.to.y - c.from.y)});
        EXPECT_EQ(PixelsOf(image, RED), expected);
        EXPECT_TRUE(OnlyColours(image, {WHITE, RED}));
    }
}

TEST(GdiLine, ShallowLineStepsOncePerColumnNearTheIdealLine)
{
    QImage image = Canvas(10, 10);
    CDC dc;
    ASSERT_TRUE(dc.BeginPaintOn(&image));
    // No pen is selected, so the line comes out in the DC's initial black pen.
    dc.MoveTo(0, 1);
    dc.LineTo(7, 4);
    dc.EndPaint();

    const std::set<Pixel> black = PixelsOf(image, BLACK);
    ASSERT_EQ(black.size(), 7u);
    // The set yields its pixels by rising x, so counting along proves that the columns 0 to 6 hold
    // exactly one pixel each.
    int x = 0;
    for (const auto& [px, py] : black) {
        EXPECT_EQ(px, x++);
        // The ideal height at column 3 is 1 + 9/7, about 2.29, so within half a pixel y = 2 is the
        // one row allowed there.
        EXPECT_LE(std::abs(py - (1.0 + 3.0 * px / 7.0)), 0.5) << px;
    }
}

// The sunken frame's strokes: a MoveTo and two LineTo calls draw one unbroken
// corner, the second line starting on the pixel the first left out.
TEST(GdiLine, StrokeOfTwoLinesTurnsTheCornerWithoutAGap)
{
    const LONG L = 1, T = 2, R = 9, B = 8;
    QImage image = Canvas(10, 10);
    CDC dc;
    ASSERT_TRUE(dc.BeginPaintOn(&image));
    dc.MoveTo(L, B - 2);
    // Runs up column 1 from y = 6 and stops at y = 3. The corner (1,2) is left for the next call,
    // which starts on it.
    dc.LineTo(L, T);
    dc.LineTo(R - 1, T);
    // MoveTo returns the position it replaces. That is the second line's end point (8,2), although
    // the pixel there was not drawn.
    const POINT current = dc.MoveTo(0, 0);
    dc.EndPaint();

    std::set<Pixel> expected;
    for (LONG y = T; y <= B - 2; ++y)
        expected.insert({L, y});
    for (LONG x = L; x <= R - 2; ++x)
        expected.insert({x, T});
    EXPECT_EQ(PixelsOf(image, BLACK), expected);
    EXPECT_EQ(current.x, R - 1);
    EXPECT_EQ(current.y, T);
}

TEST(GdiShapes, RectangleOutlinesInThePenAndFillsWithTheBrush)
{
    struct Case {
        const char* name;
        int nPenStyle;
        // A QRect made from two points includes both of them, so the solid pen's fill covers
        // columns 3 to 6 and rows 4 to 5. With the null pen the fill spreads to the left and top
        // edges, but ends at column 6 and row 5, one short of where the outline would have been.
        QRect fill;  // expected brush pixels
    };
    // Rectangle(2, 3, 8, 7).
    const Case cases[] = {
        {"solid pen", PS_SOLID, QRect(QPoint(3, 4), QPoint(6, 5))},
        {"null pen", PS_NULL, QRect(QPoint(2, 3), QPoint(6, 5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Canvas(10, 10);
        CDC dc;
        ASSERT_TRUE(dc.BeginPaintOn(&image));
        // A width of 0 still gives an outline one pixel wide.
        CPen pen(c.nPenStyle, 0, RED);
        CBrush brush(BLUE);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        EXPECT_TRUE(dc.Rectangle(2, 3, 8, 7));
        dc.EndPaint();

        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                // The right and bottom coordinates are exclusive: Rectangle(2, 3, 8, 7) has its
                // last outline column at 7 and its last row at 6.
                const bool bOutline = c.nPenStyle == PS_SOLID && x >= 2 && x <= 7 && y >= 3 && y <= 6 &&
                                      (x == 2 || x == 7 || y == 3 || y == 6);
                const COLORREF expected = bOutline ? RED : c.fill.contains(x, y) ? BLUE : WHITE;
                EXPECT_EQ(image.pixel(x, y), ToRgb(expected)) << x << "," << y;
            }
        }
    }
}

TEST(GdiShapes, PatBltFillsExactlyItsRectangleWithTheBrush)
{
    QImage image = Canvas(10, 10);
    CDC dc;
    ASSERT_TRUE(dc.BeginPaintOn(&image));
    CBrush brush(BLUE);
    dc.SelectObject(&brush);
    EXPECT_TRUE(dc.PatBlt(1, 2, 3, 4, PATCOPY));
    // SRCCOPY needs a source, which PatBlt does not have, so the call is refused. The pixel set
    // below also shows that it painted nothing.
    EXPECT_FALSE(dc.PatBlt(0, 0, 10, 10, SRCCOPY));
    dc.EndPaint();

    std::set<Pixel> expected;
    for (int y = 2; y < 6; ++y)
        for (int x = 1; x < 4; ++x)
            expected.insert({x, y});
    EXPECT_EQ(PixelsOf(image, BLUE), expected);
    EXPECT_TRUE(OnlyColours(image, {WHITE, BLUE}));
}

// The two triangles of a 24 by 20 arrow button, filled with the stock black brush.
TEST(GdiShapes, ArrowTrianglesAreBlackInsideAndAtTheirVertices)
{
    struct Case {
        const char* name;
        POINT points[3];
    };
    const Case cases[] = {
        {"next month", {{16, 2}, {22, 10}, {16, 18}}},
        {"previous month", {{2, 10}, {8, 2}, {8, 18}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Canvas(24, 20);
        CDC dc;
        ASSERT_TRUE(dc.BeginPaintOn(&image));
        CGdiObject* pOldBrush = dc.SelectStockObject(BLACK_BRUSH);
        // A new DC starts with the stock white brush, and selecting another object returns the one
        // it replaces.
        EXPECT_EQ(pOldBrush, GetStockObject(WHITE_BRUSH));
        EXPECT_TRUE(dc.Polygon(c.points, 3));
        dc.SelectObject(pOldBrush);
        dc.EndPaint();

        EXPECT_TRUE(OnlyColours(image, {WHITE, BLACK}));
        for (const POINT& p : c.points)
            EXPECT_EQ(image.pixel(p.x, p.y), ToRgb(BLACK)) << p.x << "," << p.y;
        // Signed distance of a pixel centre from each edge, positive inside.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 24; ++x) {
                // Holds the smallest of the three edge distances: above 0 the pixel is inside all
                // edges, below 0 it is outside at least one.
                double dMin = 1e9;
                for (int i = 0; i < 3; ++i) {
                    const POINT a = c.points[i];
                    const POINT b = c.points[(i + 1) % 3];
                    const POINT o = c.points[(i + 2) % 3];
                    // (nx, ny) is perpendicular to the edge from a to b. The opposite vertex o
                    // tells which side is inside, so the points may be listed in either turning
                    // direction. For (16,2) to (22,10) the normal is (-8, 6) with length 10, and
                    // pixel (17,10) lies (-8 + 48) / 10 = 4 inside.
                    const double nx = -(b.y - a.y);
                    const double ny = b.x - a.x;
                    const double side = (o.x - a.x) * nx + (o.y - a.y) * ny > 0 ? 1.0 : -1.0;
                    const double d = side * ((x - a.x) * nx + (y - a.y) * ny) / std::hypot(nx, ny);
                    dMin = std::min(dMin, d);
                }
                if (dMin > 0) {
                    EXPECT_EQ(image.pixel(x, y), ToRgb(BLACK)) << "inside " << x << "," << y;
                } else if (dMin < -1.0) {
                    // Pixels from the edge line to one pixel outside it are left unjudged, because
                    // rounding may colour them either way. The vertices sit at distance 0 and are
                    // therefore checked separately above.
                    EXPECT_EQ(image.pixel(x, y), ToRgb(WHITE)) << "outside " << x << "," << y;
                }
            }
        }
    }
}

// The erase step paints through a clip region, which GetClipBox reports.
TEST(GdiSurface, ClipRegionLimitsDrawingAndIsTheClipBox)
{
    QImage image = Canvas(10, 10);
    CDC dc;
    // This QRect is x, y, width and height, so the clip box ends at 2 + 4 = 6 and 3 + 5 = 8, both
    // exclusive.
    ASSERT_TRUE(dc.BeginPaintOn(&image, QRegion(QRect(2, 3, 4, 5))));
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 8);
    CBrush brush(BLUE);
    dc.SelectObject(&brush);
    // Asks for the whole canvas on purpose: whatever stays white was held back by the clip.
    dc.PatBlt(0, 0, 10, 10, PATCOPY);
    dc.EndPaint();

    std::set<Pixel> expected;
    for (int y = 3; y < 8; ++y)
        for (int x = 2; x < 6; ++x)
            expected.insert({x, y});
    EXPECT_EQ(PixelsOf(image, BLUE), expected);
}

// The clip box is reported in logical coordinates. The canvas itself stays put, so moving the
// origin by (3,1) turns 0..10 into -3..7 across and -1..9 down.
TEST(GdiSurface, ViewportOriginMovesDrawingAndTheClipBox)
{
    QImage image = Canvas(10, 10);
    CDC dc;
    ASSERT_TRUE(dc.BeginPaintOn(&image));
    const POINT previous = dc.SetViewportOrg(3, 1);
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 0);
    // Logical (0,0) now lies at device (3,1), which puts the 2 by 2 square on columns 3 and 4 and
    // rows 1 and 2.
    dc.FillSolidRect(0, 0, 2, 2, RED);
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    dc.EndPaint();

    EXPECT_EQ(PixelsOf(image, RED), (std::set<Pixel>{{3, 1}, {4, 1}, {3, 2}, {4, 2}}));
    EXPECT_EQ(box.left, -3);
    EXPECT_EQ(box.top, -1);
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(box.bottom, 9);
}

TEST(GdiSurface, AttachedPainterKeepsItsTransformationAndStaysTheCallers)
{
    QImage image = Canvas(10, 10);
    QPainter painter(&image);
    painter.translate(2, 3);
    CDC dc;
    ASSERT_TRUE(dc.AttachPainter(&painter));
    // A DC takes one surface at a time; the refusal must leave the attached painter in use, as the
    // next fill shows.
    EXPECT_FALSE(dc.BeginPaintOn(&image)) << "already has a surface";
    dc.FillSolidRect(0, 0, 1, 1, RED);
    dc.EndPaint();
    // EndPaint lets go of an attached painter without ending it. Ending it remains the caller's
    // job, done here before the image is read.
    EXPECT_TRUE(painter.isActive());
    painter.end();
    EXPECT_EQ(PixelsOf(image, RED), (std::set<Pixel>{{2, 3}}));
}

// Drawing calls report failure instead of crashing, while text extents and device capabilities are
// still available, so layout can be computed before there is anything to paint on.
TEST(GdiSurface, DcWithoutSurfaceMeasuresButDoesNotDraw)
{
    CDC dc;
    EXPECT_FALSE(dc.LineTo(5, 5));
    EXPECT_FALSE(dc.PatBlt(0, 0, 1, 1, PATCOPY));
    EXPECT_FALSE(dc.TextOut(0, 0, "1", 1));
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), ERROR);
    EXPECT_GT(dc.GetTextExtent("12", 2).cx, 0);
    EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSY), 0);
}

class GdiText : public ::testing::Test {
protected:
    // The size is in tenths of a point, so 120 means 12 points. A fatal failure here keeps the
    // test body from running with an empty font.
    void SetUp() override { ASSERT_TRUE(m_font.CreatePointFont(120, "IPAGothic")); }
    CFont m_font;
};

// The calendar's day numbers: TA_CENTER | TA_TOP centres the text on x and hangs it
// from y; TRANSPARENT leaves the background between the strokes.
TEST_F(GdiText, CentredTextHangsFromYAndLeavesTheBackgroundWhenTransparent)
{
    const int x = 30;
    const int y = 5;
    QImage image = Canvas(60, 30);
    CDC dc;
    ASSERT_TRUE(dc.BeginPaintOn(&image));
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    // Blue is set so that a background painted by mistake would show up: the image may contain
    // white and red alone.
    dc.SetBkColor(BLUE);
    dc.SetTextColor(RED);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    EXPECT_TRUE(dc.TextOut(x, y, "28*", 3));
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const SIZE extent = dc.GetTextExtent("28*", 3);
    dc.EndPaint();

    // Also demands text without smoothing, since a blended stroke edge would be neither white nor
    // red.
    EXPECT_TRUE(OnlyColours(image, {WHITE, RED}));
    const std::set<Pixel> ink = PixelsOf(image, RED);
    ASSERT_FALSE(ink.empty());
    // The starting values lie beyond the canvas on the wrong side, so the first ink pixel replaces
    // all four.
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (const auto& [px, py] : ink) {
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    EXPECT_GE(top, y);
    EXPECT_LT(bottom, y + tm.tmHeight);
    // Centring puts the text's box at x - cx / 2 with the width cx, and its right edge is
    // exclusive. The ink must stay within that box.
    EXPECT_GE(left, x - extent.cx / 2);
    EXPECT_LT(right, x - extent.cx / 2 + extent.cx);
    // The ink need not fill the box evenly, because glyphs carry blank space at their sides, hence
    // the tolerance of two pixels.
    EXPECT_LE(std::abs((left + right + 1) / 2 - x), 2);
}

TEST_F(GdiText, OpaqueTextFillsItsExtentWithTheBackgroundColour)
{
    QImage image = Canvas(60, 30);
    CDC dc;
    ASSERT_TRUE(dc.BeginPaintOn(&image));
    dc.SelectObject(&m_font);
    // No background mode is set, so this relies on OPAQUE being the DC's initial mode.
    dc.SetBkColor(BLUE);
    dc.SetTextColor(RED);
    EXPECT_TRUE(dc.TextOut(4, 3, "Kivanta", 7));
    const SIZE extent = dc.GetTextExtent("Kivanta", 7);
    dc.EndPaint();

    // The text's extent, placed at the TextOut position, is exactly the area that may change;
    // outside it the canvas must still be white.
    const QRect box(4, 3, extent.cx, extent.cy);
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            const QRgb rgb = image.pixel(px, py);
            if (box.contains(px, py)) {
                EXPECT_TRUE(rgb == ToRgb(BLUE) || rgb == ToRgb(RED)) << px << "," << py;
            } else {
                EXPECT_EQ(rgb, ToRgb(WHITE)) << px << "," << py;
            }
        }
    }
    // Without this, a plain blue box with no text in it would pass.
    EXPECT_FALSE(PixelsOf(image, RED).empty());
}

TEST(GdiState, RestoreDcBringsBackTheSavedObjectsAndModes)
{
    QImage image = Canvas(10, 4);
    CDC dc;
    ASSERT_TRUE(dc.BeginPaintOn(&image));
    CPen penRed(PS_SOLID, 1, RED);
    CPen penBlue(PS_SOLID, 1, BLUE);
    dc.SelectObject(&penRed);

    // SaveDC returns the depth of the saved state, counted from 1. RestoreDC accepts that number,
    // or a negative one relative to the latest state.
    const int nSaved = dc.SaveDC();
    EXPECT_EQ(nSaved, 1);
    EXPECT_EQ(dc.SelectObject(&penBlue), &penRed);
    dc.SetTextColor(BLUE);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_CENTER);
    EXPECT_EQ(dc.SaveDC(), 2);
    // Going back to state 1 discards state 2 as well, which leaves the stack empty for the next
    // call.
    EXPECT_TRUE(dc.RestoreDC(nSaved));
    EXPECT_FALSE(dc.RestoreDC(-1));  // the later state went with it

    // These three were changed after the save but never set before it, so the values that return
    // are a new DC's defaults.
    EXPECT_EQ(dc.GetTextColor(), BLACK);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetTextAlign(), TA_LEFT | TA_TOP);
    // Drawing with the restored pen shows that it is really in use and not just reported as
    // selected.
    dc.MoveTo(0, 1);
    dc.LineTo(4, 1);
    EXPECT_EQ(dc.SelectObject(&penBlue), &penRed);
    dc.EndPaint();
    EXPECT_EQ(PixelsOf(image, RED), (std::set<Pixel>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
}

// An object without a created pen or brush behind it is refused with null, and the earlier
// selection stays.
TEST(GdiState, SelectingAnEmptyObjectChangesNothing)
{
    CDC dc;
    CPen pen;
    CBrush brush;
    EXPECT_EQ(dc.SelectObject(&pen), nullptr);
    EXPECT_EQ(dc.SelectObject(&brush), nullptr);
    // A solid pen of width 2 is not supported, so creating it fails.
    EXPECT_FALSE(CPen().CreatePen(PS_SOLID, 2, BLACK));
    CBrush black(BLACK);
    // The object returned is still the initial stock brush, which proves that the empty one above
    // never took its place.
    EXPECT_EQ(dc.SelectObject(&black), GetStockObject(WHITE_BRUSH));
    LOGBRUSH lb;
    ASSERT_TRUE(black.GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, BLACK);
}

// Pins the system colours to fixed values, so drawing does not vary with the desktop's theme. The
// greys read the same in either byte order; the tooltip background does not, hence RGB.
TEST(GdiSysColor, ClassicSchemeColours)
{
    const std::pair<int, COLORREF> colours[] = {
        {COLOR_BTNFACE, 0xC0C0C0},    {COLOR_BTNSHADOW, 0x808080}, {COLOR_BTNHIGHLIGHT, 0xFFFFFF},
        {COLOR_3DDKSHADOW, 0x000000}, {COLOR_3DLIGHT, 0xC0C0C0},   {COLOR_INFOBK, RGB(255, 255, 225)},
        {COLOR_INFOTEXT, 0x000000},   {COLOR_WINDOW, 0xFFFFFF},    {COLOR_WINDOWTEXT, 0x000000},
    };
    for (const auto& [nIndex, cr] : colours)
        EXPECT_EQ(GetSysColor(nIndex), cr) << nIndex;
}

}  // namespace
