// The dialogs as a screen reader reads them and a keyboard user reaches them: the
// sheet with its page tabs and pages, radio buttons in their groups, fields named by
// their labels, the About box and a message box.
#include "tests/props/props_testing.h"

#include "tests/window/listened_window_testing.h"

#include "app/aboutdlg.h"
#include "platform/ui/msgbox.h"

#include <QAccessible>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>

namespace {

QString Name(QAccessibleInterface* pInterface)
{
    return pInterface ? pInterface->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The interface belongs to Qt's accessibility cache, so callers must not delete it.
QAccessibleInterface* Of(QWidget* pWidget)
{
    return QAccessible::queryAccessibleInterface(pWidget);
}

// Used in failure messages, to find a control that may have no name. The position is relative to
// the widget's parent.
QString Describe(const QWidget* pWidget)
{
    return QString::fromLatin1(pWidget->metaObject()->className()) + " at " +
           QString::number(pWidget->geometry().x()) + "," + QString::number(pWidget->geometry().y());
}

// Every control of the window that Tab stops at has a name without '&', and Tab
// from the focused control comes round to every one of them.
void ExpectEveryStopNamedAndReachedByTab(QWidget* pWindow)
{
    // A widget with a focus proxy is left out because focus lands on the proxy, which is counted
    // in its own right if it qualifies. Controls on a page that is not showing fail isVisible(),
    // so only what can be reached now is expected.
    std::set<QWidget*> stops;
    for (QWidget* pWidget : pWindow->findChildren<QWidget*>()) {
        if (pWidget->window() == pWindow && pWidget->isVisible() && pWidget->isEnabled() &&
            (pWidget->focusPolicy() & Qt::TabFocus) && !pWidget->focusProxy())
            stops.insert(pWidget);
    }
    // An empty set would let both loops below pass without checking anything.
    ASSERT_FALSE(stops.empty());
    for (QWidget* pStop : stops) {
        const QString name = Name(Of(pStop));
        EXPECT_FALSE(name.trimmed().isEmpty()) << "no name: " << Describe(pStop).toStdString();
        EXPECT_FALSE(name.contains(u'&')) << name.toStdString();
    }
    std::set<QWidget*> reached;
    // The focus widget is asked for anew each time because Tab moves it, and it is noted before
    // the key press so that the starting control counts too. The bound allows more than one full
    // round: 3 stops give 8 presses, which leaves room for focus passing through widgets outside
    // the set.
    for (size_t i = 0; i < 2 * stops.size() + 2; ++i) {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        reached.insert(pFocus);
        QTest::keyClick(pFocus, Qt::Key_Tab);
    }
    for (QWidget* pStop : stops)
        EXPECT_TRUE(reached.count(pStop)) << "Tab never reaches " << Describe(pStop).toStdString();
}

class AccessibleDialogsTest : public ListenedWindowTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before Open() is called, and each test body starts after
        // both.
        ListenedWindowTest::SetUp();
        Open();
    }

};

}  // namespace

TEST_F(AccessibleDialogsTest, SheetIsADialogWithPageTabsAndEveryControlNamedAndReachable)
{
    // The second lambda runs from a zero timer while OnProperties() is still running the sheet, so
    // the sheet reference is valid only inside it. The lambda need not close the sheet:
    // RunProperties ends one left open.
    RunProperties([] { App().OnProperties(); }, [](CCalendarSheet& sheet) {
        QAccessibleInterface* pSheet = Of(sheet.GetWidget());
        EXPECT_EQ(pSheet->role(), QAccessible::Dialog);
        EXPECT_EQ(Name(pSheet), QStringLiteral("Kivantaのﾌﾟﾛﾊﾟﾃｨ"));
        QAccessibleInterface* pTabs = Of(sheet.GetTabControl()->GetWidget());
        EXPECT_EQ(pTabs->role(), QAccessible::PageTabList);
        // A tab per page, before the strip's own scroll buttons.
        ASSERT_GE(pTabs->childCount(), sheet.GetPageCount());
        const char* first[] = {"一般", "ﾌｫﾝﾄ", "配色"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pTabs->child(i)->role(), QAccessible::PageTab);
            EXPECT_EQ(Name(pTabs->child(i)), QString::fromUtf8(first[i]));
        }
        // Each page is made active in turn, since the helper skips controls that are not visible.
        // It is given the whole sheet, so the tab strip and the sheet's own buttons are checked
        // again with every page.
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(sheet.SetActivePage(i));
            EXPECT_EQ(Of(sheet.GetActivePage()->GetWidget())->role(), QAccessible::PropertyPage);
            ExpectEveryStopNamedAndReachedByTab(sheet.GetWidget());
        }
    });
}

