#pragma once

#include "mahjong/state/game_state.h"
#include "mahjong/table/table_items.h"
#include "mahjong/table/table_source.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

class Announcer;
class RoundFlow;
class TableView;

// The table for a player without a mouse or without sight. It gives the table the keyboard
// focus; while a discard is awaited, Left and Right (or the digits 1 to 5) move a selection over
// the human's pieces, and Enter or Space discards the selected one. The selection, and the focus
// when no discard is awaited, show as a ring only once the keyboard is used on the table, and go
// again at a mouse press, so a mouse player's table looks as it always has. Up and Down read the
// rest of the table item by item (the seats with their points and pieces, every discard and who
// threw it, the names, the result), without a ring. It also tells a
// screen reader what lies on the table (the items of describeTable) and sends the accessibility
// events for what changes. What happens and what is asked is also said aloud, without moving a
// screen reader's focus from where the keyboard is: every move as the log writes it (with the
// pieces' sides), what the human is asked when that starts (請摸牌, 請摸牌或吃牌, 請丟出一張牌)
// and the round's end with the four seats' points. One lives on each table view, as its child.
// What it reads comes from the game state (the players, kept by the screen's places) and a table
// source: this window's round flow, or the tables a host elsewhere sends.
class TableAccess : public QObject {
    Q_OBJECT

public:
    // The table of this window's own round flow.
    TableAccess(TableView& view, const GameState& state, RoundFlow& flow);
    // The table of any source; `source` outlives this.
    TableAccess(TableView& view, const GameState& state, TableSource& source);

    // The selected piece (1 to 5) while a discard is awaited, else 0.
    int selectedSlot() const;
    // The item that Up and Down have brought a screen reader to (they read the table item by
    // item, in the order of describeTable, at any time), if it is still on the table.
    std::optional<TableItem> readItem() const;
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
    // What it says aloud.
    Announcer& announcer() const { return *announcer_; }
    // What it reads.
    TableSource& source() const { return source_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool discardDue() const { return source_.due() == TableSource::Due::Discard; }
    bool keyPress(int key);
    void select(int slot);
    // Moves the reading point to the next (+1) or the previous (-1) item and tells a screen
    // reader that the focus lies there.
    void readNext(int step);
    void tableChanged();
    void updateRing();
    // Tells a screen reader that the focus lies on the selected piece, and that `previous` (a
    // slot, or 0) is no longer selected.
    void announceSelection(int previous);
    // Tells a screen reader of the items that came onto the table and of those whose name or
    // description changed (a screen reader keeps what it has read).
    void announceChanges();
    // Says what is asked of the human when that starts, and the round's end once.
    void sayWhatIsNew();

    TableView& view_;
    const GameState& state_;
    TableSource& source_;
    int selected_ = 0;
    // The item read last with Up or Down; none once the hand's selection moves.
    std::optional<std::tuple<TableItem::Kind, int, int>> reading_;
    bool wasDue_ = false;
    bool keyboardShown_ = false;
    QString lastStatus_;
    Announcer* announcer_ = nullptr;
    QString lastPrompt_;
    bool endSaid_ = false;
    struct Said {
        QString name;
        QString description;
    };
    std::map<std::tuple<TableItem::Kind, int, int>, Said> said_;
};
