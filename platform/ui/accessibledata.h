// What the accessibility layer keeps for one widget, and the owner-drawn grid's part
// of the tree. Inside the platform layer only.
#pragma once

#include "platform/ui/accessible.h"

#include <QAccessibleWidget>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

// Kept as a child object of its widget, so it goes with it. Before the widget
// paints it tells assistive technologies what changed (it filters the widget's
// events once an assistive technology has asked for the widget).
class CAccessibleData : public QObject {
public:
    explicit CAccessibleData(QWidget* pWidget);

    // The data of pWidget; null when it has none.
    static CAccessibleData* Of(const QWidget* pWidget);
    static CAccessibleData* Ensure(QWidget* pWidget);

    // Starts watching the widget's paints (idempotent).
    void Watch();
    // Sends the events for what changed since the last call. True when it told
    // the cursor's cell as focused (a new content while the window has the focus).
    bool Tell();

    QString m_strName;
    std::function<bool()> m_fnPressed;
    CAccessibleGrid* m_pGrid = nullptr;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    bool TellGrid();

    bool m_bWatching = false;
    bool m_bPressedTold = false;
    bool m_bPressed = false;
    // What the grid showed when last told; m_bGridTold false before the first time.
    bool m_bGridTold = false;
    QString m_strCaption;
    std::vector<QString> m_cellNames;
    std::vector<QString> m_cellDescriptions;
};

// The grid of a window while its CWnd is alive; null otherwise.
CAccessibleGrid* AccessibleGridOf(const QWidget* pWidget);

// A window of the layer as Qt sees it, with the role the layer gives it and the
// name from the program or from the static text before it.
class CWndAccessible : public QAccessibleWidget {
public:
    CWndAccessible(QWidget* pWidget, QAccessible::Role role);
    QString text(QAccessible::Text t) const override;
};

class CGridTableAccessible;

// A window with owner-drawn content: a frame whose first two children are the
// caption and the table, followed by its controls.
class CGridWindowAccessible : public CWndAccessible {
public:
    explicit CGridWindowAccessible(QWidget* pWidget);
    ~CGridWindowAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* pChild) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    CGridTableAccessible* Table() const;
    QAccessibleInterface* Caption() const;

private:
    QAccessible::Id m_idCaption = 0;
    QAccessible::Id m_idTable = 0;
};

QAccessibleInterface* AccessibleGridTableInterface(CGridTableAccessible* pTable);
// The table's cell nCell, made on first use; null when there is no such cell.
QAccessibleInterface* AccessibleGridCell(CGridTableAccessible* pTable, int nCell);
// The cell's interface if one was made already (events go only to those).
QAccessibleInterface* AccessibleGridCellIfMade(CGridTableAccessible* pTable, int nCell);
// Lets go of every cell, empty places included: the next question makes new
// objects (another content).
void AccessibleGridDropCells(CGridTableAccessible* pTable);
// Tells the cell nCell as focused and as the table's active descendant.
void AccessibleGridTellFocus(CGridTableAccessible* pTable, int nCell);

// Client rectangle of pWidget to screen coordinates, as assistive technologies want.
QRect AccessibleScreenRect(const QWidget* pWidget, const RECT& rc);

class QMenu;
// Gives a pop-up menu, before its items are added, the layer's interface: items
// named without mnemonic and shortcut, with their check states. Nothing while no
// assistive technology listens.
void AfxMakeMenuAccessible(QMenu* pMenu);
// A help pop-up with text has just been shown (QWhatsThis): it becomes a tool tip
// named by the text, and its showing is told.
void AfxAccessibleHelpShown(const QString& text);
