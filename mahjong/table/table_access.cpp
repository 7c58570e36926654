/*
 * Turns keyboard use of the table view into selection, reading and discards, and turns changes of
 * the table source into the ring, accessibility events and spoken lines. Input comes through an
 * event filter on the view; changes come through the source's signals, where tableChanged()
 * settles the selection before anything is announced. The item list is rebuilt on each request, so
 * between calls only slots, item keys and the texts last told are kept.
 */
#include "mahjong/table/table_access.h"

#include "common/announcer.h"
#include "mahjong/table/round_flow_source.h"
#include "mahjong/table/table_accessible.h"
#include "mahjong/table/table_view.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

using Kind = TableItem::Kind;

// The delegated constructor binds a reference, so the source must exist first. It is made without
// a parent and adopted in the body, which has it deleted together with this object.
TableAccess::TableAccess(TableView& view, const GameState& state, RoundFlow& flow)
    : TableAccess(view, state, *new RoundFlowSource(state, flow)) {
    source_.setParent(this);
}

TableAccess::TableAccess(TableView& view, const GameState& state, TableSource& source)
    : QObject(&view), view_(view), state_(state), source_(source) {
    setObjectName(QStringLiteral("TableAccess"));
    installTableAccessibility();
    view_.setFocusPolicy(Qt::StrongFocus);
    view_.installEventFilter(this);
    // A mouse press on the log or a button counts as mouse use too.
    for (QWidget* child : view_.findChildren<QWidget*>()) {
        // This runs once, so a widget added to the view later is not watched; the view's children
        // have to exist before this object is made.
        child->installEventFilter(this);
    }
    connect(&source_, &TableSource::tableChanged, this, &TableAccess::tableChanged);
    // Beside the table, not on it: the table's own children are what lies on the table.
    announcer_ = new Announcer(view_.parentWidget() ? view_.parentWidget() : &view_);
    connect(&source_, &TableSource::logCleared, this, [this] {
        // A new deal: what is still queued belongs to the round just left.
        announcer_->clear();
        // sayWhatIsNew() leaves lastPrompt_ alone at a round's end. Without this reset, a new deal
        // opening with the same prompt as the last one would stay silent.
        lastPrompt_.clear();
        endSaid_ = false;
    });
    connect(&source_, &TableSource::lineLogged, this,
            [this](const QString& name, const QString& move) {
                announcer_->say(spokenMove(name, move));
            });
    // The leaderboard is about to open (its window is read next): the round's end is said first.
    connect(&source_, &TableSource::roundClosing, this, [this] {
        // If the end was already said on a table change, endSaid_ keeps this from saying it twice;
        // the flush is still made.
        sayWhatIsNew();
        announcer_->flush();
    });
}

int TableAccess::selectedSlot() const {
    // selected_ keeps its old value between turns, so it is hidden behind 0 whenever no discard is
    // due.
    return discardDue() ? selected_ : 0;
}

std::vector<TableItem> TableAccess::items() const {
    return describeTable(state_, source_, selectedSlot());
}

QString TableAccess::status() const {
    return tableStatus(state_, source_);
}

bool TableAccess::discard(int slot) {
    // Slots count from 1, and with no pieces shown every slot is refused. Beyond the range, the
    // source's own answer decides.
    if (slot < 1 || slot > humanPiecesShown(source_)) {
        return false;
    }
    return source_.discard(slot);
}

