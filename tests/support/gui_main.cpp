// Main of the widget tests: one QApplication for the whole test program. The
// tests draw off screen unless told otherwise, also when CTest only asks the
// program for its list of tests.
#include "platform/ui/look.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The look the program runs with, so that dialogs lay out as they do there.
    AfxInstallClassicLook();
    return RUN_ALL_TESTS();
}
