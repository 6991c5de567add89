// CWnd: creation, repainting with and without erase, destruction and what may
// still arrive afterwards (timers, posted messages), child notifications.
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/wnd.h"
#include "tests/support/ime_testing.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records what reaches it.
class CProbeWnd : public CWnd {
public:
    // The counter is borrowed, not owned: it must outlive the window. Null means the deletion is
    // not counted.
    explicit CProbeWnd(int* pDeleted = nullptr) : m_pDeleted(pDeleted) {}
    ~CProbeWnd() override
    {
        if (m_pDeleted)
            ++*m_pDeleted;
    }

    // Position 10, 20 is what the placement test expects back from GetWindowRect, and leaving out
    // WS_MAXIMIZEBOX is what it sees as the absent maximize button.
    BOOL Create(int cx = 100, int cy = 80)
    {
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, IDC_ARROW, 0, 0), "probe",
                        WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 10, 20, cx, cy, nullptr, 0);
    }

    // Returned from OnCreate, so it has to be set before Create; -1 refuses the creation.
    int m_nCreateResult = 0;
    // One clip box for each erase, in the order the erases came.
    std::vector<RECT> m_erased;
    int m_nPaints = 0;
    std::vector<UINT_PTR> m_ticks;
    // Child id first, notification code second, as WM_COMMAND packs them into the low and high
    // word of wParam.
    std::vector<std::pair<WORD, WORD>> m_commands;
    // Holds messages from 0x8000 up, recorded on arrival whether they were posted or sent.
    std::vector<UINT> m_posted;
    // Set this only on an object made with new: PostNcDestroy then runs delete on it.
    bool m_bSelfDelete = false;

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override
    {
        // The base class goes first, so its own refusal wins over whatever m_nCreateResult holds.
        if (CWnd::OnCreate(lpcs) == -1)
            return -1;
        return m_nCreateResult;
    }
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        RECT r;
        // The clip box at this moment is the area being erased, which lets a test compare it with
        // the rectangle it invalidated.
        pDC->GetClipBox(&r);
        m_erased.push_back(r);
        return TRUE;
    }
    void OnPaint() override
    {
        CPaintDC dc(this);
        ++m_nPaints;
    }
    void OnTimer(UINT_PTR nIDEvent) override { m_ticks.push_back(nIDEvent); }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        m_commands.emplace_back(LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)));
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class dispatches it, and still passed on, so the recording
        // changes nothing in the handling.
        if (message >= 0x8000)
            m_posted.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override
    {
        // The object is gone after this statement, so nothing that touches a member may follow it.
        if (m_bSelfDelete)
            delete this;
    }

private:
    int* m_pDeleted;
};

// Runs the event loop until follow-up work is done too: one round may post events that only the
// next one delivers, hence three rounds.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // processEvents does not deliver deferred deletions when called from outside a running
        // event loop, so widgets released with deleteLater need this explicit call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(WndTest, CreationFailsWhenOnCreateRefusesAndTheObjectStaysWithItsCreator)
{
    int deleted = 0;
    auto pWnd = std::make_unique<CProbeWnd>(&deleted);
    // Self-deletion is switched on deliberately: if a refused creation ended in PostNcDestroy, the
    // object would delete itself while the unique_ptr still owns it, and the count below would be
    // 1 instead of 0.
    pWnd->m_bSelfDelete = true;
    pWnd->m_nCreateResult = -1;
    EXPECT_FALSE(pWnd->Create());
    EXPECT_EQ(pWnd->GetSafeHwnd(), nullptr);
    EXPECT_EQ(deleted, 0);
    pWnd.reset();
    EXPECT_EQ(deleted, 1);
}

