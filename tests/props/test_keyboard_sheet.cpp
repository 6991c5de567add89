// The properties sheet and About for a keyboard user and a screen reader: every
// check box a stop of Tab, the arrows within a group, one Alt+letter one action on
// every page, help pop-ups that a screen reader hears, no stray focus events, and
// About's button named by itself.
#include "tests/props/props_testing.h"

#include "tests/window/listened_window_testing.h"

#include "platform/ui/help.h"
#include "platform/ui/propsheet.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QAccessibleInterface* Of(QWidget* pWidget)
{
    return QAccessible::queryAccessibleInterface(pWidget);
}

class KeyboardSheetTest : public ListenedWindowTest {
protected:
    void SetUp() override
    {
        ListenedWindowTest::SetUp();
        Open();
    }

    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* pTarget = QApplication::focusWidget();
        ASSERT_NE(pTarget, nullptr);
        QTest::keyClick(pTarget, key, modifiers);
    }

    static void Focus(QWidget* pWidget)
    {
        pWidget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pWidget->hasFocus(); }, 1000));
    }

};

// The seven days off, then 六曜, 旧暦 and 二十四節気: Tab stops at every box; Down and
// Right go to the next box of the group, Up and Left to the one before, round at
// the ends, and no check changes.
TEST_F(KeyboardSheetTest, EveryCheckBoxIsATabStopAndTheArrowsMoveWithinItsGroup)
{
    RunProperties([] { App().OnProperties(); }, [](CCalendarSheet& sheet) {
        const struct {
            int nPage;
            CPropertyPage* pPage;
            std::vector<int> boxes;
        } groups[] = {
            {0, &sheet.m_pageGeneral,
             {IDC_SUNDAY, IDC_MONDAY, IDC_TUESDAY, IDC_WEDNESDAY, IDC_THURSDAY, IDC_FRIDAY, IDC_SATURDAY}},
            {3, &sheet.m_pageHolidays, {IDC_KOYOMI_ROKUYOU, IDC_KOYOMI_KYUREKI, IDC_KOYOMI_SEKKI}},
        };
        for (const auto& g : groups) {
            SCOPED_TRACE(g.nPage);
            ASSERT_TRUE(sheet.SetActivePage(g.nPage));
            std::vector<bool> checks;
            for (int nID : g.boxes)
                checks.push_back(static_cast<QAbstractButton*>(ItemOf(*g.pPage, nID))->isChecked());
            const auto checksNow = [&] {
                std::vector<bool> now;
                for (int nID : g.boxes)
                    now.push_back(static_cast<QAbstractButton*>(ItemOf(*g.pPage, nID))->isChecked());
                return now;
            };
            const size_t n = g.boxes.size();
            Focus(ItemOf(*g.pPage, g.boxes[0]));
            for (size_t i = 1; i < n; ++i) {
                Press(Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), ItemOf(*g.pPage, g.boxes[i])) << "Tab to box " << i;
            }
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right}) {
                Focus(ItemOf(*g.pPage, g.boxes[0]));
                for (size_t i = 1; i <= n; ++i) {
                    Press(key);
                    EXPECT_EQ(QApplication::focusWidget(), ItemOf(*g.pPage, g.boxes[i % n])) << key << " " << i;
                }
            }
            for (Qt::Key key : {Qt::Key_Up, Qt::Key_Left}) {
                Focus(ItemOf(*g.pPage, g.boxes[0]));
                Press(key);
                EXPECT_EQ(QApplication::focusWidget(), ItemOf(*g.pPage, g.boxes[n - 1])) << "round to the last";
                Press(key);
                EXPECT_EQ(QApplication::focusWidget(), ItemOf(*g.pPage, g.boxes[n - 2]));
            }
            EXPECT_EQ(checksNow(), checks) << "the arrows change no check";
        }
    });
}

// Alt+A on each page, with a change waiting to be applied (English names): on the
// General page it switches 土(&A) and applies nothing; on every other page it
// applies the change, and the page is as it was.
TEST_F(KeyboardSheetTest, AltAOnEachPageDoesExactlyOneThing)
{
    for (int nPage = 0; nPage < 4; ++nPage) {
        SCOPED_TRACE(nPage);
        // Japanese names stored, which the sheet opens with.
        {
            CRegKeyHandle key;
            ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                      &key, nullptr),
                      ERROR_SUCCESS);
            ASSERT_EQ(RegWriteDword(key, "Language", 0), ERROR_SUCCESS);
        }
        RunProperties([] { App().OnProperties(); }, [nPage](CCalendarSheet& sheet) {
            static_cast<QAbstractButton*>(ItemOf(sheet.m_pageGeneral, IDC_ENGLISH))->setChecked(true);
            sheet.m_pageGeneral.SetModified(TRUE);
            ASSERT_TRUE(sheet.SetActivePage(nPage));
            sheet.GetActivePage()->SetModified(TRUE);
            QWidget* pApply = sheet.GetDlgItem(ID_APPLY_NOW)->GetWidget();
            ASSERT_TRUE(pApply->isEnabled());
            auto* pSaturday = static_cast<QAbstractButton*>(ItemOf(sheet.m_pageGeneral, IDC_SATURDAY));
            const bool bSaturday = pSaturday->isChecked();
            Press(Qt::Key_A, Qt::AltModifier);
            if (nPage == 0) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return pSaturday->isChecked() != bSaturday; }, 2000))
                    << "土 switched";
                QTest::qWait(300);  // Apply, had it been pressed, would have run by now
                EXPECT_TRUE(pApply->isEnabled()) << "nothing applied";
                EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Language"), std::optional<DWORD>(0));
                EXPECT_EQ(QApplication::focusWidget(), pSaturday);
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !pApply->isEnabled(); }, 2000)) << "applied";
                EXPECT_EQ(StoredDword(KIVANTA_CONFIG_KEY, "Language"), std::optional<DWORD>(1));
                QTest::qWait(300);
                EXPECT_EQ(pSaturday->isChecked(), bSaturday);
            }
        });
    }
}

