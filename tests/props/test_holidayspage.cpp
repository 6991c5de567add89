// The Holidays page: the rule set it loads and hands back, the list of the shown
// year's holidays that follows the buttons at once, and OK and Apply bringing the
// calendar up to date under the chosen rule set.
#include "app/calendarapp.h"
#include "calendar/holidaykey.h"
#include "calendar/koyomi.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/help.h"
#include "platform/ui/propsheet.h"
#include "props/holidayspage.h"
#include "res/resource.h"
#include "tests/props/page_testing.h"
#include "tests/props/props_testing.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QFontMetrics>
#include <QListWidget>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Drives the Holidays page at two levels. In the first group of tests the page stands in a sheet:
// its members are set before Run, the callback given to Run looks at and clicks the controls while
// the sheet is open, and what the page hands back is read from the same members afterwards. The
// second group opens the real properties sheet over a calendar window and follows a choice
// further, into the App() members, the stored settings and the month or title shown. Expectations
// about controls therefore stand inside the callbacks, and those about results mostly after them.
class HolidaysPageTest : public PageInSheetTest<CHolidaysPage> {
public:
    // Reads the rows in the order shown, through the list box interface and not from the page's
    // data. If the control is absent or no CListBox, the cast gives null, the loop does not run
    // and the result is empty, which the callers' size checks then report.
    QStringList ListLines() const
    {
        QStringList lines;
        const auto* pList = dynamic_cast<const CListBox*>(m_page.GetDlgItem(IDC_HOLIDAY_LIST));
        for (int i = 0; pList && i < pList->GetCount(); ++i) {
            CString line;
            pList->GetText(i, line);
            lines << QString::fromStdString(line.str());
        }
        return lines;
    }
};

