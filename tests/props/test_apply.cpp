// ApplySettings: the weekly days off re-base the shown year at once, emptied font
// fields store the fallback font, and the window follows the font but not the
// colours.
#include "tests/props/props_testing.h"

#include "calendar/holidaykey.h"
#include "platform/core/hive.h"
#include "platform/ui/msgbox.h"

#include <string>

namespace {

class ApplySettingsTest : public CalendarWindowTest {
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        Open();
    }

    // A sheet holding the current settings, as the Properties command fills it.
    static void Fill(CCalendarSheet& sheet)
    {
        // Copies the settings in force straight into the page members, without showing the sheet.
        // Whatever a test assigns afterwards is then the only difference between the sheet and the
        // application.
        const CCalendarApp& a = App();
        CGeneralPage& g = sheet.m_pageGeneral;
        // Sunday comes first, in the order of m_bDayOff, so index 6 is Saturday.
        BOOL* days[7] = {&g.m_bSunday, &g.m_bMonday, &g.m_bTuesday, &g.m_bWednesday,
                         &g.m_bThursday, &g.m_bFriday, &g.m_bSaturday};
        for (int i = 0; i < 7; ++i)
            *days[i] = a.m_bDayOff[i];
        g.m_nLanguage = a.m_nLanguage;
        g.m_nTodayFace = a.m_nTodaysFace;
        g.m_bDispToday = a.m_nDispToday;
        sheet.m_pageFont.m_strTypeFace = a.m_strTypeFace;
        sheet.m_pageFont.m_strPointSize = a.m_strPointSize;
        sheet.m_pageColor.m_crBackColor = a.m_crBackColor;
        sheet.m_pageColor.m_crHolidayColor = a.m_crHolidayColor;
        sheet.m_pageColor.m_crTodayColor = a.m_crTodayColor;
        sheet.m_pageColor.m_crOrdinaryColor = a.m_crOrdinaryColor;
    }

    static RECT WindowRect(CWnd* pWnd)
    {
        RECT rc;
        pWnd->GetWindowRect(&rc);
        return rc;
    }

    // Reads from the year's own key: "RegularHoliday" for the weekly pattern, or a month number
    // such as "5" for that month's overrides. EXPECT_FALSE on the result means that nothing is
    // stored, which is not the same as a stored 0.
    static std::optional<DWORD> YearValue(int nYear, const char* pszName)
    {
        char szKey[64];
        FormatHolidayYearKey(szKey, static_cast<WORD>(nYear));
        return StoredDword(szKey, pszName);
    }
};

// Day 1 is bit 0, so Bit(11) is 0x400. The day must be at least 1, or the shift count would be
// negative.
constexpr DWORD Bit(int nDay)
{
    return DWORD(1) << (nDay - 1);
}

}  // namespace