void TableAccess::takeFocusFromKeyboard() {
    // Set before setFocus(), because the FocusIn handler draws the ring from this flag and does
    // not set it for this focus reason. The explicit updateRing() covers a view that already had
    // the focus and so gets no FocusIn.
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
        // Only keys sent to the view itself are handled; one aimed at a child widget goes on to
        // that child.
        if (watched == &view_) {
            keyboardShown_ = true;
            const bool used = keyPress(static_cast<QKeyEvent*>(event)->key());
            updateRing();
            // True stops the event here, false lets the view handle the key itself. The ring
            // appears either way.
            return used;
        }
        break;
    case QEvent::FocusIn:
        if (watched == &view_) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Only Tab and Backtab count as keyboard use; focus gained in another way leaves the
            // flag as it was.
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

// The reading point is kept as a key, not an index, so it stays on its item when others come or go
// before it. If the item has left the table the result is empty, though reading_ still holds the
// key.
std::optional<TableItem> TableAccess::readItem() const {
    if (!reading_) {
        return std::nullopt;
    }
    const auto [kind, a, b] = *reading_;
    for (const TableItem& item : items()) {
        if (item.sameAs(kind, a, b)) {
            return item;
        }
    }
    return std::nullopt;
}

void TableAccess::readNext(int step) {
    const std::vector<TableItem> all = items();
    if (all.empty()) {
        return;
    }
    int at = -1;
    if (const std::optional<TableItem> now = readItem()) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].sameAs(now->kind, now->a, now->b)) {
                at = static_cast<int>(i);
            }
        }
    }
    const int last = static_cast<int>(all.size()) - 1;
    // With no current item, Down starts at the first and Up at the last; otherwise the step stops
    // at the ends. With 12 items, last is 11: a first Up gives 11, and Down from there clamps 12
    // back to 11, so the last item is announced again.
    const int next = at < 0 ? (step > 0 ? 0 : last) : std::clamp(at + step, 0, last);
    const TableItem& item = all[static_cast<std::size_t>(next)];
    reading_ = std::make_tuple(item.kind, item.a, item.b);
    auto* table =
        QAccessible::isActive()
            ? dynamic_cast<TableAccessible*>(QAccessible::queryAccessibleInterface(&view_))
            : nullptr;
    // The event names the item's own interface rather than a child index of the view, since an
    // item nested under another has no index there.
    if (table && view_.hasFocus()) {
        QAccessibleEvent focus(table->itemInterface(item), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

bool TableAccess::keyPress(int key) {
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        readNext(key == Qt::Key_Down ? 1 : -1);
        return true;
    }
    // Everything below acts on the hand, so outside a discard these keys are reported as unused.
    if (!discardDue()) {
        return false;
    }
    const int shown = humanPiecesShown(source_);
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
    // The digit keys have consecutive codes, so Key_3 minus Key_0 gives slot 3. A digit beyond the
    // pieces shown, such as 5 with four pieces, is used up without moving the selection.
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
    // A reading point takes precedence over the selection when the focus is reported, so it must
    // go before the new selection is announced.
    reading_.reset();
    const int previous = selected_;
    selected_ = slot;
    updateRing();
    announceSelection(previous);
}

void TableAccess::tableChanged() {
    const bool due = discardDue();
    // Acts only when a discard becomes due. Later changes during the same wait must not move a
    // selection the player has already made.
    if (due && !wasDue_) {
        // The piece just drawn or taken is the first one offered, and has the focus.
        reading_.reset();
        selected_ = humanPiecesShown(source_);
        announceSelection(0);
    }
    wasDue_ = due;
    updateRing();

    announceChanges();
    sayWhatIsNew();
    const QString now = status();
    // Changes that leave the status text as it was send no description event.
    if (now != lastStatus_) {
        lastStatus_ = now;
        QAccessibleEvent changed(&view_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TableAccess::updateRing() {
    // Uniting a null rect with a piece gives that piece's rect, so the ring grows from nothing.
    // With no focus or no keyboard use it stays null and is passed on as such.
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
    // setChild() takes the numbering that TableAccessible::child() answers to, so the two have to
    // agree.
    const int index = topLevelIndex(all, Kind::HandPiece, slot);
    QAccessibleEvent focus(&view_, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
    // The selected state of both pieces, the one left and the one reached.
    for (const int changed : {previous, slot}) {
        // A previous slot of 0 means none was left. A piece no longer among the items gives a
        // negative index and is skipped too.
        const int at = topLevelIndex(all, Kind::HandPiece, changed);
        if (changed != 0 && at >= 0) {
            QAccessibleEvent selection(&view_, QAccessible::Selection);
            selection.setChild(at);
            QAccessible::updateAccessibility(&selection);
        }
    }
}

void TableAccess::announceChanges() {
    // With no screen reader there is no one to tell, and building every item's texts would
    // cost each turn more than the rest of it: a reader that comes later hears the items then on
    // the table as new.
    if (!QAccessible::isActive()) {
        said_.clear();
        return;
    }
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
    // Items that have gone send no event. They merely drop out of said_, so one that returns later
    // counts as new.
    said_ = std::move(now);
}

void TableAccess::sayWhatIsNew() {
    const QString end = roundEndSpeech(state_, source_);
    if (!end.isEmpty()) {
        // endSaid_ is cleared only by logCleared, so repeated table changes after the end stay
        // silent until the next deal.
        if (!endSaid_) {
            endSaid_ = true;
            announcer_->say(end);
        }
        return;
    }
    QString prompt;
    switch (source_.due()) {
    case TableSource::Due::Discard:
        prompt = QStringLiteral("請丟出一張牌");
        break;
    case TableSource::Due::DrawOrTake:
        prompt = source_.takeAllowed() ? QStringLiteral("請摸牌或吃牌") : QStringLiteral("請摸牌");
        break;
    case TableSource::Due::Nothing:
        break;
    }
    // Said when it starts; a computer's turn in between ends it.
    if (prompt != lastPrompt_ && !prompt.isEmpty()) {
        announcer_->say(prompt);
    }
    // The empty prompt is stored too, which arms the next one: draw, nothing, draw is said twice,
    // while draw, draw is said once. A draw prompt whose takeAllowed() changes has a new text and
    // is said again.
    lastPrompt_ = prompt;
}
