// A window's owner-drawn content in the accessibility tree: the caption as a label
// and the table with its column headers and a cell at every row and column (the
// grid's cells, and empty ones where the grid has none), all asked of the window's
// CAccessibleGrid whenever they are read.
#include "platform/ui/accessibledata.h"

#include "platform/ui/wnd.h"

#include <QAccessible>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

QString ToQString(const CString& s)
{
    // The string's bytes are taken as UTF-8, so a caption or cell name in another encoding would
    // come out with replacement characters.
    return QString::fromUtf8(static_cast<const char*>(s));
}

// The part of the tree below the window: knows its window and asks its grid.
class CGridPartAccessible : public QAccessibleInterface {
public:
    explicit CGridPartAccessible(QWidget* pWidget) : m_pWidget(pWidget) {}

    // A part counts as valid while its window still has a grid; the parts that stand for a
    // numbered column, cell or place narrow this with their own range checks.
    bool isValid() const override { return Grid() != nullptr; }
    // A drawn part has no QObject behind it, so it cannot be looked up by object as a widget can.
    // It is reached through the id it was registered under, which is why the table and the window
    // keep ids.
    QObject* object() const override { return nullptr; }
    // The part is painted inside the widget and has no native window of its own, so it reports the
    // one of the top-level widget.
    QWindow* window() const override { return m_pWidget ? m_pWidget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    CAccessibleGrid* Grid() const { return AccessibleGridOf(m_pWidget); }
    // The window's interface is looked up anew on each call rather than stored, and the
    // dynamic_cast gives null when the widget's interface is of another class. Callers have to
    // allow for null.
    CGridWindowAccessible* Window() const
    {
        return m_pWidget ? dynamic_cast<CGridWindowAccessible*>(QAccessible::queryAccessibleInterface(m_pWidget))
                         : nullptr;
    }
    bool WindowHasFocus() const { return m_pWidget && m_pWidget->hasFocus(); }
    QRect ScreenRect(const RECT& rc) const { return m_pWidget ? AccessibleScreenRect(m_pWidget, rc) : QRect(); }

    // This turns null by itself when the widget is destroyed. The helpers above test it, so a part
    // still registered at that time answers with null or empty values instead of reaching into a
    // dead widget.
    QPointer<QWidget> m_pWidget;
};

// The caption: a label with the text as drawn.
class CGridCaptionAccessible : public CGridPartAccessible {
public:
    using CGridPartAccessible::CGridPartAccessible;

