// The calendar window's layout arithmetic.
#include "window/calendarlayout.h"

#include <gtest/gtest.h>

// Found by argument-dependent lookup, so beside RECT in the global namespace.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << ", " << r.top << ") to (" << r.right << ", " << r.bottom << ")";
}

namespace {

RECT At(int x, int y, int cx, int cy)
{
    return RECT{x, y, x + cx, y + cy};
}

TEST(CalendarLayoutTest, WorkedExampleWithoutSideMargins)
{
    // A fixed-pitch font of average width 6, height 12, no leading; no side margins.
    const CalendarLayout l = ComputeCalendarLayout(6, false, 12, 0, 0);
    EXPECT_EQ(l.nCellWidth, 24);
    EXPECT_EQ(l.nCellHeight, 14);
    EXPECT_EQ(l.sizeClient.cx, 172);
    EXPECT_EQ(l.sizeClient.cy, 140);
    EXPECT_EQ(l.rectFrame, (RECT{0, 14, 172, 116}));
    EXPECT_EQ(l.rectGrid, (RECT{2, 16, 170, 114}));
    EXPECT_EQ(l.rectTitle, (RECT{24, 0, 148, 14}));
    EXPECT_EQ(l.rectBottom, (RECT{0, 116, 172, 140}));
    EXPECT_EQ(l.rectLeftMargin.left, l.rectLeftMargin.right);
    EXPECT_EQ(l.rectRightMargin.left, l.rectRightMargin.right);
    EXPECT_EQ(l.rectHolidayMode, At(4, 118, 20, 20));
    EXPECT_EQ(l.rectYearEdit, At(104, 118, 48, 20));
    EXPECT_EQ(l.rectYearSpin, At(152, 118, 16, 20));
    EXPECT_EQ(l.rectPrevMonth, (RECT{0, 0, 24, 14}));
    EXPECT_EQ(l.rectNextMonth, (RECT{148, 0, 172, 14}));
}

TEST(CalendarLayoutTest, SideMarginsOfTwoPixels)
{
    const CalendarLayout l = ComputeCalendarLayout(6, false, 12, 0, 2);
    EXPECT_EQ(l.sizeClient.cx, 176);
    EXPECT_EQ(l.sizeClient.cy, 140);
    EXPECT_EQ(l.rectFrame, (RECT{2, 14, 174, 116}));
    EXPECT_EQ(l.rectGrid, (RECT{4, 16, 172, 114}));
    EXPECT_EQ(l.rectLeftMargin, (RECT{0, 14, 2, 116}));
    EXPECT_EQ(l.rectRightMargin, (RECT{174, 14, 176, 116}));
    EXPECT_EQ(l.rectBottom, (RECT{0, 116, 176, 140}));
    EXPECT_EQ(l.rectHolidayMode, At(6, 118, 20, 20));
    EXPECT_EQ(l.rectYearEdit, At(106, 118, 48, 20));
    EXPECT_EQ(l.rectYearSpin, At(154, 118, 16, 20));
    EXPECT_EQ(l.rectTitle, (RECT{24, 0, 152, 14}));
}

TEST(CalendarLayoutTest, CellSizeByPitchAndClientFormula)
{
    struct Case {
        int aveWidth;
        bool variablePitch;
        int height, leading, margin;
        int cellWidth, cellHeight;
        int minCellWidth = 0;  // what the weekday names need
    };
    const Case cases[] = {
        {7, true, 12, 0, 0, 32, 14},   // proportional: 4 * 7 + 4
        {7, false, 12, 0, 0, 27, 14},  // fixed pitch: 3 * 7 + 6
        {8, false, 16, 2, 2, 30, 20},
        {5, true, 10, 1, 2, 24, 13},
        // Names wider than the pitch's cell widen it; narrower ones change nothing.
        {5, true, 10, 1, 2, 31, 13, 31},
        {7, false, 12, 0, 0, 27, 14, 26},
        {7, false, 12, 0, 0, 28, 14, 28},
    };
    for (const Case& c : cases) {
        const CalendarLayout l =
            ComputeCalendarLayout(c.aveWidth, c.variablePitch, c.height, c.leading, c.margin, c.minCellWidth);
        EXPECT_EQ(l.nCellWidth, c.cellWidth);
        EXPECT_EQ(l.nCellHeight, c.cellHeight);
        EXPECT_EQ(l.sizeClient.cx, 7 * c.cellWidth + 2 * c.margin + 4);
        EXPECT_EQ(l.sizeClient.cy, 8 * c.cellHeight + 28);
        EXPECT_EQ(l.rectGrid.right - l.rectGrid.left, 7 * c.cellWidth);
        EXPECT_EQ(l.rectGrid.bottom - l.rectGrid.top, 7 * c.cellHeight);
    }
}

}  // namespace
