// A program on the engine alone (Qt Core and SQLite under it, no test framework, no
// application object, no stand-ins): it links only while nothing of the engine
// reaches into the layers above it. It stores a setting, loads it into a second
// settings value and computes a month with it. Exit status 0 when all holds.
#include "calendar/calendarmonth.h"
#include "calendar/calendarsettings.h"
#include "calendar/holidaylaw.h"
#include "platform/core/hive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kivanta-engine-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 2;
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);

    int failures = 0;
    auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "engine_alone: %s\n", what);
            ++failures;
        }
    };

    CCalendarSettings stored;
    stored.m_nHolidayRules = HOLIDAY_RULES_TABLE;
    check(stored.Save() == ERROR_SUCCESS, "the settings are not stored");
    CCalendarSettings settings;
    settings.Load();
    check(settings.m_nHolidayRules == HOLIDAY_RULES_TABLE, "the stored rule set is not loaded");

    // 5 May 1996 is a Sunday: under the table the 6th is a holiday too.
    CCalendarMonth month(settings);
    month.Initialize();
    check(month.ShowMonth(1996, 5) == 1, "May 1996 cannot be shown");
    check(month.IsHoliday(6) == 1, "6 May 1996 is no holiday");
    CString name;
    check(month.GetHolidayName(name, 5) == 1 && name == "こどもの日", "5 May 1996 is not named");

    HiveClose();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return failures == 0 ? 0 : 1;
}
