// The General page inside a property sheet: what it loads from its members and
// hands back, the clicks that mark it changed, the memo delay it reads from and
// writes to the application, and its context help.
#include "app/calendarapp.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/help.h"
#include "platform/ui/propsheet.h"
#include "tests/props/page_testing.h"
#include "props/generalpage.h"
#include "res/resource.h"
#include "tests/props/props_testing.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Adds to the shared page fixture the clicks that fall outside the page's plain buttons: those on
// the sheet's own buttons and on the arrows of the delay's spin control. Each action passed to Run
// closes the sheet itself, through Press with IDOK or IDCANCEL.
class GeneralPageTest : public PageInSheetTest<CGeneralPage> {
public:
    void Press(int nID)
    {
        // The button is looked up on the sheet, since OK and Cancel belong to it and not to the
        // page.
        CWnd* pButton = m_pSheet->GetDlgItem(nID);
        ASSERT_NE(pButton, nullptr);
        QTest::mouseClick(pButton->GetWidget(), Qt::LeftButton);
    }
    void Arrow(const char* pszWhich, int nTimes)
    {
        // The arrows are tool buttons inside the spin control, found by their object names "up"
        // and "down". Each click moves the delay by one step.
        auto* pArrow = Item(IDC_MEMO_TIME_SPIN)->findChild<QToolButton*>(pszWhich);
        ASSERT_NE(pArrow, nullptr);
        for (int i = 0; i < nTimes; ++i)
            QTest::mouseClick(pArrow, Qt::LeftButton);
    }
    QString MemoText() const { return Text(IDC_MEMO_TIME); }
};

// The check boxes in the order of their members' days, Sunday first.
const int s_dayBoxes[7] = {IDC_SUNDAY, IDC_MONDAY, IDC_TUESDAY, IDC_WEDNESDAY,
                           IDC_THURSDAY, IDC_FRIDAY, IDC_SATURDAY};

std::vector<BOOL*> DayMembers(CGeneralPage& page)
{
    // The pointers lead into the page itself, so writing through them sets its members, and they
    // are valid only as long as the page is. The order must match s_dayBoxes, because the tests
    // pair members and days by index.
    return {&page.m_bSunday,   &page.m_bMonday, &page.m_bTuesday, &page.m_bWednesday,
            &page.m_bThursday, &page.m_bFriday, &page.m_bSaturday};
}

TEST_F(GeneralPageTest, StartsWithNoRadioSelectedAndAllBoxesClear)
{
    // No sheet is run here, so these are the values the constructor leaves. -1 stands for a radio
    // group with nothing selected.
    EXPECT_EQ(m_page.m_nTodayFace, -1);
    EXPECT_EQ(m_page.m_nLanguage, -1);
    for (BOOL* pDay : DayMembers(m_page))
        EXPECT_EQ(*pDay, FALSE);
    EXPECT_EQ(m_page.m_bDispToday, FALSE);
}

