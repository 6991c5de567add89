// The settings value of the widget tests: the application object's own, which the
// windows read.
#include "tests/support/testenv.h"

#include "app/calendarapp.h"

CCalendarSettings& TestSettings()
{
    return GetCalendarApp()->m_settings;
}

void ResetSettingsToDefaults()
{
    TestSettings() = CCalendarSettings{};
}