    QAccessibleInterface* parent() const override { return Window(); }
    QString text(QAccessible::Text t) const override
    {
        CAccessibleGrid* pGrid = Grid();
        return pGrid && t == QAccessible::Name ? ToQString(pGrid->GetCaption()) : QString();
    }
    QRect rect() const override
    {
        CAccessibleGrid* pGrid = Grid();
        return pGrid ? ScreenRect(pGrid->GetCaptionRect()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }
};

}  // namespace

// The table. Its children are the column headers, then its places row by row,
// each the grid's cell there or an empty one; the interfaces are made when first
// asked for and kept until the content changes.
class CGridTableAccessible : public CGridPartAccessible, public QAccessibleTableInterface {
public:
    using CGridPartAccessible::CGridPartAccessible;
    // Headers, cells and blanks hold a plain pointer to this table, so they must not outlive it
    // and are deleted here. A zero in the lists is a slot whose interface was not made, and the
    // lookup skips an id that has already left Qt's registry.
    ~CGridTableAccessible() override
    {
        for (std::vector<QAccessible::Id>* pIds : {&m_headerIds, &m_cellIds, &m_blankIds}) {
            for (QAccessible::Id id : *pIds) {
                if (id && QAccessible::accessibleInterface(id))
                    QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters because the result travels as void*: with two base classes the table
        // interface lies at another address than the object, and returning plain this would hand
        // Qt the wrong one.
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    }

    QAccessibleInterface* parent() const override { return Window(); }
    int childCount() const override
    {
        CAccessibleGrid* pGrid = Grid();
        // The headers count as one more row. With 7 columns and 6 rows this is 7 * (1 + 6) = 49
        // children: 0 to 6 are headers, 7 to 48 are places.
        return pGrid ? pGrid->GetColumnCount() * (1 + pGrid->GetRowCount()) : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        CAccessibleGrid* pGrid = Grid();
        if (!pGrid || index < 0)
            return nullptr;
        const int nColumns = pGrid->GetColumnCount();
        if (index < nColumns)
            return Header(index);
        // The index past the headers is split into row and column. With 7 columns, child 17 is 17
        // - 7 = 10, so row 1, column 3. indexOfChild must stay the exact reverse of this.
        return cellAt((index - nColumns) / nColumns, (index - nColumns) % nColumns);
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override;
    QAccessibleInterface* childAt(int x, int y) const override
    {
        CAccessibleGrid* pGrid = Grid();
        // The point is in screen coordinates, so each rectangle is converted before the test. The
        // grid's own cells are tried before the empty places, and without a grid both loops end at
        // once and the answer is null.
        for (int i = 0; pGrid && i < pGrid->GetCellCount(); ++i) {
            if (ScreenRect(pGrid->GetCellRect(i)).contains(x, y))
                return Cell(i);
        }
        for (int r = 0; pGrid && r < pGrid->GetRowCount(); ++r) {
            for (int c = 0; c < pGrid->GetColumnCount(); ++c) {
                // CellAtPlace is asked first so that a blank is made only where the grid has no
                // cell; otherwise one place could end up with two interfaces.
                if (CellAtPlace(r, c) < 0 && ScreenRect(pGrid->GetPlaceRect(r, c)).contains(x, y))
                    return Blank(r, c);
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        CAccessibleGrid* pGrid = Grid();
        // A negative current cell needs no test here, because Cell refuses any number outside the
        // grid and returns null.
        return pGrid && WindowHasFocus() ? Cell(pGrid->GetCurrentCell()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        CAccessibleGrid* pGrid = Grid();
        return pGrid && t == QAccessible::Name ? ToQString(pGrid->GetCaption()) : QString();
    }
    QRect rect() const override
    {
        CAccessibleGrid* pGrid = Grid();
        return pGrid ? ScreenRect(pGrid->GetTableRect()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.readOnly = true;
        return s;
    }

    // The table interface. The cursor's cell is the one selected cell.
    QAccessibleInterface* caption() const override
    {
        CGridWindowAccessible* pWindow = Window();
        return pWindow ? pWindow->Caption() : nullptr;
    }
    QAccessibleInterface* summary() const override { return nullptr; }
    // The grid's cell at the place, an empty cell where it has none, nothing
    // outside the table.
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        CAccessibleGrid* pGrid = Grid();
        if (!pGrid || row < 0 || column < 0 || row >= pGrid->GetRowCount() || column >= pGrid->GetColumnCount())
            return nullptr;
        const int nCell = CellAtPlace(row, column);
        return nCell >= 0 ? Cell(nCell) : Blank(row, column);
    }
    // The count and the list below both come from CurrentCell, so they agree. Unlike focusChild,
    // they do not depend on the window having the keyboard focus.
    int selectedCellCount() const override { return CurrentCell() ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        if (QAccessibleInterface* pCell = CurrentCell())
            cells.append(pCell);
        return cells;
    }
    QString columnDescription(int column) const override
    {
        CAccessibleGrid* pGrid = Grid();
        return pGrid && column >= 0 && column < pGrid->GetColumnCount() ? ToQString(pGrid->GetColumnName(column))
                                                                       : QString();
    }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override
    {
        CAccessibleGrid* pGrid = Grid();
        return pGrid ? pGrid->GetColumnCount() : 0;
    }
    int rowCount() const override
    {
        CAccessibleGrid* pGrid = Grid();
        return pGrid ? pGrid->GetRowCount() : 0;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // False tells the caller that nothing was changed. What is selected follows from the grid's
    // current cell alone, so these four calls have nothing to set.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The kept interfaces are renewed through DropCells when the content changes, not through Qt's
    // model events.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    QAccessibleInterface* Header(int nColumn) const;
    QAccessibleInterface* Cell(int nCell) const;
    // Looks a cell up without making it. Null means the number is out of range, the slot is still
    // zero, or the id is no longer registered; the tests run in that order, so the list is indexed
    // only within its size.
    QAccessibleInterface* CellIfMade(int nCell) const
    {
        return nCell >= 0 && static_cast<size_t>(nCell) < m_cellIds.size() && m_cellIds[static_cast<size_t>(nCell)]
                   ? QAccessible::accessibleInterface(m_cellIds[static_cast<size_t>(nCell)])
                   : nullptr;
    }
    // Replaces the interfaces of all cells and blanks after a change of content. Headers stay,
    // since they hold just a column number and ask the grid for the name each time. Pointers got
    // earlier from Cell, CellIfMade or Blank are dead after this call.
    void DropCells()
    {
        // The old ids have to leave the members before Cell is called below; otherwise Kept would
        // find the old interface and return it instead of making a new one.
        std::vector<QAccessible::Id> old = std::move(m_cellIds);
        old.insert(old.end(), m_blankIds.begin(), m_blankIds.end());
        // A vector that was moved from is valid but its content is not specified, so it is cleared
        // explicitly.
        m_cellIds.clear();
        m_blankIds.clear();
        // One new cell is made while the old ones still hold their ids: the next
        // id the layer hands out is then past all of theirs, so no new cell takes
        // the place (the path, to a reader) of an old one.
        if (CAccessibleGrid* pGrid = Grid(); pGrid && pGrid->GetCellCount() > 0)
            Cell(std::max(pGrid->GetCurrentCell(), 0));
        // Deleting comes last, because the ids in this list have to stay taken until the new cell
        // has its own.
        for (QAccessible::Id id : old) {
            if (id && QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        }
    }
    QWidget* Widget() const { return m_pWidget; }
    QAccessibleInterface* Blank(int nRow, int nColumn) const;
    // The grid's cell at a place, -1 for none.
    int CellAtPlace(int nRow, int nColumn) const
    {
        CAccessibleGrid* pGrid = Grid();
        // A linear search, since the grid maps a cell number to its place and not the other way
        // round. If two cells reported the same place, the one with the lower number would win.
        for (int i = 0; pGrid && i < pGrid->GetCellCount(); ++i) {
            int r = 0, c = 0;
            pGrid->GetCellPlace(i, &r, &c);
            if (r == nRow && c == nColumn)
                return i;
        }
        return -1;
    }

private:
    QAccessibleInterface* CurrentCell() const
    {
        CAccessibleGrid* pGrid = Grid();
        return pGrid ? Cell(pGrid->GetCurrentCell()) : nullptr;
    }

    // Indexed by column, with 0 for a header not made yet. The lists are mutable because Qt's
    // const queries fill them on demand.
    mutable std::vector<QAccessible::Id> m_headerIds;
    // Indexed by the grid's cell number, not by place, so indexOfChild has to ask the grid for the
    // place before it can give a child index.
    mutable std::vector<QAccessible::Id> m_cellIds;
    // The empty places' cells, by place (row * columns + column).
    mutable std::vector<QAccessible::Id> m_blankIds;
};

namespace {

// A column header: the column's name.
class CGridHeaderAccessible : public CGridPartAccessible {
public:
    CGridHeaderAccessible(QWidget* pWidget, CGridTableAccessible* pTable, int nColumn)
        : CGridPartAccessible(pWidget), m_pTable(pTable), m_nColumn(nColumn)
    {
    }

    // Only the upper bound is tested, because Header does not make one for a negative column.
    // Headers survive DropCells, so when the column count shrinks this test keeps them from asking
    // for a column that is gone.
    bool isValid() const override { return Grid() && m_nColumn < Grid()->GetColumnCount(); }
    QAccessibleInterface* parent() const override { return m_pTable; }
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? ToQString(Grid()->GetColumnName(m_nColumn)) : QString();
    }
    QRect rect() const override { return isValid() ? ScreenRect(Grid()->GetColumnHeaderRect(m_nColumn)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    // Not owned. The table deletes its headers in its destructor, so the pointer holds for as long
    // as the header does.
    CGridTableAccessible* m_pTable;
    int m_nColumn;
};

// A cell: named by the grid; the cursor's cell is selected, and focused while its
// window has the keyboard focus.
class CGridCellAccessible : public CGridPartAccessible, public QAccessibleTableCellInterface {
public:
    CGridCellAccessible(QWidget* pWidget, CGridTableAccessible* pTable, int nCell)
        : CGridPartAccessible(pWidget), m_pTable(pTable), m_nCell(nCell)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    // The number was in range when the cell was made, but the grid can have fewer cells by the
    // time a reader asks again, so the range is tested on every read.
    bool isValid() const override { return Grid() && m_nCell < Grid()->GetCellCount(); }
    QAccessibleInterface* parent() const override { return m_pTable; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return ToQString(Grid()->GetCellName(m_nCell));
        if (t == QAccessible::Description)
            return ToQString(Grid()->GetCellDescription(m_nCell));
        return QString();
    }
    QRect rect() const override { return isValid() ? ScreenRect(Grid()->GetCellRect(m_nCell)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        s.readOnly = true;
        if (isSelected()) {
            s.selected = true;
            // Focus is set only inside the selected branch, so a focused cell is also a selected
            // one, while a selected cell loses just the focus when the keyboard goes elsewhere.
            s.focused = WindowHasFocus();
        }
        return s;
    }

    bool isSelected() const override { return isValid() && Grid()->GetCurrentCell() == m_nCell; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QList<QAccessibleInterface*> headers;
        // The header comes from the table's kept list, so a reader gets the same interface here as
        // among the table's children. For a cell no longer valid columnIndex is -1, Header returns
        // null and the list stays empty.
        if (QAccessibleInterface* pHeader = m_pTable->Header(columnIndex()))
            headers.append(pHeader);
        return headers;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Place().second; }
    int rowIndex() const override { return Place().first; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return m_pTable; }

private:
    // The place is asked of the grid on each call, not stored. A cell that is no longer valid
    // reports row -1 and column -1.
    std::pair<int, int> Place() const
    {
        int row = -1, column = -1;
        if (isValid())
            Grid()->GetCellPlace(m_nCell, &row, &column);
        return {row, column};
    }

    CGridTableAccessible* m_pTable;
    int m_nCell;
};

// An empty place of the table: a cell without a name that cannot take the focus,
// there so that the table has a cell, and its column a header, in every row.
class CGridBlankAccessible : public CGridPartAccessible, public QAccessibleTableCellInterface {
public:
    CGridBlankAccessible(QWidget* pWidget, CGridTableAccessible* pTable, int nRow, int nColumn)
        : CGridPartAccessible(pWidget), m_pTable(pTable), m_nRow(nRow), m_nColumn(nColumn)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isValid() const override
    {
        CAccessibleGrid* pGrid = Grid();
        // A blank also stops being valid once the grid has a cell at its place, which can happen
        // before DropCells has removed the blank.
        return pGrid && m_nRow < pGrid->GetRowCount() && m_nColumn < pGrid->GetColumnCount() &&
               m_pTable->CellAtPlace(m_nRow, m_nColumn) < 0;
    }
    QAccessibleInterface* parent() const override { return m_pTable; }
    QString text(QAccessible::Text) const override { return QString(); }
    QRect rect() const override { return isValid() ? ScreenRect(Grid()->GetPlaceRect(m_nRow, m_nColumn)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QList<QAccessibleInterface*> headers;
        if (QAccessibleInterface* pHeader = m_pTable->Header(m_nColumn))
            headers.append(pHeader);
        return headers;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Unlike a cell, a blank is defined by its place, so row and column are fixed when it is made.
    int columnIndex() const override { return m_nColumn; }
    int rowIndex() const override { return m_nRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return m_pTable; }

private:
    CGridTableAccessible* m_pTable;
    int m_nRow;
    int m_nColumn;
};

// The interface with id *pId, made by make() and registered when there is none.
template <class Make>
QAccessibleInterface* Kept(std::vector<QAccessible::Id>& ids, size_t index, Make&& make)
{
    // Slots are added with 0, meaning not made. Asking for index 10 of an empty list gives 11
    // slots, of which the first ten stay 0 until they are asked for.
    if (ids.size() <= index)
        ids.resize(index + 1, 0);
    if (ids[index]) {
        // A stored id may no longer lead to an interface; then a new one is made below and its id
        // overwrites the old one.
        if (QAccessibleInterface* pKept = QAccessible::accessibleInterface(ids[index]))
            return pKept;
    }
    QAccessibleInterface* pMade = make();
    // Registering hands the object over to Qt, which owns it from here on. It must be removed with
    // deleteAccessibleInterface by its id and not with a plain delete.
    ids[index] = QAccessible::registerAccessibleInterface(pMade);
    return pMade;
}

}  // namespace

QAccessibleInterface* CGridTableAccessible::Header(int nColumn) const
{
    CAccessibleGrid* pGrid = Grid();
    if (!pGrid || nColumn < 0 || nColumn >= pGrid->GetColumnCount())
        return nullptr;
    // Qt asks through const methods, but the child has to return its table as a non-const parent,
    // hence the cast.
    auto* pSelf = const_cast<CGridTableAccessible*>(this);
    return Kept(m_headerIds, static_cast<size_t>(nColumn),
                [&] { return new CGridHeaderAccessible(m_pWidget, pSelf, nColumn); });
}

QAccessibleInterface* CGridTableAccessible::Cell(int nCell) const
{
    CAccessibleGrid* pGrid = Grid();
    if (!pGrid || nCell < 0 || nCell >= pGrid->GetCellCount())
        return nullptr;
    auto* pSelf = const_cast<CGridTableAccessible*>(this);
    return Kept(m_cellIds, static_cast<size_t>(nCell), [&] { return new CGridCellAccessible(m_pWidget, pSelf, nCell); });
}

QAccessibleInterface* CGridTableAccessible::Blank(int nRow, int nColumn) const
{
    CAccessibleGrid* pGrid = Grid();
    // The row is not compared with the row count here. The callers do that: cellAt checks it and
    // childAt loops below it.
    if (!pGrid || nRow < 0 || nColumn < 0 || nColumn >= pGrid->GetColumnCount())
        return nullptr;
    auto* pSelf = const_cast<CGridTableAccessible*>(this);
    // With 7 columns, row 2, column 3 is slot 2 * 7 + 3 = 17. indexOfChild relies on this order,
    // as it only adds the headers: 7 + 17 = 24, which child takes apart into row 2, column 3
    // again.
    return Kept(m_blankIds, static_cast<size_t>(nRow * pGrid->GetColumnCount() + nColumn),
                [&] { return new CGridBlankAccessible(m_pWidget, pSelf, nRow, nColumn); });
}

int CGridTableAccessible::indexOfChild(const QAccessibleInterface* pChild) const
{
    CAccessibleGrid* pGrid = Grid();
    if (!pGrid || !pChild)
        return -1;
    const int nColumns = pGrid->GetColumnCount();
    // Children are matched by id against the three lists, so nothing is made during the search. A
    // registered id is not 0, so empty slots do not match.
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(pChild));
    for (size_t i = 0; i < m_headerIds.size(); ++i) {
        if (m_headerIds[i] == id)
            return static_cast<int>(i);
    }
    for (size_t i = 0; i < m_cellIds.size(); ++i) {
        // The list can still hold ids from a longer content until DropCells runs, so a number past
        // the present count is not passed to the grid.
        if (m_cellIds[i] == id && static_cast<int>(i) < pGrid->GetCellCount()) {
            int r = 0, c = 0;
            pGrid->GetCellPlace(static_cast<int>(i), &r, &c);
            // A cell at row 1, column 3 of 7 columns gets 7 * (1 + 1) + 3 = 17, the index from
            // which child finds the same place.
            return nColumns * (1 + r) + c;
        }
    }
    for (size_t i = 0; i < m_blankIds.size(); ++i) {
        if (m_blankIds[i] == id)
            return nColumns + static_cast<int>(i);
    }
    return -1;
}

QAccessibleInterface* AccessibleGridTableInterface(CGridTableAccessible* pTable)
{
    // The class is defined in this source alone, so code that knows just its name cannot convert
    // the pointer to the base class itself.
    return pTable;
}

QAccessibleInterface* AccessibleGridCell(CGridTableAccessible* pTable, int nCell)
{
    return pTable ? pTable->Cell(nCell) : nullptr;
}

QAccessibleInterface* AccessibleGridCellIfMade(CGridTableAccessible* pTable, int nCell)
{
    return pTable ? pTable->CellIfMade(nCell) : nullptr;
}

void AccessibleGridDropCells(CGridTableAccessible* pTable)
{
    if (pTable)
        pTable->DropCells();
}

void AccessibleGridTellFocus(CGridTableAccessible* pTable, int nCell)
{
    // The cell is made if it does not exist yet. With no table, or a number outside the grid such
    // as -1, there is nothing to tell and no event is sent.
    QAccessibleInterface* pCell = AccessibleGridCell(pTable, nCell);
    if (!pCell)
        return;
    // The event is built from the interface, because a cell has no QObject that could stand for
    // it.
    QAccessibleEvent focus(pCell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    // The table's own word for it, which readers of a table follow.
    QAccessibleEvent descendant(pCell, QAccessible::ActiveDescendantChanged);
    QAccessible::updateAccessibility(&descendant);
}

QRect AccessibleScreenRect(const QWidget* pWidget, const RECT& rc)
{
    const QPoint topLeft = pWidget->mapToGlobal(QPoint(rc.left, rc.top));
    // Right and bottom of a RECT lie just outside it, so the plain differences are the size: left
    // 10 and right 40 give a width of 30. Building the QRect from two corner points would count
    // the last pixel in and come out one larger.
    return QRect(topLeft, QSize(rc.right - rc.left, rc.bottom - rc.top));
}

// ---------------------------------------------------------------------------
// The window

CGridWindowAccessible::CGridWindowAccessible(QWidget* pWidget) : CWndAccessible(pWidget, QAccessible::Window)
{
    // Caption and table are made at once and live as long as the window's interface; the table's
    // own children are made on demand.
    m_idCaption = QAccessible::registerAccessibleInterface(new CGridCaptionAccessible(pWidget));
    m_idTable = QAccessible::registerAccessibleInterface(new CGridTableAccessible(pWidget));
    // From now on every paint tells what changed.
    CAccessibleData::Ensure(pWidget)->Watch();
}

CGridWindowAccessible::~CGridWindowAccessible()
{
    // Deleting the table's interface runs its destructor, which removes the headers, cells and
    // blanks as well.
    for (QAccessible::Id id : {m_idCaption, m_idTable}) {
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
    }
}

CGridTableAccessible* CGridWindowAccessible::Table() const
{
    // The static_cast holds because m_idTable was given to a CGridTableAccessible in the
    // constructor. If the id is no longer registered, the null passes through, so callers test the
    // result.
    return static_cast<CGridTableAccessible*>(QAccessible::accessibleInterface(m_idTable));
}

QAccessibleInterface* CGridWindowAccessible::Caption() const
{
    return QAccessible::accessibleInterface(m_idCaption);
}

int CGridWindowAccessible::childCount() const
{
    // Caption and table take indices 0 and 1, and the widget's own children follow. The offset of
    // 2 has to be the same here, in child and in indexOfChild.
    return 2 + CWndAccessible::childCount();
}

QAccessibleInterface* CGridWindowAccessible::child(int index) const
{
    if (index == 0)
        return Caption();
    if (index == 1)
        return Table();
    return CWndAccessible::child(index - 2);
}

int CGridWindowAccessible::indexOfChild(const QAccessibleInterface* pChild) const
{
    if (pChild == Caption())
        return 0;
    if (pChild == Table())
        return 1;
    const int index = CWndAccessible::indexOfChild(pChild);
    // A failed search must not be shifted: -1 + 2 would be 1, which is the table's index.
    return index < 0 ? -1 : index + 2;
}

QAccessibleInterface* CGridWindowAccessible::focusChild() const
{
    // The window itself holding the focus means the grid does, at its cursor.
    if (widget()->hasFocus()) {
        if (CGridTableAccessible* pTable = Table()) {
            if (QAccessibleInterface* pCell = pTable->focusChild())
                return pCell;
            // With no current cell in the grid the focus is reported on the table as a whole.
            return pTable;
        }
    }
    return CWndAccessible::focusChild();
}

QAccessibleInterface* CGridWindowAccessible::childAt(int x, int y) const
{
    if (QAccessibleInterface* pCaption = Caption(); pCaption && pCaption->rect().contains(x, y))
        return pCaption;
    // The answer is the table and not the cell under the point; a caller that wants the cell asks
    // the table's childAt next.
    if (CGridTableAccessible* pTable = Table(); pTable && pTable->rect().contains(x, y))
        return pTable;
    return CWndAccessible::childAt(x, y);
}

namespace {

void TellFocusedCell(QWidget* pWidget)
{
    // This runs later than the cursor's move, so everything is tested again: by now the window may
    // be gone or the focus may be elsewhere, and then nothing is told.
    if (!pWidget || !QAccessible::isActive() || !pWidget->hasFocus())
        return;
    auto* pWindow = dynamic_cast<CGridWindowAccessible*>(QAccessible::queryAccessibleInterface(pWidget));
    CAccessibleGrid* pGrid = AccessibleGridOf(pWidget);
    if (!pWindow || !pGrid)
        return;
    // A new month is told first, with its focused cell; otherwise the cell the
    // cursor moved to.
    CAccessibleData* pData = CAccessibleData::Of(pWidget);
    if (pData && pData->Tell())
        return;
    // The current cell is read now and not when the cursor moved, so after several quick moves it
    // is the cell finally reached that is told.
    AccessibleGridTellFocus(pWindow->Table(), pGrid->GetCurrentCell());
}

}  // namespace

void AfxAccessibleCursorMoved(CWnd* pWnd)
{
    QWidget* pWidget = pWnd ? pWnd->GetWidget() : nullptr;
    // Without an assistive technology listening, a cursor move costs just this test and no timer
    // is started.
    if (!pWidget || !QAccessible::isActive())
        return;
    // Told from the message loop: when the window is just taking the focus, Qt tells
    // of the window itself after its focus handlers, and the cell has to come last
    // to be the one read out.
    QPointer<QWidget> pGuard = pWidget;
    // The widget is also the timer's context object, so Qt drops the call if the widget is
    // destroyed before the message loop gets to it.
    QTimer::singleShot(0, pWidget, [pGuard] { TellFocusedCell(pGuard); });
}