TEST_F(GeneralPageTest, LoadsTheMembersAndOkHandsThemBack)
{
    struct Row {
        const char* name;
        int nLanguage, nTodayFace, nDispToday, nDay;  // nDay: the value of every day member
        int japanese, english, box, colour, disp, day;  // the checks on opening
        int nLanguageBack, nTodayFaceBack, nDispTodayBack, nDayBack;
    };
    // A radio member is the index of the selected button: Language 1 opens with Japanese clear and
    // English checked, and comes back as 1. OK reads the buttons, not the old member, so a
    // Language of 5, which selects neither, comes back as -1. Check members behave alike: 5 and -1
    // open clear and come back 0, while 2 opens checked and comes back 1.
    const Row rows[] = {
        {"ordinary values", 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1},
        {"the other buttons", 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0},
        {"a stored Language of 5 selects neither language", 5, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0},
        {"a Today'sFace of -3 selects neither mark", 0, -3, 0, 0, 1, 0, 0, 0, 0, 0, 0, -1, 0, 0},
        {"a DispToday of 5 opens clear and comes back 0", 0, 0, 5, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"a check member of 2 is checked and comes back 1", 0, 0, 2, 2, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1},
        {"a day member of -1 opens clear", 0, 0, 0, -1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same page serves all rows and OK has overwritten its members, so every one of them
        // is set again.
        m_page.m_nLanguage = row.nLanguage;
        m_page.m_nTodayFace = row.nTodayFace;
        m_page.m_bDispToday = row.nDispToday;
        for (BOOL* pDay : DayMembers(m_page))
            *pDay = row.nDay;
        const int nResult = Run([&] {
            EXPECT_EQ(Check(IDC_JAPANESE), row.japanese);
            EXPECT_EQ(Check(IDC_ENGLISH), row.english);
            EXPECT_EQ(Check(IDC_TODAY_BOX), row.box);
            EXPECT_EQ(Check(IDC_TODAY_COLOR), row.colour);
            EXPECT_EQ(Check(IDC_DISP_TODAY), row.disp);
            for (int nID : s_dayBoxes)
                EXPECT_EQ(Check(nID), row.day) << nID;
            Press(IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(m_page.m_nLanguage, row.nLanguageBack);
        EXPECT_EQ(m_page.m_nTodayFace, row.nTodayFaceBack);
        EXPECT_EQ(m_page.m_bDispToday, row.nDispTodayBack);
        for (BOOL* pDay : DayMembers(m_page))
            EXPECT_EQ(*pDay, row.nDayBack);
    }
}

TEST_F(GeneralPageTest, ClicksChangeTheMembersOnOkOnly)
{
    m_page.m_nLanguage = 0;
    m_page.m_nTodayFace = 0;
    m_page.m_bSunday = TRUE;
    m_page.m_bSaturday = TRUE;
    const int nOk = Run([&] {
        Click(IDC_ENGLISH);
        Click(IDC_TODAY_COLOR);
        Click(IDC_SUNDAY);
        Click(IDC_WEDNESDAY);
        Click(IDC_DISP_TODAY);
        EXPECT_EQ(Check(IDC_JAPANESE), 0) << "a click clears the other button of the group";
        EXPECT_EQ(Check(IDC_TODAY_BOX), 0);
        Press(IDOK);
    });
    EXPECT_EQ(nOk, IDOK);
    EXPECT_EQ(m_page.m_nLanguage, 1);
    EXPECT_EQ(m_page.m_nTodayFace, 1);
    EXPECT_EQ(m_page.m_bDispToday, 1);
    // Sunday was set and is clicked off, Wednesday at index 3 is clicked on, and Saturday at index
    // 6 was set and not clicked, so it stays.
    const std::vector<BOOL> days = {0, 0, 0, 1, 0, 0, 1};
    for (size_t i = 0; i < days.size(); ++i)
        EXPECT_EQ(*DayMembers(m_page)[i], days[i]) << i;

    // This sheet opens with what the first one handed back, so both clicks are real changes, and
    // Cancel must drop them.
    const int nCancel = Run([&] {
        Click(IDC_JAPANESE);
        Click(IDC_SATURDAY);
        Press(IDCANCEL);
    });
    EXPECT_EQ(nCancel, IDCANCEL);
    EXPECT_EQ(m_page.m_nLanguage, 1) << "Cancel hands nothing back";
    EXPECT_EQ(m_page.m_bSaturday, TRUE);
}

TEST_F(GeneralPageTest, EveryButtonClickMarksThePageChangedEvenOnTheSelectedRadio)
{
    const int buttons[] = {IDC_JAPANESE, IDC_ENGLISH, IDC_TODAY_BOX, IDC_TODAY_COLOR, IDC_DISP_TODAY,
                           IDC_SUNDAY,   IDC_MONDAY,  IDC_TUESDAY,   IDC_WEDNESDAY,   IDC_THURSDAY,
                           IDC_FRIDAY,   IDC_SATURDAY};
    m_page.m_nLanguage = 0;
    m_page.m_nTodayFace = 0;
    Run([&] {
        EXPECT_FALSE(m_page.IsModified());
        Click(IDC_JAPANESE);  // already selected
        EXPECT_TRUE(m_page.IsModified()) << "the selected radio button, clicked again";
        EXPECT_EQ(Check(IDC_JAPANESE), 1);
        for (int nID : buttons) {
            // The flag is cleared before each click; otherwise the first click would satisfy the
            // check for all the later ones.
            m_page.SetModified(FALSE);
            Click(nID);
            EXPECT_TRUE(m_page.IsModified()) << nID;
        }
        Press(IDCANCEL);
    });
}

TEST_F(GeneralPageTest, MemoDelayTravelsThroughTheApplicationAndIsWrittenBackAlsoOnCancel)
{
    struct Row {
        const char* name;
        int nMemoTime;                 // the application's value when the sheet opens
        const char* pszShown;          // the field on opening
        std::function<void(GeneralPageTest&)> act;
        int nClose;                    // IDOK or IDCANCEL
        int nAfter;                    // the application's value after the sheet
    };
    // From 2, three steps down reach 1 and stay there; from 28, four steps up stop at 30. 0x10007
    // keeps only its low 16 bits, 7, and that is also what is written back. 45 is forced to 30 on
    // opening and replaces the stored value even on Cancel. "abc" is no number, so the position
    // stays at 12.
    const Row rows[] = {
        {"the down arrow stops at 1", 2, "2", [](GeneralPageTest& t) { t.Arrow("down", 3); }, IDCANCEL, 1},
        {"the up arrow stops at 30", 28, "28", [](GeneralPageTest& t) { t.Arrow("up", 4); }, IDOK, 30},
        {"a typed delay", 5, "5",
         [](GeneralPageTest& t) { t.m_page.GetDlgItem(IDC_MEMO_TIME)->SetWindowText("17"); }, IDCANCEL, 17},
        {"only the low 16 bits are shown", 0x10007, "7", [](GeneralPageTest&) {}, IDOK, 7},
        {"a value above the range opens at 30", 45, "30", [](GeneralPageTest&) {}, IDCANCEL, 30},
        {"letters leave the last position", 12, "12",
         [](GeneralPageTest& t) { t.m_page.GetDlgItem(IDC_MEMO_TIME)->SetWindowText("abc"); }, IDCANCEL, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the sheet runs, because the page takes the delay from the application when it
        // opens.
        GetCalendarApp()->m_nMemoTime = row.nMemoTime;
        const int nResult = Run([&] {
            EXPECT_EQ(MemoText(), QString::fromUtf8(row.pszShown));
            row.act(*this);
            EXPECT_FALSE(m_page.IsModified()) << "the delay does not mark the page";
            EXPECT_EQ(GetCalendarApp()->m_nMemoTime, row.nMemoTime) << "written only when the sheet closes";
            Press(row.nClose);
        });
        EXPECT_EQ(nResult, row.nClose);
        EXPECT_EQ(GetCalendarApp()->m_nMemoTime, row.nAfter);
    }
}

TEST_F(GeneralPageTest, ContextHelpShowsTheControlsTopic)
{
    const QString folder = QString::fromStdString(ConfigHome());
    QFile file(folder + "/Kivanta.hlp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[66585]\nメモの遅れ\n[66537]\n英語\n");
    // The file has to be closed, and so flushed, before the help code reads the topics.
    file.close();
    AfxSetHelpFolderForTesting(ConfigHome().c_str());
    std::vector<DWORD> shown;
    AfxSetHelpPopupObserverForTesting([&](DWORD dwContextId, const CString&) { shown.push_back(dwContextId); });
    Run([&] {
        for (int nID : {IDC_MEMO_TIME_LABEL, IDC_ENGLISH}) {
            HELPINFO info;
            info.iCtrlId = nID;
            info.hItemHandle = m_page.GetDlgItem(nID);
            m_page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
        Press(IDCANCEL);
    });
    // The observer holds a reference to the local vector and would outlive it, so it is removed
    // here, along with the folder setting.
    AfxSetHelpPopupObserverForTesting({});
    AfxSetHelpFolderForTesting(nullptr);
    EXPECT_EQ(shown, (std::vector<DWORD>{66585, 66537}));
}

// The memo delay through the Properties command of a running calendar window: in
// force as soon as the sheet closes, stored only with the other settings.
class GeneralPageInProgramTest : public CalendarWindowTest {
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        // The Properties command needs the calendar window, so it is opened once the base fixture
        // is ready.
        Open();
    }
};

TEST_F(GeneralPageInProgramTest, MemoDelayIsInForceAtOnceAndStoredOnlyWithTheSettings)
{
    struct Row {
        const char* name;
        bool bApplyFirst;                // also change a day off and press Apply
        int nClose;                      // IDOK or IDCANCEL
        // An empty optional means that the value is absent from the hive, which is not the same as
        // a stored 0.
        std::optional<DWORD> stored;     // "MemoTime" in the hive afterwards
    };
    const Row rows[] = {
        {"Cancel: in force for the run, not stored", false, IDCANCEL, std::nullopt},
        {"OK stores the new delay", false, IDOK, DWORD(12)},
        {"Apply stores the day off alone, Cancel then puts the new delay in force", true, IDCANCEL, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The OK row leaves 12 in the hive. Without this the next row would find that value and
        // could not show that nothing was stored.
        DeleteStored("MemoTime");
        App().m_nMemoTime = 5;
        RunProperties([] { App().OnProperties(); }, [&](CCalendarSheet& sheet) {
            auto* pUp = ItemOf(sheet.m_pageGeneral, IDC_MEMO_TIME_SPIN)->findChild<QToolButton*>("up");
            ASSERT_NE(pUp, nullptr);
            // Seven steps up from 5 give the 12 expected below, well inside the range that ends at
            // 30.
            for (int i = 0; i < 7; ++i)
                QTest::mouseClick(pUp, Qt::LeftButton);
            EXPECT_FALSE(ItemOf(sheet, ID_APPLY_NOW)->isEnabled()) << "the delay alone leaves Apply disabled";
            if (row.bApplyFirst) {
                ClickItem(sheet.m_pageGeneral, IDC_MONDAY);
                ClickItem(sheet, ID_APPLY_NOW);
                // Index 1 is Monday, as the days count from Sunday at 0. Apply has to reach the
                // application while the sheet is still open.
                EXPECT_EQ(App().m_bDayOff[1], TRUE);
            }
            ClickItem(sheet, row.nClose);
        });
        EXPECT_EQ(App().m_nMemoTime, 12);
        EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "MemoTime"), row.stored);
        // Apply has changed the application's own day off. Left set, it would make a later click
        // on Monday clear the day instead of setting it.
        App().m_bDayOff[1] = FALSE;
    }
}

}  // namespace
