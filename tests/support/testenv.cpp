/*
 * Isolates each test by pointing XDG_CONFIG_HOME at a fresh folder and resetting what outlives a
 * test: the open hive, its read-only switch, the clock and the settings. MakeDate and SetClock
 * supply fixed dates.
 */
#include "tests/support/testenv.h"

#include "platform/core/clock.h"
#include "platform/core/hive.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

void HiveTest::SetUp()
{
    // mkdtemp writes the unique name over the six X in place, so the pattern must be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "kivanta-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr);
    m_configHome = made;
    setenv("XDG_CONFIG_HOME", m_configHome.c_str(), 1);
    HiveSetReadOnlyForTesting(false);
    HiveClose();
    // The files an earlier test set aside are that test's to tell of, not this one's.
    HiveTakeSetAsideFiles();
    AfxSetLocalTimeForTesting(nullptr);
    ResetSettingsToDefaults();
}

void HiveTest::TearDown()
{
    HiveClose();
    HiveSetReadOnlyForTesting(false);
    AfxSetLocalTimeForTesting(nullptr);
    std::error_code ec;
    // Removing the contents needs owner rights on the folder, so they are added first; ec keeps a
    // failed cleanup from throwing.
    std::filesystem::permissions(m_configHome, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_configHome, ec);
}

std::string HiveTest::HivePath() const
{
    return m_configHome + "/Kivanta/registry.db";
}

SYSTEMTIME MakeDate(int year, int month, int day)
{
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                             std::chrono::day(static_cast<unsigned>(day))};
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    // Both count from Sunday as 0, so 3 March 1996 gives 0.
    st.wDayOfWeek = static_cast<WORD>(weekday(sys_days(ymd)).c_encoding());
    st.wHour = 12;
    return st;
}

void SetClock(int year, int month, int day)
{
    const SYSTEMTIME st = MakeDate(year, month, day);
    AfxSetLocalTimeForTesting(&st);
}
