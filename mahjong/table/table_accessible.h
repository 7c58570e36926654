#pragma once

#include "mahjong/table/table_items.h"

#include <QAccessibleWidget>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

class TableAccess;
class TableView;

// Registers the factory that gives every TableView the interface below. Call it before the first
// table view is made: Qt keeps the first interface it finds for a widget. Calling again does
// nothing.
void installTableAccessibility();

// The painted table for a screen reader: a pane named 牌桌 whose description says what is asked
// of the human (or how the round ended), with the items of describeTable as its children and then
// the controls on it that are shown (a hidden button is not in the tree). The items come from the
// game state and the round flow, through the view's TableAccess.
class TableAccessible : public QAccessibleWidget {
public:
    explicit TableAccessible(TableView* view);
    ~TableAccessible() override;

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // For the items' interfaces.
    TableAccess* access() const;
    std::vector<TableItem> items() const;
    std::optional<TableItem> find(TableItem::Kind kind, int a, int b) const;
    // The interface of an item, made once per item and kept until the table goes.
    QAccessibleInterface* itemInterface(const TableItem& item) const;
    QRect screenRect(const QRect& tableRect) const;

private:
    std::vector<QWidget*> shownControls() const;

    using Key = std::tuple<TableItem::Kind, int, int>;
    mutable std::map<Key, QAccessible::Id> ids_;
};
