// The calendar window: creation, fonts, layout in the real window and the
// remembered position.
#include "tests/window/window_testing.h"

#include "calendar/era.h"
#include "platform/ui/paintdc.h"
#include "platform/core/registry.h"
#include "platform/ui/display.h"
#include "platform/ui/monitor.h"
#include "window/calendarlayout.h"
#include "platform/core/windowslot.h"

#include <QTest>

#include <csignal>
#include <limits>
#include <optional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* POSITION_KEY = "Software\\Kivanta\\Config\\Position";

std::optional<LONG> StoredPosition(const char* name)
{
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, POSITION_KEY, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0;
    DWORD size = 4;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<LONG>(value);
}

void StorePosition(LONG left, LONG top, LONG right, LONG bottom)
{
    CRegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, POSITION_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::pair<const char*, LONG> values[] = {{"Left", left}, {"Top", top}, {"Right", right}, {"Bottom", bottom}};
    for (const auto& [name, value] : values) {
        const DWORD v = static_cast<DWORD>(value);
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
    }
}

class CalendarWindowCreationTest : public CalendarWindowTest {
protected:
    // The stored place, as the four values, once what a shown window may do
    // after its first paint has run.
    std::vector<std::optional<LONG>> StoredAfterPaint()
    {
        Grab();
        QCoreApplication::processEvents();
        return {StoredPosition("Left"), StoredPosition("Top"), StoredPosition("Right"), StoredPosition("Bottom")};
    }
    static std::vector<std::optional<LONG>> Place(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
};

// A calendar window that notes when a message posted to it after its first paint
// arrives: behind the window's own, so by then that one has been handled.
class CProbedCalendarWnd : public CCalendarWnd {
public:
    static constexpr UINT WM_PROBE = WM_APP + 40;
    bool m_bProbeArrived = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROBE) {
            m_bProbeArrived = true;
            return 0;
        }
        return CCalendarWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(CalendarWindowCreationTest, FirstStartUsesTheUserInterfaceFontAtTheTopLeftCorner)
{
    CCalendarWnd* pWnd = Open();
    EXPECT_EQ(pWnd->m_month.GetShown().wYear, 2026);
    EXPECT_EQ(pWnd->m_month.GetShown().wMonth, 12);

    CString face, size;
    pWnd->GetFaceName(face);
    pWnd->GetPointSize(size);
    EXPECT_FALSE(face.IsEmpty());
    EXPECT_FALSE(size.IsEmpty());
    LOGFONT lfUI{}, lfCalendar{};
    pWnd->m_fontUI.GetLogFont(&lfUI);
    pWnd->m_pFontCalendar->GetLogFont(&lfCalendar);
    EXPECT_STREQ(lfCalendar.lfFaceName, lfUI.lfFaceName);
    EXPECT_EQ(lfCalendar.lfHeight, lfUI.lfHeight);

    RECT r;
    pWnd->GetWindowRect(&r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // Nothing was stored, so the place read was (0, 0, 0, 0); nothing is stored
    // while the window runs either: a copy started next finds this one running.
    EXPECT_EQ(StoredAfterPaint(), std::vector<std::optional<LONG>>(4));
    // Settings are written only by the properties sheet: a first start stores
    // nothing at all.
    CRegKeyHandle key;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(CalendarWindowCreationTest, CalendarFontFromTheSettingsOrTheFallback)
{
    // made: the font was made from the texts (else the user-interface font stands
    // in); textsKept: the texts stay as given (else they describe the stand-in).
    struct Case {
        const char* why;
        const char* face;
        const char* size;
        bool made;
        bool textsKept;
    };
    const Case cases[] = {
        {"an installed face and size", "IPAGothic", "12", true, true},
        {"the family by its Japanese name", "IPAゴシック", "12", true, true},
        {"a template's face", "ＭＳ Ｐゴシック", "12", true, true},
        {"the size's leading number counts", "IPAPGothic", "14pt", true, true},
        {"a face that is not installed", "No Such Font Family", "12", false, true},
        {"a size that is not a number", "IPAGothic", "large", false, true},
        {"a negative size", "IPAGothic", "-5", false, true},
        {"an empty face", "", "12", false, false},
        {"an empty size", "IPAGothic", "", false, true},
    };
    AfxInstallFontSubstitutions();  // as the program's start does
    CCalendarWnd* pWnd = Open();
    LOGFONT lfUI{};
    pWnd->m_fontUI.GetLogFont(&lfUI);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CString face(c.face), size(c.size);
        pWnd->SetCalendarFont(face, size);
        LOGFONT lf{};
        ASSERT_TRUE(pWnd->m_pFontCalendar->GetLogFont(&lf));
        EXPECT_EQ(pWnd->IsFallbackFont(), !c.made);
        if (c.made) {
            EXPECT_STREQ(lf.lfFaceName, c.face);
        } else {
            EXPECT_STREQ(lf.lfFaceName, lfUI.lfFaceName);
            EXPECT_EQ(lf.lfHeight, lfUI.lfHeight);
        }
        if (c.textsKept) {
            EXPECT_STREQ(face, c.face);
            EXPECT_STREQ(size, c.size);
        } else {
            CString expectedSize;
            pWnd->GetPointSize(expectedSize);
            EXPECT_STREQ(face, lfUI.lfFaceName);
            EXPECT_STREQ(size, expectedSize);
        }
    }
}

TEST_F(CalendarWindowCreationTest, PointSizeRoundsTheFontHeight)
{
    CCalendarWnd* pWnd = Open();
    CClientDC dc(nullptr);
    const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
    for (int height : {-12, -16, -9}) {
        LOGFONT lf{};
        pWnd->m_fontUI.GetLogFont(&lf);
        lf.lfHeight = height;
        delete pWnd->m_pFontCalendar;
        pWnd->m_pFontCalendar = new CFont;
        ASSERT_TRUE(pWnd->m_pFontCalendar->CreateFontIndirect(&lf));
        CString size;
        pWnd->GetPointSize(size);
        CString expected;
        expected.Format("%d", ((-height * 720 / dpi) + 5) / 10);
        EXPECT_STREQ(size, expected) << height;
    }
    if (dpi == 96) {
        CString size;
        pWnd->GetPointSize(size);  // the last, -9 pixels at 96 dpi: 6.75 points
        EXPECT_STREQ(size, "7");
    }
}

TEST_F(CalendarWindowCreationTest, LayoutFollowsTheFontOnBothSystems)
{
    App().m_strTypeFace = "IPAGothic";
    App().m_strPointSize = "12";
    for (BOOL bNT : {TRUE, FALSE}) {
        SCOPED_TRACE(bNT ? "NT" : "95");
        App().m_bWindowsNT = bNT;
        CCalendarWnd* pWnd = Open();
        TEXTMETRIC tm{};
        {
            CClientDC dc(pWnd);
            dc.SelectObject(pWnd->m_pFontCalendar);
            dc.GetTextMetrics(&tm);
        }
        // IPAGothic is the fixed-pitch gothic: three average widths and six.
        EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
        const int cw = 3 * tm.tmAveCharWidth + 6;
        const int ch = tm.tmHeight + tm.tmExternalLeading + 2;
        const int m = bNT ? 2 : 0;
        EXPECT_EQ(pWnd->m_layout.nCellWidth, cw);
        EXPECT_EQ(pWnd->m_layout.nCellHeight, ch);
        RECT client;
        pWnd->GetClientRect(&client);
        EXPECT_EQ(client.right, 7 * cw + 2 * m + 4);
        EXPECT_EQ(client.bottom, 8 * ch + 28);
        EXPECT_EQ(pWnd->m_layout.rectLeftMargin.right - pWnd->m_layout.rectLeftMargin.left, m);

        const int R = pWnd->m_layout.rectFrame.right;
        const int B = pWnd->m_layout.rectFrame.bottom;
        struct Control {
            CWnd* pWnd;
            RECT expected;
        };
        const Control controls[] = {
            {&pWnd->m_btnHolidayMode, RECT{m + 4, B + 2, m + 24, B + 22}},
            {&pWnd->m_editYear, RECT{R - 68, B + 2, R - 20, B + 22}},
            {&pWnd->m_spinYear, RECT{R - 20, B + 2, R - 4, B + 22}},
            {&pWnd->m_btnPrevMonth, RECT{0, 0, cw, ch}},
            {&pWnd->m_btnNextMonth, RECT{client.right - cw, 0, client.right, ch}},
        };
        for (const Control& c : controls) {
            const QRect g = c.pWnd->GetWidget()->geometry();
            EXPECT_EQ(g.left(), c.expected.left);
            EXPECT_EQ(g.top(), c.expected.top);
            EXPECT_EQ(g.width(), c.expected.right - c.expected.left);
            EXPECT_EQ(g.height(), c.expected.bottom - c.expected.top);
        }
        CString yearText;
        pWnd->m_editYear.GetWindowText(yearText);
        EXPECT_STREQ(yearText, "2026");
        EXPECT_FALSE(pWnd->GetWidget()->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding);
        EXPECT_EQ(pWnd->GetWidget()->minimumSize(), pWnd->GetWidget()->maximumSize());
    }
}

// The heading by era fits between the arrows: the cells are at least a fifth of the
// widest era heading wide (the title strip is five cells). In the gothic fonts the
// cells' own widths already hold it, so the window keeps its size; the English
// interface and the era off ask nothing.
TEST_F(CalendarWindowCreationTest, TheEraHeadingFitsBetweenTheArrows)
{
    for (const char* pszFace : {"IPAGothic", "IPAPGothic"}) {
        for (const char* pszSize : {"9", "12", "20"}) {
            SCOPED_TRACE(testing::Message() << pszFace << " " << pszSize);
            App().m_strTypeFace = pszFace;
            App().m_strPointSize = pszSize;
            App().m_dwJapaneseEra = 0;
            CCalendarWnd* pWnd = Open();
            const SIZE sizeWestern = pWnd->m_layout.sizeClient;
            Close();
            App().m_dwJapaneseEra = 1;
            pWnd = Open();
            EXPECT_EQ(pWnd->m_layout.sizeClient.cx, sizeWestern.cx);
            EXPECT_EQ(pWnd->m_layout.sizeClient.cy, sizeWestern.cy);
            CClientDC dc(pWnd);
            dc.SelectObject(pWnd->m_pFontCalendar);
            const CString strWidest = FormatEraHeading(2150, 12);
            const int nWidest = dc.GetTextExtent(strWidest, strWidest.GetLength()).cx;
            const int nCell = EraHeadingCellWidth(&dc, LANGUAGE_JAPANESE, 1);
            EXPECT_GE(5 * nCell, nWidest + 2);
            EXPECT_LT(5 * nCell, nWidest + 2 + 5);
            EXPECT_GE(pWnd->m_layout.nCellWidth, nCell);
            const RECT& title = pWnd->m_layout.rectTitle;
            EXPECT_GE(title.right - title.left, nWidest + 2);
            EXPECT_EQ(EraHeadingCellWidth(&dc, LANGUAGE_ENGLISH, 1), 0);
            EXPECT_EQ(EraHeadingCellWidth(&dc, LANGUAGE_JAPANESE, 0), 0);
            Close();
        }
    }
}

// Where a window's centre lies off the desktop on an axis, it comes back to the
// nearer edge on that axis: the left or top one, or flush with the right or bottom
// one, so that a window left in a corner (as before a change of scale) keeps to it.
TEST_F(CalendarWindowCreationTest, RememberedPlaceComesBackOntoTheDesktop)
{
    // FAR: flush with the desktop's right or bottom edge (1024 or 768 less the
    // window's width or height).
    constexpr LONG FAR = std::numeric_limits<LONG>::min();
    struct Case {
        const char* why;
        RECT stored;
        POINT expected;
    };
    const Case cases[] = {
        {"on the desktop", {100, 200, 300, 400}, {100, 200}},
        {"centre right of the desktop: at its right edge", {950, 100, 1150, 300}, {FAR, 100}},
        {"centre below the desktop: at its bottom edge", {100, 700, 300, 900}, {100, FAR}},
        {"centre beyond both edges: in the bottom-right corner", {1000, 760, 1200, 960}, {FAR, FAR}},
        {"parked in the corner of a desktop twice as large", {1844, 1392, 2048, 1536}, {FAR, FAR}},
        {"centre left of and above the desktop", {-150, -120, 50, 80}, {0, 0}},
        {"one pixel column still on the desktop", {-199, 100, 1, 300}, {0, 100}},
        {"left part off the desktop, centre on it: not moved", {-60, 100, 144, 248}, {-60, 100}},
        {"top edge above the desktop, centre on it: the caption comes down", {100, -30, 304, 118}, {100, 0}},
        {"a whole frame above: Left -3, Top -30 as Wayland's frame-relative place", {-3, -30, 201, 118}, {-3, 0}},
        {"wholly left of and above the desktop", {-500, -400, -300, -200}, {0, 0}},
        {"wholly left of the desktop", {-500, 100, -300, 300}, {0, 100}},
        {"wholly above the desktop", {100, -400, 300, -200}, {100, 0}},
        {"right edge on the desktop's left edge", {-200, 100, 0, 300}, {0, 100}},
        {"minimised far off the desktop", {-32000, -32000, -31800, -31800}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StorePosition(c.stored.left, c.stored.top, c.stored.right, c.stored.bottom);
        CCalendarWnd* pWnd = Open();
        RECT r;
        pWnd->GetWindowRect(&r);
        const LONG x = c.expected.x == FAR ? 1024 - (r.right - r.left) : c.expected.x;
        const LONG y = c.expected.y == FAR ? 768 - (r.bottom - r.top) : c.expected.y;
        EXPECT_EQ(r.left, x);
        EXPECT_EQ(r.top, y);
        EXPECT_EQ(StoredAfterPaint(), Place(c.stored)) << "the stored place changed while the window ran";
        Close();
    }
}

TEST_F(CalendarWindowCreationTest, ARectangleTurnedInsideOutOrAtTheEndsOfTheCoordinatesIsNoTrouble)
{
    constexpr LONG MIN = std::numeric_limits<LONG>::min();
    constexpr LONG MAX = std::numeric_limits<LONG>::max();
    struct Case {
        const char* why;
        RECT stored;
        POINT expected;
        POINT second;  // a second copy started while the first runs
        // Comes back in the desktop's bottom-right corner instead: expected and
        // second are offsets from it.
        bool bCorner = false;
    };
    const Case cases[] = {
        {"right < left and bottom < top: no position", {1000, 1000, 10, 10}, {0, 0}, {16, 16}},
        {"right < left only", {500, 100, 400, 300}, {0, 0}, {16, 16}},
        {"bottom < top only", {100, 500, 300, 400}, {0, 0}, {16, 16}},
        {"the whole coordinate range", {MIN, MIN, MAX, MAX}, {0, 0}, {16, 16}},
        {"the far end of the coordinates: the bottom-right corner", {MAX - 10, MAX - 10, MAX, MAX}, {0, 0},
         {16, 16}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StorePosition(c.stored.left, c.stored.top, c.stored.right, c.stored.bottom);
        CCalendarWnd* pWnd = Open();
        RECT r;
        pWnd->GetWindowRect(&r);
        const LONG dx = c.bCorner ? 1024 - (r.right - r.left) : 0;
        const LONG dy = c.bCorner ? 768 - (r.bottom - r.top) : 0;
        EXPECT_EQ(r.left, c.expected.x + dx);
        EXPECT_EQ(r.top, c.expected.y + dy);
        auto* pSecond = new CCalendarWnd;
        pSecond->GetWindowRect(&r);
        EXPECT_EQ(r.left, c.second.x + dx);
        EXPECT_EQ(r.top, c.second.y + dy);
        EXPECT_EQ(StoredAfterPaint(), Place(c.stored));
        pSecond->DestroyWindow();  // deletes the object
        Close();
    }
}

TEST_F(CalendarWindowCreationTest, AWindowStaysOnTheMonitorItWasLeftOn)
{
    struct Case {
        const char* why;
        std::vector<RECT> monitors;  // the primary first
        POINT stored;
        POINT expected;
        // When not 0: the window's right or bottom edge lies there instead.
        LONG nFlushRight = 0;
        LONG nFlushBottom = 0;
    };
    const RECT primary{0, 0, 1024, 768};
    const Case cases[] = {
        {"on the second monitor, right of the primary", {primary, {1024, 0, 2048, 768}}, {1300, 100}, {1300, 100}},
        {"beyond the second monitor's right edge: at that edge", {primary, {1024, 0, 2048, 768}}, {2100, 100},
         {0, 100}, 2048},
        {"on a monitor above and left of the primary", {primary, {-1280, -1024, 0, 0}}, {-900, -600}, {-900, -600}},
        {"caption on the monitor above, centre on the primary", {primary, {0, -768, 1024, 0}}, {100, -30}, {100, -30}},
        {"below a shorter second monitor: onto its bottom edge", {primary, {1024, 0, 2048, 600}}, {1300, 650},
         {1300, 0}, 0, 600},
        {"off every monitor to the left: onto the primary", {primary, {1024, 0, 2048, 768}}, {-500, 100}, {0, 100}},
        {"one monitor: the second's place comes back at the right edge", {primary}, {1300, 100}, {0, 100}, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AfxSetMonitorsForTesting(c.monitors.data(), static_cast<int>(c.monitors.size()));
        StorePosition(c.stored.x, c.stored.y, c.stored.x + 204, c.stored.y + 148);
        CCalendarWnd* pWnd = Open();
        RECT r;
        pWnd->GetWindowRect(&r);
        const LONG x = c.nFlushRight ? c.nFlushRight - (r.right - r.left) : c.expected.x;
        const LONG y = c.nFlushBottom ? c.nFlushBottom - (r.bottom - r.top) : c.expected.y;
        EXPECT_EQ(r.left, x);
        EXPECT_EQ(r.top, y);
        Close();
    }
}

TEST_F(CalendarWindowCreationTest, WhereThePlatformCannotTellThePlaceNoneIsUsedOrStored)
{
    StorePosition(300, 200, 504, 348);
    const BOOL bCannot = FALSE;
    AfxSetWindowPlacingForTesting(&bCannot);
    CCalendarWnd* pWnd = Open();
    pWnd->SetWindowPos(nullptr, 240, 180, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Painted, and what waits for the first paint has run: nothing stored either.
    Grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(StoredPosition("Left"), 300);
    EXPECT_TRUE(pWnd->SendMessage(WM_QUERYENDSESSION, 0, 0));
    pWnd->SendMessage(WM_CLOSE, 0, 0);
    m_pWnd = nullptr;
    AfxSetWindowPlacingForTesting(nullptr);
    EXPECT_EQ(StoredPosition("Left"), 300);
    EXPECT_EQ(StoredPosition("Top"), 200);
    EXPECT_EQ(StoredPosition("Right"), 504);
    EXPECT_EQ(StoredPosition("Bottom"), 348);
}

TEST_F(CalendarWindowCreationTest, ClosingAndTheEndOfTheSessionSaveThePlace)
{
    CCalendarWnd* pWnd = Open();
    pWnd->SetWindowPos(nullptr, 240, 180, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT r;
    pWnd->GetWindowRect(&r);
    EXPECT_TRUE(pWnd->SendMessage(WM_QUERYENDSESSION, 0, 0));
    EXPECT_EQ(StoredPosition("Left"), 240);
    EXPECT_EQ(StoredPosition("Top"), 180);
    EXPECT_EQ(StoredPosition("Right"), r.right);
    EXPECT_EQ(StoredPosition("Bottom"), r.bottom);

    pWnd->SetWindowPos(nullptr, 300, 310, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    QPointer<QWidget> widget = pWnd->GetWidget();
    pWnd->SendMessage(WM_CLOSE, 0, 0);  // destroys and deletes the window
    m_pWnd = nullptr;
    EXPECT_EQ(StoredPosition("Left"), 300);
    EXPECT_EQ(StoredPosition("Top"), 310);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
}

// A copy started while others run on the hive opens 16 pixels right of and below
// the place for each of them, found from the running copies themselves: nothing of
// it is stored, so a copy that dies (here a process killed while it holds its
// place among them) leaves nothing that moves the next start.
TEST_F(CalendarWindowCreationTest, ACopyStartedWhileOthersRunOpensBesideThemAndACrashMovesNothing)
{
    StorePosition(100, 200, 304, 348);
    const RECT stored{100, 200, 304, 348};
    auto leftTop = [](CCalendarWnd* pWnd) {
        RECT r;
        pWnd->GetWindowRect(&r);
        return std::make_pair(r.left, r.top);
    };
    auto At = [](LONG x, LONG y) { return std::make_pair(x, y); };
    EXPECT_EQ(leftTop(Open()), At(100, 200));
    // Each window deletes itself when destroyed.
    auto* pSecond = new CCalendarWnd;
    auto* pThird = new CCalendarWnd;
    EXPECT_EQ(leftTop(pSecond), At(116, 216));
    EXPECT_EQ(leftTop(pThird), At(132, 232));
    // The second closes; a copy started now takes its place among them.
    pSecond->DestroyWindow();
    auto* pFourth = new CCalendarWnd;
    EXPECT_EQ(leftTop(pFourth), At(116, 216));
    pFourth->DestroyWindow();
    pThird->DestroyWindow();
    EXPECT_EQ(StoredAfterPaint(), Place(stored));
    Close();

    // Another process that runs on the hive, killed as a crash would end it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t copy = fork();
    if (copy == 0) {
        CHiveWindowSlot slot;
        const char taken = static_cast<char>('0' + slot.Take());
        [[maybe_unused]] ssize_t n = write(ready[1], &taken, 1);
        pause();
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, '0');
    EXPECT_EQ(leftTop(Open()), At(116, 216)) << "beside the copy that runs";
    Close();
    kill(copy, SIGKILL);
    waitpid(copy, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(leftTop(Open()), At(100, 200)) << "the dead copy still moved the start";
    EXPECT_EQ(StoredAfterPaint(), Place(stored));
}

TEST_F(CalendarWindowCreationTest, ThePlaceSavedBeforeTheFirstPaintIsNotOverwritten)
{
    StorePosition(100, 200, 300, 400);
    auto* pWnd = new CProbedCalendarWnd;
    m_pWnd = pWnd;
    App().m_pMainWnd = pWnd;
    pWnd->SetWindowPos(nullptr, 240, 180, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The session ends before the window has shown: where it is now is kept.
    EXPECT_TRUE(pWnd->SendMessage(WM_QUERYENDSESSION, 0, 0));
    ASSERT_TRUE(pWnd->PostMessageAfterFirstPaint(CProbedCalendarWnd::WM_PROBE));
    pWnd->ShowWindow(SW_SHOWNORMAL);
    pWnd->UpdateWindow();
    ASSERT_TRUE(QTest::qWaitFor([pWnd] { return pWnd->m_bProbeArrived; })) << "the window never painted";
    EXPECT_EQ(StoredPosition("Left"), 240);
    EXPECT_EQ(StoredPosition("Top"), 180);
}

TEST_F(CalendarWindowCreationTest, ReloadHolidaysRebasesTheShownYear)
{
    CCalendarWnd* pWnd = Open();
    Show(1997, 5);
    pWnd->m_month.ToggleHoliday(10);  // Saturday 10 May 1997 made a working day
    App().m_bDayOff[6] = 0;
    App().BuildRegularHoliday();
    pWnd->ReloadHolidays();
    EXPECT_EQ(pWnd->m_month.IsHoliday(10), 0);
    EXPECT_EQ(pWnd->m_month.IsHoliday(17), 0);
    EXPECT_EQ(pWnd->m_month.IsHoliday(11), 1);
}

}  // namespace
