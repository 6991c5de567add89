// The accessibility tree's part that Qt cannot know from its widget classes: roles
// of the layer's windows, names from static texts and from the program, radio
// buttons, toggle buttons, and the events that follow the program's changes.
#include "platform/ui/accessible.h"

#include "platform/core/text.h"
#include "platform/ui/accessibledata.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndwidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

namespace {

constexpr const char* DATA_OBJECT_NAME = "kivanta-accessible";

// The CWnd whose own widget pWidget is (not one of its inner parts), or null once
// the window let go of it. Also while the CWnd is still making its widget, when Qt
// may already ask about it.
CWnd* OwnerOf(const QWidget* pWidget)
{
    const auto* pBase = dynamic_cast<const CWndWidgetBase*>(pWidget);
    return pBase ? pBase->m_pWnd : nullptr;
}

// A control whose text, if it has any, is its value rather than its name.
bool HasNoTextOfItsOwn(const QWidget* pWidget)
{
    if (qobject_cast<const QLineEdit*>(pWidget) || qobject_cast<const QAbstractItemView*>(pWidget) ||
        qobject_cast<const QAbstractSpinBox*>(pWidget))
        return true;
    const CWnd* pWnd = OwnerOf(pWidget);
    return pWnd && (dynamic_cast<const CComboBox*>(pWnd) || dynamic_cast<const CSpinButtonCtrl*>(pWnd));
}

// The static text before pWidget in tab order, as desktop toolkits name a control
// that has no text: back along the focus chain, past what is not a sibling, to the
// first label; a sibling that takes the focus comes first means there is none. The
// chain goes round, so the first control of a window finds a label placed last.
QString LabelBefore(const QWidget* pWidget)
{
    const QWidget* pParent = pWidget->parentWidget();
    if (!pParent)
        return QString();
    for (const QWidget* p = pWidget->previousInFocusChain(); p && p != pWidget; p = p->previousInFocusChain()) {
        if (p->parentWidget() != pParent || !p->isVisibleTo(pParent))
            continue;
        if (const auto* pLabel = qobject_cast<const QLabel*>(p)) {
            const QString text = pLabel->text().trimmed();
            if (!text.isEmpty())
                return pLabel->buddy() ? AfxStripMnemonic(text) : text;
            continue;
        }
        if (p->focusPolicy() & Qt::TabFocus)
            return QString();
    }
    return QString();
}

// The group box that frames the button among its siblings, or null.
QGroupBox* GroupBoxOf(const QWidget* pWidget)
{
    const QWidget* pParent = pWidget->parentWidget();
    if (!pParent)
        return nullptr;
    QGroupBox* pBest = nullptr;
    for (QGroupBox* pBox : pParent->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        if (!pBox->geometry().contains(pWidget->geometry()))
            continue;
        // The innermost frame is the group.
        if (!pBest || pBest->geometry().contains(pBox->geometry()))
            pBest = pBox;
    }
    return pBest;
}

// A radio button: Qt takes a button without exclusivity for a check box.
class CRadioAccessible : public QAccessibleWidget {
public:
    explicit CRadioAccessible(QAbstractButton* pButton) : QAccessibleWidget(pButton, QAccessible::RadioButton)
    {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }

    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            return AfxStripMnemonic(Button()->text());
        }
        if (t == QAccessible::Description) {
            // The group's title, which the radio group shares.
            if (QGroupBox* pBox = GroupBoxOf(widget()))
                return AfxStripMnemonic(pBox->title());
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Button()->isChecked();
        return s;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto list = QAccessibleWidget::relations(match);
        if (match & QAccessible::Label) {
            if (QGroupBox* pBox = GroupBoxOf(widget())) {
                if (QAccessibleInterface* pGroup = QAccessible::queryAccessibleInterface(pBox))
                    list.append({pGroup, QAccessible::Label});
            }
        }
        return list;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() || actionName == toggleAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// An owner-drawn button: named by the program, pressed as the program says.
class CButtonAccessible : public CWndAccessible {
public:
    explicit CButtonAccessible(QAbstractButton* pButton) : CWndAccessible(pButton, QAccessible::Button)
    {
        if (CAccessibleData* pData = CAccessibleData::Of(pButton); pData && pData->m_fnPressed)
            pData->Watch();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        CAccessibleData* pData = CAccessibleData::Of(widget());
        if (pData && pData->m_fnPressed && OwnerOf(widget())) {
            s.checkable = true;
            s.checked = s.pressed = pData->m_fnPressed();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() || actionName == toggleAction())
            static_cast<QAbstractButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Lets go of the interface Qt holds for pWidget, so that the next question makes it
// anew with what is known now. Qt asks about a widget while it is being made, before
// it belongs to its window, and keeps what it got then; some Qt versions do so even
// while no assistive technology listens (a window's title set), so the interface is
// let go of whether or not one listens.
void ForgetInterface(QWidget* pWidget)
{
    if (QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(pWidget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(pInterface));
}

QAccessibleInterface* Factory(const QString&, QObject* pObject)
{
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    CWnd* pWnd = pWidget ? OwnerOf(pWidget) : nullptr;
    if (!pWnd)
        return nullptr;
    CAccessibleData* pData = CAccessibleData::Of(pWidget);
    if (pData && pData->m_pGrid)
        return new CGridWindowAccessible(pWidget);
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        if (qobject_cast<QRadioButton*>(pButton))
            return new CRadioAccessible(pButton);
        if (pData)
            return new CButtonAccessible(pButton);
        return nullptr;  // Qt's own: push buttons and check boxes have their text
    }
    if (pWidget->isWindow()) {
        if (pWnd->GetStyle() & WS_POPUP)
            return new CWndAccessible(pWidget, QAccessible::ToolTip);
        if (dynamic_cast<CDialog*>(pWnd) || dynamic_cast<CPropertySheet*>(pWnd))
            return new CWndAccessible(pWidget, QAccessible::Dialog);
        return new CWndAccessible(pWidget, QAccessible::Window);
    }
    if (dynamic_cast<CPropertyPage*>(pWnd))
        return new CWndAccessible(pWidget, QAccessible::PropertyPage);
    if (dynamic_cast<CComboBox*>(pWnd))
        return new CWndAccessible(pWidget, QAccessible::ComboBox);
    if (dynamic_cast<CSpinButtonCtrl*>(pWnd))
        return new CWndAccessible(pWidget, QAccessible::SpinBox);
    return nullptr;
}

// Gives the controls without text of their own the names Qt's own interfaces read
// (a field's name is its accessible name). Only while an assistive technology
// listens: the name change would make Qt build the interfaces.
void ApplyNames(QWidget* pTop)
{
    if (!QAccessible::isActive() || !pTop)
        return;
    auto nameOf = [](QWidget* pControl) {
        if (CAccessibleData* pData = CAccessibleData::Of(pControl); pData && !pData->m_strName.isEmpty())
            return pData->m_strName;
        return HasNoTextOfItsOwn(pControl) ? LabelBefore(pControl) : QString();
    };
    for (QWidget* pWidget : pTop->findChildren<QWidget*>()) {
        if (pWidget->isWindow())
            continue;
        QString name;
        if (OwnerOf(pWidget)) {
            name = nameOf(pWidget);
        } else if (QWidget* pOuter = pWidget->parentWidget();
                   pOuter && pOuter->focusProxy() == pWidget && OwnerOf(pOuter)) {
            // The part of a control that holds its focus (a combo box's field) is
            // read when focused: it carries the control's name.
            name = nameOf(pOuter);
        }
        if (!name.isEmpty() && pWidget->accessibleName() != name)
            pWidget->setAccessibleName(name);
    }
}

// True when Qt holds an interface for pWidget, a window of the program's, that the
// program's factory did not make: one made before the factory was installed. Qt's
// own answer for a plain button is let go of too, and comes back the same.
bool HoldsForeignInterface(QWidget* pWidget)
{
    if (!OwnerOf(pWidget))
        return false;
    QAccessibleInterface* pHeld = QAccessible::queryAccessibleInterface(pWidget);
    return pHeld && !dynamic_cast<CWndAccessible*>(pHeld) && !dynamic_cast<CRadioAccessible*>(pHeld);
}

// When an assistive technology starts listening, the windows that exist already
// answer with the program's interfaces, however early Qt made one, and get their
// controls' names.
class CActivationObserver : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool bActive) override
    {
        if (!bActive)
            return;
        for (QWidget* pTop : QApplication::topLevelWidgets()) {
            QList<QWidget*> widgets = pTop->findChildren<QWidget*>();
            widgets.prepend(pTop);
            for (QWidget* pWidget : widgets) {
                if (HoldsForeignInterface(pWidget))
                    ForgetInterface(pWidget);
            }
            ApplyNames(pTop);
        }
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// The widget's data

CAccessibleData::CAccessibleData(QWidget* pWidget) : QObject(pWidget)
{
    setObjectName(QLatin1StringView(DATA_OBJECT_NAME));
}

CAccessibleData* CAccessibleData::Of(const QWidget* pWidget)
{
    // Looked up among the children by name and type: the data carries no meta-object
    // of its own, which findChild() would need.
    if (!pWidget)
        return nullptr;
    for (QObject* pChild : pWidget->children()) {
        if (pChild->objectName() == QLatin1StringView(DATA_OBJECT_NAME))
            if (auto* pData = dynamic_cast<CAccessibleData*>(pChild))
                return pData;
    }
    return nullptr;
}

CAccessibleData* CAccessibleData::Ensure(QWidget* pWidget)
{
    if (CAccessibleData* pData = Of(pWidget))
        return pData;
    auto* pData = new CAccessibleData(pWidget);
    // A button with data is an owner-drawn one, answered here rather than by Qt.
    if (qobject_cast<QAbstractButton*>(pWidget) && !qobject_cast<QRadioButton*>(pWidget))
        ForgetInterface(pWidget);
    return pData;
}

void CAccessibleData::Watch()
{
    if (m_bWatching)
        return;
    m_bWatching = true;
    parent()->installEventFilter(this);
    // What is shown now is what the assistive technology is about to read: only
    // later changes are news.
    Tell();
}

bool CAccessibleData::eventFilter(QObject*, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Paint)
        Tell();
    return false;
}

void CAccessibleData::Tell()
{
    if (!QAccessible::isActive())
        return;
    auto* pWidget = static_cast<QWidget*>(parent());
    // The program's answer is asked only while its window object is alive.
    if (m_fnPressed && OwnerOf(pWidget)) {
        const bool bPressed = m_fnPressed();
        if (m_bPressedTold && bPressed != m_bPressed) {
            QAccessible::State changed;
            changed.checked = true;
            changed.pressed = true;
            QAccessibleStateChangeEvent event(pWidget, changed);
            QAccessible::updateAccessibility(&event);
        }
        m_bPressed = bPressed;
        m_bPressedTold = true;
    }
    if (m_pGrid)
        TellGrid();
}

void CAccessibleData::TellGrid()
{
    auto* pWidget = static_cast<QWidget*>(parent());
    CAccessibleGrid* pGrid = AccessibleGridOf(pWidget);
    if (!pGrid)
        return;
    const QString caption = QString::fromUtf8(static_cast<const char*>(pGrid->GetCaption()));
    const int nCells = pGrid->GetCellCount();
    std::vector<QString> names;
    names.reserve(static_cast<size_t>(nCells));
    for (int i = 0; i < nCells; ++i)
        names.push_back(QString::fromUtf8(static_cast<const char*>(pGrid->GetCellName(i))));
    // The first time is while the window's interface is being made: nothing to
    // tell yet, and it must not be asked for.
    auto* pWindow = m_bGridTold
                        ? dynamic_cast<CGridWindowAccessible*>(QAccessible::queryAccessibleInterface(pWidget))
                        : nullptr;
    if (pWindow) {
        CGridTableAccessible* pTable = pWindow->Table();
        if (caption != m_strCaption) {
            // The table is named by the caption as well.
            for (QAccessibleInterface* pNamed : {pWindow->Caption(), AccessibleGridTableInterface(pTable)}) {
                QAccessibleEvent event(pNamed, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
        }
        if (caption != m_strCaption || names.size() != m_cellNames.size()) {
            // Another month: the table is new, whatever its cells are called.
            AccessibleGridDropCells(pTable, nCells);
            QAccessibleTableModelChangeEvent event(AccessibleGridTableInterface(pTable),
                                                   QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&event);
        }
        for (int i = 0; i < nCells; ++i) {
            const bool bNew = static_cast<size_t>(i) >= m_cellNames.size();
            if (!bNew && names[static_cast<size_t>(i)] == m_cellNames[static_cast<size_t>(i)])
                continue;
            if (QAccessibleInterface* pCell = AccessibleGridCellIfMade(pTable, i)) {
                QAccessibleEvent event(pCell, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    m_strCaption = caption;
    m_cellNames = std::move(names);
    m_bGridTold = true;
}

CAccessibleGrid* AccessibleGridOf(const QWidget* pWidget)
{
    // The grid lives in the window object, which lives while it holds its widget.
    if (!pWidget || !OwnerOf(pWidget))
        return nullptr;
    CAccessibleData* pData = CAccessibleData::Of(pWidget);
    return pData ? pData->m_pGrid : nullptr;
}

// ---------------------------------------------------------------------------
// Windows

CWndAccessible::CWndAccessible(QWidget* pWidget, QAccessible::Role role) : QAccessibleWidget(pWidget, role) {}

QString CWndAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        if (CAccessibleData* pData = CAccessibleData::Of(widget()); pData && !pData->m_strName.isEmpty())
            return pData->m_strName;
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        // A pop-up without text has no name: its window name is the program's own.
        if (role() == QAccessible::ToolTip)
            return QString();
        if (!widget()->isWindow() && HasNoTextOfItsOwn(widget())) {
            const QString label = LabelBefore(widget());
            if (!label.isEmpty() || role() != QAccessible::SpinBox)
                return label;
            // An up-down control follows its buddy field, and says what the field says.
            for (const QWidget* p = widget()->previousInFocusChain(); p && p != widget();
                 p = p->previousInFocusChain()) {
                if (p->parentWidget() == widget()->parentWidget() && (p->focusPolicy() & Qt::TabFocus)) {
                    QAccessibleInterface* pBuddy = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(p));
                    return pBuddy ? pBuddy->text(QAccessible::Name) : QString();
                }
            }
            return QString();
        }
        if (!widget()->isWindow()) {
            if (CWnd* pWnd = OwnerOf(widget())) {
                CString text;
                pWnd->GetWindowText(text);
                return AfxStripMnemonic(QString::fromUtf8(static_cast<const char*>(text)));
            }
        }
    }
    if (t == QAccessible::Value && role() == QAccessible::ComboBox) {
        if (auto* pEdit = widget()->findChild<QLineEdit*>())
            return pEdit->text();
    }
    return QAccessibleWidget::text(t);
}

// ---------------------------------------------------------------------------
// The calls

void AfxInstallAccessibility()
{
    static bool s_bInstalled = false;
    if (s_bInstalled)
        return;
    s_bInstalled = true;
    QAccessible::installFactory(Factory);
    static CActivationObserver s_observer;
    QAccessible::installActivationObserver(&s_observer);
}

void AfxAccessibleWindowMade(CWnd* pWnd)
{
    AfxInstallAccessibility();
    if (pWnd && pWnd->GetWidget())
        ForgetInterface(pWnd->GetWidget());
}

void AfxSetAccessibleGrid(CWnd* pWnd, CAccessibleGrid* pGrid)
{
    if (!pWnd || !pWnd->GetWidget())
        return;
    CAccessibleData* pData = CAccessibleData::Ensure(pWnd->GetWidget());
    if (pData->m_pGrid == pGrid)
        return;
    pData->m_pGrid = pGrid;
    if (!dynamic_cast<CGridWindowAccessible*>(QAccessible::queryAccessibleInterface(pWnd->GetWidget())))
        ForgetInterface(pWnd->GetWidget());
}

void AfxSetAccessibleName(CWnd* pWnd, LPCSTR lpszName)
{
    if (!pWnd || !pWnd->GetWidget())
        return;
    QWidget* pWidget = pWnd->GetWidget();
    CAccessibleData* pData = CAccessibleData::Ensure(pWidget);
    const QString name = QString::fromUtf8(lpszName ? lpszName : "");
    if (pData->m_strName == name)
        return;
    pData->m_strName = name;
    if (!QAccessible::isActive())
        return;
    if (pWidget->isWindow()) {
        QAccessibleEvent event(pWidget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    } else {
        ApplyNames(pWidget->parentWidget());
    }
}

void AfxSetAccessibleToggle(CWnd* pWnd, std::function<bool()> fnPressed)
{
    if (!pWnd || !pWnd->GetWidget())
        return;
    CAccessibleData* pData = CAccessibleData::Ensure(pWnd->GetWidget());
    pData->m_fnPressed = std::move(fnPressed);
    // Its interface may be made already (its name was told): from now on its
    // state changes are told too.
    if (QAccessible::isActive())
        pData->Watch();
}

void AfxNameControlsByLabels(CWnd* pWnd)
{
    if (pWnd)
        ApplyNames(pWnd->GetWidget());
}

void AfxAccessibleContentChanged(CWnd* pWnd)
{
    if (!pWnd || !pWnd->GetWidget() || !QAccessible::isActive())
        return;
    QList<QWidget*> widgets = pWnd->GetWidget()->findChildren<QWidget*>();
    widgets.prepend(pWnd->GetWidget());
    for (QWidget* pWidget : widgets) {
        if (CAccessibleData* pData = CAccessibleData::Of(pWidget))
            pData->Tell();
    }
}
