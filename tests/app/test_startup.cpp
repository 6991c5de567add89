// Start-up: the system check, the settings load, the main window, and the font
// in use copied back into the settings.
#include "tests/support/testenv.h"
#include "tests/hive/hive_helpers.h"

#include "app/calendarapp.h"
#include "platform/core/hive.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgloop.h"
#include "platform/core/registry.h"
#include "window/calendarwnd.h"

#include <QCoreApplication>
#include <QTest>

#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// Starts the real application object against a hive prepared by each test, then checks the window
// title, the settings in memory, the message boxes and what the hive holds afterwards. Values and
// the clock are set before InitInstance, which loads the settings and creates the window. Tests
// that lock, damage or protect the hive file call HiveClose first, so that the start has to open
// the file anew. All tests share the global theApp, so TearDown takes the window down between
// them.
class StartupTest : public HiveTest {
protected:
    void TearDown() override
    {
        // Null after a test that has already ended the program, as the session test does.
        if (CWnd* pMain = theApp.m_pMainWnd)
            pMain->DestroyWindow();
        // Objects handed to deleteLater wait for an event loop, and none runs here, so their
        // deletion is forced before the base class tears down the hive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HiveTest::TearDown();
    }

    // A missing key and a missing value both give false. With no data buffer the query asks only
    // for the size, so a value of any type or length counts as stored.
    static bool ValueStored(const char* path, const char* name)
    {
        CRegKeyHandle key;
        DWORD size = 0;
        return RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS &&
               RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    }

    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, not
    // the calling test.
    static void StoreDword(const char* name, DWORD value)
    {
        CRegKeyHandle key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
    }
};

TEST_F(StartupTest, FirstRunShowsTheWindowInTheFallbackFontAndStoresNoSettings)
{
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_EQ(theApp.IsWindowsNT(), TRUE);
    EXPECT_STREQ(theApp.m_pszAppName, "Kivanta");
    auto* pWnd = dynamic_cast<CCalendarWnd*>(theApp.m_pMainWnd);
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), pWnd);
    EXPECT_TRUE(pWnd->IsWindowVisible());
    CString caption;
    pWnd->GetWindowText(caption);
    EXPECT_STREQ(caption, "Kivanta");

    // The settings now describe the font the window uses, in memory only.
    LOGFONT lf{};
    // The face name is compared with the font the window really got, so the test holds whichever
    // font the machine falls back to.
    pWnd->m_fontUI.GetLogFont(&lf);
    EXPECT_STREQ(theApp.m_strTypeFace, lf.lfFaceName);
    EXPECT_FALSE(theApp.m_strPointSize.IsEmpty());
    // Once the window has shown, still nothing is stored: neither a setting nor a
    // place, which is saved when the window closes.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ValueStored("Software\\Kivanta\\Config\\Position", "Left"));
    EXPECT_FALSE(ValueStored(KIVANTA_CONFIG_KEY, "TypeFace"));
}

TEST_F(StartupTest, StoredSettingsReachTheWindow)
{
    StoreDword("DispToday", 1);
    StoreDword("Language", 1);
    // The title shows today's date when DispToday is 1, so the clock must stand at 3 May 1996, a
    // Friday, before the window is made.
    SetClock(1996, 5, 3);
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_EQ(theApp.m_nDispToday, 1);
    CString caption;
    theApp.m_pMainWnd->GetWindowText(caption);
    EXPECT_STREQ(caption, "Fri, May 03 96");
}

TEST_F(StartupTest, WriteProtectedHiveShowsWhatItHoldsAndSaysSoOnce)
{
    StoreDword("DispToday", 1);
    StoreDword("Language", 1);
    SetClock(1996, 5, 3);
    // The hive must be closed before its mode changes: a file already open for writing would stay
    // writable through its old handle.
    HiveClose();
    ASSERT_EQ(chmod(HivePath().c_str(), 0400), 0);
    std::vector<std::string> boxes;
    AfxSetMessageBoxHookForTesting([&](LPCSTR text, LPCSTR, UINT) {
        boxes.emplace_back(text);
        return IDOK;
    });
    ASSERT_TRUE(theApp.InitInstance());
    // The hook refers to the local vector, so it is removed before that vector goes out of scope.
    AfxSetMessageBoxHookForTesting({});
    CString caption;
    theApp.m_pMainWnd->GetWindowText(caption);
    EXPECT_STREQ(caption, "Fri, May 03 96");
    // One box exactly: a second notice of the same condition fails the test.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("読み取り専用"), std::string::npos) << boxes[0];
    chmod(HivePath().c_str(), 0600);
}

