#pragma once

#include "mahjong/state/game_state.h"

#include <QAccessible>
#include <QRect>
#include <QString>

#include <vector>

class TableSource;

// One thing a screen reader finds on the painted table, named in the table's own words.
struct TableItem {
    enum class Kind {
        HandPiece,   // the human's piece in slot `a` (1 to 5)
        Seat,        // the seat at place `a` (2 right, 3 top, 4 left)
        SeatPiece,   // piece `b` (1 to 5) of seat `a`, shown face up at the round's end
        DiscardArea, // the centre
        Discard,     // the `a`-th piece (1 on) lying in the discard area, oldest first
        Name,        // seat `a`'s name with its score
        Result,      // the `a`-th result banner (1 on) of the round's end
    };
    Kind kind = Kind::HandPiece;
    int a = 0;
    int b = 0;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QRect rect; // table pixels
    // The keyboard's selection lies on it (a hand piece while a discard is awaited).
    bool selectable = false;
    bool selected = false;

    // Items inside a seat or the discard area; the others lie on the table itself.
    bool hasParent() const { return kind == Kind::SeatPiece || kind == Kind::Discard; }
    bool isParentOf(const TableItem& child) const {
        return (kind == Kind::Seat && child.kind == Kind::SeatPiece && child.a == a) ||
               (kind == Kind::DiscardArea && child.kind == Kind::Discard);
    }
    bool sameAs(Kind k, int ka, int kb) const { return kind == k && a == ka && b == kb; }
};

// Everything on the table, in reading order: the human's pieces (the fifth when there is one),
// the three other seats (their face-up pieces inside them once the round has ended), the
// discard area with its pieces, the four names with their scores and the round's result banners.
// `selectedSlot` (1 to 5, or 0) is the keyboard's selection in the human's hand.
std::vector<TableItem> describeTable(const GameState& state, const TableSource& source,
                                     int selectedSlot);

// What the table asks of the human now, or how the round ended, in one short sentence.
QString tableStatus(const GameState& state, const TableSource& source);

// A piece's name as it is spoken: its side, then its name (紅仕, 黑士), since the two sides'
// names sound alike. Empty for no piece.
QString spokenPiece(PieceCode code);

// A log line as it is spoken: the seat's name, then the move with the piece's side
// ("Mirabo：丟出紅炮", "Mirabo：吃牌黑車"); `move` is the log's own wording of it.
QString spokenMove(const QString& name, const QString& move);

// The round's end in one utterance: how it ended and who won from whom, then the four seats'
// points. Empty while the round runs.
QString roundEndSpeech(const GameState& state, const TableSource& source);

// The number of pieces the human holds on the table now (4 or 5).
int humanPiecesShown(const TableSource& source);

// The place of an item among the items that lie on the table itself (not inside a seat or the
// discard area), or -1.
int topLevelIndex(const std::vector<TableItem>& items, TableItem::Kind kind, int a, int b = 0);
