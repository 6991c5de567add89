// AfxMessageBox: the real box and the test seam.
#include "app/calendarapp.h"
#include "platform/ui/msgbox.h"
#include "platform/core/winapp.h"
#include "tests/support/ownerwnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs AfxMessageBox; look runs on the box once it is up, then its OK button is
// pressed.
int RunBox(LPCSTR text, UINT type, const std::function<void(QMessageBox&)>& look)
{
    // The timer is tied to this object. If AfxMessageBox returns without running an event loop,
    // the timer dies here and its callback never touches locals that are gone.
    QObject guard;
    // Queued before the call that blocks, so it fires inside the box's own event loop.
    QTimer::singleShot(0, &guard, [&] {
        QMessageBox* pBox = nullptr;
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<QMessageBox*>(pWidget); p && p->isVisible())
                pBox = p;
        }
        if (!pBox) {
            ADD_FAILURE() << "no message box";
            return;
        }
        look(*pBox);
        // The box must be ended in either case, or AfxMessageBox would never return.
        if (QAbstractButton* pOk = pBox->button(QMessageBox::Ok))
            pOk->click();
        else
            pBox->done(0);
    });
    return AfxMessageBox(text, type);
}

// A plain MB_OK names no icon, yet must look the same as one with MB_ICONEXCLAMATION.
TEST(MessageBoxTest, ShowsTheTextUnderTheApplicationTitleWithAnExclamation)
{
    CMainOwnerWnd main(RECT{100, 100, 100 + 300, 100 + 200});
    for (UINT type : {MB_OK, MB_OK | MB_ICONEXCLAMATION}) {
        SCOPED_TRACE(type);
        // Shows that the checks inside the callback really ran.
        bool bLooked = false;
        const int nResult = RunBox("Out of the timer, sorry.\n", type, [&](QMessageBox& box) {
            bLooked = true;
            // The trailing line break is not displayed.
            EXPECT_EQ(box.text(), QString("Out of the timer, sorry."));
            EXPECT_EQ(box.windowTitle(), QString(theApp.m_pszAppName));
            EXPECT_EQ(box.icon(), QMessageBox::Warning);
            EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
            EXPECT_FALSE(main.IsWindowEnabled()) << "the owner is disabled while the box runs";
            ASSERT_NE(box.windowHandle(), nullptr);
            EXPECT_EQ(box.windowHandle()->transientParent(), main.GetWidget()->windowHandle());
        });
        EXPECT_TRUE(bLooked);
        EXPECT_EQ(nResult, IDOK);
        EXPECT_TRUE(main.IsWindowEnabled());
    }
}

// The hook stands in for the box: it sees the text with its line break, the exclamation icon added
// to the default type and the owner already disabled. Its return value comes back unchanged.
TEST(MessageBoxTest, TheSeamGetsTheTextAsGivenAndTheTypeWithItsIcon)
{
    CMainOwnerWnd main(RECT{100, 100, 100 + 300, 100 + 200});
    struct Shown {
        std::string text, caption;
        UINT type = 0;
        bool bOwnerEnabled = true;
    } shown;
    AfxSetMessageBoxHookForTesting([&](LPCSTR text, LPCSTR caption, UINT type) {
        // The strings are copied, as the pointers need not outlive the call.
        shown = {text, caption, type, main.IsWindowEnabled() != FALSE};
        return 7;
    });
    EXPECT_EQ(AfxMessageBox("Sorry, out of timer.\n"), 7);
    // Removed before the locals captured by reference go out of scope.
    AfxSetMessageBoxHookForTesting({});
    EXPECT_EQ(shown.text, "Sorry, out of timer.\n");
    EXPECT_EQ(shown.caption, theApp.m_pszAppName);
    EXPECT_EQ(shown.type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_FALSE(shown.bOwnerEnabled);
    EXPECT_TRUE(main.IsWindowEnabled());
}

}  // namespace
