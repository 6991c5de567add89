// The settings value the engine tests hand the month model, the holiday store and
// the exports: the engine links alone, with no application object behind it.
#include "tests/support/testenv.h"

#include "calendar/calendarsettings.h"

CCalendarSettings& TestSettings()
{
    static CCalendarSettings s_settings;
    return s_settings;
}

void ResetSettingsToDefaults()
{
    TestSettings() = CCalendarSettings{};
}
