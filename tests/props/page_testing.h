// One page shown in a property sheet of its own, for the page tests.
#pragma once

#include "platform/propsheet.h"
#include "res/resource.h"

#include <QObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// The result a sheet gets when a test's action left it open.
constexpr int kLeftOpen = 0x4B1D;

// Runs a sheet holding only page; act runs once the sheet is shown. A sheet that
// act leaves open is ended with kLeftOpen. Returns what DoModal returns.
inline int RunPageInSheet(CPropertyPage& page, const std::function<void(CPropertySheet&)>& act)
{
    CPropertySheet sheet(IDS_PROPERTIES_CAPTION);
    sheet.AddPage(&page);
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.GetWidget())) << "the sheet never showed";
        act(sheet);
        QTimer::singleShot(0, &guard, [&] {
            if (sheet.GetSafeHwnd())
                sheet.EndDialog(kLeftOpen);
        });
    });
    return sheet.DoModal();
}
