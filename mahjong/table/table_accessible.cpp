/*
 * Presents the painted table to assistive tools as a tree, with the view's interface as root and
 * item interfaces below it. An item interface holds only a key and looks itself up in the
 * TableAccess item list on each query, so its answers follow the game. The root makes these
 * interfaces on demand and keeps one for each key, which lets lookups compare pointers. Its child
 * indexes run over the items without a parent first, then over the shown child widgets, and the
 * counting, indexing and lookup methods must all keep that order.
 */
#include "mahjong/table/table_accessible.h"

#include "mahjong/table/table_access.h"
#include "mahjong/table/table_view.h"

#include <QAccessibleActionInterface>
#include <QWidget>

namespace {

using Kind = TableItem::Kind;

// One item on the table. It holds no data of its own: every question is answered from the table's
// items as they are now, so an item that has left the table is no longer valid.
class TableItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TableItemAccessible(const TableAccessible* table, Kind kind, int a, int b)
        : table_(table), kind_(kind), a_(a), b_(b) {}

    bool isValid() const override { return table_->isValid() && current().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_->window(); }

    // The parent is found by searching the current items. An item that is top-level, or has left
    // the table, or whose parent is not found, reports the table itself, so the result is never
    // null.
    QAccessibleInterface* parent() const override {
        const std::optional<TableItem> item = current();
        if (item && item->hasParent()) {
            const std::vector<TableItem> all = table_->items();
            for (const TableItem& other : all) {
                if (other.isParentOf(*item)) {
                    return table_->itemInterface(other);
                }
            }
        }
        return const_cast<TableAccessible*>(table_);
    }

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<TableItem> kids = children();
        if (index < 0 || index >= static_cast<int>(kids.size())) {
            return nullptr;
        }
        return table_->itemInterface(kids[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<TableItem> kids = children();
        for (std::size_t i = 0; i < kids.size(); ++i) {
            // Comparing pointers works because itemInterface() returns the same object for the
            // same key.
            if (table_->itemInterface(kids[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (const TableItem& kid : children()) {
            if (table_->screenRect(kid.rect).contains(x, y)) {
                return table_->itemInterface(kid);
            }
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        const std::optional<TableItem> item = current();
        if (!item) {
            return {};
        }
        switch (t) {
        case QAccessible::Name:
            return item->name;
        case QAccessible::Description:
            return item->description;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const std::optional<TableItem> item = current();
        return item ? table_->screenRect(item->rect) : QRect();
    }
    QAccessible::Role role() const override {
        const std::optional<TableItem> item = current();
        return item ? item->role : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const std::optional<TableItem> item = current();
        if (!item) {
            // A reader may still hold this interface after its item has left, so the state says so
            // instead of describing an old piece.
            s.invalid = true;
            return s;
        }
        s.readOnly = true;
        // The focus lies on the item read with Up or Down, else on the selected piece.
        const TableAccess* access = table_->access();
        const std::optional<TableItem> read = access ? access->readItem() : std::nullopt;
        const bool tableFocused = table_->state().focused;
        if (item->selectable) {
            s.selectable = true;
            s.focusable = true;
            s.selected = item->selected;
            // The selected piece gives up the focus while another item is being read, so two items
            // never claim it at once. If the piece read is itself the selected one, the block
            // below sets the focus again.
            s.focused = item->selected && tableFocused && !read;
        }
        if (read && read->sameAs(kind_, a_, b_)) {
            // The item read may be one that cannot be selected, such as a discard, so it has to be
            // made focusable here.
            s.focusable = true;
            s.focused = tableFocused;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) {
            // The cast matters: the action interface is the second base, at another address than
            // the first, and the caller gets only a void pointer.
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    // A hand piece can be discarded while a discard is awaited.
    QStringList actionNames() const override {
        const std::optional<TableItem> item = current();
        if (item && item->selectable) {
            return {pressAction()};
        }
        return {};
    }
    void doAction(const QString& name) override {
        // For a hand piece a_ is its slot, which TableAccess::discard() checks against the pieces
        // shown before passing it on.
        if (name == pressAction() && kind_ == Kind::HandPiece) {
            if (TableAccess* access = table_->access()) {
                access->discard(a_);
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    QString localizedActionDescription(const QString& name) const override {
        return name == pressAction() ? QStringLiteral("丟出這張牌") : QString();
    }

private:
    std::optional<TableItem> current() const { return table_->find(kind_, a_, b_); }
    // Gives the direct children in item order; an item that has left the table has none.
    std::vector<TableItem> children() const {
        std::vector<TableItem> kids;
        const std::optional<TableItem> self = current();
        if (!self) {
            return kids;
        }
        for (const TableItem& item : table_->items()) {
            if (self->isParentOf(item)) {
                kids.push_back(item);
            }
        }
        return kids;
    }

    const TableAccessible* table_;
    Kind kind_;
    int a_;
    int b_;
};

// Qt tries the class names of an object from the most derived upwards, so null for other names
// passes the question on. The widget check comes before the cast.
QAccessibleInterface* tableFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TableView") && object && object->isWidgetType()) {
        return new TableAccessible(static_cast<TableView*>(object));
    }
    return nullptr;
}

} // namespace

void installTableAccessibility() {
    // The static initialiser runs once in the process, so many table views still register one
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(tableFactory);
        return true;
    }();
    (void)installed;
}

TableAccessible::TableAccessible(TableView* view) : QAccessibleWidget(view, QAccessible::Pane) {}

TableAccessible::~TableAccessible() {
    // Each item interface holds a plain pointer to this table, so they must be deleted before it
    // goes. Deleting by id also removes them from Qt's registry.
    for (const auto& [key, id] : ids_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

// Looked up on each call rather than stored, because the interface can exist before the
// TableAccess child does or outlast it. The result is null then, and callers treat the table as
// having no items.
TableAccess* TableAccessible::access() const {
    return widget() ? widget()->findChild<TableAccess*>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

std::vector<TableItem> TableAccessible::items() const {
    const TableAccess* a = access();
    return a ? a->items() : std::vector<TableItem>{};
}

std::optional<TableItem> TableAccessible::find(Kind kind, int a, int b) const {
    for (const TableItem& item : items()) {
        if (item.sameAs(kind, a, b)) {
            return item;
        }
    }
    return std::nullopt;
}

QAccessibleInterface* TableAccessible::itemInterface(const TableItem& item) const {
    const Key key{item.kind, item.a, item.b};
    const auto found = ids_.find(key);
    if (found != ids_.end()) {
        // An item that leaves and comes back with the same key gets its earlier interface again.
        return QAccessible::accessibleInterface(found->second);
    }
    auto* iface = new TableItemAccessible(this, item.kind, item.a, item.b);
    // Registering hands the interface to Qt, and only its id is kept for the lookup above and the
    // destructor. The map is mutable because const queries create entries.
    ids_.emplace(key, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

QRect TableAccessible::screenRect(const QRect& tableRect) const {
    const auto* view = static_cast<const TableView*>(widget());
    if (!view) {
        return {};
    }
    // Item rects are relative to the table's origin within the view. With the origin at (10, 20),
    // an item at (100, 50) lies at (110, 70) in the view, which is then mapped to the screen; the
    // size is taken over unscaled.
    return QRect(view->mapToGlobal(view->origin() + tableRect.topLeft()), tableRect.size());
}

QString TableAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return QStringLiteral("牌桌");
    case QAccessible::Description:
        if (const TableAccess* a = access()) {
            return a->status();
        }
        return {};
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State TableAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    return s;
}

std::vector<QWidget*> TableAccessible::shownControls() const {
    std::vector<QWidget*> shown;
    if (!widget()) {
        return shown;
    }
    for (QObject* child : widget()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // isHidden() is true only for a widget hidden itself, so the controls still count while
        // the whole view is not on screen. Child windows are left out, as they do not lie on the
        // table.
        if (w && !w->isWindow() && !w->isHidden()) {
            shown.push_back(w);
        }
    }
    return shown;
}

int TableAccessible::childCount() const {
    int count = 0;
    for (const TableItem& item : items()) {
        // Nested items are counted by their parent's childCount(), not here.
        count += item.hasParent() ? 0 : 1;
    }
    return count + static_cast<int>(shownControls().size());
}

QAccessibleInterface* TableAccessible::child(int index) const {
    if (index < 0) {
        return nullptr;
    }
    int at = 0;
    for (const TableItem& item : items()) {
        if (item.hasParent()) {
            continue;
        }
        if (at++ == index) {
            return itemInterface(item);
        }
    }
    const std::vector<QWidget*> controls = shownControls();
    // Reaching this point means index is at least at, now the number of top-level items, so the
    // subtraction cannot go below zero. With 20 such items, index 22 gives control 2, the third
    // one; an index past the last control gives null.
    const auto k = static_cast<std::size_t>(index - at);
    return k < controls.size() ? QAccessible::queryAccessibleInterface(controls[k]) : nullptr;
}

int TableAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) {
        return -1;
    }
    int at = 0;
    for (const TableItem& item : items()) {
        if (item.hasParent()) {
            continue;
        }
        if (itemInterface(item) == child) {
            return at;
        }
        ++at;
    }
    const std::vector<QWidget*> controls = shownControls();
    for (std::size_t k = 0; k < controls.size(); ++k) {
        // Controls have interfaces of their own that are not kept here, so they are matched by
        // widget instead of by pointer.
        if (child->object() == controls[k]) {
            return at + static_cast<int>(k);
        }
    }
    return -1;
}

QAccessibleInterface* TableAccessible::childAt(int x, int y) const {
    // Controls are tested before items, since they are widgets lying over the painted surface and
    // win where both cover the point.
    for (QWidget* control : shownControls()) {
        if (QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).contains(x, y)) {
            return QAccessible::queryAccessibleInterface(control);
        }
    }
    for (const TableItem& item : items()) {
        // Only top-level items are tested; the caller descends through the found item's own
        // childAt() to reach a nested one.
        if (!item.hasParent() && screenRect(item.rect).contains(x, y)) {
            return itemInterface(item);
        }
    }
    return nullptr;
}

QAccessibleInterface* TableAccessible::focusChild() const {
    const TableAccess* a = access();
    // The order matches the focused flag in the items' state(): the item being read, then the
    // selected piece. A non-null access() also means widget() is not null, as it is found through
    // it.
    if (a && widget()->hasFocus()) {
        if (const std::optional<TableItem> read = a->readItem()) {
            return itemInterface(*read);
        }
    }
    if (a && widget()->hasFocus() && a->selectedSlot() != 0) {
        // A hand piece's key is its slot followed by 0.
        if (const std::optional<TableItem> piece = find(Kind::HandPiece, a->selectedSlot(), 0)) {
            return itemInterface(*piece);
        }
    }
    return QAccessibleWidget::focusChild();
}
