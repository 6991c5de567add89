// The help engine: the help file's sections, where the file is looked for, pop-up
// topics by the control table, and the contents window.
#include "app/calendarapp.h"
#include "platform/ui/controls.h"
#include "platform/ui/help.h"
#include "platform/ui/bitmap.h"
#include "res/resource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// CRLF and LF lines mixed, comments, blank lines around sections.
const char kHelpFile[] =
    "; a comment before everything\n"
    "stray text before the first section\n"
    "[contents]\r\n"
    "# 目次\r\n"
    "\r\n"
    "本文\r\n"
    "[100]\n"
    "\n"
    "一行目\n"
    "; a comment inside a topic\n"
    "二行目\n"
    "\n"
    "\n"
    "[ 200 ]\n"
    "空白つきの見出し\n"
    "[300]\n"
    "[400]\n"
    "最後\n";

// Gives each test a help folder of its own holding Test.hlp, and collects every pop-up the engine
// reports in m_shown. The folder and the observer are set through free functions, so they outlast
// a test unless TearDown undoes them.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(m_dir.isValid());
        Write("Test.hlp", kHelpFile);
        AfxSetHelpFolderForTesting(m_dir.path().toUtf8().constData());
        // The observer holds this fixture's address and may be called until TearDown replaces it.
        AfxSetHelpPopupObserverForTesting([this](DWORD dwContextId, const CString& text) {
            m_shown.emplace_back(dwContextId, text.str());
        });
    }
    void TearDown() override
    {
        // An empty function removes the observer before the fixture it points to is destroyed.
        AfxSetHelpPopupObserverForTesting({});
        // A null folder brings back the normal lookup beside the executable.
        AfxSetHelpFolderForTesting(nullptr);
        QWhatsThis::hideText();
        // The help window belongs to no test and would be reused by the next one. It is deleted
        // outright because a deferred delete would wait for an event loop.
        if (QWidget* pHelp = AfxGetHelpWindow())
            delete pHelp;
    }
    // Opened without QIODevice::Text, so the CRLF and LF endings reach the disk exactly as
    // written. An existing file of that name is replaced, and the destructor of file flushes and
    // closes it. The assertion leaves only this function, not its caller.
    void Write(const char* pszName, const char* pszText)
    {
        QFile file(QDir(m_dir.path()).filePath(QString::fromUtf8(pszName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pszText);
    }

    // Deleted from disk with its contents when the fixture goes.
    QTemporaryDir m_dir;
    // The context id and text of each pop-up, in the order shown.
    std::vector<std::pair<DWORD, std::string>> m_shown;
};

// A top-level window with one push button of control id nID.
class CHostWnd : public CWnd {
public:
    explicit CHostWnd(UINT nID)
    {
        CreateEx(0, AfxRegisterWndClass(0, IDC_ARROW, 0, 0), "Host", WS_OVERLAPPED | WS_CAPTION, 50, 50, 200, 100,
                 nullptr, 0);
        // The rectangle is left, top, right, bottom, so the button is 70 by 30. The control id is
        // what control help looks up in its table.
        m_button.Create("?", WS_CHILD | WS_VISIBLE, RECT{10, 10, 80, 40}, this, nID);
        ShowWindow(SW_SHOW);
    }
    // The destructor body runs before members are destroyed, so the windows go while m_button
    // still exists.
    ~CHostWnd() override { DestroyWindow(); }
    CButton m_button;
};

// No text means that the topic must not be found. An empty string means that it is found and has
// nothing in it, as with 300 against 500.
struct TopicCase {
    DWORD dwContextId;
    std::optional<const char*> text;
};

}  // namespace

// Topic 100 shows the rules together: its section holds a blank line, a line, a comment, a second
// line and two blank lines, and comes back as just the two lines joined by one line feed. The
// heading "[ 200 ]" has to match 200 in spite of its spaces.
TEST_F(HelpTest, TopicsRunToTheNextSectionWithoutCommentsOrBlankEnds)
{
    const TopicCase cases[] = {
        {100, "一行目\n二行目"},
        {200, "空白つきの見出し"},
        {300, ""},  // present but empty
        {400, "最後"},
        {500, std::nullopt},
    };
    for (const TopicCase& c : cases) {
        SCOPED_TRACE(c.dwContextId);
        // The starting text lets the empty topic 300 prove that the call really cleared the
        // string. For 500 the text is not checked.
        CString text = "unchanged";
        const BOOL bFound = AfxReadHelpTopic("Test.hlp", c.dwContextId, text);
        EXPECT_EQ(bFound != FALSE, c.text.has_value());
        if (c.text) {
            EXPECT_EQ(text.str(), *c.text);
        }
    }
    CString contents;
    ASSERT_TRUE(AfxReadHelpContents("Test.hlp", contents));
    // The blank line between heading and body stays, since only those at the ends are dropped, and
    // the CRLF endings come back as plain line feeds.
    EXPECT_EQ(contents.str(), "# 目次\n\n本文");
}

