#pragma once

#include "mahjong/state/game_state.h"
#include "mahjong/table/table_items.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <tuple>
#include <vector>

class RoundFlow;
class TableView;

// The table for a player without a mouse or without sight. It gives the table the keyboard
// focus; while a discard is awaited, Left and Right (or the digits 1 to 5) move a selection over
// the human's pieces, and Enter or Space discards the selected one. The selection, and the focus
// when no discard is awaited, show as a ring only once the keyboard is used on the table, and go
// again at a mouse press, so a mouse player's table looks as it always has. It also tells a
// screen reader what lies on the table (the items of DescribeTable) and sends the accessibility
// events for what changes. One lives on each table view, as its child.
class TableAccess : public QObject {
    Q_OBJECT

public:
    TableAccess(TableView& view, const GameState& state, RoundFlow& flow);

    // The selected piece (1 to 5) while a discard is awaited, else 0.
    int selectedSlot() const;
    // The keyboard has been used on the table since the last mouse press.
    bool keyboardShown() const { return keyboardShown_; }

    std::vector<TableItem> items() const;
    QString status() const;

    // Discards the piece in `slot` when a discard is awaited (a screen reader's press action).
    bool discard(int slot);

    // The keyboard's last target went away (a button pressed by its key hides itself): the table
    // takes the focus, as reached by the keyboard.
    void takeFocusFromKeyboard();

    // The table view this belongs to.
    TableView& view() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(int key);
    void select(int slot);
    void tableChanged();
    void updateRing();
    // Tells a screen reader that the focus lies on the selected piece, and that `previous` (a
    // slot, or 0) is no longer selected.
    void announceSelection(int previous);
    // Tells a screen reader of the items that came onto the table and of those whose name or
    // description changed (a screen reader keeps what it has read).
    void announceChanges();

    TableView& view_;
    const GameState& state_;
    RoundFlow& flow_;
    int selected_ = 0;
    bool wasDue_ = false;
    bool keyboardShown_ = false;
    QString lastStatus_;
    struct Said {
        QString name;
        QString description;
    };
    std::map<std::tuple<TableItem::Kind, int, int>, Said> said_;
};
