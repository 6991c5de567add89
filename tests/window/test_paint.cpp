// The calendar window's pixels: frame, strips, grid, heading, weekday names, day
// numbers, today's mark, and the self-drawn buttons.
#include "tests/window/window_testing.h"

#include "tests/props/props_testing.h"

#include "platform/ui/controls.h"
#include "res/resource.h"

#include <algorithm>
#include <cstring>

namespace {

// COLORREF holds its bytes as 0x00BBGGRR, so 0xC8 is a red and 0x600000 a dark blue. The four test
// colours differ from one another, so an exact match in CountColour tells which role painted a
// pixel.
constexpr COLORREF BACK = 0x00E8F4FF;
constexpr COLORREF HOLIDAY = 0x000000C8;
constexpr COLORREF TODAY = 0x0000A000;
constexpr COLORREF ORDINARY = 0x00600000;

class CalendarPaintTest : public CalendarWindowTest {
protected:
    // The base class comes first: it sets the clock to 20 December 2026 and m_bWindowsNT to TRUE.
    // The colours and font are then in place before a test calls Open, so the window is created
    // with them.
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        App().m_crBackColor = BACK;
        App().m_crHolidayColor = HOLIDAY;
        App().m_crTodayColor = TODAY;
        App().m_crOrdinaryColor = ORDINARY;
        App().m_strTypeFace = "IPAGothic";
        App().m_strPointSize = "12";
    }

    // With n = 1 this drops the outermost ring of a cell, where today's box is drawn, and keeps
    // the number inside. A rectangle narrower than 2 * n turns inside out, and CountColour then
    // counts 0.
    RECT Inset(RECT r, int n) const { return RECT{r.left + n, r.top + n, r.right - n, r.bottom - n}; }
};

TEST_F(CalendarPaintTest, FrameLinesAndStripsOnBothSystems)
{
    // The flag is set before Open, and each pass closes its window, so the layout and colours
    // belong to one system only.
    for (BOOL bNT : {TRUE, FALSE}) {
        SCOPED_TRACE(bNT ? "NT" : "95");
        App().m_bWindowsNT = bNT;
        Open();
        const QImage image = Grab();
        const RECT& f = m_pWnd->m_layout.rectFrame;
        const LONG L = f.left, T = f.top, R = f.right, B = f.bottom;
        const LONG midX = (L + R) / 2, midY = (T + B) / 2;
        // On NT the expected colours are fixed greys, whose three bytes are equal and so read the
        // same in either byte order. Otherwise they come from GetSysColor at run time.
        const COLORREF outerTopLeft = bNT ? 0x808080 : GetSysColor(COLOR_BTNSHADOW);
        const COLORREF innerTopLeft = bNT ? 0x000000 : GetSysColor(COLOR_3DDKSHADOW);
        const COLORREF innerBottomRight = bNT ? 0xC0C0C0 : GetSysColor(COLOR_3DLIGHT);
        const COLORREF outerBottomRight = bNT ? 0xFFFFFF : GetSysColor(COLOR_BTNHIGHLIGHT);
        struct Probe {
            LONG x, y;
            COLORREF expected;
        };
        // R and B are exclusive, so the last column is R - 1 and the last row B - 1. The strokes
        // are probed near their ends as well as in the middle: the outer top line still shows at R
        // - 2 and the inner one at R - 3, each one pixel short of a corner that is checked below.
        const Probe probes[] = {
            {L, T, outerTopLeft},           {R - 2, T, outerTopLeft},        {midX, T, outerTopLeft},
            {L, B - 2, outerTopLeft},       {L, midY, outerTopLeft},         {midX, T + 1, innerTopLeft},
            {L + 1, midY, innerTopLeft},    {L + 1, T + 2, innerTopLeft},    {R - 3, T + 1, innerTopLeft},
            {R - 2, midY, innerBottomRight}, {midX, B - 2, innerBottomRight}, {L + 2, B - 2, innerBottomRight},
            {R - 1, midY, outerBottomRight}, {midX, B - 1, outerBottomRight}, {R - 1, B - 1, outerBottomRight},
            {L + 1, B - 1, outerBottomRight}, {R - 1, T + 1, outerBottomRight},
        };
        for (const Probe& p : probes)
            EXPECT_EQ(PixelAt(image, p.x, p.y), p.expected) << "(" << p.x << ", " << p.y << ")";

        const COLORREF erase = bNT ? 0xC0C0C0 : GetSysColor(COLOR_BTNFACE);
        // The four pixels no stroke reaches show the strip colour, never black.
        const POINT corners[] = {{R - 1, T}, {R - 2, T + 1}, {L, B - 1}, {L + 1, B - 2}};
        for (const POINT& pt : corners)
            EXPECT_EQ(PixelAt(image, pt.x, pt.y), erase) << "corner (" << pt.x << ", " << pt.y << ")";
        const RECT& title = m_pWnd->m_layout.rectTitle;
        const RECT& bottom = m_pWnd->m_layout.rectBottom;
        EXPECT_EQ(PixelAt(image, title.left + 1, title.top + 1), erase);
        EXPECT_EQ(PixelAt(image, title.right - 2, title.bottom - 1), erase);
        EXPECT_EQ(PixelAt(image, bottom.left + 40, bottom.bottom - 1), erase);
        EXPECT_EQ(PixelAt(image, bottom.left + 1, bottom.top + 1), erase);
        // The NT margins are two pixels wide and as tall as the frame, so a count of 2 * (B - T)
        // means the whole margin has the strip colour. On the other system the frame starts at the
        // client's left edge.
        if (bNT) {
            EXPECT_EQ(CountColour(image, m_pWnd->m_layout.rectLeftMargin, erase), 2 * (B - T));
            EXPECT_EQ(CountColour(image, m_pWnd->m_layout.rectRightMargin, erase), 2 * (B - T));
        } else {
            EXPECT_EQ(m_pWnd->m_layout.rectFrame.left, 0);
        }
        Close();
    }
}

