// One page shown in a property sheet of its own, for the page tests.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/propsheet.h"
#include "res/resource.h"
#include "tests/support/testenv.h"

#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>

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

// A fixture for one page of type TPage shown in a sheet of its own, with its items
// at hand.
template <class TPage>
class PageInSheetTest : public HiveTest {
public:
    static void SetUpTestSuite() { AfxInstallFontSubstitutions(); }

    // Runs the sheet with the page; act runs once the sheet is shown. A sheet that
    // act leaves open is ended with kLeftOpen.
    int Run(const std::function<void()>& act)
    {
        const int nResult = RunPageInSheet(m_page, [&](CPropertySheet& sheet) {
            m_pSheet = &sheet;
            act();
        });
        m_pSheet = nullptr;
        return nResult;
    }

    QWidget* Item(int nID) const
    {
        CWnd* pItem = m_page.GetDlgItem(nID);
        return pItem ? pItem->GetWidget() : nullptr;
    }
    int Check(int nID) const { return static_cast<int>(m_page.GetDlgItem(nID)->SendMessage(BM_GETCHECK)); }
    void Click(int nID) { QTest::mouseClick(Item(nID), Qt::LeftButton, {}, QPoint(5, Item(nID)->height() / 2)); }
    QString Text(int nID) const
    {
        CString text;
        m_page.GetDlgItem(nID)->GetWindowText(text);
        return QString::fromStdString(text.str());
    }

    TPage m_page;
    CPropertySheet* m_pSheet = nullptr;
};