TEST_F(HolidaysPageTest, LoadsTheRuleSetAndHandsBackTheChoice)
{
    struct Case {
        const char* why;
        int rules;
        int lawChecked, tableChecked;
        int click;  // 0: none
        int handedBack;
    };
    // The third row differs from the rest: 5 opens with the law's button checked and comes back as
    // 1, so an unexpected value is normalised on OK even when nothing was clicked.
    const Case cases[] = {
        {"the law", 1, BST_CHECKED, BST_UNCHECKED, 0, 1},
        {"the table", 0, BST_UNCHECKED, BST_CHECKED, 0, 0},
        {"any other value counts as the law", 5, BST_CHECKED, BST_UNCHECKED, 0, 1},
        {"law to table", 1, BST_CHECKED, BST_UNCHECKED, IDC_RULES_TABLE, 0},
        {"table to law", 0, BST_UNCHECKED, BST_CHECKED, IDC_RULES_LAW, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // One page object serves all rows, and after OK it holds the previous row's result, so the
        // inputs are set anew before each Run.
        m_page.m_nHolidayRules = c.rules;
        m_page.m_nYear = 2026;
        const int nResult = Run([&] {
            EXPECT_EQ(Check(IDC_RULES_LAW), c.lawChecked);
            EXPECT_EQ(Check(IDC_RULES_TABLE), c.tableChecked);
            if (c.click)
                Click(c.click);
            // OK is pressed by a mouse event on the real button, so the choice takes the sheet's
            // own path back to the member, which is read only after Run has returned.
            QTest::mouseClick(m_pSheet->GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(m_page.m_nHolidayRules, c.handedBack);
    }
}

TEST_F(HolidaysPageTest, TheListFollowsTheButtonsAtOnce)
{
    m_page.m_nHolidayRules = 1;
    m_page.m_nYear = 2026;
    Run([&] {
        EXPECT_EQ(Text(IDC_HOLIDAY_LIST_LABEL), QStringLiteral("2026年の祝日:"));
        QStringList lines = ListLines();
        // An ASSERT inside the callback leaves the callback only. It keeps lines[0], lines[3] and
        // last() from reading past the end of a short list, while the check after Run is still
        // made.
        ASSERT_EQ(lines.size(), 18);
        EXPECT_EQ(lines[0], QStringLiteral("1月1日 (木) 元日"));
        // Index 3 pins the order by date: 1 January, the second Monday of January (the 12th), 11
        // February, then 23 February.
        EXPECT_EQ(lines[3], QStringLiteral("2月23日 (月) 天皇誕生日"));
        // 3 May 2026 is a Sunday, and the 4th and 5th are holidays themselves, so the substitute
        // day moves on to Wednesday the 6th.
        EXPECT_TRUE(lines.contains(QStringLiteral("5月6日 (水) 振替休日")));
        // In 2026 the third Monday of September is the 21st and the equinox holiday falls on the
        // 23rd. The 22nd, caught between two holidays, becomes one too. With 6 May this makes 16
        // regular days into 18.
        EXPECT_TRUE(lines.contains(QStringLiteral("9月22日 (火) 国民の休日")));
        EXPECT_EQ(lines.last(), QStringLiteral("11月23日 (月) 勤労感謝の日"));
        // Filling the controls when the page opens must not count as a change, so Apply starts out
        // disabled.
        EXPECT_FALSE(m_pSheet->GetDlgItem(ID_APPLY_NOW)->GetWidget()->isEnabled());

        Click(IDC_RULES_TABLE);
        // The earlier lines are a copy, so the list has to be read again after the click.
        lines = ListLines();
        EXPECT_TRUE(m_pSheet->GetDlgItem(ID_APPLY_NOW)->GetWidget()->isEnabled()) << "the page is changed";
        EXPECT_EQ(lines[0], QStringLiteral("1月1日 (木) A Happy New Year!!"));
        EXPECT_TRUE(lines.contains(QStringLiteral("5月4日 (月) 休日")));
        EXPECT_TRUE(lines.contains(QStringLiteral("12月23日 (水) 天皇誕生日")));
        // The same name on the law's date must be gone, which shows that the rows were replaced
        // and not added to.
        EXPECT_FALSE(lines.contains(QStringLiteral("2月23日 (月) 天皇誕生日")));
        // QStringList::contains matches whole rows only. Joining the rows turns this into a search
        // for the date alone, whatever weekday or name might follow it.
        EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("12月25日"))) << "Christmas is named, not a holiday";

        Click(IDC_RULES_LAW);
        // Back at exactly 18 rows: a refill that did not clear the list first would show more.
        EXPECT_EQ(ListLines().size(), 18);
    });
    EXPECT_EQ(m_page.m_nHolidayRules, 1) << "the sheet was left without OK";
}

// The year with the most holidays (22, in 2019): every line is in the list and as
// wide as the list shows, and the page is no taller than the Font page, so the sheet
// keeps the size it had with three pages; the lines beyond the list's height scroll.
TEST_F(HolidaysPageTest, TheYearWithTheMostHolidaysFitsTheList)
{
    m_page.m_nHolidayRules = 1;
    m_page.m_nYear = 2019;
    Run([&] {
        const QStringList lines = ListLines();
        // The count adds up from 15 regular days, 1 May and 22 October as days of that year only,
        // 30 April and 2 May because they lie between holidays, and the substitutes on 6 May, 12
        // August and 4 November: 15 + 2 + 2 + 3 = 22.
        ASSERT_EQ(lines.size(), 22);
        EXPECT_TRUE(lines.contains(QStringLiteral("10月22日 (火) 即位礼正殿の儀の行われる日")));
        auto* pList = qobject_cast<QListWidget*>(Item(IDC_HOLIDAY_LIST));
        ASSERT_NE(pList, nullptr);
        // The widths are measured in the list's own font, since the application's default font
        // could give other numbers.
        const QFontMetrics metrics(pList->font());
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), pList->viewport()->width()) << line.toStdString();
        EXPECT_EQ(pList->selectionMode(), QAbstractItemView::NoSelection);
        // Whole rows only, as a list box shows them: no half line at the bottom.
        EXPECT_EQ(pList->viewport()->height() % pList->sizeHintForRow(0), 0);
        // The viewport fills everything inside the frame, so no horizontal scroll bar and no
        // leftover strip takes height from the rows.
        EXPECT_EQ(pList->viewport()->height(), pList->height() - 2 * pList->frameWidth());
    });
    // The heights compared here come from the dialog templates, in dialog units, so this check
    // needs no open sheet and does not depend on the font in use.
    const DialogTemplate* pHolidays = AfxFindDialogTemplate(IDD_HOLIDAY_PAGE);
    const DialogTemplate* pFont = AfxFindDialogTemplate(IDD_FONT_PAGE);
    ASSERT_TRUE(pHolidays && pFont);
    EXPECT_LE(pHolidays->cy, pFont->cy);
}