TEST_F(CalendarPaintTest, GridEmptyCellsAndTheHeading)
{
    Open();  // December 2026 begins on a Tuesday
    const QImage image = Grab();
    // Tuesday is column 2, so columns 0 and 1 of the first week hold no day. Comparing with the
    // full area also rules out grid lines along the edges of these cells.
    for (int col : {0, 1}) {
        const RECT cell = Cell(1, col);
        const int area = (cell.right - cell.left) * (cell.bottom - cell.top);
        EXPECT_EQ(CountColour(image, cell, BACK), area) << col;
    }
    // The 31st is a Thursday: the rest of row 5 and all of row 6 stay empty.
    for (int col = 5; col < 7; ++col) {
        const RECT cell = Cell(5, col);
        EXPECT_EQ(CountColour(image, cell, BACK), (cell.right - cell.left) * (cell.bottom - cell.top)) << col;
    }

    // The heading in black, centred on the client area's middle.
    const RECT& title = m_pWnd->m_layout.rectTitle;
    // The bounds start crossed over. If no black pixel is found they stay so, and ASSERT_LT stops
    // the test before a meaningless middle is worked out.
    int minX = title.right, maxX = title.left;
    for (int y = title.top; y < title.bottom; ++y) {
        for (int x = title.left; x < title.right; ++x) {
            if (PixelAt(image, x, y) == 0x000000) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    ASSERT_LT(minX, maxX);
    RECT client;
    m_pWnd->GetClientRect(&client);
    // The ink of a text is rarely centred exactly within its measured width, because glyphs have
    // blank space at their sides, so three pixels of play are allowed.
    EXPECT_NEAR((minX + maxX) / 2.0, client.right / 2, 3.0);
}

TEST_F(CalendarPaintTest, DayNumbersAreColouredByHolidayAndToday)
{
    struct Case {
        const char* why;
        int face;
        int day;
        bool box;                 // a TodayColor outline around the cell
        COLORREF ink;             // the colour of the number
    };
    // 20 December 2026 is today and a Sunday; the 23rd a national holiday of the
    // built-in table; the 22nd and the 25th ordinary.
    App().m_nHolidayRules = 0;
    // The 20th has index 21, which is row 4, column 0. Only that day reacts to the face: the
    // Saturday row uses face 1 and still expects the holiday colour, because the 26th is not
    // today.
    const Case cases[] = {
        {"box: today's number keeps its holiday colour", 0, 20, true, HOLIDAY},
        {"colour: today's number in TodayColor, no box", 1, 20, false, TODAY},
        {"any other face marks nothing", 2, 20, false, HOLIDAY},
        {"a national holiday", 0, 23, false, HOLIDAY},
        {"an ordinary day", 0, 22, false, ORDINARY},
        {"Christmas is named, not marked", 0, 25, false, ORDINARY},
        {"a Saturday", 1, 26, false, HOLIDAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        App().m_nTodaysFace = c.face;
        Open();
        const QImage image = Grab();
        const RECT cell = DayCell(c.day);
        // The four corners belong to two sides each and must count once. A cell of 10 by 8 gives
        // 20 + 16 - 4 = 32, the same as its 80 pixels less the 8 * 6 = 48 inside.
        const int perimeter = 2 * (cell.right - cell.left) + 2 * (cell.bottom - cell.top) - 4;
        // Taking the inner count from the whole leaves the outer ring alone. This matters for face
        // 1, where the number itself is in TODAY and must not pass for a box.
        const int outline = CountColour(image, cell, TODAY) - CountColour(image, Inset(cell, 1), TODAY);
        EXPECT_EQ(outline, c.box ? perimeter : 0);
        // The exact amount of ink depends on the font, so a few pixels of the right colour are
        // enough. The zero counts below are the strict part: they also show that today's box is no
        // thicker than one pixel.
        EXPECT_GT(CountColour(image, Inset(cell, 1), c.ink), 4);
        for (COLORREF other : {HOLIDAY, TODAY, ORDINARY}) {
            if (other != c.ink) {
                EXPECT_EQ(CountColour(image, Inset(cell, 1), other), 0) << std::hex << other;
            }
        }
        Close();
    }
}

TEST_F(CalendarPaintTest, WeekdayNamesFollowTheWeeklyDaysOffInBothLanguages)
{
    // Monday and Wednesday off, the pattern of the day numbers left as it was.
    for (BOOL& flag : App().m_bDayOff)
        flag = 0;
    App().m_bDayOff[1] = 1;
    App().m_bDayOff[3] = 1;
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        App().m_nLanguage = language;
        Open();
        const QImage image = Grab();
        for (int col = 0; col < 7; ++col) {
            const RECT cell = Cell(0, col);
            const bool off = col == 1 || col == 3;
            // Both counts are needed: the first shows that the name is drawn in the expected
            // colour, the second that no part of it has the other one.
            EXPECT_GT(CountColour(image, cell, off ? HOLIDAY : ORDINARY), 4) << col;
            EXPECT_EQ(CountColour(image, cell, off ? ORDINARY : HOLIDAY), 0) << col;
        }
        Close();
    }
}

TEST_F(CalendarPaintTest, MonthsUseFourToSixWeekRows)
{
    Open();
    // August 2026 begins on a Saturday and has 31 days: the 31st is in row 6, column 1.
    Show(2026, 8);
    QImage image = Grab();
    // August's first weekday is 6, so the 31st has index 6 + 30 = 36: row 1 + 36 / 7 = 6, column
    // 36 % 7 = 1. The cell after it must be bare background.
    EXPECT_GT(CountColour(image, Inset(Cell(6, 1), 1), ORDINARY), 4);
    EXPECT_EQ(CountColour(image, Cell(6, 2), BACK), (Cell(6, 2).right - Cell(6, 2).left) * m_pWnd->m_layout.nCellHeight);

    // February 2026 begins on a Sunday and has 28 days: rows 5 and 6 stay empty.
    Show(2026, 2);
    image = Grab();
    const RECT& g = m_pWnd->m_layout.rectGrid;
    // The 28th of February has index 27, which is row 4, column 6. The rectangle runs from the top
    // of row 5 to the bottom of the grid, and since August had numbers there, a full count also
    // shows that the old month was painted over.
    const RECT rows56{g.left, Cell(5, 0).top, g.right, g.bottom};
    EXPECT_EQ(CountColour(image, rows56, BACK), (rows56.right - rows56.left) * (rows56.bottom - rows56.top));
    EXPECT_GT(CountColour(image, Inset(Cell(4, 6), 1), HOLIDAY), 4);  // Saturday the 28th
}

TEST_F(CalendarPaintTest, DaysWithAMemoCarryAnAsterisk)
{
    Open();
    // Both Thursdays are ordinary days and neither is today, so number and asterisk are expected
    // in ORDINARY. The inset keeps the count to the inside of the cell.
    const RECT cell5 = Inset(DayCell(3), 1);    // Thursday the 3rd: one digit
    const RECT cell17 = Inset(DayCell(17), 1);  // Thursday the 17th: two digits
    QImage image = Grab();
    const int plain3 = CountColour(image, cell5, ORDINARY);
    const int plain17 = CountColour(image, cell17, ORDINARY);
    // Bit d - 1 stands for day d: bit 2 is the 3rd and bit 16 the 17th. The map is written
    // directly, so the test has to ask for the repaint itself.
    m_pWnd->m_dwMemoMap = (DWORD(1) << 2) | (DWORD(1) << 16);
    m_pWnd->Invalidate(FALSE);
    image = Grab();
    EXPECT_GT(CountColour(image, cell5, ORDINARY), plain3);
    EXPECT_GT(CountColour(image, cell17, ORDINARY), plain17);
    const int marked3 = CountColour(image, cell5, ORDINARY);
    const int marked17 = CountColour(image, cell17, ORDINARY);

    // A dated memo marks its day the same way, and so do both together.
    m_pWnd->m_dwMemoMap = DWORD(1) << 2;
    // The 3rd now has its bit in both maps and the 17th in the schedule map only. Equal ink in
    // both cells shows that the mark is the same from either map and is not drawn twice.
    m_pWnd->m_dwScheduleMap = (DWORD(1) << 2) | (DWORD(1) << 16);
    m_pWnd->Invalidate(FALSE);
    image = Grab();
    EXPECT_EQ(CountColour(image, cell5, ORDINARY), marked3);
    EXPECT_EQ(CountColour(image, cell17, ORDINARY), marked17);
}

// A window of a registered class to hold buttons for the tests.
class CHostWnd : public CWnd {
public:
    CHostWnd()
    {
        // The window exists as soon as the object does, so a test can pass &host as the parent to
        // Create straight away.
        CreateEx(0, AfxRegisterWndClass(0, IDC_ARROW, 0, 0), "host", WS_CAPTION | WS_SYSMENU, 0, 0, 120, 60, nullptr,
                 0);
    }
};

TEST(CalendarButtonTest, ArrowButtonsDrawTheirTriangles)
{
    CHostWnd host;
    CCalendarButton next, prev;
    // The two buttons have the same style and size. They differ in command ID and in their place
    // on the host, yet must draw opposite arrows.
    ASSERT_TRUE(next.Create(nullptr, 0x5001000B, CRect(0, 0, 24, 20), &host, ID_NEXT_MONTH));
    ASSERT_TRUE(prev.Create(nullptr, 0x5001000B, CRect(40, 0, 64, 20), &host, ID_PREV_MONTH));
    host.ShowWindow(SW_SHOWNORMAL);
    // Each button is grabbed through its own widget, so the coordinates below start at the
    // button's corner; prev's place at x = 40 does not enter into them.
    const QImage nextImage = next.GetWidget()->grab().toImage();
    const QImage prevImage = prev.GetWidget()->grab().toImage();
    struct Probe {
        const QImage* image;
        int x, y;
        COLORREF expected;
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The black probes are the corners and a point inside; the face probes lie just beyond the
    // base and the tip, and outside the slanted edges. At y = 4 the upper edge of the right arrow
    // is at x = 16 + 6 * 2 / 8 = 17.5, so (20, 4) must still be face.
    const Probe probes[] = {
        // (16, 2), (22, 10), (16, 18) pointing right, in the right third
        {&nextImage, 16, 2, 0}, {&nextImage, 22, 10, 0}, {&nextImage, 16, 18, 0}, {&nextImage, 18, 10, 0},
        {&nextImage, 15, 10, face}, {&nextImage, 23, 10, face}, {&nextImage, 8, 10, face}, {&nextImage, 20, 4, face},
        // (2, 10), (8, 2), (8, 18) pointing left, in the left third
        {&prevImage, 2, 10, 0}, {&prevImage, 8, 2, 0}, {&prevImage, 8, 18, 0}, {&prevImage, 6, 10, 0},
        {&prevImage, 1, 10, face}, {&prevImage, 9, 10, face}, {&prevImage, 16, 10, face}, {&prevImage, 3, 4, face},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(PixelAt(*p.image, p.x, p.y), p.expected) << (p.image == &nextImage ? "next " : "prev ") << p.x
                                                            << ", " << p.y;
    // This destroys the child windows of next and prev along with the host while all three objects
    // are still alive.
    host.DestroyWindow();
}

// The padlock drawn by DrawItem onto a 20 by 20 picture of one colour.
QImage DrawPadlock(int state, COLORREF background, bool maskBltFails)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(QColor(GetRValue(background), GetGValue(background), GetBValue(background)));
    CCalendarButton button;
    button.m_nState = state;
    CDC dc;
    EXPECT_TRUE(dc.BeginPaintOn(&image));
    DRAWITEMSTRUCT dis;
    dis.CtlID = ID_HOLIDAY_MODE;
    dis.pDC = &dc;
    dis.rcItem = RECT{0, 0, 20, 20};
    // The switch outlives this call, so it is turned off again right after DrawItem; otherwise
    // later drawing in the same process would meet the failure too.
    AfxSetMaskBltFailureForTesting(maskBltFails);
    button.DrawItem(&dis);
    AfxSetMaskBltFailureForTesting(false);
    // Painting must have ended before the image is handed back.
    dc.EndPaint();
    return image;
}

TEST(CalendarButtonTest, PadlockLooksTheSameWithOrWithoutMaskBltOnLightBackgrounds)
{
    for (int state : {1, 0}) {
        for (COLORREF background : {0xFFFFFFu, 0xC0C0C0u}) {
            SCOPED_TRACE(std::to_string(state) + " on " + std::to_string(background));
            const QImage masked = DrawPadlock(state, background, false);
            const QImage twoPass = DrawPadlock(state, background, true);
            EXPECT_EQ(masked, twoPass);
            // Two blank pictures would be equal as well. These counts show that a padlock was
            // drawn and that part of the background was left around it.
            EXPECT_GT(CountColour(masked, RECT{0, 0, 20, 20}, RGB(128, 128, 0)), 20);  // the dark-yellow body
            EXPECT_GT(CountColour(masked, RECT{0, 0, 20, 20}, background), 20);        // the surround untouched
        }
        // On a dark background the masked padlock is ANDed with it, so darker.
        const QImage darkMasked = DrawPadlock(state, 0x404040, false);
        const QImage darkTwoPass = DrawPadlock(state, 0x404040, true);
        EXPECT_NE(darkMasked, darkTwoPass);
    }
    EXPECT_NE(DrawPadlock(1, 0xFFFFFF, false), DrawPadlock(0, 0xFFFFFF, false));  // closed versus open
}

TEST_F(CalendarPaintTest, HolidayModeButtonShowsThePadlockOfTheMode)
{
    Open();
    // The button sits 4 pixels in from the frame's left and 2 below its bottom. Its 20 by 20 size
    // matches the picture from DrawPadlock, and both images are Format_RGB32, so they can be
    // compared whole.
    const RECT button = RECT{m_pWnd->m_layout.rectFrame.left + 4, m_pWnd->m_layout.rectFrame.bottom + 2,
                             m_pWnd->m_layout.rectFrame.left + 24, m_pWnd->m_layout.rectFrame.bottom + 22};
    const QImage closed = Grab().copy(button.left, button.top, 20, 20);
    EXPECT_EQ(closed, DrawPadlock(1, GetSysColor(COLOR_BTNFACE), false));
    // The state is set without a click, so the button must be invalidated by hand to show the open
    // padlock.
    m_pWnd->m_btnHolidayMode.m_nState = 0;
    m_pWnd->m_btnHolidayMode.Invalidate(TRUE);
    const QImage open = Grab().copy(button.left, button.top, 20, 20);
    EXPECT_EQ(open, DrawPadlock(0, GetSysColor(COLOR_BTNFACE), false));
}

// Three English letters of a proportional font outgrow the cell its average width
// gives ("SunMonTueWedThu" at IPAPGothic 14): the cell holds the widest name with
// 2 pixels either side, so a column of background parts every two names. The
// Japanese cell keeps its arithmetic.
TEST_F(CalendarPaintTest, EnglishWeekdayNamesStayApartInAProportionalFont)
{
    App().m_strTypeFace = "IPAPGothic";
    App().m_strPointSize = "14";
    struct Case {
        int nLanguage;
        const char* names[7];
    };
    const Case cases[] = {
        {1, {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}},
        {0, {"日", "月", "火", "水", "木", "金", "土"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLanguage == 0 ? "Japanese" : "English");
        App().m_nLanguage = c.nLanguage;
        Open();
        CFont font;
        // CreatePointFont takes tenths of a point, so 140 is the 14 points set in the application
        // above.
        ASSERT_TRUE(font.CreatePointFont(140, "IPAPGothic", nullptr));
        CDC dc;
        // The DC needs something to paint on before it can measure text. One pixel will do, since
        // nothing is drawn.
        QImage scratch(1, 1, QImage::Format_RGB32);
        ASSERT_TRUE(dc.BeginPaintOn(&scratch));
        dc.SelectObject(&font);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        // Despite its name, TMPF_FIXED_PITCH is set when the font has variable pitch.
        ASSERT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << "a proportional font";
        const int nArithmetic = 4 * tm.tmAveCharWidth + 4;
        int nWidest = 0;
        for (const char* pszName : c.names)
            nWidest = std::max<int>(nWidest, dc.GetTextExtent(pszName, static_cast<int>(std::strlen(pszName))).cx);
        dc.EndPaint();

        if (c.nLanguage == 0) {
            EXPECT_EQ(m_pWnd->m_layout.nCellWidth, nArithmetic);
        } else {
            // At an average width of 9 the arithmetic gives 4 * 9 + 4 = 40, so a name would have
            // to be wider than 36 to outgrow it. Without such a name both rules would give the
            // same cell and the next check would prove nothing.
            ASSERT_GT(nWidest + 4, nArithmetic) << "the case needs names wider than the arithmetic's cell";
            EXPECT_EQ(m_pWnd->m_layout.nCellWidth, nWidest + 4);
        }
        const QImage image = Grab();
        const RECT names = Cell(0, 0);
        for (int i = 1; i < 7; ++i) {
            // x is the first column of cell i, so the strip from x - 1 to x takes the last column
            // of one name's cell and the first of the next. All 2 * height pixels must be
            // background.
            const int x = m_pWnd->m_layout.rectGrid.left + i * m_pWnd->m_layout.nCellWidth;
            const RECT between{x - 1, names.top, x + 1, names.bottom};
            EXPECT_EQ(CountColour(image, between, BACK), 2 * (names.bottom - names.top))
                << "ink between " << c.names[i - 1] << " and " << c.names[i];
        }
        Close();
    }
}

// While a modal dialog runs, its owner is disabled; on the classic desktop it looks
// as before (the year field and its arrows do not turn grey). A control disabled
// in its own right still does.
TEST_F(CalendarPaintTest, TheOwnerOfAModalDialogLooksUnchanged)
{
    Open();
    const QImage before = Grab();
    bool bSeen = false;
    RunProperties([this] { m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROPERTIES, 0), 0); },
                  [&](CCalendarSheet&) {
                      // Set before the assertions, because a failed ASSERT in a lambda leaves only
                      // the lambda. The check after RunProperties catches a sheet that never
                      // opened.
                      bSeen = true;
                      // The comparison means something only while the owner really is disabled.
                      ASSERT_FALSE(m_pWnd->IsWindowEnabled());
                      const QImage during = Grab();
                      ASSERT_EQ(during.size(), before.size());
                      int nDiffer = 0;
                      for (int y = 0; y < before.height(); ++y) {
                          for (int x = 0; x < before.width(); ++x)
                              nDiffer += PixelAt(during, x, y) != PixelAt(before, x, y);
                      }
                      EXPECT_EQ(nDiffer, 0) << "pixels changed while the sheet is open";
                  });
    ASSERT_TRUE(bSeen);
    EXPECT_TRUE(m_pWnd->IsWindowEnabled());
    EXPECT_EQ(Grab(), before);

    CWnd* pYear = m_pWnd->GetDlgItem(108);
    CWnd* pSpin = m_pWnd->GetDlgItem(109);
    ASSERT_NE(pYear, nullptr);
    ASSERT_NE(pSpin, nullptr);
    // Here the control is disabled by itself while its owner stays enabled, so its look must
    // change, and enabling it again must bring back the very same pixels.
    for (CWnd* pControl : {pYear, pSpin}) {
        const QImage enabled = pControl->GetWidget()->grab().toImage();
        pControl->EnableWindow(FALSE);
        EXPECT_NE(pControl->GetWidget()->grab().toImage(), enabled) << "a disabled control shows it";
        pControl->EnableWindow(TRUE);
        EXPECT_EQ(pControl->GetWidget()->grab().toImage(), enabled);
    }
}

}  // namespace