// First checks the lookup in the folder set by the fixture, then drops that folder and makes it
// the current directory instead. Test.hlp is then within reach of a plain relative open, so a
// failed lookup shows that the current directory is not consulted.
TEST_F(HelpTest, TheFileIsLookedForOnlyInTheHelpFolder)
{
    CString text;
    EXPECT_FALSE(AfxReadHelpTopic("Missing.hlp", 100, text));
    // A directory in the name does not lead elsewhere: only the file name counts.
    EXPECT_TRUE(AfxReadHelpTopic("/nowhere/at/all/Test.hlp", 100, text));

    // Beside the executable, not in the current directory.
    AfxSetHelpFolderForTesting(nullptr);
    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    char szOld[4096];
    ASSERT_NE(getcwd(szOld, sizeof(szOld)), nullptr);
    ASSERT_EQ(chdir(m_dir.path().toUtf8().constData()), 0);
    EXPECT_FALSE(AfxReadHelpTopic("Test.hlp", 100, text));
    EXPECT_FALSE(WinHelp(nullptr, "Test.hlp", HELP_FINDER, 0));
    ASSERT_EQ(chdir(szOld), 0);
}

// The engine takes the id of the control it is given, finds that id in the table and shows the
// topic beside it. Control 8, for example, leads to context 400 and the text of section [400].
TEST_F(HelpTest, ControlHelpShowsTheTopicOfTheControlsRow)
{
    // Pairs of control id and context id, ended by a pair of zeros. The row {9, 200} lies behind
    // that end, so control 9 must get no help although topic 200 exists.
    const DWORD table[] = {7, 100, 8, 400, 0, 0, 9, 200};
    struct Case {
        UINT nID;
        BOOL bShown;
        DWORD dwContextId;
    } cases[] = {
        {7, TRUE, 100},
        {8, TRUE, 400},
        {9, FALSE, 0},   // after the end of the table
        {10, FALSE, 0},  // no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        // Emptied for each case, so that the count below covers one request only.
        m_shown.clear();
        CHostWnd host(c.nID);
        EXPECT_EQ(WinHelp(&host.m_button, "Test.hlp", HELP_WM_HELP, reinterpret_cast<DWORD_PTR>(table)), c.bShown);
        if (c.bShown) {
            // Must be fatal, because front() on an empty vector is undefined.
            ASSERT_EQ(m_shown.size(), 1u);
            EXPECT_EQ(m_shown.front().first, c.dwContextId);
        } else {
            EXPECT_TRUE(m_shown.empty());
        }
    }
    CHostWnd host(7);
    EXPECT_FALSE(WinHelp(&host.m_button, "Test.hlp", HELP_WM_HELP, 0)) << "no table";
    EXPECT_FALSE(WinHelp(&host.m_button, "Missing.hlp", HELP_WM_HELP, reinterpret_cast<DWORD_PTR>(table)));
}

// Follows the single help window through its life: opened by the application, filled again from
// another help file, then closed by HELP_QUIT.
TEST_F(HelpTest, ContentsOpenInOneHelpWindowUntilQuit)
{
    // The application's help file is named after its title.
    Write("Kivanta.hlp", "[contents]\n# Kivanta の使い方\n\n月を移ります。\n");
    ASSERT_TRUE(theApp.WinHelp(0, HELP_FINDER));
    // The cast also gives null if the window is of another class, which the next line catches.
    auto* pHelp = qobject_cast<QTextBrowser*>(AfxGetHelpWindow());
    ASSERT_NE(pHelp, nullptr);
    EXPECT_TRUE(pHelp->isVisible());
    EXPECT_TRUE(pHelp->isWindow());
    EXPECT_TRUE(pHelp->toPlainText().contains(QStringLiteral("Kivanta の使い方")));
    EXPECT_FALSE(pHelp->toPlainText().contains(u'#')) << "the contents are shown as formatted text";

    ASSERT_TRUE(WinHelp(nullptr, "Test.hlp", HELP_FINDER, 0));
    EXPECT_EQ(AfxGetHelpWindow(), pHelp) << "the window is reused";
    EXPECT_TRUE(pHelp->toPlainText().contains(QStringLiteral("本文")));

    EXPECT_TRUE(WinHelp(nullptr, "Test.hlp", HELP_QUIT, 0));
    // The window is deleted through a posted event and no event loop runs here, so the deletion is
    // carried out by hand. After this pHelp dangles and only the getter may be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AfxGetHelpWindow(), nullptr);
}

// Where the contents window should open for a window at rcHost, given its own
// outer size.
using PlaceRule = std::function<QPoint(const RECT& rcHost, QSize frame)>;
// One desktop and host position with the place expected for the help window. The right and bottom
// of rcDesk lie just outside the desktop, as usual for a RECT.
struct PlaceCase {
    const char* why;
    RECT rcDesk;
    POINT ptHost;
    PlaceRule expected;
    bool bBeside = true;         // clear of the window: there is room for that
    std::optional<QSize> frame;  // its outer size when the desktop makes it smaller
};

