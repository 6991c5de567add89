// A calendar window test with an assistive technology listening, as a screen reader
// would: the accessibility bridge is on, and the events the program sends are
// recorded.
#pragma once

#include "tests/support/accessibility_testing.h"
#include "tests/window/window_testing.h"

#include <memory>

class ListenedWindowTest : public CalendarWindowTest {
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        m_pRecorder = std::make_unique<AccessibilityRecorder>();
    }
    void TearDown() override
    {
        CalendarWindowTest::TearDown();
        m_pRecorder.reset();
    }

    std::unique_ptr<AccessibilityRecorder> m_pRecorder;
};
