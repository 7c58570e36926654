/*
 * Gives a screen reader a table where the widget is a QTreeWidget. The StandingsList constructor
 * installs a factory once; when Qt looks for an accessible interface, the factory answers to that
 * class name with a table object. The table makes cell objects on demand and remembers their
 * registered ids by row and column, with row -1 for the headers. A cell keeps its place and a
 * pointer to the table, and reads text, geometry and state from the widget when asked. Cells last
 * until the table object is destroyed or Qt reports a model change.
 */
#include "mahjong/dialogs/standings_table.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <map>
#include <mutex>
#include <utility>

namespace {

// Declared ahead because the two classes refer to each other: the table makes cells, and a cell
// asks the table. The cell methods that use the table are therefore defined after both classes.
class StandingsTableAccessible;

// A cell, or a column's header (row -1). It holds its place only and asks the view for the rest.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(const StandingsTableAccessible* table, int row, int column)
        : table_(table), row_(row), column_(column) {}

    bool isValid() const override;
    // A cell has no QObject behind it, so it is reached through the id it was registered under,
    // and it has to supply its window and parent itself.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override {
        return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override {
        // A header is not offered as a table cell, so the row index -1 does not reach a client
        // through that interface. The cast matters: the cell interface is the second base class,
        // and a plain `this` turned into void* would point at the first.
        if (t == QAccessible::TableCellInterface && row_ >= 0) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        return nullptr;
    }

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    QModelIndex index() const;

    // Not owned. The table deletes its cells in its destructor, so the pointer holds for as long
    // as the cell does.
    const StandingsTableAccessible* table_;
    int row_;
    int column_;
};

class StandingsTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit StandingsTableAccessible(QTreeWidget* list)
        : QAccessibleWidget(list, QAccessible::Table) {}
    ~StandingsTableAccessible() override { forgetCells(); }

    // The cast rests on the factory, which makes this object for a StandingsList.
    QTreeWidget* list() const { return static_cast<QTreeWidget*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    // The children as the view numbers them in its focus and selection events: the headers
    // first, then the cells row by row.
    int childCount() const override { return (rowCount() + 1) * columnCount(); }
    // The inverse of indexOfChild. With 3 columns, indexes 0 to 2 are the headers, and index 7
    // gives row 7 / 3 - 1 = 1 and column 7 % 3 = 1. The test for zero columns comes before the
    // division.
    QAccessibleInterface* child(int index) const override {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount()) {
            return nullptr;
        }
        return cell(index / columns - 1, index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Searches the cells made so far; another table's cell gives -1. With 3 columns, row 1,
        // column 1 gives (1 + 1) * 3 + 1 = 7.
        for (const auto& [place, id] : ids_) {
            if (QAccessible::accessibleInterface(id) == child) {
                return (place.first + 1) * columnCount() + place.second;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point is in screen coordinates, while the viewport and the header each have their
        // own, so it is mapped separately for each. Past the last section the header reports
        // column -1, which gives no child.
        const QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex at = list()->indexAt(local);
        if (at.isValid()) {
            return cell(at.row(), at.column());
        }
        const QPoint onHeader = list()->header()->mapFromGlobal(QPoint(x, y));
        if (list()->header()->rect().contains(onHeader)) {
            const int column = list()->header()->logicalIndexAt(onHeader);
            return column >= 0 ? cell(-1, column) : nullptr;
        }
        return nullptr;
    }

    // The cell at `row`, `column` (row -1: the column's header).
    QAccessibleInterface* cell(int row, int column) const {
        if (row < -1 || row >= rowCount() || column < 0 || column >= columnCount()) {
            return nullptr;
        }
        const std::pair place{row, column};
        // The same place yields the same object until forgetCells() runs, so a client can compare
        // pointers and indexOfChild() can find what was handed out.
        if (const auto found = ids_.find(place); found != ids_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        auto* iface = new CellAccessible(this, row, column);
        // Registering puts the object in Qt's accessibility cache, which keeps it until its id is
        // deleted in forgetCells().
        ids_.emplace(place, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    // The table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // Row -1 is refused here, since cell() would answer it with a header.
        return row < 0 ? nullptr : cell(row, column);
    }
    int selectedCellCount() const override {
        // Selection counts by whole rows: 2 selected rows of 3 columns make 6 cells.
        return static_cast<int>(selectedRows().size()) * columnCount();
    }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (int row : selectedRows()) {
            for (int c = 0; c < columnCount(); ++c) {
                cells << cell(row, c);
            }
        }
        return cells;
    }
    QString columnDescription(int column) const override {
        return list()->headerItem()->text(column);
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return list()->columnCount(); }
    int rowCount() const override { return list()->topLevelItemCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        QList<int> rows;
        if (const QItemSelectionModel* s = list()->selectionModel()) {
            for (const QModelIndex& i : s->selectedRows()) {
                rows << i.row();
            }
        }
        // The selection model does not promise row order, so the rows are sorted from the top
        // down.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override {
        if (row < 0 || row >= rowCount()) {
            return false;
        }
        // Making the row current moves the keyboard's place as well as the selection. What becomes
        // of other selected rows depends on the widget's selection mode.
        list()->setCurrentItem(list()->topLevelItem(row));
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override {
        if (row < 0 || row >= rowCount()) {
            return false;
        }
        list()->topLevelItem(row)->setSelected(false);
        return true;
    }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {
        // The rows are made anew each time they are filled: no cell's place still holds.
        forgetCells();
    }

private:
    // Destroys the cell objects, so pointers handed out before this call must not be used after
    // it. The next request for a place makes a new cell.
    void forgetCells() const {
        for (const auto& [place, id] : ids_) {
            QAccessible::deleteAccessibleInterface(id);
        }
        ids_.clear();
    }

    // Mutable because the const lookups make cells and note them here.
    mutable std::map<std::pair<int, int>, QAccessible::Id> ids_;
};

bool CellAccessible::isValid() const {
    // The table is asked first: once its widget is gone, the row and column counts can no longer
    // be read.
    return table_->isValid() && row_ < table_->rowCount() && column_ < table_->columnCount();
}

QWindow* CellAccessible::window() const {
    return table_->window();
}

QAccessibleInterface* CellAccessible::parent() const {
    return const_cast<StandingsTableAccessible*>(table_);
}

QAccessibleInterface* CellAccessible::table() const {
    return parent();
}

QModelIndex CellAccessible::index() const {
    QTreeWidget* list = table_->list();
    // A header has no model index and gets an invalid one. For a cell the parent is left out, so
    // the row counts top-level items.
    return row_ < 0 ? QModelIndex() : list->model()->index(row_, column_);
}

QString CellAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name) {
        return {};
    }
    QTreeWidget* list = table_->list();
    if (row_ < 0) {
        return list->headerItem()->text(column_);
    }
    const QModelIndex i = index();
    // A text set for the accessible role wins over the displayed one, so a cell can be read
    // differently from how it looks.
    const QString spoken = i.data(Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? i.data(Qt::DisplayRole).toString() : spoken;
}

QRect CellAccessible::rect() const {
    QTreeWidget* list = table_->list();
    if (row_ < 0) {
        QHeaderView* header = list->header();
        // The section's position already allows for horizontal scrolling.
        const QRect r(header->sectionViewportPosition(column_), 0, header->sectionSize(column_),
                      header->height());
        return QRect(header->mapToGlobal(r.topLeft()), r.size());
    }
    const QRect r = list->visualRect(index());
    return QRect(list->viewport()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State CellAccessible::state() const {
    QAccessible::State s;
    s.readOnly = true;
    if (row_ < 0) {
        return s;
    }
    QTreeWidget* list = table_->list();
    s.selectable = true;
    s.focusable = true;
    s.selected = isSelected();
    // Compares rows alone, so every cell of the current row reports focus while the list has it.
    s.focused = list->hasFocus() && list->currentIndex().row() == row_;
    s.active = s.focused;
    const QRect r = list->visualRect(index());
    // A cell scrolled out of view still exists and is marked invisible.
    s.invisible = !r.intersects(list->viewport()->rect());
    return s;
}

bool CellAccessible::isSelected() const {
    return table_->isRowSelected(row_);
}

QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const {
    return {table_->cell(-1, column_)};
}

// Qt offers the factory the class names of many objects; null leaves an object to the other
// factories.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("StandingsList") && object && object->isWidgetType()) {
        return new StandingsTableAccessible(static_cast<QTreeWidget*>(object));
    }
    return nullptr;
}

} // namespace

StandingsList::StandingsList(QWidget* parent) : QTreeWidget(parent) {
    // The factory serves the whole process, so the first list made installs it, before an
    // interface for that list can be asked for.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(factory); });
}
