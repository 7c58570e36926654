#include "mahjong/table/table_access.h"

#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_accessible.h"
#include "mahjong/table/table_view.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

using Kind = TableItem::Kind;

TableAccess::TableAccess(TableView& view, const GameState& state, RoundFlow& flow)
    : QObject(&view), view_(view), state_(state), flow_(flow) {
    setObjectName(QStringLiteral("TableAccess"));
    InstallTableAccessibility();
    view_.setFocusPolicy(Qt::StrongFocus);
    view_.installEventFilter(this);
    // A mouse press on the log or a button counts as mouse use too.
    for (QWidget* child : view_.findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
    connect(&flow_, &RoundFlow::tableChanged, this, &TableAccess::tableChanged);
}

int TableAccess::selectedSlot() const {
    return state_.HumanMayDiscard ? selected_ : 0;
}

std::vector<TableItem> TableAccess::items() const {
    return DescribeTable(state_, flow_, selectedSlot());
}

QString TableAccess::status() const {
    return TableStatus(state_, flow_);
}

bool TableAccess::discard(int slot) {
    if (slot < 1 || slot > HumanPiecesShown(flow_)) {
        return false;
    }
    return flow_.DiscardSlot(slot);
}

void TableAccess::takeFocusFromKeyboard() {
    keyboardShown_ = true;
    view_.setFocus(Qt::OtherFocusReason);
    updateRing();
    announceSelection(0);
}

bool TableAccess::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (keyboardShown_) {
            keyboardShown_ = false;
            updateRing();
        }
        break;
    case QEvent::KeyPress:
        if (watched == &view_) {
            keyboardShown_ = true;
            const bool used = keyPress(static_cast<QKeyEvent*>(event)->key());
            updateRing();
            return used;
        }
        break;
    case QEvent::FocusIn:
        if (watched == &view_) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                keyboardShown_ = true;
            }
            updateRing();
        }
        break;
    case QEvent::FocusOut:
        if (watched == &view_) {
            updateRing();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool TableAccess::keyPress(int key) {
    if (!state_.HumanMayDiscard) {
        return false;
    }
    const int shown = HumanPiecesShown(flow_);
    switch (key) {
    case Qt::Key_Left:
        select(std::max(1, selected_ - 1));
        return true;
    case Qt::Key_Right:
        select(std::min(shown, selected_ + 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        discard(selected_);
        return true;
    default:
        break;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_5) {
        const int slot = key - Qt::Key_0;
        if (slot <= shown) {
            select(slot);
        }
        return true;
    }
    return false;
}

void TableAccess::select(int slot) {
    if (slot == selected_) {
        return;
    }
    const int previous = selected_;
    selected_ = slot;
    updateRing();
    announceSelection(previous);
}

void TableAccess::tableChanged() {
    const bool due = state_.HumanMayDiscard;
    if (due && !wasDue_) {
        // The piece just drawn or taken is the first one offered.
        selected_ = HumanPiecesShown(flow_);
        announceSelection(0);
    }
    wasDue_ = due;
    updateRing();

    announceChanges();
    const QString now = status();
    if (now != lastStatus_) {
        lastStatus_ = now;
        QAccessibleEvent changed(&view_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TableAccess::updateRing() {
    QRect ring;
    if (keyboardShown_ && view_.hasFocus()) {
        const std::vector<TableItem> all = items();
        for (const TableItem& item : all) {
            if (item.kind != Kind::HandPiece) {
                continue;
            }
            // The selected piece while a discard is awaited, else the whole hand.
            if (selectedSlot() == 0 || item.selected) {
                ring |= item.rect;
            }
        }
    }
    view_.setRing(ring);
}

void TableAccess::announceSelection(int previous) {
    const int slot = selectedSlot();
    if (slot == 0 || !view_.hasFocus()) {
        return;
    }
    const std::vector<TableItem> all = items();
    const int index = TopLevelIndex(all, Kind::HandPiece, slot);
    QAccessibleEvent focus(&view_, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
    // The selected state of both pieces, the one left and the one reached.
    for (const int changed : {previous, slot}) {
        const int at = TopLevelIndex(all, Kind::HandPiece, changed);
        if (changed != 0 && at >= 0) {
            QAccessibleEvent selection(&view_, QAccessible::Selection);
            selection.setChild(at);
            QAccessible::updateAccessibility(&selection);
        }
    }
}

void TableAccess::announceChanges() {
    const std::vector<TableItem> all = items();
    std::map<std::tuple<Kind, int, int>, Said> now;
    for (const TableItem& item : all) {
        now[{item.kind, item.a, item.b}] = {item.name, item.description};
    }
    auto* table =
        QAccessible::isActive()
            ? dynamic_cast<TableAccessible*>(QAccessible::queryAccessibleInterface(&view_))
            : nullptr;
    if (table) {
        const auto tell = [table](const TableItem& item, QAccessible::Event what) {
            QAccessibleEvent event(table->itemInterface(item), what);
            QAccessible::updateAccessibility(&event);
        };
        for (const TableItem& item : all) {
            const auto before = said_.find({item.kind, item.a, item.b});
            if (before == said_.end()) {
                // A piece drawn, taken or laid down, a hand turned face up, a result banner.
                tell(item, QAccessible::ObjectCreated);
                continue;
            }
            if (before->second.name != item.name) {
                tell(item, QAccessible::NameChanged);
            }
            if (before->second.description != item.description) {
                tell(item, QAccessible::DescriptionChanged);
            }
        }
    }
    said_ = std::move(now);
}
