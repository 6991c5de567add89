// Test environment: each test gets its own hive in a fresh temporary folder, the
// settings at their defaults and the real clock.
#pragma once

#include "platform/core/windef.h"

#include <gtest/gtest.h>

#include <string>

class HiveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder that XDG_CONFIG_HOME names for this test.
    const std::string& ConfigHome() const { return m_configHome; }
    // The hive file of this test.
    std::string HivePath() const;

private:
    std::string m_configHome;
};

struct CCalendarSettings;

// The settings value the tests run on: the application object's in the widget
// tests (support/app_settings.cpp), one of their own in the engine tests
// (support/engine_settings.cpp).
CCalendarSettings& TestSettings();

// Puts TestSettings() back to a default settings value (nothing in the platform
// layer's tests, which run below the settings).
void ResetSettingsToDefaults();

// A SYSTEMTIME for the given date (weekday computed) at noon.
SYSTEMTIME MakeDate(int year, int month, int day);

// Fixes the clock at the given date until the end of the test.
void SetClock(int year, int month, int day);