TEST(WndTest, TopLevelWindowHasAFixedClientSizeAndItsPlace)
{
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.Create());
    // A client size turned into a window size and back, as the calendar sizes itself.
    CRect rect(0, 0, 172, 140);
    wnd.CalcWindowRect(&rect);
    // Only the size counts here: SWP_NOMOVE makes the two zeros ignored, so the window must still
    // be at 10, 20 further down.
    wnd.SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.right, 172);
    EXPECT_EQ(client.bottom, 140);
    QWidget* pWidget = wnd.GetWidget();
    // Equal minimum and maximum sizes are how a Qt widget is kept from being resized by the user.
    EXPECT_EQ(pWidget->minimumSize(), pWidget->maximumSize());
    EXPECT_FALSE(pWidget->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(pWidget->windowFlags() & Qt::WindowMinimizeButtonHint);
    RECT r;
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    wnd.DestroyWindow();
}

TEST(WndTest, EraseRunsOnlyWhereItWasAskedFor)
{
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.Create(100, 80));
    wnd.ShowWindow(SW_SHOWNORMAL);
    wnd.UpdateWindow();
    // Showing the window causes paints and erases of its own; they are let through and then
    // cleared, so the counts below start from zero.
    Settle();
    wnd.m_erased.clear();
    wnd.m_nPaints = 0;

    const RECT noErase{10, 10, 30, 30};
    wnd.InvalidateRect(&noErase, FALSE);
    wnd.UpdateWindow();
    EXPECT_TRUE(wnd.m_erased.empty());
    EXPECT_EQ(wnd.m_nPaints, 1);

    const RECT erase{40, 5, 60, 25};
    wnd.InvalidateRect(&erase, TRUE);
    wnd.UpdateWindow();
    // Exactly one erase, with just the second rectangle: the area invalidated without erase must
    // not be joined to it.
    ASSERT_EQ(wnd.m_erased.size(), 1u);
    EXPECT_EQ(wnd.m_erased[0].left, 40);
    EXPECT_EQ(wnd.m_erased[0].top, 5);
    EXPECT_EQ(wnd.m_erased[0].right, 60);
    EXPECT_EQ(wnd.m_erased[0].bottom, 25);
    // The count was not reset in between, so this is one paint for each of the two invalidations.
    EXPECT_EQ(wnd.m_nPaints, 2);
    wnd.DestroyWindow();
}

TEST(WndTest, NothingReachesAWindowAfterItsDestruction)
{
    int deleted = 0;
    auto* pWnd = new CProbeWnd(&deleted);
    pWnd->m_bSelfDelete = true;
    ASSERT_TRUE(pWnd->Create());
    ASSERT_EQ(pWnd->SetTimer(1, 5, nullptr), 1u);
    pWnd->PostMessage(0x8001, 0, 0);
    // A QPointer turns null by itself when its widget is deleted, so it can be asked after the
    // window object has gone.
    QPointer<QWidget> widget = pWnd->GetWidget();
    pWnd->DestroyWindow();  // deletes the object
    EXPECT_EQ(deleted, 1);
    // A tick or the posted message reaching the deleted object would crash here. A
    // window given the same after it is the sign that they would have come by now.
    CProbeWnd witness;
    ASSERT_TRUE(witness.Create());
    ASSERT_EQ(witness.SetTimer(1, 5, nullptr), 1u);
    witness.PostMessage(0x8001, 0, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !witness.m_posted.empty() && witness.m_ticks.size() >= 2; }, 2000));
    Settle();
    // Asked only after Settle, so that a widget waiting for its deferred deletion has been deleted
    // as well.
    EXPECT_TRUE(widget.isNull());
    witness.DestroyWindow();
}

TEST(WndTest, TimersTickUntilKilledAndCanFailOnRequest)
{
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.Create());
    EXPECT_EQ(wnd.SetTimer(7, 1, nullptr), 7u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wnd.m_ticks.size() >= 2; }, 2000));
    ASSERT_GE(wnd.m_ticks.size(), 2u);
    EXPECT_EQ(wnd.m_ticks[0], 7u);
    EXPECT_TRUE(wnd.KillTimer(7));
    // The first call removed timer 7, so there is nothing left to kill and the answer is FALSE.
    EXPECT_FALSE(wnd.KillTimer(7));
    // Ticks of timer 7 from before the kill are legitimate and would otherwise be taken for late
    // ones in the loop below.
    wnd.m_ticks.clear();
    // A second timer of the same interval: by its third tick the killed one would
    // have ticked too.
    EXPECT_EQ(wnd.SetTimer(9, 1, nullptr), 9u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wnd.m_ticks.size() >= 3; }, 2000));
    EXPECT_TRUE(wnd.KillTimer(9));
    for (UINT_PTR id : wnd.m_ticks)
        EXPECT_EQ(id, 9u) << "the killed timer ticked";

    // The switch takes no window, so it must be turned off again before the test ends. The check
    // in between is an EXPECT, which lets the reset run even when it fails.
    AfxSetTimerFailureForTesting(true);
    EXPECT_EQ(wnd.SetTimer(8, 10, nullptr), 0u);
    AfxSetTimerFailureForTesting(false);
    wnd.DestroyWindow();
}

