// The holiday store: switched days kept per year and month in the hive, and their
// re-basing when the weekly days off change.
#include "tests/calendar/calendar_testing.h"
#include "tests/support/testenv.h"

#include "calendar/calendarsettings.h"
#include "platform/core/hive.h"
#include "platform/core/registry.h"
#include "tests/hive/hive_helpers.h"

#include <optional>
#include <string>

namespace {

std::string YearKey(int year)
{
    return "Software\\Kivanta\\Holiday\\" + std::to_string(year);
}

bool KeyExists(const std::string& path)
{
    CRegKeyHandle key;
    return RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS;
}

std::optional<DWORD> StoredDword(const std::string& path, const char* name)
{
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void StoreDword(const std::string& path, const char* name, DWORD value)
{
    CRegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
}

// The weekly days off changed as the properties sheet changes them: the flags,
// then the pattern rebuilt from them.
void SetDaysOff(std::initializer_list<int> weekdays)
{
    CCalendarSettings& app = TestSettings();
    for (BOOL& flag : app.m_bDayOff)
        flag = 0;
    for (int w : weekdays)
        app.m_bDayOff[w] = 1;
    app.BuildRegularHoliday();
}

constexpr DWORD SUNDAY_AND_SATURDAY = 0x183060C1;

class HolidayStoreTest : public TableRulesTest {};

TEST_F(HolidayStoreTest, FirstToggleCreatesTheYearKeyAndTogglingBackKeepsIt)
{
    CCalendarMonth m = MonthShowing(1996, 6);  // 12 June 1996 is a Wednesday
    EXPECT_FALSE(KeyExists(YearKey(1996)));

    m.ToggleHoliday(12);
    EXPECT_EQ(m.IsHoliday(12), 1);
    EXPECT_EQ(StoredDword(YearKey(1996), "RegularHoliday"), SUNDAY_AND_SATURDAY);
    EXPECT_EQ(StoredDword(YearKey(1996), "6"), DayMask({12}));

    m.ToggleHoliday(12);
    EXPECT_EQ(m.IsHoliday(12), 0);
    EXPECT_TRUE(KeyExists(YearKey(1996)));
    EXPECT_EQ(StoredDword(YearKey(1996), "6"), std::nullopt);
    EXPECT_EQ(StoredDword(YearKey(1996), "RegularHoliday"), SUNDAY_AND_SATURDAY);
}

TEST_F(HolidayStoreTest, TogglesFlipTheComputedMarkAndSurviveARecomputation)
{
    CCalendarMonth m = MonthShowing(1996, 6);
    m.ToggleHoliday(15);  // a Saturday becomes a working day
    m.ToggleHoliday(19);  // a Wednesday becomes a holiday
    EXPECT_EQ(StoredDword(YearKey(1996), "6"), DayMask({15, 19}));

    const CCalendarMonth again = MonthShowing(1996, 6);
    EXPECT_EQ(again.IsHoliday(15), 0);
    EXPECT_EQ(again.IsHoliday(19), 1);
    EXPECT_EQ(again.IsHoliday(16), 1);  // Sunday untouched
}

// Two copies showing December 2026 from the same moment: copy A switches a day,
// then copy B, whose window still shows it as before, switches it too. Each
// switch stores what its user asked for, so the last one wins, and each window
// then shows what is stored.
TEST_F(HolidayStoreTest, TwoCopiesSwitchingTheSameDayStoreWhatEachUserAskedFor)
{
    struct Case {
        const char* why;
        int day;
        int shownBefore;  // what both windows showed before the switches
    };
    const Case cases[] = {
        {"Wednesday 2 December made a holiday", 2, 0},
        {"Saturday 5 December made a working day", 5, 1},
        {"23 December, the table's 天皇誕生日, made a working day", 23, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RegDeleteTreeA(HKEY_CURRENT_USER, YearKey(2026).c_str());
        CCalendarMonth a = MonthShowing(2026, 12);
        CCalendarMonth b = MonthShowing(2026, 12);
        ASSERT_EQ(a.IsHoliday(WORD(c.day)), c.shownBefore);

        ASSERT_EQ(a.ToggleHoliday(WORD(c.day)), ERROR_SUCCESS);
        ASSERT_EQ(b.ToggleHoliday(WORD(c.day)), ERROR_SUCCESS);  // b still shows the old mark
        EXPECT_EQ(b.IsHoliday(WORD(c.day)), 1 - c.shownBefore);
        EXPECT_EQ(StoredDword(YearKey(2026), "12"), DayMask({c.day}));
        EXPECT_EQ(MonthShowing(2026, 12).IsHoliday(WORD(c.day)), 1 - c.shownBefore);  // after a restart
    }
}

TEST_F(HolidayStoreTest, ASwitchShowsTheDaysAnotherCopySwitchedMeanwhile)
{
    CCalendarMonth a = MonthShowing(2026, 12);
    CCalendarMonth b = MonthShowing(2026, 12);
    ASSERT_EQ(a.ToggleHoliday(3), ERROR_SUCCESS);  // Thursday 3 December: a holiday
    ASSERT_EQ(a.ToggleHoliday(5), ERROR_SUCCESS);  // Saturday 5 December: a working day
    ASSERT_EQ(b.IsHoliday(3), 0);

    ASSERT_EQ(b.ToggleHoliday(2), ERROR_SUCCESS);
    EXPECT_EQ(StoredDword(YearKey(2026), "12"), DayMask({2, 3, 5}));
    EXPECT_EQ(b.m_dwHolidays, MonthShowing(2026, 12).m_dwHolidays);
    EXPECT_EQ(b.IsHoliday(3), 1);
    EXPECT_EQ(b.IsHoliday(5), 0);
}

// The switch takes the state asked for: asking for what the rules already give
// leaves no override, and asking twice for the same state stores it once.
TEST_F(HolidayStoreTest, SetHolidayStoresTheStateAskedFor)
{
    struct Case {
        const char* why;
        int day;
        BOOL holiday;
        std::optional<DWORD> stored;
    };
    const Case cases[] = {
        {"a Wednesday asked to be a holiday", 2, 1, DayMask({2})},
        {"a Wednesday asked to be a working day", 2, 0, std::nullopt},
        {"a Sunday asked to be a holiday", 6, 1, std::nullopt},
        {"a Sunday asked to be a working day", 6, 0, DayMask({6})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RegDeleteTreeA(HKEY_CURRENT_USER, YearKey(2026).c_str());
        CCalendarMonth m = MonthShowing(2026, 12);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(m.SetHoliday(WORD(c.day), c.holiday), ERROR_SUCCESS);
            EXPECT_EQ(m.IsHoliday(WORD(c.day)), c.holiday);
            EXPECT_EQ(StoredDword(YearKey(2026), "12"), c.stored);
        }
    }
}

// While another copy holds the hive nothing is stored and the shown mark stays.
TEST_F(HolidayStoreTest, ASwitchTheHiveCannotTakeChangesNothing)
{
    CCalendarMonth m = MonthShowing(2026, 12);
    ASSERT_EQ(m.ToggleHoliday(3), ERROR_SUCCESS);
    hivetest::OtherCopy other(HiveDefaultPath());
    ASSERT_TRUE(other.HoldWriteLock());
    EXPECT_NE(m.SetHoliday(2, 1), ERROR_SUCCESS);
    other.Release();
    EXPECT_EQ(m.IsHoliday(2), 0);
    EXPECT_EQ(m.IsHoliday(3), 1);
    EXPECT_EQ(StoredDword(YearKey(2026), "12"), DayMask({3}));
}

TEST_F(HolidayStoreTest, ChangedWeeklyDaysOffRebaseTheShownYear)
{
    // 1997 shown with Sunday and Saturday off: 10 May 1997 (a Saturday) made a
    // working day, 3 May (a national holiday on a Saturday) made a working day
    // too, and 14 May (a Wednesday) made a holiday.
    CCalendarMonth m = MonthShowing(1997, 5);
    m.ToggleHoliday(10);
    m.ToggleHoliday(3);
    m.ToggleHoliday(14);
    m.PrevMonth();
    m.ToggleHoliday(5);  // Saturday 5 April 1997
    m.NextMonth();

    // Sunday only, then what applying the settings does: re-base and recompute.
    SetDaysOff({0});
    m.RebaseHolidayOverrides();
    m.CalcHolidays();

    EXPECT_EQ(StoredDword(YearKey(1997), "RegularHoliday"), SUNDAY_PATTERN);
    EXPECT_EQ(StoredDword(YearKey(1997), "5"), DayMask({14}));  // every Saturday bit cleared
    EXPECT_EQ(StoredDword(YearKey(1997), "4"), std::nullopt);    // nothing left: deleted
    EXPECT_EQ(m.IsHoliday(10), 0);  // still a working day, now by the weekly rule
    EXPECT_EQ(m.IsHoliday(17), 0);  // other Saturdays follow the new rule
    EXPECT_EQ(m.IsHoliday(3), 1);   // the national holiday shows as a holiday again
    EXPECT_EQ(m.IsHoliday(14), 1);  // an override on an unchanged weekday stays
    EXPECT_EQ(m.IsHoliday(11), 1);
}

// While another copy holds the hive, nothing of the re-basing is stored: the old
// pattern still describes the old masks. The next time the year is shown it is
// re-based in full.
TEST_F(HolidayStoreTest, ARebaseTheHiveCannotTakeNowIsStoredWholeLater)
{
    CCalendarMonth m = MonthShowing(1997, 5);
    ASSERT_EQ(m.ToggleHoliday(10), ERROR_SUCCESS);  // Saturday 10 May: a working day
    ASSERT_EQ(m.ToggleHoliday(14), ERROR_SUCCESS);  // Wednesday 14 May: a holiday
    SetDaysOff({0});

    hivetest::OtherCopy other(HiveDefaultPath());
    ASSERT_TRUE(other.HoldWriteLock());
    m.RebaseHolidayOverrides();
    other.Release();
    EXPECT_EQ(StoredDword(YearKey(1997), "RegularHoliday"), SUNDAY_AND_SATURDAY);
    EXPECT_EQ(StoredDword(YearKey(1997), "5"), DayMask({10, 14}));

    m.RebaseHolidayOverrides();
    EXPECT_EQ(StoredDword(YearKey(1997), "RegularHoliday"), SUNDAY_PATTERN);
    EXPECT_EQ(StoredDword(YearKey(1997), "5"), DayMask({14}));
}

TEST_F(HolidayStoreTest, OtherYearsAreRebasedWhenNextShown)
{
    CCalendarMonth m = MonthShowing(1998, 1);
    m.ToggleHoliday(10);  // Saturday 10 January 1998
    m.SetYear(1997);

    SetDaysOff({0});
    m.RebaseHolidayOverrides();
    m.CalcHolidays();
    EXPECT_EQ(StoredDword(YearKey(1998), "RegularHoliday"), SUNDAY_AND_SATURDAY);  // not shown: not yet

    SetDaysOff({0, 3});  // a second change before 1998 is shown again
    m.SetYear(1998);
    EXPECT_EQ(StoredDword(YearKey(1998), "RegularHoliday"), TestSettings().m_dwRegularHoliday);
    EXPECT_EQ(StoredDword(YearKey(1998), "1"), std::nullopt);
    EXPECT_EQ(m.IsHoliday(10), 0);
    EXPECT_EQ(m.IsHoliday(7), 1);  // Wednesday 7 January 1998
}

TEST_F(HolidayStoreTest, MasksWithoutAStoredPatternAreNeverRebased)
{
    StoreDword(YearKey(2001), "5", DayMask({5, 12}));
    SetDaysOff({0});
    CCalendarMonth m = MonthShowing(2001, 5);
    EXPECT_EQ(StoredDword(YearKey(2001), "5"), DayMask({5, 12}));
    EXPECT_EQ(StoredDword(YearKey(2001), "RegularHoliday"), std::nullopt);
    EXPECT_EQ(m.IsHoliday(12), 1);  // Saturday 12 May 2001, not a day off now, inverted
}

TEST_F(HolidayStoreTest, ViewingNeverCreatesAKey)
{
    CCalendarMonth m = MonthShowing(1851, 1);
    for (int i = 0; i < 24; ++i)
        m.NextMonth();
    m.SetYear(2150);
    m.PrevYear();
    for (int year : {1851, 1852, 1853, 2149, 2150})
        EXPECT_FALSE(KeyExists(YearKey(year))) << year;
    EXPECT_FALSE(KeyExists("Software\\Kivanta\\Holiday"));
}

// Overrides are differences from the computed marks: a change of the rule set
// re-bases them the way a change of the weekly days off does.
class RuleSetRebaseTest : public HiveTest {
protected:
    static void UseRules(int rules) { TestSettings().m_nHolidayRules = rules; }
};

TEST_F(RuleSetRebaseTest, MasksRecordedUnderTheTableAreRebasedWhenTheLawIsShown)
{
    // Recorded before the rule sets existed: no HolidayRules in the year key.
    // 23 December 2026 (the table's 天皇誕生日, a Wednesday) made a working day,
    // 11 August (山の日 by law only, a Tuesday) and 12 June (a Friday) holidays.
    StoreDword(YearKey(2026), "RegularHoliday", SUNDAY_AND_SATURDAY);
    StoreDword(YearKey(2026), "12", DayMask({23}));
    StoreDword(YearKey(2026), "8", DayMask({11}));
    StoreDword(YearKey(2026), "6", DayMask({12}));
    StoreDword(YearKey(2026), "9", DayMask({22, 24}));  // 22nd: 国民の休日 by law only

    UseRules(1);
    CCalendarMonth m = MonthShowing(2026, 12);
    EXPECT_EQ(StoredDword(YearKey(2026), "HolidayRules"), 1u);
    EXPECT_EQ(StoredDword(YearKey(2026), "12"), std::nullopt);
    EXPECT_EQ(StoredDword(YearKey(2026), "8"), std::nullopt);
    EXPECT_EQ(StoredDword(YearKey(2026), "6"), DayMask({12}));
    EXPECT_EQ(StoredDword(YearKey(2026), "9"), DayMask({24}));
    EXPECT_EQ(StoredDword(YearKey(2026), "RegularHoliday"), SUNDAY_AND_SATURDAY);
    // What the user switched shows as before.
    EXPECT_EQ(m.IsHoliday(23), 0);
    m.SetYear(2026);
    m.ShowMonth(2026, 8);
    EXPECT_EQ(m.IsHoliday(11), 1);
    m.ShowMonth(2026, 9);
    EXPECT_EQ(m.IsHoliday(22), 1);
    EXPECT_EQ(m.IsHoliday(24), 1);
    EXPECT_EQ(m.IsHoliday(21), 1);  // 敬老の日, by law without any override
}

TEST_F(RuleSetRebaseTest, BackToTheTableAndAgainInOneStepEach)
{
    UseRules(1);
    CCalendarMonth m = MonthShowing(2019, 10);
    m.ToggleHoliday(22);  // the enthronement day made a working day
    m.ToggleHoliday(10);  // the table's 体育の日 (a Thursday) made a holiday
    EXPECT_EQ(StoredDword(YearKey(2019), "HolidayRules"), 1u);
    EXPECT_EQ(StoredDword(YearKey(2019), "10"), DayMask({10, 22}));

    UseRules(0);
    m.RebaseHolidayOverrides();
    m.CalcHolidays();
    EXPECT_EQ(StoredDword(YearKey(2019), "HolidayRules"), 0u);
    EXPECT_EQ(StoredDword(YearKey(2019), "10"), std::nullopt);
    EXPECT_EQ(m.IsHoliday(22), 0);
    EXPECT_EQ(m.IsHoliday(10), 1);
    EXPECT_EQ(m.IsHoliday(14), 0);  // the law's 体育の日, unswitched, follows the table

    // Re-basing again with nothing changed leaves the key alone.
    m.ToggleHoliday(14);
    m.RebaseHolidayOverrides();
    EXPECT_EQ(StoredDword(YearKey(2019), "10"), DayMask({14}));
}

TEST_F(RuleSetRebaseTest, WeeklyDaysOffAndRuleSetChangedTogether)
{
    // 2026 under the table with Sunday and Saturday off, three days made working
    // days: Saturday 10 October (the table's 体育の日), Tuesday 15 September (the
    // table's 敬老の日) and Wednesday 23 December (the table's 天皇誕生日).
    UseRules(0);
    CCalendarMonth m = MonthShowing(2026, 10);
    m.ToggleHoliday(10);
    m.PrevMonth();
    m.ToggleHoliday(15);
    m.SetYear(2026);
    m.ShowMonth(2026, 12);
    m.ToggleHoliday(23);

    SetDaysOff({0, 3, 6});  // Wednesday off as well
    UseRules(1);
    m.RebaseHolidayOverrides();
    m.CalcHolidays();
    EXPECT_EQ(StoredDword(YearKey(2026), "RegularHoliday"), TestSettings().m_dwRegularHoliday);
    EXPECT_EQ(StoredDword(YearKey(2026), "HolidayRules"), 1u);
    // A Saturday is off by the weekly rule under both rule sets: its override
    // still means the same and stays.
    EXPECT_EQ(StoredDword(YearKey(2026), "10"), DayMask({10}));
    // Marked differently by the two rule sets: dropped, the law now decides.
    EXPECT_EQ(StoredDword(YearKey(2026), "9"), std::nullopt);
    // A Wednesday changed its day-off status: dropped, the weekly rule decides.
    EXPECT_EQ(StoredDword(YearKey(2026), "12"), std::nullopt);
    EXPECT_EQ(m.IsHoliday(23), 1);
    m.SetYear(2026);
    m.ShowMonth(2026, 10);
    EXPECT_EQ(m.IsHoliday(10), 0);
    m.PrevMonth();
    EXPECT_EQ(m.IsHoliday(15), 0);
}

TEST_F(RuleSetRebaseTest, AYearWithoutAKeyStaysWithoutOne)
{
    UseRules(0);
    CCalendarMonth m = MonthShowing(2026, 2);
    UseRules(1);
    m.RebaseHolidayOverrides();
    m.CalcHolidays();
    m.SetYear(2027);
    m.SetYear(1900);
    for (int year : {1900, 2026, 2027})
        EXPECT_FALSE(KeyExists(YearKey(year))) << year;
    EXPECT_FALSE(KeyExists("Software\\Kivanta\\Holiday"));
    EXPECT_EQ(m.IsHoliday(23), 0);  // 1900: the table's February
}

}  // namespace
