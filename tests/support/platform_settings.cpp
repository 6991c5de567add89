// The platform layer's tests run below the settings: there are none to reset.
#include "tests/support/testenv.h"

void ResetSettingsToDefaults() {}