// Message boxes answered OK while it lives: what each said.
class Boxes {
public:
    // The hook keeps a pointer to this object, so a Boxes must stay where it was built, and must
    // be built before the call whose messages it collects.
    Boxes()
    {
        AfxSetMessageBoxHookForTesting([this](LPCSTR text, LPCSTR, UINT) {
            texts.emplace_back(text);
            return IDOK;
        });
    }
    // Without this the hook would write into a destroyed object at the next message box.
    ~Boxes() { AfxSetMessageBoxHookForTesting({}); }
    std::vector<std::string> texts;
};

TEST_F(StartupTest, AHiveThatCannotBeReadAtStartIsNeverOverwrittenByTheDefaults)
{
    StoreDword("DispToday", 1);
    StoreDword("Language", 1);
    {
        CRegKeyHandle key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        ASSERT_EQ(hivetest::SetString(key, "TypeFace", "IPAGothic"), ERROR_SUCCESS);
        ASSERT_EQ(hivetest::SetString(key, "PointSize", "12"), ERROR_SUCCESS);
    }
    SetClock(1996, 5, 3);
    HiveClose();
    // Taken before the lock, as the reference for the comparison after it. Sorting by name makes
    // the two lists comparable row by row.
    const std::vector<std::string> stored = hivetest::QueryFile(HivePath(), "SELECT hex(data) FROM vals ORDER BY name");
    hivetest::ExclusiveHolder holder(HivePath());
    ASSERT_TRUE(holder.Held());

    Boxes boxes;
    ASSERT_TRUE(theApp.InitInstance());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("今は読み込めません"), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("使用中"), std::string::npos) << boxes.texts[0];
    // The stored value is 1, so 0 proves that nothing was read from the locked hive.
    EXPECT_EQ(theApp.m_nDispToday, 0) << "the defaults, while the hive is unread";
    // This refusal is what keeps the defaults in memory from replacing the stored settings.
    EXPECT_EQ(theApp.SaveSettings(), ERROR_NOT_READY);

    holder.Release();
    // Compared only after the release, since the query opens the same file the holder had locked.
    EXPECT_EQ(hivetest::QueryFile(HivePath(), "SELECT hex(data) FROM vals ORDER BY name"), stored);
    // The next action finds the hive readable: what it holds is shown first.
    ASSERT_TRUE(theApp.ShowStoredDataIfReadable());
    EXPECT_NE(boxes.texts.back().find("表示し直しました"), std::string::npos) << boxes.texts.back();
    EXPECT_EQ(theApp.m_nDispToday, 1);
    CString caption;
    theApp.m_pMainWnd->GetWindowText(caption);
    EXPECT_STREQ(caption, "Fri, May 03 96");
    EXPECT_STREQ(theApp.m_strTypeFace, "IPAGothic");
    EXPECT_FALSE(theApp.ShowStoredDataIfReadable()) << "once";
    // Saving is allowed again once the stored data has been loaded. The face read back below shows
    // that the save wrote the loaded settings, not the defaults.
    EXPECT_EQ(theApp.SaveSettings(), ERROR_SUCCESS);
    CRegKeyHandle key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    std::string face;
    EXPECT_EQ(hivetest::GetString(key, "TypeFace", &face), ERROR_SUCCESS);
    EXPECT_EQ(face, "IPAGothic");
}