TEST(WndTest, ChildControlsNotifyTheirParent)
{
    CProbeWnd parent;
    ASSERT_TRUE(parent.Create(200, 100));
    CButton button;
    ASSERT_TRUE(button.Create("OK", WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 40, 20), &parent, 105));
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                              CRect(50, 0, 100, 20), &parent, 108));
    parent.ShowWindow(SW_SHOWNORMAL);
    // The lookup by id has to return the very objects created above, so the addresses are
    // compared.
    EXPECT_EQ(parent.GetDlgItem(105), &button);
    EXPECT_EQ(parent.GetDlgItem(108), &edit);

    QTest::mouseClick(button.GetWidget(), Qt::LeftButton);
    ASSERT_FALSE(parent.m_commands.empty());
    EXPECT_EQ(parent.m_commands.back(), (std::pair<WORD, WORD>(105, BN_CLICKED)));

    parent.m_commands.clear();
    edit.SendMessage(EM_LIMITTEXT, 4, 0);
    edit.SetWindowText("2026");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "2026");
    // Setting the text from code must notify the parent just as typing does; no key was pressed
    // here.
    EXPECT_EQ(parent.m_commands.back(), (std::pair<WORD, WORD>(108, EN_CHANGE)));
    parent.DestroyWindow();
}

TEST(WndTest, EditLimitRefusesGrowthButLetsALongerTextShrink)
{
    CProbeWnd parent;
    ASSERT_TRUE(parent.Create(200, 100));
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 108));
    edit.SendMessage(EM_LIMITTEXT, 4, 0);
    auto* pEdit = edit.GetWidget();
    CString text;
    // Six keys against a limit of 4: the first four are taken, "e" and "f" are refused.
    QTest::keyClicks(pEdit, "abcdef");
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "abcd");

    // Longer than the limit, as the program may put it there: it can only shrink.
    edit.SetWindowText("日本語で");
    // Moves the cursor behind the last character, so that Backspace removes で.
    QTest::keyClick(pEdit, Qt::Key_End);
    QTest::keyClick(pEdit, Qt::Key_Backspace);
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "日本語");
    // 日本語 takes 6 bytes and is still over the limit of 4, so even a single one-byte character is
    // refused.
    QTest::keyClicks(pEdit, "x");
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "日本語");
    parent.DestroyWindow();
}

