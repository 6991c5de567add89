// The Properties command and its sheet: what OK, Apply and Cancel apply, the Apply
// button, the first page, and the context help of the sheet's controls.
#include "tests/props/props_testing.h"

#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QTabBar>
#include <QWhatsThis>

namespace {

class PropertiesTest : public CalendarWindowTest {
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        Open();
        AfxSetHelpFolderForTesting(KIVANTA_RES_DIR);
    }
    void TearDown() override
    {
        AfxSetHelpPopupObserverForTesting({});
        AfxSetHelpFolderForTesting(nullptr);
        QWhatsThis::hideText();
        CalendarWindowTest::TearDown();
    }
    static void RunCommand(const std::function<void(CCalendarSheet&)>& act)
    {
        RunProperties([] { App().OnProperties(); }, act);
    }
};

}  // namespace

// OK stores what the user changed in the sheet: without a change, nothing.
TEST_F(PropertiesTest, OkWithoutChangeAppliesTheUnchangedSettingsAndStoresNothing)
{
    const SheetSettings before = CurrentSettings();
    ASSERT_FALSE(StoredString("TypeFace")) << "nothing is stored before the first apply";
    RunCommand([](CCalendarSheet& sheet) {
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_pageGeneral);
        EXPECT_FALSE(ItemOf(sheet, ID_APPLY_NOW)->isEnabled());
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(CurrentSettings(), before);
    for (const char* name : {"TypeFace", "PointSize"})
        EXPECT_FALSE(StoredString(name)) << name;
    for (const char* name : {"BackColor", "Language", "RegularHoliday", "MemoTime", "HolidayRules"})
        EXPECT_FALSE(StoredDword(KIVANTA_CONFIG_KEY, name)) << name;
}

TEST_F(PropertiesTest, EachOkAndEachApplyAppliesOnceCancelNothing)
{
    // Every application restarts the hover timer; with no timer to be had, each one
    // says so once, which counts them.
    struct Case {
        const char* why;
        std::vector<int> clicks;  // sheet buttons, in order
        int applications;
    };
    const Case cases[] = {
        {"OK without change", {IDOK}, 1},
        {"Apply, then OK", {ID_APPLY_NOW, IDOK}, 2},
        {"Apply, then Cancel", {ID_APPLY_NOW, IDCANCEL}, 1},
        {"Cancel", {IDCANCEL}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int nMessages = 0;
        AfxSetMessageBoxHookForTesting([&](LPCSTR text, LPCSTR, UINT) {
            EXPECT_STREQ(text, "Sorry, out of timer.\n");
            ++nMessages;
            return IDOK;
        });
        AfxSetTimerFailureForTesting(true);
        RunCommand([&](CCalendarSheet& sheet) {
            ClickItem(sheet.m_pageGeneral, IDC_ENGLISH);  // so that Apply is enabled
            for (int nID : c.clicks)
                ClickItem(sheet, nID);
        });
        AfxSetTimerFailureForTesting(false);
        AfxSetMessageBoxHookForTesting({});
        EXPECT_EQ(nMessages, c.applications);
    }
}

// OK after Apply applies again, and stores what changed since the Apply: here
// the colour, not the language Apply stored already (which another copy may have
// stored otherwise since).
TEST_F(PropertiesTest, ApplyThenOkAppliesTwiceAndStoresWhatChangedSinceApply)
{
    RunCommand([](CCalendarSheet& sheet) {
        ClickItem(sheet.m_pageGeneral, IDC_ENGLISH);
        EXPECT_TRUE(ItemOf(sheet, ID_APPLY_NOW)->isEnabled()) << "a page's change enables Apply";
        ClickItem(sheet, ID_APPLY_NOW);
        EXPECT_FALSE(ItemOf(sheet, ID_APPLY_NOW)->isEnabled()) << "Apply disables itself";
        EXPECT_EQ(App().m_nLanguage, 1);
        EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Language"), DWORD(1));
        DeleteStored("Language");
        ClickItem(sheet.m_pageGeneral, IDC_TODAY_COLOR);
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(App().m_nLanguage, 1);
    EXPECT_EQ(App().m_nTodaysFace, TODAYS_FACE_COLOUR);
    EXPECT_FALSE(StoredDword(KIVANTA_CONFIG_KEY, "Language"));
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Today'sFace"), DWORD(TODAYS_FACE_COLOUR));
}

namespace {

// A setting as another copy of the program stores it, with its own OK.
void StoreAsAnotherCopy(const char* pszName, DWORD dwValue)
{
    CRegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegWriteDword(key, pszName, dwValue), ERROR_SUCCESS);
}

}  // namespace

// Two copies on one hive: the sheet opens with what is stored (another copy's
// English), and this window takes it; OK stores what the user changed here (the
// colour mark of today) and leaves what the other copy stored, also while the
// sheet was open (a holiday colour), which this window then takes too.
TEST_F(PropertiesTest, TheSheetStartsFromWhatIsStoredAndStoresOnlyWhatChangedInIt)
{
    StoreAsAnotherCopy("Language", LANGUAGE_ENGLISH);
    ASSERT_EQ(App().m_nLanguage, LANGUAGE_JAPANESE);
    RunCommand([](CCalendarSheet& sheet) {
        EXPECT_EQ(sheet.m_pageGeneral.m_nLanguage, LANGUAGE_ENGLISH) << "the sheet shows what is stored";
        EXPECT_EQ(App().m_nLanguage, LANGUAGE_ENGLISH) << "this window takes it as the sheet opens";
        StoreAsAnotherCopy("HolidayColor", RGB(1, 2, 3));
        ClickItem(sheet.m_pageGeneral, IDC_TODAY_COLOR);
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Language"), DWORD(LANGUAGE_ENGLISH));
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Today'sFace"), DWORD(TODAYS_FACE_COLOUR));
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "HolidayColor"), RGB(1, 2, 3)) << "the other copy's colour was undone";
    for (const char* name : {"RegularHoliday", "BackColor", "MemoTime", "DispToday"})
        EXPECT_FALSE(StoredDword(KIVANTA_CONFIG_KEY, name)) << name << " was stored unchanged";
    EXPECT_EQ(App().m_nTodaysFace, TODAYS_FACE_COLOUR);
    EXPECT_EQ(App().m_crHolidayColor, RGB(1, 2, 3)) << "this window shows what is stored";
    EXPECT_EQ(App().m_nLanguage, LANGUAGE_ENGLISH);
}

TEST_F(PropertiesTest, ApplyThenCancelKeepsWhatApplyApplied)
{
    RunCommand([](CCalendarSheet& sheet) {
        ClickItem(sheet.m_pageGeneral, IDC_ENGLISH);
        ClickItem(sheet, ID_APPLY_NOW);
        DeleteStored("Language");
        ClickItem(sheet.m_pageGeneral, IDC_JAPANESE);
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(App().m_nLanguage, 1) << "what Apply applied stays";
    EXPECT_FALSE(StoredDword(KIVANTA_CONFIG_KEY, "Language")) << "Cancel applies nothing";
}

TEST_F(PropertiesTest, AlwaysOpensOnTheGeneralPageWithTheCaptionHelpButton)
{
    for (int nRun = 0; nRun < 2; ++nRun) {
        SCOPED_TRACE(nRun);
        RunCommand([](CCalendarSheet& sheet) {
            auto* pTabs = qobject_cast<QTabBar*>(sheet.GetTabControl()->GetWidget());
            ASSERT_NE(pTabs, nullptr);
            EXPECT_EQ(pTabs->currentIndex(), 0);
            EXPECT_EQ(sheet.GetActivePage(), &sheet.m_pageGeneral);
            EXPECT_EQ(pTabs->tabText(1), QStringLiteral("ﾌｫﾝﾄ"));
            EXPECT_TRUE(sheet.GetWidget()->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
            // Left on another page, the next run still opens on General.
            pTabs->setCurrentIndex(2);
            EXPECT_EQ(sheet.GetActivePage(), &sheet.m_pageColor);
            ClickItem(sheet, IDCANCEL);
        });
    }
}

TEST_F(PropertiesTest, TheMainWindowsCommandOpensTheSheet)
{
    bool bOpened = false;
    RunProperties([this] { m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROPERTIES, 0), 0); },
                  [&](CCalendarSheet& sheet) {
                      bOpened = true;
                      EXPECT_FALSE(m_pWnd->IsWindowEnabled()) << "the main window is the sheet's owner";
                      ClickItem(sheet, IDCANCEL);
                  });
    EXPECT_TRUE(bOpened);
    EXPECT_TRUE(m_pWnd->IsWindowEnabled());
}

TEST_F(PropertiesTest, ContextHelpShowsTheTopicOfTheControlsRow)
{
    std::vector<DWORD> shown;
    AfxSetHelpPopupObserverForTesting([&](DWORD dwContextId, const CString&) { shown.push_back(dwContextId); });
    RunCommand([&](CCalendarSheet& sheet) {
        auto whatsThis = [](CWnd& wnd, int nID) {
            QWidget* pWidget = ItemOf(wnd, nID);
            ASSERT_NE(pWidget, nullptr);
            QHelpEvent e(QEvent::WhatsThis, QPoint(1, 1), pWidget->mapToGlobal(QPoint(1, 1)));
            QCoreApplication::sendEvent(pWidget, &e);
        };
        whatsThis(sheet.m_pageGeneral, IDC_MEMO_TIME_LABEL);
        EXPECT_EQ(shown, std::vector<DWORD>{66585});

        shown.clear();
        whatsThis(sheet, IDOK);
        EXPECT_TRUE(shown.empty()) << "the OK button has no row";
        EXPECT_FALSE(ShowContextHelp(sheet.GetDlgItem(IDOK)));
        ClickItem(sheet, IDCANCEL);
    });
}

TEST_F(PropertiesTest, TheKeyboardStartsOnTheCheckedLanguageAndHelpFollowsIt)
{
    struct Case {
        int nLanguage;
        int nFocus;       // the control the sheet opens on
        DWORD dwHelp;     // its topic, for F1
        int nAfterRight;  // the language after Right
    };
    const Case cases[] = {
        {0, IDC_JAPANESE, 66536, 1},
        {1, IDC_ENGLISH, 66537, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLanguage);
        App().m_nLanguage = c.nLanguage;
        std::vector<DWORD> shown;
        AfxSetHelpPopupObserverForTesting([&](DWORD dwContextId, const CString&) { shown.push_back(dwContextId); });
        RunCommand([&](CCalendarSheet& sheet) {
            ASSERT_EQ(QApplication::focusWidget(), ItemOf(sheet.m_pageGeneral, c.nFocus));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
            EXPECT_EQ(shown, std::vector<DWORD>{c.dwHelp});
            // Right moves within the radio group; the page stays.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            EXPECT_EQ(sheet.GetActivePage(), &sheet.m_pageGeneral);
            sheet.m_pageGeneral.UpdateData(TRUE);
            EXPECT_EQ(sheet.m_pageGeneral.m_nLanguage, c.nAfterRight);
            ClickItem(sheet, IDCANCEL);
        });
    }
}

TEST_F(PropertiesTest, TheSheetsHelpButtonGivesTheTopicOfTheNextControlClicked)
{
    std::vector<DWORD> shown;
    AfxSetHelpPopupObserverForTesting([&](DWORD dwContextId, const CString&) { shown.push_back(dwContextId); });
    RunCommand([&](CCalendarSheet& sheet) {
        QWidget* pHelp = ItemOf(sheet, AFX_IDC_CONTEXT_HELP);
        ASSERT_NE(pHelp, nullptr);
        QTest::mouseClick(pHelp, Qt::LeftButton);
        ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
        auto* pCheck = qobject_cast<QAbstractButton*>(ItemOf(sheet.m_pageGeneral, IDC_DISP_TODAY));
        ASSERT_NE(pCheck, nullptr);
        const bool bBefore = pCheck->isChecked();
        QTest::mouseClick(ItemOf(sheet.m_pageGeneral, IDC_DISP_TODAY), Qt::LeftButton);
        EXPECT_EQ(shown, std::vector<DWORD>{66547});
        EXPECT_EQ(pCheck->isChecked(), bBefore) << "help, not a click";
        ClickItem(sheet, IDCANCEL);
    });
}

TEST(HelpFileTest, HasAContentsPageAndATopicForEveryRowOfTheTable)
{
    AfxSetHelpFolderForTesting(KIVANTA_RES_DIR);
    CString text;
    EXPECT_TRUE(AfxReadHelpContents(KIVANTA_HELP_FILE, text));
    EXPECT_NE(text.str().find("プロパティ"), std::string::npos);
    for (const DWORD* p = s_helpIdTable; p[0] != 0 || p[1] != 0; p += 2) {
        SCOPED_TRACE(p[0]);
        EXPECT_EQ(p[1], 65536 + p[0]) << "a context id is 65536 plus the control id";
        CString topic;
        EXPECT_TRUE(AfxReadHelpTopic(KIVANTA_HELP_FILE, p[1], topic));
        EXPECT_FALSE(topic.IsEmpty());
    }
    AfxSetHelpFolderForTesting(nullptr);
}

// A label's mnemonic moves the focus to the control after it on every page, and
// only that: the letter is not typed into the field that had the focus, and a
// button after the label is not pressed.
TEST_F(PropertiesTest, ALabelsMnemonicMovesTheFocusToTheControlAfterIt)
{
    struct Row {
        int nPage;
        Qt::Key key;
        int nTarget;
        int nFrom;  // the field that has the focus before
    };
    const Row rows[] = {
        {0, Qt::Key_I, IDC_MEMO_TIME, IDC_MEMO_TIME},      {1, Qt::Key_S, IDC_POINT_SIZE, IDC_FACE_NAME},
        {1, Qt::Key_F, IDC_FACE_NAME, IDC_POINT_SIZE},     {2, Qt::Key_O, IDC_ORDINARY_SET, IDC_BACK_SET},
        {2, Qt::Key_B, IDC_BACK_SET, IDC_ORDINARY_SET},
    };
    RunCommand([&](CCalendarSheet& sheet) {
        for (const Row& row : rows) {
            SCOPED_TRACE(QKeySequence(row.key).toString().toStdString());
            ASSERT_TRUE(sheet.SetActivePage(row.nPage));
            CPropertyPage* pPage = sheet.GetActivePage();
            QWidget* pTarget = ItemOf(*pPage, row.nTarget);
            ASSERT_NE(pTarget, nullptr);
            pPage->GetDlgItem(row.nFrom)->SetFocus();
            CString before, after;
            pPage->GetDlgItem(row.nFrom)->GetWindowText(before);
            QTest::keyClick(QApplication::focusWidget(), row.key, Qt::AltModifier);
            QWidget* pFocus = QApplication::focusWidget();
            EXPECT_TRUE(pFocus == pTarget || pTarget->isAncestorOf(pFocus))
                << (pFocus ? pFocus->metaObject()->className() : "no focus");
            if (auto* pButton = qobject_cast<QAbstractButton*>(pTarget)) {
                EXPECT_FALSE(pButton->isDown()) << "the button is not pressed";
            }
            pPage->GetDlgItem(row.nFrom)->GetWindowText(after);
            EXPECT_EQ(after, before) << "the letter reached the field that had the focus";
        }
        ClickItem(sheet, IDCANCEL);
    });
}