// The start reads the hive on a thread beside the display's start: what it read
// and what it could not read reach the window and the user as when it is read
// in InitInstance itself.
TEST_F(StartupTest, AHivePreparedOnAnotherThreadIsShownAndToldAsOne)
{
    StoreDword("DispToday", 1);
    StoreDword("Language", 1);
    SetClock(1996, 5, 3);
    HiveClose();
    // The join comes before InitInstance, so the two never touch theApp at the same time and the
    // thread's results are visible here.
    std::thread([] { theApp.PrepareInstance(); }).join();
    ASSERT_TRUE(theApp.InitInstance());
    CString caption;
    theApp.m_pMainWnd->GetWindowText(caption);
    EXPECT_STREQ(caption, "Fri, May 03 96");
    // The first window has to be gone, deferred deletion included, before InitInstance runs a
    // second time in this test.
    theApp.m_pMainWnd->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Closed again so that the next PrepareInstance must open the file and meets the lock.
    HiveClose();
    hivetest::ExclusiveHolder holder(HivePath());
    ASSERT_TRUE(holder.Held());
    Boxes boxes;
    std::thread([] { theApp.PrepareInstance(); }).join();
    ASSERT_TRUE(theApp.InitInstance());
    ASSERT_EQ(boxes.texts.size(), 1u) << "the read error found on the thread is told once, after the window";
    EXPECT_NE(boxes.texts[0].find("今は読み込めません"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(theApp.SaveSettings(), ERROR_NOT_READY) << "writes are held as after a read in InitInstance";
    holder.Release();
}

TEST_F(StartupTest, ADamagedHiveSetAsideIsToldWithTheNameItIsKeptUnder)
{
    StoreDword("Language", 1);
    HiveClose();
    // 4096 bytes of the letter D carry no SQLite header, so the whole file is unreadable as a
    // database, not just one row.
    hivetest::WriteBytes(HivePath(), std::string(4096, 'D'));
    Boxes boxes;
    ASSERT_TRUE(theApp.InitInstance());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("残しました"), std::string::npos) << boxes.texts[0];
    const std::size_t at = boxes.texts[0].find(HivePath() + ".corrupt-");
    ASSERT_NE(at, std::string::npos) << boxes.texts[0];
    // The kept file's name runs from the hive path to the end of its line in the message. If no
    // newline follows, substr stops at the end of the text.
    const std::string kept = boxes.texts[0].substr(at, boxes.texts[0].find('\n', at) - at);
    EXPECT_EQ(hivetest::ReadBytes(kept), std::string(4096, 'D'));
}

TEST_F(StartupTest, AHiveWithADamagedValueShowsWhatItCanAndTellsTheCopyKept)
{
    StoreDword("Language", 1);
    StoreDword("DispToday", 1);
    HiveClose();
    // Only the DispToday row is damaged, so Language must still load as 1.
    ASSERT_TRUE(hivetest::DamageRow(HivePath(), KIVANTA_CONFIG_KEY, "DispToday"));
    Boxes boxes;
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_EQ(theApp.m_nLanguage, 1) << "the values that can be read are shown";
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("一部が壊れて"), std::string::npos) << boxes.texts[0];
    const std::size_t at = boxes.texts[0].find(HivePath() + ".corrupt-");
    ASSERT_NE(at, std::string::npos) << boxes.texts[0];
    const std::string kept = boxes.texts[0].substr(at, boxes.texts[0].find('\n', at) - at);
    // The kept copy must report the same integrity result as the hive it was taken from.
    EXPECT_EQ(hivetest::IntegrityOf(kept), hivetest::IntegrityOf(HivePath()));
    EXPECT_EQ(hivetest::ModeOf(HivePath()), 0600u) << "the hive itself stays in use";
}

TEST_F(StartupTest, TheEndOfTheSessionSavesThePlaceAndEndsTheProgram)
{
    ASSERT_TRUE(theApp.InitInstance());
    // SWP_NOSIZE makes the two zeros for width and height ignored, so only the position changes.
    theApp.m_pMainWnd->SetWindowPos(nullptr, 123, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(AfxEndSession());
    // The window must already be destroyed on return, since the place is saved when it closes.
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    CRegKeyHandle key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Config\\Position", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    DWORD left = 0;
    // On input this is the size of the buffer, four bytes for a DWORD.
    DWORD size = 4;
    ASSERT_EQ(RegQueryValueExA(key, "Left", nullptr, nullptr, reinterpret_cast<LPBYTE>(&left), &size), ERROR_SUCCESS);
    EXPECT_EQ(left, 123u);
}

}  // namespace