// Text committed whole by an input method keeps what fits, as typing stops at the
// limit, instead of being dropped whole after the selection was taken away.
TEST(WndTest, EditLimitKeepsWhatFitsOfAnInputMethodCommitAndBeepsWhenItCuts)
{
    struct Case {
        const char* why;
        // Counted in bytes of a double-byte text, not in characters: an ASCII letter takes one, a
        // kana or kanji two, so 日本語 needs 6.
        int limit;
        QString text;
        int selStart, selLength;  // selLength 0: the cursor at selStart
        std::function<void(QWidget*)> input;
        QString expected;
        int beeps;
    };
    // Builds the input step of a case. start and length give the range to replace, relative to the
    // cursor: with the cursor at 6 in "abcdef", -4 and 4 replace "cdef". The inner lambda captures
    // by value because it outlives the parameters.
    const auto commit = [](QString text, int start = 0, int length = 0) {
        return [=](QWidget* pField) { SendCommit(pField, text, start, length); };
    };
    const QString a60(60, u'a');
    // The room for a commit is the limit less the bytes that remain once the selection or replaced
    // range is gone. In "abcdefgh" with limit 10 and two letters selected, 6 bytes remain, so 4
    // are free and あい fits, う does not. Whole characters only: か with its combining mark does not
    // fit into 3 bytes, and か alone is not kept in its place. A commit that is cut beeps once,
    // however much is lost.
    const Case cases[] = {
        {"a commit that fits is taken whole", 64, a60, 60, 0, commit("かき"), a60 + "かき", 0},
        {"60 bytes and かきくけこ: かき fits", 64, a60, 60, 0, commit("かきくけこ"), a60 + "かき", 1},
        {"a long sentence into an empty field", 10, "", 0, 0, commit("予定を立てて会議をする"), "予定を立て", 1},
        {"no half of a double-byte character in the last byte", 5, "", 0, 0, commit("日本語"), "日本", 1},
        {"a character beyond the basic plane is one character", 3, "", 0, 0, commit(u8"a😀b"), u8"a😀", 1},
        {"a character with its combining mark is not split", 3, "", 0, 0, commit(u8"か\u3099"), "", 1},
        {"the selection is replaced by what is kept", 10, "2026年の予定", 0, 8, commit("新しい会議の予定"),
         "新しい会議", 1},
        {"a part selected gives its room to the commit", 10, "abcdefgh", 2, 2, commit("あいう"), "abあいefgh", 1},
        {"with nothing kept the selection stays", 4, "2026", 4, 0, commit("７"), "2026", 1},
        {"the replaced range counts as gone", 6, "abcdef", 6, 0, commit("かき", -4, 4), "abかき", 0},
        {"with nothing kept the replaced range stays", 6, "abcdef", 6, 0, commit("かき", -1, 1), "abcdef", 1},
        {"the conversion took the selection; the commit keeps what fits", 10, "old memo", 0, 8,
         [](QWidget* pField) {
             // The preedit has to come first: it removes the selected "old memo", so the commit
             // finds an empty field with room for 10 bytes, which is five of the eight characters.
             SendPreedit(pField, "かいぎ");
             SendCommit(pField, "会議の予定の変更");
         },
         "会議の予定", 1},
        {"a text longer than the limit, all selected, takes the limit", 4, "日本語で", 0, 4, commit("２０２７"),
         "２０", 1},
        {"a typed character the limit refuses beeps", 4, "2026", 4, 0,
         [](QWidget* pField) { QTest::keyClicks(pField, "7"); }, "2026", 1},
        {"a typed character that fits does not", 4, "202", 3, 0,
         [](QWidget* pField) { QTest::keyClicks(pField, "7"); }, "2027", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new parent and field for each case, so that no limit, text or selection carries over.
        CProbeWnd parent;
        ASSERT_TRUE(parent.Create(200, 100));
        CEdit edit;
        ASSERT_TRUE(edit.CreateEx(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 108));
        edit.SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
        auto* pField = static_cast<QLineEdit*>(edit.GetWidget());
        pField->setText(c.text);
        // A selection of length 0 would not place the cursor, so that case sets the position
        // instead.
        if (c.selLength > 0)
            pField->setSelection(c.selStart, c.selLength);
        else
            pField->setCursorPosition(c.selStart);
        // Created after the field is set up, just before the input whose beeps are to be counted.
        BeepCounter beeps;
        c.input(pField);
        EXPECT_EQ(pField->text(), c.expected);
        EXPECT_EQ(beeps.Count(), c.beeps);
        parent.DestroyWindow();
    }
}

// The rows of the arrow drawn on the up-down control's button named name: each row
// that holds text-coloured pixels, as '#' and '.' from the first such column to the
// last, so that the shape shows whatever the button's place.
std::vector<std::string> ArrowRows(QWidget* pSpin, const char* name)
{
    // A missing button gives a row that matches no expected shape, so the comparison fails with a
    // readable text instead of a null pointer being used.
    auto* pButton = pSpin->findChild<QWidget*>(QLatin1StringView(name));
    if (!pButton)
        return {"no button"};
    const QImage image = pButton->grab().toImage();
    const QRgb ink = pButton->palette().buttonText().color().rgb();
    // The bounds start out crossed; if no pixel has the text colour they stay so, and the result
    // is an empty list.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The colours are compared without their alpha byte, and the outer two pixels on each
            // side are left out so that the button's edge is not taken for part of the arrow.
            if ((image.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF) && x > 1 && y > 1 && x < image.width() - 2 &&
                y < image.height() - 2) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    std::vector<std::string> rows;
    // A second pass, because left and right are final only after the whole image was seen; this
    // gives each row the same width, as in "..#.." above "#####".
    for (int y = 2; y < image.height() - 2; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x)
            row += (image.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF) ? '#' : '.';
        if (row.find('#') != std::string::npos)
            rows.push_back(row);
    }
    return rows;
}

