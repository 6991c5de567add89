// The calendar window's layout arithmetic.
#include "window/calendarlayout.h"

#include <gtest/gtest.h>

#include <string>

// Found by argument-dependent lookup, so beside RECT in the global namespace.
bool operator==(const RECT& a, const RECT& b)
{
    // Exact match on the four edges, with no normalising: two empty rectangles at different places
    // are unequal, so a misplaced zero-width area still fails a test.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// GoogleTest prints a RECT through this when a comparison fails; without it the message would show
// only raw bytes. Like the comparison, it must stay in RECT's own namespace to be found.
std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << ", " << r.top << ") to (" << r.right << ", " << r.bottom << ")";
}

namespace {

// Turns a position and a size into edges. Right and bottom are exclusive, so At(4, 118, 20, 20) is
// {4, 118, 24, 138}.
RECT At(int x, int y, int cx, int cy)
{
    return RECT{x, y, x + cx, y + cy};
}

TEST(CalendarLayoutTest, WorkedExampleWithoutSideMargins)
{
    // A fixed-pitch font of average width 6, height 12, no leading; no side margins.
    const CalendarLayout l = ComputeCalendarLayout(6, false, 12, 0, 0);
    // Fixed pitch gives 3 * 6 + 6 = 24 across, and the height gives 12 + 0 + 2 = 14 down. The
    // other numbers here follow from these two: 7 * 24 + 4 = 172 wide, 8 * 14 + 28 = 140 high.
    EXPECT_EQ(l.nCellWidth, 24);
    EXPECT_EQ(l.nCellHeight, 14);
    EXPECT_EQ(l.sizeClient.cx, 172);
    EXPECT_EQ(l.sizeClient.cy, 140);
    // The frame starts one cell height down, below the title row, and surrounds the grid by two
    // pixels on each side. Its height is 7 * 14 + 4 = 102, so it ends at 116, where the bottom
    // strip begins.
    EXPECT_EQ(l.rectFrame, (RECT{0, 14, 172, 116}));
    EXPECT_EQ(l.rectGrid, (RECT{2, 16, 170, 114}));
    EXPECT_EQ(l.rectTitle, (RECT{24, 0, 148, 14}));
    EXPECT_EQ(l.rectBottom, (RECT{0, 116, 172, 140}));
    // Only the width is checked: without side margins these areas collapse to nothing, wherever
    // their edges lie.
    EXPECT_EQ(l.rectLeftMargin.left, l.rectLeftMargin.right);
    EXPECT_EQ(l.rectRightMargin.left, l.rectRightMargin.right);
    // The controls sit two pixels below the top of the bottom strip. The padlock starts 4 pixels
    // from the left, the spin box starts where the year field ends (104 + 48 = 152), and it ends
    // at 168, again 4 from the right.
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
    // Each margin moves the frame and grid in by two pixels and widens the client area by four;
    // heights don't change.
    EXPECT_EQ(l.rectFrame, (RECT{2, 14, 174, 116}));
    EXPECT_EQ(l.rectGrid, (RECT{4, 16, 172, 114}));
    EXPECT_EQ(l.rectLeftMargin, (RECT{0, 14, 2, 116}));
    EXPECT_EQ(l.rectRightMargin, (RECT{174, 14, 176, 116}));
    EXPECT_EQ(l.rectBottom, (RECT{0, 116, 176, 140}));
    // The bottom controls shift with the margin, although the strip behind them spans the whole
    // client width.
    EXPECT_EQ(l.rectHolidayMode, At(6, 118, 20, 20));
    EXPECT_EQ(l.rectYearEdit, At(106, 118, 48, 20));
    EXPECT_EQ(l.rectYearSpin, At(154, 118, 16, 20));
    // The title ignores the margins: it runs from one cell width, 24, to 176 - 24 = 152, leaving a
    // cell-wide space for an arrow at each outer edge.
    EXPECT_EQ(l.rectTitle, (RECT{24, 0, 152, 14}));
}

TEST(CalendarLayoutTest, CellSizeByPitchAndClientFormula)
{
    struct Case {
        int aveWidth;
        bool variablePitch;
        int height, leading, margin;
        int cellWidth, cellHeight;
        // Rows that omit this pass 0, which leaves the width from the pitch in force. The larger
        // of the two wins: with a pitch width of 27, a need of 26 still gives 27 and a need of 28
        // gives 28.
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
        // Eight rows are the title, the weekday names and six weeks. The 28 is 4 for the frame and
        // 24 for the bottom strip.
        EXPECT_EQ(l.sizeClient.cy, 8 * c.cellHeight + 28);
        EXPECT_EQ(l.rectGrid.right - l.rectGrid.left, 7 * c.cellWidth);
        EXPECT_EQ(l.rectGrid.bottom - l.rectGrid.top, 7 * c.cellHeight);
    }
}

// The worked example's grid is {2, 16, 170, 114} with cells of 24 by 14 pixels.
TEST(CalendarLayoutTest, DayAtAPointAndItsCell)
{
    const CalendarLayout l = ComputeCalendarLayout(6, false, 12, 0, 0);
    struct Case {
        const char* why;
        int firstWeekday, daysInMonth;
        POINT pt;
        int day;
        RECT cell;
    };
    // For {145, 99}: column (145 - 2) / 24 = 5, grid row (99 - 16) / 14 = 5, which is week 4
    // counted from zero, so the day is 4 * 7 + 5 - 3 + 1 = 31. The edge cases need explicit
    // bounds, not just division: at x = 1, (1 - 2) / 24 truncates to column 0 and would give the
    // 12th, and at x = 170 column 7 would give the 19th.
    const Case cases[] = {
        {"the 1st, on a Wednesday", 3, 31, {77, 33}, 1, {74, 30, 98, 44}},
        {"the cell's top-left pixel", 3, 31, {74, 30}, 1, {74, 30, 98, 44}},
        {"the cell's bottom-right pixel", 3, 31, {97, 43}, 1, {74, 30, 98, 44}},
        {"before the 1st", 3, 31, {53, 33}, 0, {}},
        {"the weekday names", 3, 31, {77, 20}, 0, {}},
        {"Sunday of the fifth week", 3, 31, {2, 86}, 26, {2, 86, 26, 100}},
        {"the 31st", 3, 31, {145, 99}, 31, {122, 86, 146, 100}},
        {"after the last day", 3, 31, {150, 90}, 0, {}},
        {"the sixth week of a month that ends in the fifth", 3, 31, {5, 101}, 0, {}},
        {"the sixth week of a month from a Saturday", 6, 31, {27, 101}, 31, {26, 100, 50, 114}},
        {"the 30th of a 30-day month", 6, 30, {5, 101}, 30, {2, 100, 26, 114}},
        {"the 31st of a 30-day month", 6, 30, {27, 101}, 0, {}},
        {"the grid's right edge", 3, 31, {170, 60}, 0, {}},
        {"the grid's bottom edge", 6, 31, {27, 114}, 0, {}},
        {"the frame", 3, 31, {1, 60}, 0, {}},
        {"the title", 3, 31, {86, 5}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // An impossible rectangle as a marker, so that a miss which wrote even zeros into the
        // output would be noticed.
        RECT cell{-1, -1, -1, -1};
        EXPECT_EQ(l.DayAt(c.pt, c.firstWeekday, c.daysInMonth, &cell), c.day);
        if (c.day != 0) {
            EXPECT_EQ(cell, c.cell);
            // The inverse lookup must agree with the hit test, or a day would be painted in one
            // place and clicked in another.
            EXPECT_EQ(l.DayCell(c.firstWeekday, c.day), c.cell);
        } else {
            EXPECT_EQ(cell, (RECT{-1, -1, -1, -1}));  // left as it was
        }
    }
    // A window not laid out yet has no days anywhere.
    EXPECT_EQ(CalendarLayout{}.DayAt(POINT{0, 0}, 0, 31), 0);
}

TEST(CalendarLayoutTest, EveryDayLiesInItsOwnCellForEveryMonthShape)
{
    const CalendarLayout l = ComputeCalendarLayout(7, true, 13, 1, 2);
    // Weekdays count from 0 for Sunday. Seven starts and four lengths cover every shape a month
    // can have, including a 31-day month from a Saturday, whose last day falls in the grid's last
    // row.
    for (int first = 0; first < 7; ++first) {
        for (int days = 28; days <= 31; ++days) {
            for (int d = 1; d <= days; ++d) {
                SCOPED_TRACE(std::to_string(first) + " " + std::to_string(days) + " " + std::to_string(d));
                const RECT cell = l.DayCell(first, d);
                // The checks in this loop are fatal, so one wrong formula stops the test at the
                // first bad day instead of reporting it for hundreds.
                ASSERT_EQ(cell.right - cell.left, l.nCellWidth);
                ASSERT_EQ(cell.bottom - cell.top, l.nCellHeight);
                ASSERT_GE(cell.left, l.rectGrid.left);
                ASSERT_GE(cell.top, l.rectGrid.top + l.nCellHeight);  // below the weekday names
                ASSERT_LE(cell.right, l.rectGrid.right);
                ASSERT_LE(cell.bottom, l.rectGrid.bottom);
                // The two extreme pixels of the cell; right and bottom are exclusive, hence the -
                // 1. Hitting both shows that neighbouring cells neither overlap nor lose a pixel
                // at the border.
                for (const POINT pt : {POINT{cell.left, cell.top}, POINT{cell.right - 1, cell.bottom - 1}}) {
                    RECT hit{};
                    ASSERT_EQ(l.DayAt(pt, first, days, &hit), d);
                    ASSERT_EQ(hit, cell);
                }
            }
        }
    }
}

// The places the painting, the hit test and the accessible table share: a day's week
// and column, and how many weeks a month spans.
TEST(CalendarLayoutTest, PlacesOfDaysAndTheWeeksAMonthSpans)
{
    struct Case {
        const char* name;
        int firstWeekday, daysInMonth;
        int day, week, column;
        int weeks;
    };
    // A day's index is firstWeekday + day - 1; dividing by 7 gives the week, the remainder the
    // column. August 2nd: 6 + 2 - 1 = 7, so week 1, column 0. The week count rounds (firstWeekday
    // + daysInMonth) / 7 up: 5 + 31 = 36 needs six, while 6 + 29 = 35 fills exactly five.
    const Case cases[] = {
        {"February 2015: Sunday the 1st, four weeks", 0, 28, 28, 3, 6, 4},
        {"February 2015's 1st", 0, 28, 1, 0, 0, 4},
        {"March 2026: Sunday the 1st, 31 days", 0, 31, 29, 4, 0, 5},
        {"May 2026: Friday the 1st, the 31st in a sixth week", 5, 31, 31, 5, 0, 6},
        {"August 2026: Saturday the 1st", 6, 31, 2, 1, 0, 6},
        {"February 2026: Sunday the 1st", 0, 28, 23, 3, 1, 4},
        {"February 2025: Saturday the 1st, 28 days", 6, 28, 28, 4, 5, 5},
        {"February 2020: Saturday the 1st, 29 days", 6, 29, 29, 4, 6, 5},
    };
    const CalendarLayout l = ComputeCalendarLayout(7, true, 13, 1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalendarLayout::DayPlace place = CalendarLayout::PlaceOfDay(c.firstWeekday, c.day);
        EXPECT_EQ(place.nWeek, c.week);
        EXPECT_EQ(place.nColumn, c.column);
        EXPECT_EQ(CalendarLayout::WeekCount(c.firstWeekday, c.daysInMonth), c.weeks);
        // Weeks count from zero below the weekday names, which take grid row 0, hence the 1 +.
        EXPECT_EQ(l.DayCell(c.firstWeekday, c.day), l.CellRect(1 + c.week, c.column));
    }
}

TEST(CalendarLayoutTest, TextIsAnchoredAtTheMiddleOfTheTopEdge)
{
    const CalendarLayout l = ComputeCalendarLayout(6, false, 12, 0, 0);
    // The heading is centred over the whole client area, between the arrows.
    EXPECT_EQ(TextAnchor(l.rectTitle).x, l.sizeClient.cx / 2);
    EXPECT_EQ(TextAnchor(l.rectTitle).y, 0);
    // A weekday name and a day: the middle of the cell's top edge.
    EXPECT_EQ(TextAnchor(l.CellRect(0, 0)).x, 14);
    EXPECT_EQ(TextAnchor(l.CellRect(0, 0)).y, 16);
    // Row 1, column 3 is {74, 30, 98, 44}, so the middle is (74 + 98) / 2 = 86. The y stays at the
    // top edge; the text is not centred vertically.
    EXPECT_EQ(TextAnchor(l.CellRect(1, 3)).x, 86);
    EXPECT_EQ(TextAnchor(l.CellRect(1, 3)).y, 30);
}

}  // namespace
