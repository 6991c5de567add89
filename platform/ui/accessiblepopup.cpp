// Pop-ups as assistive technologies read them. A pop-up menu: a menu of items
// named as the user reads them, without the mnemonic's "(&N)" and the shortcut
// shown after the tab ("次の月" rather than "次の月(N)\tRight"; the shortcut is the
// item's accelerator), with the check state of an item that has one. A help
// pop-up: a tool tip named by its text, told as it shows.
#include "platform/ui/accessibledata.h"

#include "platform/core/text.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QWindow>

#include <utility>
#include <vector>

namespace {

// The item's text without what follows the tab, without a "(&N)" mnemonic in
// brackets, and without the marks of a mnemonic written in the word itself.
QString ItemName(const QString& text)
{
    QString name = text.section(u'\t', 0, 0);
    static const QRegularExpression s_bracketed(QStringLiteral("\\(&[^&]\\)"));
    name.remove(s_bracketed);
    return AfxStripMnemonic(name).trimmed();
}

class CMenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CMenuItemAccessible(QMenu* pMenu, QAction* pAction) : m_pMenu(pMenu), m_pAction(pAction) {}

    bool isValid() const override { return m_pMenu && m_pAction; }
    QObject* object() const override { return m_pAction; }
    QWindow* window() const override { return m_pMenu ? m_pMenu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_pMenu ? QAccessible::queryAccessibleInterface(m_pMenu) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || m_pAction->isSeparator())
            return QString();
        if (t == QAccessible::Name)
            return ItemName(m_pAction->text());
        if (t == QAccessible::Accelerator)
            return m_pAction->text().section(u'\t', 1);
        return QString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect local = m_pMenu->actionGeometry(m_pAction);
        return QRect(m_pMenu->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return isValid() && m_pAction->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.invisible = !m_pAction->isVisible() || !m_pMenu->isVisible();
        if (m_pAction->isSeparator())
            return s;
        s.focusable = true;
        s.disabled = !m_pAction->isEnabled();
        s.focused = s.selected = m_pMenu->activeAction() == m_pAction;
        s.checkable = m_pAction->isCheckable();
        s.checked = m_pAction->isChecked();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || m_pAction->isSeparator() || !m_pAction->isEnabled())
            return {};
        return {pressAction()};
    }
    // Chosen as Enter chooses the item, so that the menu closes with it.
    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction() || actionNames().isEmpty())
            return;
        m_pMenu->setActiveAction(m_pAction);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pMenu, &press);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QMenu> m_pMenu;
    QPointer<QAction> m_pAction;
};

class CMenuAccessible : public QAccessibleWidget {
public:
    explicit CMenuAccessible(QMenu* pMenu) : QAccessibleWidget(pMenu, QAccessible::PopupMenu) {}
    ~CMenuAccessible() override
    {
        // An item whose action has gone went with it.
        for (const auto& [pAction, id] : m_items) {
            if (pAction && QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return static_cast<int>(Menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAction*> actions = Menu()->actions();
        return index >= 0 && index < actions.size() ? Item(actions[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override
    {
        auto* pAction = pChild ? qobject_cast<QAction*>(pChild->object()) : nullptr;
        return pAction ? static_cast<int>(Menu()->actions().indexOf(pAction)) : -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        QAction* pActive = Menu()->activeAction();
        return pActive ? Item(pActive) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAction* pAction = Menu()->actionAt(Menu()->mapFromGlobal(QPoint(x, y)));
        return pAction ? Item(pAction) : nullptr;
    }

private:
    QMenu* Menu() const { return static_cast<QMenu*>(widget()); }

    QAccessibleInterface* Item(QAction* pAction) const
    {
        for (const auto& [pKnown, id] : m_items) {
            if (pKnown == pAction) {
                if (QAccessibleInterface* pItem = QAccessible::accessibleInterface(id))
                    return pItem;
            }
        }
        auto* pItem = new CMenuItemAccessible(Menu(), pAction);
        m_items.emplace_back(pAction, QAccessible::registerAccessibleInterface(pItem));
        return pItem;
    }

    mutable std::vector<std::pair<QPointer<QAction>, QAccessible::Id>> m_items;
};

// The help pop-up that Qt draws: a tool tip with the topic's text.
class CHelpPopupAccessible : public QAccessibleWidget {
public:
    CHelpPopupAccessible(QWidget* pPopup, const QString& text)
        : QAccessibleWidget(pPopup, QAccessible::ToolTip), m_text(text)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name || t == QAccessible::Description ? m_text : QAccessibleWidget::text(t);
    }

private:
    QString m_text;
};

// Gives pObject the interface pMade, in place of any interface it has.
void Register(QObject* pObject, QAccessibleInterface* pMade)
{
    if (QAccessibleInterface* pKnown = QAccessible::queryAccessibleInterface(pObject))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(pKnown));
    QAccessible::registerAccessibleInterface(pMade);
}

}  // namespace

void AfxAccessibleHelpShown(const QString& text)
{
    if (!QAccessible::isActive())
        return;
    for (QWidget* pTop : QApplication::topLevelWidgets()) {
        if (!pTop->isVisible() || !pTop->inherits("QWhatsThat"))
            continue;
        // The topic's text, as plain lines, and the pop-up's showing told again
        // with it, so that a screen reader reads the help that F1 brought.
        QString plain = text;
        plain.replace(u'\n', u' ');
        Register(pTop, new CHelpPopupAccessible(pTop, plain.simplified()));
        QAccessibleEvent event(pTop, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
    }
}

void AfxMakeMenuAccessible(QMenu* pMenu)
{
    if (!pMenu || !QAccessible::isActive())
        return;
    // Registered for the menu, the interface is the one every question about the
    // menu gets, in place of Qt's own.
    if (dynamic_cast<CMenuAccessible*>(QAccessible::queryAccessibleInterface(pMenu)))
        return;
    Register(pMenu, new CMenuAccessible(pMenu));
}