// The year field's arrows are the classic look's own: the same pixels on every Qt
// version (Qt 6.8's own are a row smaller than Qt 6.4's).
TEST(WndTest, UpDownArrowsAreDrawnTheClassicWayAtEverySize)
{
    // The arrow grows with the button: a control 20 high has buttons of 10 and an arrow of three
    // rows, one 40 high has buttons of 20 and six rows.
    const struct {
        int width, height;  // of the control: each button takes half its height
        std::vector<std::string> up;
    } cases[] = {
        {16, 20, {"..#..", ".###.", "#####"}},  // the calendar's year field
        {18, 18, {".#.", "###"}},
        {40, 40, {".....#.....", "....###....", "...#####...", "..#######..", ".#########.", "###########"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CProbeWnd parent;
        ASSERT_TRUE(parent.Create(200, 100));
        CSpinButtonCtrl spin;
        ASSERT_TRUE(spin.Create(0x10000082, CRect(50, 0, 50 + c.width, c.height), &parent, 109));
        spin.GetWidget()->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(ArrowRows(spin.GetWidget(), "up"), c.up);
        // The down arrow is the up arrow with its rows in reverse order, widest row first.
        EXPECT_EQ(ArrowRows(spin.GetWidget(), "down"), std::vector<std::string>(c.up.rbegin(), c.up.rend()));
        parent.DestroyWindow();
    }
}

TEST(WndTest, UpDownControlStepsWithinItsRangeAndWritesItsBuddy)
{
    CProbeWnd parent;
    ASSERT_TRUE(parent.Create(200, 100));
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 48, 20), &parent, 108));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(0x10000082, CRect(50, 0, 66, 20), &parent, 109));
    // Converted to CWnd* before it becomes an integer, so that the message carries the address of
    // the base class object.
    spin.SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(static_cast<CWnd*>(&edit)), 0);
    // UDM_SETRANGE takes the upper end in the low word and the lower end in the high word: the
    // range is 1851 to 2150.
    spin.SendMessage(UDM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(2150, 1851)));
    spin.SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(MAKELONG(2149, 0)));
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "2149");

    spin.Step(+1);
    spin.Step(+1);  // at the top of the range: stays
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "2150");
    // The low word holds the position; the high word is nonzero on an error, which the cases below
    // rely on.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(spin.SendMessage(UDM_GETPOS))), 2150);

    struct Case {
        const char* text;
        bool error;
    };
    // 1850 and 2151 lie just outside the two ends, and 1851 is the lowest value still allowed.
    // Coming last, it also shows that an earlier error does not stick.
    const Case cases[] = {{"1999", false}, {"abc", true}, {"", true}, {"1850", true}, {"2151", true}, {"1851", false}};
    for (const Case& c : cases) {
        // The text goes into the buddy only; the control is not told, so UDM_GETPOS has to read
        // and judge the buddy's text itself.
        edit.SetWindowText(c.text);
        const DWORD pos = static_cast<DWORD>(spin.SendMessage(UDM_GETPOS));
        EXPECT_EQ(HIWORD(pos) != 0, c.error) << c.text;
    }
    parent.DestroyWindow();
}

}  // namespace