// 1997: 10 May and 7 June were Saturdays, 11 June a Wednesday; 1998: 2 May was a
// Saturday.
TEST_F(ApplySettingsTest, NewWeeklyDaysOffRebaseOnlyTheShownYear)
{
    // The toggles below turn Saturdays into working days only if Saturday starts as a day off.
    ASSERT_EQ(App().m_bDayOff[6], TRUE) << "Saturday starts as a day off";
    // 1998 is edited first and then left, so that it holds the old pattern and an override while
    // 1997 is the year on show. ToggleHoliday works on the month shown, so each Show must come
    // before its toggles.
    Show(1998, 5);
    m_pWnd->m_month.ToggleHoliday(2);  // Saturday 2 May 1998 made a working day
    Show(1997, 6);
    m_pWnd->m_month.ToggleHoliday(7);   // a Saturday made a working day
    m_pWnd->m_month.ToggleHoliday(11);  // a Wednesday made a holiday
    Show(1997, 5);
    m_pWnd->m_month.ToggleHoliday(10);  // Saturday 10 May 1997 made a working day
    ASSERT_FALSE(m_pWnd->m_month.IsHoliday(10));
    // Taken before the sheet runs, to be compared later with what 1998 still stores.
    const DWORD dwOldPattern = App().m_dwRegularHoliday;

    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) {
                      ClickItem(sheet.m_pageGeneral, IDC_SATURDAY);  // Saturday is no longer a day off
                      ClickItem(sheet, ID_APPLY_NOW);
                      // Cancel only closes the sheet; the results checked below come from the
                      // Apply click before it.
                      ClickItem(sheet, IDCANCEL);
                  });

    EXPECT_EQ(App().m_bDayOff[6], FALSE);
    EXPECT_NE(App().m_dwRegularHoliday, dwOldPattern);
    EXPECT_EQ(YearValue(1997, "RegularHoliday"), App().m_dwRegularHoliday) << "the shown year holds the new pattern";
    // A month's value marks the days that differ from the weekly pattern, in either direction.
    // Once Saturdays are working days, a mark left on 10 May would turn it back into a holiday, so
    // it has to go. June likewise loses bit 7 and keeps bit 11, leaving 0x400.
    EXPECT_FALSE(YearValue(1997, "5")) << "May's only override was a Saturday's";
    EXPECT_EQ(YearValue(1997, "6"), Bit(11)) << "June keeps the Wednesday";
    EXPECT_FALSE(m_pWnd->m_month.IsHoliday(10)) << "10 May stays a working day, now by the weekly rule";
    EXPECT_TRUE(m_pWnd->m_month.IsHoliday(11)) << "Sunday 11 May is still a day off";
    // Marks have meaning only against the pattern they were made under, so 1998 must keep both its
    // old pattern and its bit for 2 May.
    EXPECT_EQ(YearValue(1998, "RegularHoliday"), dwOldPattern) << "other years wait until they are shown";
    EXPECT_EQ(YearValue(1998, "5"), Bit(2));
}

TEST_F(ApplySettingsTest, EmptiedFontFieldsStoreTheFallbackFont)
{
    // A font of the user's in force, which emptied fields change to the fallback.
    App().m_strTypeFace = "IPAGothic";
    App().m_strPointSize = "12";
    m_pWnd->SetCalendarFont(App().m_strTypeFace, App().m_strPointSize);
    CCalendarSheet sheet(IDS_PROPERTIES_CAPTION);
    Fill(sheet);
    sheet.m_pageFont.m_strTypeFace = "";
    sheet.m_pageFont.m_strPointSize = "";
    App().ApplySettings(sheet);

    // The expected face is read from the window's own font rather than written here, so the test
    // does not depend on which fonts are installed. The window, the application and the hive must
    // then all agree.
    LOGFONT lf{};
    m_pWnd->m_fontUI.GetLogFont(&lf);
    CString strFace, strSize;
    m_pWnd->GetFaceName(strFace);
    m_pWnd->GetPointSize(strSize);
    EXPECT_EQ(strFace, lf.lfFaceName) << "the calendar uses the user-interface font";
    EXPECT_FALSE(strSize.IsEmpty());
    EXPECT_EQ(App().m_strTypeFace, strFace);
    EXPECT_EQ(App().m_strPointSize, strSize);
    EXPECT_EQ(StoredString("TypeFace"), strFace.str());
    EXPECT_EQ(StoredString("PointSize"), strSize.str());
}