// A first visit of the Font page from the tab strip leaves the focus on the strip
// and tells no other control as focused.
TEST_F(KeyboardSheetTest, TheFontPageFirstShownFromTheTabsTellsNoStrayFocus)
{
    RunProperties([] { App().OnProperties(); }, [this](CCalendarSheet& sheet) {
        QWidget* pTabs = sheet.GetTabControl()->GetWidget();
        Focus(pTabs);
        QCoreApplication::processEvents();
        m_pRecorder->m_events.clear();
        Press(Qt::Key_Right);
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_pageFont);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), pTabs);
        QAccessibleInterface* pTabsIface = Of(pTabs);
        for (const RecordedAccessibleEvent& e : m_pRecorder->m_events) {
            if (e.type != QAccessible::Focus)
                continue;
            QAccessibleInterface* p = e.pInterface;
            const bool bTabs = p == pTabsIface || (p && p->parent() == pTabsIface);
            EXPECT_TRUE(bTabs) << "focus told for " << p->text(QAccessible::Name).toStdString() << ", role "
                               << p->role();
        }
    });
}

// F1 on a control of the sheet: its topic shows as a tool tip named by the topic's
// text, and the tool tip's showing is told.
TEST_F(KeyboardSheetTest, HelpPopUpIsAToolTipThatIsTold)
{
    AfxSetHelpFolderForTesting(KIVANTA_RES_DIR);
    QString name;
    QString topic;
    QAccessible::Role role = QAccessible::NoRole;
    bool bTold = false;
    AfxSetHelpPopupObserverForTesting([&](DWORD, const CString& text) { topic = QString::fromStdString(text.str()); });
    RunProperties([] { App().OnProperties(); }, [&](CCalendarSheet& sheet) {
        Focus(ItemOf(sheet.m_pageGeneral, IDC_SUNDAY));
        m_pRecorder->m_events.clear();
        Press(Qt::Key_F1);
        QWidget* pPopup = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* pTop : QApplication::topLevelWidgets()) {
                    if (pTop->isVisible() && pTop->inherits("QWhatsThat"))
                        pPopup = pTop;
                }
                return pPopup != nullptr;
            },
            2000));
        QAccessibleInterface* pIface = Of(pPopup);
        role = pIface->role();
        name = pIface->text(QAccessible::Name);
        bTold = m_pRecorder->Sent(pIface, QAccessible::ObjectShow);
        QTest::keyClick(pPopup, Qt::Key_Escape);
    });
    AfxSetHelpPopupObserverForTesting({});
    AfxSetHelpFolderForTesting(nullptr);
    ASSERT_FALSE(topic.isEmpty());
    EXPECT_EQ(role, QAccessible::ToolTip);
    EXPECT_EQ(name, topic.simplified());
    EXPECT_TRUE(bTold);
}

// About's OK is named "OK", and no line of text labels it; the General page's
// up-down control shows no unnamed arrows.
TEST_F(KeyboardSheetTest, AboutsButtonIsNamedByItselfAndUnnamedArrowsAreLeftOut)
{
    QObject guard;
    bool bSeen = false;
    QTimer::singleShot(0, &guard, [&] {
        QWidget* pBox = QApplication::activeModalWidget();
        ASSERT_NE(pBox, nullptr);
        bSeen = true;
        CWnd* pOK = CWnd::FromWidget(pBox)->GetDlgItem(IDOK);
        ASSERT_NE(pOK, nullptr);
        QAccessibleInterface* pIface = Of(pOK->GetWidget());
        EXPECT_EQ(pIface->text(QAccessible::Name), QStringLiteral("OK"));
        EXPECT_TRUE(pIface->relations(QAccessible::Label).isEmpty());
        QTest::keyClick(pBox, Qt::Key_Escape);
    });
    App().OnAppAbout();
    EXPECT_TRUE(bSeen);

    RunProperties([] { App().OnProperties(); }, [](CCalendarSheet& sheet) {
        QAccessibleInterface* pSpin = Of(ItemOf(sheet.m_pageGeneral, IDC_MEMO_TIME_SPIN));
        ASSERT_NE(pSpin, nullptr);
        EXPECT_EQ(pSpin->role(), QAccessible::SpinBox);
        EXPECT_EQ(pSpin->childCount(), 0);
    });
}

}  // namespace
