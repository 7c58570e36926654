/*
 * Gives new lines a spoken form for screen readers as their rows arrive, and lets a change of
 * current row raise a focus event only while the list has the keyboard.
 */
#include "mahjong/table/move_log_list.h"

#include "common/shown_text.h"

MoveLogList::MoveLogList(QWidget* parent) : QListWidget(parent) {
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // One insertion may cover several rows, with first and last both included.
                for (int row = first; row <= last; ++row) {
                    if (QListWidgetItem* line = item(row)) {
                        line->setData(Qt::AccessibleTextRole, shown_text::spoken(line->text()));
                    }
                }
            });
}

void MoveLogList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (hasFocus()) {
        QListWidget::currentChanged(current, previous);
    } else {
        // The list view's own handler would send the focus event; the view's common part only.
        QAbstractItemView::currentChanged(current, previous);
    }
}