TEST_F(AccessibleDialogsTest, RadioButtonsAreRadioButtonsOfTheirGroup)
{
    // Set before the sheet opens, so that the English button is the checked one in the table
    // below.
    App().m_nLanguage = 1;
    RunProperties([] { App().OnProperties(); }, [](CCalendarSheet& sheet) {
        CGeneralPage& page = sheet.m_pageGeneral;
        const struct {
            int nID;
            const char* name;
            bool checked;
            const char* group;
        } radios[] = {
            {IDC_JAPANESE, "日本語(J)", false, "日付の表示"},
            {IDC_ENGLISH, "英語(E)", true, "日付の表示"},
            {IDC_TODAY_BOX, "箱(B)", true, "今日の表示"},
        };
        for (const auto& r : radios) {
            SCOPED_TRACE(r.name);
            QAccessibleInterface* pRadio = Of(ItemOf(page, r.nID));
            ASSERT_NE(pRadio, nullptr);
            EXPECT_EQ(pRadio->role(), QAccessible::RadioButton);
            EXPECT_EQ(Name(pRadio), QString::fromUtf8(r.name));
            EXPECT_TRUE(pRadio->state().checkable);
            // The state flags are bit-fields, so the flag is cast to bool to compare with the
            // table's value.
            EXPECT_EQ(static_cast<bool>(pRadio->state().checked), r.checked);
            EXPECT_EQ(pRadio->text(QAccessible::Description), QString::fromUtf8(r.group));
            // The group is exposed in two ways, as the button's description and as a label
            // relation to the group box. Each relation is a pair whose first part is the related
            // interface; the list must not be empty before first() is called.
            const auto labels = pRadio->relations(QAccessible::Label);
            ASSERT_FALSE(labels.isEmpty());
            EXPECT_EQ(labels.first().first->role(), QAccessible::Grouping);
            EXPECT_EQ(Name(labels.first().first), QString::fromUtf8(r.group));
        }
        // Pressed through the tree, a radio button is chosen as a click chooses it.
        Of(ItemOf(page, IDC_JAPANESE))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Choosing one button has to clear the other, so both states are read back.
        EXPECT_TRUE(Of(ItemOf(page, IDC_JAPANESE))->state().checked);
        EXPECT_FALSE(Of(ItemOf(page, IDC_ENGLISH))->state().checked);
    });
}

TEST_F(AccessibleDialogsTest, FieldsWithoutTextAreNamedByTheLabelBeforeThem)
{
    RunProperties([] { App().OnProperties(); }, [](CCalendarSheet& sheet) {
        EXPECT_EQ(Name(Of(ItemOf(sheet.m_pageGeneral, IDC_MEMO_TIME))), QStringLiteral("ﾒﾓ表示までの時間(I)"));
        // Its up-down control says what its buddy field says.
        QAccessibleInterface* pSpin = Of(ItemOf(sheet.m_pageGeneral, IDC_MEMO_TIME_SPIN));
        EXPECT_EQ(pSpin->role(), QAccessible::SpinBox);
        EXPECT_EQ(Name(pSpin), QStringLiteral("ﾒﾓ表示までの時間(I)"));
        // Page 1 is the font page. It is made active before its combo boxes are looked up.
        ASSERT_TRUE(sheet.SetActivePage(1));
        const struct {
            int nID;
            const char* name;
        } fields[] = {
            {IDC_FACE_NAME, "ﾌｫﾝﾄ名(F):"},
            {IDC_POINT_SIZE, "ｻｲｽﾞ(S):"},
        };
        for (const auto& f : fields) {
            SCOPED_TRACE(f.name);
            QWidget* pCombo = ItemOf(sheet.m_pageFont, f.nID);
            EXPECT_EQ(Of(pCombo)->role(), QAccessible::ComboBox);
            EXPECT_EQ(Name(Of(pCombo)), QString::fromUtf8(f.name));
            // Its field, which takes the focus, says the same.
            EXPECT_EQ(Name(Of(pCombo->focusProxy())), QString::fromUtf8(f.name));
        }
    });
}

TEST_F(AccessibleDialogsTest, AboutBoxAndMessageBoxAreNamedAndReachable)
{
    QObject guard;
    bool bSeen = false;
    // The timer is armed before OnAppAbout(), which does not return until the box closes; the
    // lambda then runs in the box's own event loop. If no box opens, the null check ends the
    // lambda early and bSeen stays false.
    QTimer::singleShot(0, &guard, [&] {
        QWidget* pBox = QApplication::activeModalWidget();
        ASSERT_NE(pBox, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(pBox));
        bSeen = true;
        EXPECT_EQ(Of(pBox)->role(), QAccessible::Dialog);
        EXPECT_FALSE(Name(Of(pBox)).isEmpty());
        ExpectEveryStopNamedAndReachedByTab(pBox);
        // Escape closes the box and lets the blocked call return. A failed ASSERT in the helper
        // leaves only the helper, so this line is still reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    App().OnAppAbout();
    EXPECT_TRUE(bSeen) << "no About box";

    // Cleared so that the About box's success cannot stand in for the message box's.
    bSeen = false;
    QTimer::singleShot(0, &guard, [&] {
        QWidget* pBox = QApplication::activeModalWidget();
        ASSERT_NE(pBox, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(pBox));
        bSeen = true;
        ExpectEveryStopNamedAndReachedByTab(pBox);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    AfxMessageBox("Sorry, out of timer.\n", MB_OK, 0);
    EXPECT_TRUE(bSeen) << "no message box";
}