TEST_F(HolidaysPageTest, AYearOutsideTheCalendarListsThisYear)
{
    // With the clock fixed in 2026, "this year" is the same on whatever day the test runs. The
    // year 0 below stands for one that the calendar does not cover.
    SetClock(2026, 12, 20);
    m_page.m_nYear = 0;
    Run([&] { EXPECT_EQ(Text(IDC_HOLIDAY_LIST_LABEL), QStringLiteral("2026年の祝日:")); });
}

TEST_F(HolidaysPageTest, ContextHelpShowsTheTopicOfEachControl)
{
    // The help file as the program installs it.
    AfxSetHelpFolderForTesting(KIVANTA_RES_DIR);
    std::vector<DWORD> shown;
    std::vector<std::string> texts;
    // The observer notes the pop-ups in the order they come, so comparing whole vectors later
    // finds a missing, repeated or swapped topic. It holds references to the two local vectors.
    AfxSetHelpPopupObserverForTesting([&](DWORD dwContextId, const CString& text) {
        shown.push_back(dwContextId);
        texts.push_back(text.str());
    });
    const int controls[] = {IDC_RULES_GROUP, IDC_RULES_LAW, IDC_RULES_TABLE, IDC_HOLIDAY_LIST_LABEL, IDC_HOLIDAY_LIST};
    Run([&] {
        for (int nID : controls) {
            // The request goes to the page directly, without a key press or focus. SendMessage
            // returns only when the message has been handled, so the pointer to this local
            // structure stays valid long enough.
            HELPINFO info;
            info.iCtrlId = nID;
            info.hItemHandle = m_page.GetDlgItem(nID);
            m_page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
    });
    // Both settings outlast the test. The observer has to go before the vectors it refers to do,
    // and the help folder is reset so that later tests do not inherit it.
    AfxSetHelpPopupObserverForTesting({});
    AfxSetHelpFolderForTesting(nullptr);
    std::vector<DWORD> expected;
    // A control's topic number is its id plus 65536, so the expected list follows the ids if they
    // are renumbered.
    for (int nID : controls)
        expected.push_back(DWORD(65536 + nID));
    EXPECT_EQ(shown, expected);
    // Guards the index below. The texts are in the order of the controls array, so texts[1]
    // belongs to IDC_RULES_LAW.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_NE(texts[1].find("祝日法どおり"), std::string::npos) << texts[1];
}

// The 暦注 group: a check box per bit of Koyomi, loaded from the page member and
// handed back on OK; bits the page has no box for come back as they were.
TEST_F(HolidaysPageTest, TheNotesCheckBoxesLoadAndHandBackKoyomi)
{
    struct Case {
        const char* why;
        DWORD dwKoyomi;
        int rokuyou, kyureki, sekki;  // checked when the page opens
        // Clicks toggle: a box that was checked on opening is cleared, one that was clear is
        // checked.
        std::vector<int> clicks;
        DWORD handedBack;
    };
    // In the last row 0x100 has no box. The page opens with only the 二十四節気 box checked, the click
    // adds the bit for 六曜, and 0x100 must still be set in the result. A page that built the value
    // from its boxes alone would lose it.
    const Case cases[] = {
        {"none, the first run", 0, 0, 0, 0, {}, 0},
        {"六曜", KOYOMI_ROKUYOU, 1, 0, 0, {}, KOYOMI_ROKUYOU},
        {"旧暦", KOYOMI_KYUREKI, 0, 1, 0, {}, KOYOMI_KYUREKI},
        {"二十四節気", KOYOMI_SEKKI, 0, 0, 1, {}, KOYOMI_SEKKI},
        {"all three, two taken off", KOYOMI_ALL, 1, 1, 1, {IDC_KOYOMI_ROKUYOU, IDC_KOYOMI_SEKKI}, KOYOMI_KYUREKI},
        {"none, all put on", 0, 0, 0, 0, {IDC_KOYOMI_SEKKI, IDC_KOYOMI_KYUREKI, IDC_KOYOMI_ROKUYOU}, KOYOMI_ALL},
        {"an unknown bit stays", 0x100 | KOYOMI_SEKKI, 0, 0, 1, {IDC_KOYOMI_ROKUYOU}, 0x100 | KOYOMI_SEKKI | KOYOMI_ROKUYOU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_page.m_dwKoyomi = c.dwKoyomi;
        m_page.m_nYear = 2026;
        const int nResult = Run([&] {
            EXPECT_EQ(Check(IDC_KOYOMI_ROKUYOU), c.rokuyou ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(Check(IDC_KOYOMI_KYUREKI), c.kyureki ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(Check(IDC_KOYOMI_SEKKI), c.sekki ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_FALSE(m_pSheet->GetDlgItem(ID_APPLY_NOW)->GetWidget()->isEnabled());
            for (int nID : c.clicks)
                Click(nID);
            // Apply is enabled exactly when the row has clicks. Rows without any still close with
            // OK and must give back the value they started with.
            EXPECT_EQ(m_pSheet->GetDlgItem(ID_APPLY_NOW)->GetWidget()->isEnabled(), !c.clicks.empty())
                << "a click changes the page";
            QTest::mouseClick(m_pSheet->GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(m_page.m_dwKoyomi, c.handedBack);
    }
}

// The group lies below the list, inside the page, its boxes inside the group, none
// of them cut off: each box is wide enough for its text.
TEST_F(HolidaysPageTest, TheNotesGroupFitsBelowTheList)
{
    m_page.m_nYear = 2026;
    Run([&] {
        // geometry() counts from the corner of a widget's parent, while rect() of the page starts
        // at 0,0. The comparisons below therefore need the list, the group and the boxes to be
        // direct children of the page.
        const QRect list = Item(IDC_HOLIDAY_LIST)->geometry();
        const QRect group = Item(IDC_KOYOMI_GROUP)->geometry();
        const QRect page = m_page.GetWidget()->rect();
        // QRect::bottom() is the last row inside the rectangle: a list with top 10 and height 100
        // ends at 109. A group starting at 110 touches the list without overlapping it, and
        // passes.
        EXPECT_GT(group.top(), list.bottom());
        EXPECT_TRUE(page.contains(group)) << "page " << page.height() << ", group ends " << group.bottom();
        // Starts as a null rectangle, which intersects nothing, so the first box passes. After
        // that each box is compared with the one before it.
        QRect previous;
        for (int nID : {IDC_KOYOMI_ROKUYOU, IDC_KOYOMI_KYUREKI, IDC_KOYOMI_SEKKI}) {
            QWidget* pBox = Item(nID);
            SCOPED_TRACE(Text(nID).toStdString());
            EXPECT_TRUE(group.contains(pBox->geometry()));
            EXPECT_GE(pBox->width(), pBox->sizeHint().width());
            EXPECT_FALSE(previous.intersects(pBox->geometry()));
            previous = pBox->geometry();
        }
        EXPECT_EQ(Text(IDC_KOYOMI_GROUP), QStringLiteral("暦注"));
        // The text is compared with its ampersand, so this also pins S as the letter for Alt.
        EXPECT_EQ(Text(IDC_KOYOMI_SEKKI), QStringLiteral("二十四節気(&S)"));
    });
}

TEST_F(HolidaysPageTest, ContextHelpForTheNotes)
{
    AfxSetHelpFolderForTesting(KIVANTA_RES_DIR);
    std::vector<DWORD> shown;
    std::vector<std::string> texts;
    AfxSetHelpPopupObserverForTesting([&](DWORD dwContextId, const CString& text) {
        shown.push_back(dwContextId);
        texts.push_back(text.str());
    });
    // The 和暦 box lies outside the 暦注 group but is asked about here as well, as the fifth control,
    // so its text is texts[4].
    const int controls[] = {IDC_KOYOMI_GROUP, IDC_KOYOMI_ROKUYOU, IDC_KOYOMI_KYUREKI, IDC_KOYOMI_SEKKI,
                            IDC_JAPANESE_ERA};
    Run([&] {
        for (int nID : controls) {
            HELPINFO info;
            info.iCtrlId = nID;
            info.hItemHandle = m_page.GetDlgItem(nID);
            m_page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
    });
    AfxSetHelpPopupObserverForTesting({});
    AfxSetHelpFolderForTesting(nullptr);
    // Written out as numbers and not computed from the ids, so renumbering a control breaks this
    // test. Less the 65536 added to an id, they run from 1065 to 1069.
    EXPECT_EQ(shown, (std::vector<DWORD>{66601, 66602, 66603, 66604, 66605}));
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_NE(texts[1].find("先勝"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("閏11月"), std::string::npos) << "the 2033 rule: " << texts[2];
    EXPECT_NE(texts[2].find("1872年までは京都の地方真太陽時"), std::string::npos) << "the years to 1872: " << texts[2];
    EXPECT_NE(texts[4].find("令和8年 12月"), std::string::npos) << texts[4];
    EXPECT_NE(texts[4].find("嘉永5年閏2月1日"), std::string::npos) << "before 1873: " << texts[4];
}

// The 和暦 box shows the setting JapaneseEra and hands it back: 1 when checked by a
// click, 0 when cleared; a stored value other than 1 that stays checked comes back
// as it was.
TEST_F(HolidaysPageTest, TheEraBoxLoadsAndHandsBackJapaneseEra)
{
    struct Case {
        const char* why;
        DWORD dwEra;
        int checked;  // when the page opens
        bool bClick;
        DWORD handedBack;
    } cases[] = {
        {"off, the first run", 0, 0, false, 0},
        {"put on", 0, 0, true, 1},
        {"on", 1, 1, false, 1},
        {"taken off", 1, 1, true, 0},
        {"another stored value stays", 7, 1, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_page.m_dwJapaneseEra = c.dwEra;
        // Cleared for each row, so that a box writing into the wrong member would show in the last
        // check of the loop.
        m_page.m_dwKoyomi = 0;
        m_page.m_nYear = 2026;
        const int nResult = Run([&] {
            EXPECT_EQ(Check(IDC_JAPANESE_ERA), c.checked ? BST_CHECKED : BST_UNCHECKED);
            if (c.bClick)
                Click(IDC_JAPANESE_ERA);
            EXPECT_EQ(m_pSheet->GetDlgItem(ID_APPLY_NOW)->GetWidget()->isEnabled(), c.bClick);
            QTest::mouseClick(m_pSheet->GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton);
        });
        EXPECT_EQ(nResult, IDOK);
        // The row with 7 tells keeping from rewriting: a page that always stored the state of its
        // box would return 1 here. The holiday rule set behaves differently, where 5 comes back as
        // 1.
        EXPECT_EQ(m_page.m_dwJapaneseEra, c.handedBack);
        EXPECT_EQ(m_page.m_dwKoyomi, 0u) << "the era is no almanac note";
    }
}

// The 和暦 box lies below the 暦注 group, inside the page, wide enough for its text.
TEST_F(HolidaysPageTest, TheEraBoxFitsBelowTheNotes)
{
    m_page.m_nYear = 2026;
    Run([&] {
        const QRect group = Item(IDC_KOYOMI_GROUP)->geometry();
        QWidget* pBox = Item(IDC_JAPANESE_ERA);
        const QRect page = m_page.GetWidget()->rect();
        EXPECT_GT(pBox->geometry().top(), group.bottom());
        EXPECT_TRUE(page.contains(pBox->geometry())) << "page " << page.height() << ", box ends "
                                                      << pBox->geometry().bottom();
        EXPECT_GE(pBox->width(), pBox->sizeHint().width());
        EXPECT_EQ(Text(IDC_JAPANESE_ERA), QStringLiteral("和暦(&W)"));
    });
}

// The whole sheet on the calendar window, showing December 2026.
class HolidaysApplyTest : public CalendarWindowTest {
protected:
    void SetUp() override
    {
        // The base class prepares the surroundings first, then the window is opened, and only then
        // can it be told which month to show.
        CalendarWindowTest::SetUp();
        Open();
        // December 2026 separates the rule sets: the 23rd is a holiday in the table but not under
        // the law, so one day tells which of them is in force.
        Show(2026, 12);
    }

    // Static, so that the callbacks, which capture nothing, can call it. The Holidays page is made
    // the active one before its button is clicked.
    static void ChooseTable(CCalendarSheet& sheet)
    {
        sheet.SetActivePage(&sheet.m_pageHolidays);
        ClickItem(sheet.m_pageHolidays, IDC_RULES_TABLE);
    }
};

TEST_F(HolidaysApplyTest, ApplyStoresTheRuleSetAndRedrawsTheMonth)
{
    // A change made by hand before the switch, to see that bringing the year up to date under
    // other rules does not wipe it out.
    m_pWnd->m_month.ToggleHoliday(24);  // Thursday 24 December made a holiday
    ASSERT_FALSE(m_pWnd->m_month.IsHoliday(23));
    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) {
                      EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the sheet still opens on the General page";
                      // The sheet passes the year of the month on display to the page, which lists
                      // that year's holidays.
                      EXPECT_EQ(sheet.m_pageHolidays.m_nYear, 2026);
                      ChooseTable(sheet);
                      ClickItem(sheet, ID_APPLY_NOW);
                      EXPECT_EQ(App().m_nHolidayRules, 0) << "applied while the sheet is open";
                      EXPECT_FALSE(ItemOf(sheet, ID_APPLY_NOW)->isEnabled());
                      // Cancel after Apply only closes the sheet. The checks below expect the
                      // applied choice to remain.
                      ClickItem(sheet, IDCANCEL);
                  });
    EXPECT_EQ(App().m_nHolidayRules, 0);
    // StoredDword gives an optional, so this fails both on another number and on a value that was
    // not written at all. A stored 0 is not the same as no entry.
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "HolidayRules"), 0u);
    EXPECT_TRUE(m_pWnd->m_month.IsHoliday(23)) << "the table's 天皇誕生日";
    EXPECT_TRUE(m_pWnd->m_month.IsHoliday(24)) << "the override stays: both rule sets mark the 24th alike";
    char szKey[64];
    FormatHolidayYearKey(szKey, 2026);
    // The year has a HolidayRules entry of its own under its own key, apart from the program's
    // setting, and Apply must bring both to 0.
    EXPECT_EQ(StoredDword(szKey, "HolidayRules"), 0u) << "the shown year re-based";
    CString name;
    EXPECT_TRUE(m_pWnd->m_month.GetHolidayName(name, 23));
    EXPECT_STREQ(name, "天皇誕生日");
}

TEST_F(HolidaysApplyTest, OkAppliesCancelDoesNot)
{
    // The three runs build on one another: Cancel leaves the law in force, OK switches to the
    // table, and the last run starts from the table and goes back.
    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) {
                      ChooseTable(sheet);
                      ClickItem(sheet, IDCANCEL);
                  });
    EXPECT_EQ(App().m_nHolidayRules, 1);
    // Here the entry must not exist: Cancel may not even write the value that is already in force.
    EXPECT_FALSE(StoredDword(KIVANTA_CONFIG_KEY, "HolidayRules"));
    EXPECT_FALSE(m_pWnd->m_month.IsHoliday(23));

    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) {
                      ChooseTable(sheet);
                      ClickItem(sheet, IDOK);
                  });
    EXPECT_EQ(App().m_nHolidayRules, 0);
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "HolidayRules"), 0u);
    EXPECT_TRUE(m_pWnd->m_month.IsHoliday(23));

    // And back: the page opens on what is in force.
    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) {
                      sheet.SetActivePage(&sheet.m_pageHolidays);
                      EXPECT_EQ(sheet.m_pageHolidays.GetDlgItem(IDC_RULES_TABLE)->SendMessage(BM_GETCHECK),
                                BST_CHECKED);
                      ClickItem(sheet.m_pageHolidays, IDC_RULES_LAW);
                      ClickItem(sheet, IDOK);
                  });
    EXPECT_EQ(App().m_nHolidayRules, 1);
    // Going back has to take away the mark that the table gave the 23rd, not just add the law's
    // own days.
    EXPECT_FALSE(m_pWnd->m_month.IsHoliday(23));
}