// The window goes 4 pixels to the right of the host, else to the left, else against the desktop
// edge on the wider side. On the 700 wide desktop a host from 200 to 400 leaves 200 pixels on the
// left and 300 on the right, so the window ends at 700.
TEST_F(HelpTest, ContentsOpenBesideTheWindowWithItsIconAndCloseOnEscape)
{
    Write("Kivanta.hlp", "[contents]\n# Kivanta\n");
    const int kGap = 4;
    const PlaceCase cases[] = {
        {"room on the right", {0, 0, 1024, 768}, {50, 60},
         [&](const RECT& h, QSize) { return QPoint(h.right + kGap, h.top); }, true, {}},
        {"no room on the right: on the left", {0, 0, 1024, 768}, {800, 100},
         [&](const RECT& h, QSize f) { return QPoint(h.left - kGap - f.width(), h.top); }, true, {}},
        {"low on the screen: raised to stay on it", {0, 0, 1024, 768}, {100, 600},
         [&](const RECT& h, QSize f) { return QPoint(h.right + kGap, 768 - f.height()); }, true, {}},
        {"room on neither side: on the desktop, on the roomier side", {0, 0, 700, 640}, {200, 20},
         [&](const RECT& h, QSize f) { return QPoint(700 - f.width(), h.top); }, false, {}},
        {"a desktop smaller than the window: shrunk to it", {0, 0, 500, 400}, {100, 100},
         [&](const RECT&, QSize) { return QPoint(0, 0); }, false, QSize(500, 400)},
        {"a desktop left of the origin", {-1280, 0, 0, 1024}, {-300, 50},
         [&](const RECT& h, QSize f) { return QPoint(h.left - kGap - f.width(), h.top); }, true, {}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Set before the host is made and the help opened, so that both meet the same desktop.
        AfxSetDesktopRectForTesting(&c.rcDesk);
        CWnd host;
        // The class carries the main icon, which the help window is expected to take over from its
        // host.
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, IDC_ARROW, 0, IDR_MAINFRAME), "Host",
                                  WS_OVERLAPPED | WS_CAPTION, c.ptHost.x, c.ptHost.y, 200, 100, nullptr, 0));
        host.ShowWindow(SW_SHOW);
        RECT rcHost;
        host.GetWindowRect(&rcHost);
        ASSERT_TRUE(WinHelp(&host, "Kivanta.hlp", HELP_FINDER, 0));
        QWidget* pHelp = AfxGetHelpWindow();
        ASSERT_NE(pHelp, nullptr);
        // The outer rectangle with the title bar and borders, since the placing rules count the
        // whole window.
        const QRect outer = pHelp->frameGeometry();
        if (c.frame) {
            EXPECT_EQ(outer.size(), *c.frame);
        }
        EXPECT_EQ(outer.topLeft(), c.expected(rcHost, outer.size()));
        // A QRect made from two points includes both corners, hence the 1 taken off: a right edge
        // of 1024 becomes 1023 and the width is still 1024.
        const QRect desk(QPoint(c.rcDesk.left, c.rcDesk.top), QPoint(c.rcDesk.right - 1, c.rcDesk.bottom - 1));
        EXPECT_TRUE(desk.contains(outer)) << "wholly on the desktop";
        if (c.bBeside) {
            EXPECT_FALSE(outer.intersects(QRect(QPoint(rcHost.left, rcHost.top), QPoint(rcHost.right - 1, rcHost.bottom - 1))))
                << "beside the window, not over it";
        }
        // Icons have no comparison of their own, so their 16 by 16 pixels are compared.
        EXPECT_EQ(pHelp->windowIcon().pixmap(16, 16).toImage(), AfxLoadIcon(IDR_MAINFRAME).pixmap(16, 16).toImage());

        QTest::keyClick(pHelp, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(AfxGetHelpWindow(), nullptr) << "Escape closes the help window";
        host.DestroyWindow();
    }
    // The override was given the address of an entry in cases, so it is withdrawn before that
    // array goes.
    AfxSetDesktopRectForTesting(nullptr);
}

TEST_F(HelpTest, AnOpenHelpWindowStaysWhereTheUserPutIt)
{
    Write("Kivanta.hlp", "[contents]\n# Kivanta\n");
    CHostWnd host(7);
    ASSERT_TRUE(WinHelp(&host, "Kivanta.hlp", HELP_FINDER, 0));
    QWidget* pHelp = AfxGetHelpWindow();
    ASSERT_NE(pHelp, nullptr);
    // A spot away from the host's side, so that placing the window a second time would show up in
    // the position.
    pHelp->move(10, 300);
    ASSERT_TRUE(WinHelp(&host, "Kivanta.hlp", HELP_FINDER, 0));
    EXPECT_EQ(AfxGetHelpWindow(), pHelp);
    EXPECT_EQ(pHelp->pos(), QPoint(10, 300));
}
