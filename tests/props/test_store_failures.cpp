// Changes the user asked for that the hive could not take: the holiday switch of a
// day and the settings of OK and Apply. The screen never shows as stored what is
// not, and the user is told once why.
#include "tests/hive/hive_helpers.h"
#include "tests/props/props_testing.h"

#include "calendar/holidaykey.h"
#include "platform/core/hive.h"
#include "platform/ui/msgbox.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// Message boxes answered OK by the test: what each said.
class AnsweredBoxes {
public:
    AnsweredBoxes()
    {
        AfxSetMessageBoxHookForTesting([this](LPCSTR text, LPCSTR, UINT) {
            texts.emplace_back(text);
            return IDOK;
        });
    }
    ~AnsweredBoxes() { AfxSetMessageBoxHookForTesting({}); }
    AnsweredBoxes(const AnsweredBoxes&) = delete;
    AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

    std::vector<std::string> texts;
};

class StoreFailureTest : public CalendarWindowTest {};

std::optional<DWORD> December2026Mask()
{
    char szKey[64];
    FormatHolidayYearKey(szKey, 2026);
    return StoredDword(szKey, "12");
}

}  // namespace

TEST_F(StoreFailureTest, HolidaySwitchThatCannotBeStoredLeavesTheMarkAndSaysWhy)
{
    Open();  // December 2026; the 16th is an ordinary Wednesday
    m_pWnd->m_btnHolidayMode.m_nState = 0;
    QWidget* pMain = m_pWnd->GetWidget();
    const QPoint at((DayCell(16).left + DayCell(16).right) / 2, (DayCell(16).top + DayCell(16).bottom) / 2);
    // The hive file is there for the other copy to hold (reading never makes it).
    RegCloseKey(hivetest::CreateKey(hivetest::kConfig));
    ASSERT_FALSE(HiveIsReadOnly());
    {
        hivetest::OtherCopy other(HivePath());
        ASSERT_TRUE(other.HoldWriteLock());
        AnsweredBoxes boxes;
        QTest::mouseClick(pMain, Qt::RightButton, {}, at);
        EXPECT_EQ(m_pWnd->m_month.IsHoliday(16), 0) << "the mark stays as stored";
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_THAT(boxes.texts[0], testing::HasSubstr("休日の切り替えを保存できませんでした"));
        EXPECT_THAT(boxes.texts[0], testing::HasSubstr("使用中"));
    }
    EXPECT_FALSE(December2026Mask());

    AnsweredBoxes none;
    QTest::mouseClick(pMain, Qt::RightButton, {}, at);
    EXPECT_EQ(m_pWnd->m_month.IsHoliday(16), 1);
    EXPECT_EQ(December2026Mask(), DWORD(1) << 15);
    EXPECT_TRUE(none.texts.empty());
}

TEST_F(StoreFailureTest, SettingsThatCannotBeStoredStayInForceAndAreReportedOnce)
{
    Open();
    // The settings as stored before: the failed save must leave every one of them.
    App().m_crBackColor = RGB(1, 2, 3);
    ASSERT_EQ(App().SaveSettings(), ERROR_SUCCESS);
    HiveClose();
    ASSERT_EQ(chmod(HivePath().c_str(), 0400), 0);

    AnsweredBoxes boxes;
    RunProperties([] { App().OnProperties(); },
                  [](CCalendarSheet& sheet) {
                      ClickItem(sheet.m_pageGeneral, IDC_ENGLISH);
                      ClickItem(sheet, IDOK);
                  });
    ASSERT_EQ(boxes.texts.size(), 1u) << "one message for the whole save";
    EXPECT_THAT(boxes.texts[0], testing::HasSubstr("今回の実行中は有効ですが、保存できませんでした"));
    EXPECT_THAT(boxes.texts[0], testing::HasSubstr("権限がありません"));
    EXPECT_EQ(App().m_nLanguage, 1) << "in force for this run";

    ASSERT_EQ(chmod(HivePath().c_str(), 0600), 0);
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Language"), DWORD(0));
    EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "BackColor"), RGB(1, 2, 3));
}

TEST_F(StoreFailureTest, WhileTheStoredDataIsUnreadASwitchIsRefusedThenTheStoredMarksAreShownFirst)
{
    Open();  // December 2026; the 16th is an ordinary Wednesday, stored as a holiday below
    m_pWnd->m_btnHolidayMode.m_nState = 0;
    {
        char szKey[64];
        FormatHolidayYearKey(szKey, 2026);
        const HKEY year = hivetest::CreateKey(szKey);
        ASSERT_NE(year, nullptr);
        hivetest::SetDword(year, "RegularHoliday", GetCalendarApp()->m_dwRegularHoliday);
        hivetest::SetDword(year, "HolidayRules", GetCalendarApp()->m_nHolidayRules != 0 ? 1 : 0);
        hivetest::SetDword(year, "12", DWORD(1) << 15);
        RegCloseKey(year);
    }
    HiveClose();
    hivetest::ExclusiveHolder holder(HivePath());
    ASSERT_TRUE(holder.Held());
    ASSERT_EQ(HiveOpenAtStart(), ERROR_BUSY);
    m_pWnd->m_month.CalcHolidays();
    ASSERT_EQ(m_pWnd->m_month.IsHoliday(16), 0) << "the stored switch cannot be read yet";
    QWidget* pMain = m_pWnd->GetWidget();
    const QPoint at((DayCell(16).left + DayCell(16).right) / 2, (DayCell(16).top + DayCell(16).bottom) / 2);
    {
        AnsweredBoxes boxes;
        QTest::mouseClick(pMain, Qt::RightButton, {}, at);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_THAT(boxes.texts[0], testing::HasSubstr("休日の切り替えを保存できませんでした"));
        EXPECT_THAT(boxes.texts[0], testing::HasSubstr("読み込めていない"));
        EXPECT_EQ(m_pWnd->m_month.IsHoliday(16), 0);
    }
    holder.Release();
    {
        // The next switch finds the hive readable: the stored marks are shown, and
        // the switch asked for on the defaults' marks is not made.
        AnsweredBoxes boxes;
        QTest::mouseClick(pMain, Qt::RightButton, {}, at);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_THAT(boxes.texts[0], testing::HasSubstr("表示し直しました"));
        EXPECT_EQ(m_pWnd->m_month.IsHoliday(16), 1);
    }
    EXPECT_EQ(December2026Mask(), DWORD(1) << 15);
    AnsweredBoxes none;
    QTest::mouseClick(pMain, Qt::RightButton, {}, at);
    EXPECT_TRUE(none.texts.empty());
    EXPECT_EQ(m_pWnd->m_month.IsHoliday(16), 0);
    EXPECT_FALSE(December2026Mask());
}