// Koyomi travels like the other settings: Apply and OK store it and put it in force,
// Cancel leaves it.
TEST_F(HolidaysApplyTest, ApplyAndOkPutTheNotesInForceCancelDoesNot)
{
    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) {
                      sheet.SetActivePage(&sheet.m_pageHolidays);
                      ClickItem(sheet.m_pageHolidays, IDC_KOYOMI_KYUREKI);
                      ClickItem(sheet, IDCANCEL);
                  });
    EXPECT_EQ(App().m_dwKoyomi, 0u);
    EXPECT_FALSE(StoredDword(KIVANTA_CONFIG_KEY, "Koyomi"));

    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) {
                      sheet.SetActivePage(&sheet.m_pageHolidays);
                      ClickItem(sheet.m_pageHolidays, IDC_KOYOMI_KYUREKI);
                      ClickItem(sheet, ID_APPLY_NOW);
                      EXPECT_EQ(App().m_dwKoyomi, KOYOMI_KYUREKI) << "applied while the sheet is open";
                      // A second change, made after Apply and then cancelled. The value expected
                      // below has the bit for 旧暦 alone, so this click must be dropped while the
                      // applied one is kept.
                      ClickItem(sheet.m_pageHolidays, IDC_KOYOMI_ROKUYOU);
                      ClickItem(sheet, IDCANCEL);
                  });
    EXPECT_EQ(App().m_dwKoyomi, KOYOMI_KYUREKI) << "Cancel after Apply keeps what Apply handed over";
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Koyomi"), KOYOMI_KYUREKI);

    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) {
                      sheet.SetActivePage(&sheet.m_pageHolidays);
                      EXPECT_EQ(sheet.m_pageHolidays.GetDlgItem(IDC_KOYOMI_KYUREKI)->SendMessage(BM_GETCHECK),
                                BST_CHECKED);
                      // 旧暦 is already checked from the run before, so these two clicks complete
                      // KOYOMI_ALL. Clicking all three would have cleared it.
                      ClickItem(sheet.m_pageHolidays, IDC_KOYOMI_SEKKI);
                      ClickItem(sheet.m_pageHolidays, IDC_KOYOMI_ROKUYOU);
                      ClickItem(sheet, IDOK);
                  });
    EXPECT_EQ(App().m_dwKoyomi, KOYOMI_ALL);
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Koyomi"), KOYOMI_ALL);
}