// A change that could not be stored stays a change of the sheet: the next Apply or
// OK stores it, and the window does not fall back to what was stored before.
TEST_F(ApplySettingsTest, AChangeThatCouldNotBeStoredIsStoredByTheNextApply)
{
    ASSERT_EQ(App().m_nLanguage, 0);
    // Stores language 0 explicitly, so that the later read of 0 shows an old value kept, not a
    // missing one.
    ASSERT_EQ(App().SaveSettings(), ERROR_SUCCESS);
    CCalendarSheet sheet(IDS_PROPERTIES_CAPTION);
    Fill(sheet);
    sheet.m_pageGeneral.m_nLanguage = 1;
    std::vector<std::string> boxes;
    // Records each message and answers OK at once, where a real box would block the test. It holds
    // a reference to boxes, so it is removed before that goes out of scope.
    AfxSetMessageBoxHookForTesting([&](LPCSTR text, LPCSTR, UINT) {
        boxes.emplace_back(text);
        return IDOK;
    });
    // The hive is closed on the way into read-only mode and again on the way out, so that the
    // failing store and the later reads each start from a freshly opened hive.
    HiveClose();
    HiveSetReadOnlyForTesting(true);
    App().ApplySettings(sheet);
    HiveSetReadOnlyForTesting(false);
    HiveClose();
    EXPECT_EQ(boxes.size(), 1u) << "the failed store is told";
    EXPECT_EQ(App().m_nLanguage, 1) << "in force for this run all the same";
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Language"), std::optional<DWORD>(0));

    // The sheet is unchanged and language 1 is already in force, so comparing the two would find
    // nothing to do. The value must be written all the same, because the hive still holds 0.
    App().ApplySettings(sheet);
    AfxSetMessageBoxHookForTesting({});
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Language"), std::optional<DWORD>(1));
    EXPECT_EQ(App().m_nLanguage, 1);
}

TEST_F(ApplySettingsTest, ColoursAloneKeepTheWindowSize)
{
    const RECT before = WindowRect(m_pWnd);
    CCalendarSheet sheet(IDS_PROPERTIES_CAPTION);
    Fill(sheet);
    // Three different components make an exchange of red and blue visible: the value is
    // 0x00604020.
    sheet.m_pageColor.m_crBackColor = RGB(0x20, 0x40, 0x60);
    App().ApplySettings(sheet);

    const RECT after = WindowRect(m_pWnd);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(App().m_crBackColor, RGB(0x20, 0x40, 0x60));
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "BackColor"), RGB(0x20, 0x40, 0x60));
    const QImage image = Grab();
    EXPECT_EQ(PixelAt(image, DayCell(15).left + 1, DayCell(15).top + 1), RGB(0x20, 0x40, 0x60))
        << "the grid is painted again in the new background";
}

TEST_F(ApplySettingsTest, ANewFontResizesFromTheTopLeftAndMovesTheSameControls)
{
    const RECT before = WindowRect(m_pWnd);
    // The order matters: geometry[1] and geometry[2] below stand for the next-month and
    // holiday-mode buttons.
    CWnd* const controls[] = {&m_pWnd->m_btnPrevMonth, &m_pWnd->m_btnNextMonth, &m_pWnd->m_btnHolidayMode,
                              &m_pWnd->m_editYear, &m_pWnd->m_spinYear};
    std::vector<QWidget*> widgets;
    std::vector<QRect> geometry;
    for (CWnd* p : controls) {
        widgets.push_back(p->GetWidget());
        geometry.push_back(p->GetWidget()->geometry());
    }
    const int nCellWidth = m_pWnd->m_layout.nCellWidth;

    CCalendarSheet sheet(IDS_PROPERTIES_CAPTION);
    Fill(sheet);
    CString strBigger;
    // Taken from the current size, so it is larger whatever the default is: "9" would become "17".
    // The wide step keeps rounding from hiding the growth.
    strBigger.Format("%d", std::atoi(App().m_strPointSize) + 8);
    sheet.m_pageFont.m_strPointSize = strBigger;
    App().ApplySettings(sheet);

    const RECT after = WindowRect(m_pWnd);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_GT(after.right - after.left, before.right - before.left);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_GT(m_pWnd->m_layout.nCellWidth, nCellWidth);
    EXPECT_EQ(App().m_strPointSize, strBigger);
    for (size_t i = 0; i < std::size(controls); ++i) {
        SCOPED_TRACE(i);
        // The same widget pointer as before shows that the control was moved, not destroyed and
        // created again.
        EXPECT_EQ(controls[i]->GetWidget(), widgets[i]) << "the control is not made again";
    }
    EXPECT_NE(m_pWnd->m_btnNextMonth.GetWidget()->geometry(), geometry[1]) << "the right arrow moves right";
    EXPECT_NE(m_pWnd->m_btnHolidayMode.GetWidget()->geometry(), geometry[2]) << "the bottom strip moves down";
}