// OK with 和暦 checked stores JapaneseEra and shows the heading, the title bar's date
// and the pop-up's notes by era at once; the English interface keeps its own.
TEST_F(HolidaysApplyTest, OkPutsTheEraInForce)
{
    // Puts today's date into the title bar, which is compared further down. These members are set
    // directly, without the sheet, so UpdateTitle has to be called to make them show.
    App().m_nDispToday = 1;
    App().m_dwKoyomi = KOYOMI_ALL;
    m_pWnd->UpdateTitle();  // the tests' clock stands on 20 December 2026
    EXPECT_EQ(m_pWnd->HeadingText().str(), "2026年 12月");
    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) {
                      sheet.SetActivePage(&sheet.m_pageHolidays);
                      ClickItem(sheet.m_pageHolidays, IDC_JAPANESE_ERA);
                      ClickItem(sheet, IDOK);
                  });
    EXPECT_EQ(App().m_dwJapaneseEra, 1u);
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "JapaneseEra"), 1u);
    // Reiwa 1 is 2019, so the year of the era is the calendar year less 2018: 2026 gives 8. No
    // UpdateTitle is called here, as OK has to refresh the window itself.
    EXPECT_EQ(m_pWnd->HeadingText().str(), "令和8年 12月");
    CString strTitle;
    m_pWnd->GetWindowText(strTitle);
    EXPECT_EQ(strTitle.str(), "令和8年 12月 20日 (日)");

    // m_dwJapaneseEra is still 1 at this point, so the English heading and title below show that
    // the language takes precedence over the era setting.
    App().m_nLanguage = LANGUAGE_ENGLISH;
    m_pWnd->UpdateTitle();
    EXPECT_EQ(m_pWnd->HeadingText().str(), "Dec. 2026");
    m_pWnd->GetWindowText(strTitle);
    EXPECT_EQ(strTitle.str(), "Sun, Dec 20 26");
}

}  // namespace
