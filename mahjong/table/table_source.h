#pragma once

#include "mahjong/table/table_contents.h"

#include <QObject>
#include <QString>

// The round as the table for the keyboard and a screen reader reads it, whoever plays it: the
// round flow of this window, or a host elsewhere whose tables this window is sent. Every seat it
// names is a place on this screen (1 the bottom, the person at this window; 2 the right, 3 the
// top, 4 the left), the places the game state's players are kept in; a source whose seats are
// numbered otherwise turns them before handing them out.
class TableSource : public QObject {
    Q_OBJECT

public:
    // What is asked of the bottom seat now.
    enum class Due { Nothing, DrawOrTake, Discard };

    using QObject::QObject;

    // What lies on the table besides the hands and the names.
    virtual const TableContents& contents() const = 0;
    virtual Due due() const = 0;
    // With DrawOrTake: whether 吃牌 is offered beside 摸牌.
    virtual bool takeAllowed() const = 0;
    // The place whose move is under way (1 to 4), else 0.
    virtual int turnSeat() const = 0;
    // Discards the bottom seat's piece in `slot` (1 to 5) when a discard is due; false when it is
    // not, or the slot holds no piece.
    virtual bool discard(int slot) = 0;

signals:
    // Something on the table or in what is due may have changed.
    void tableChanged();
    // The move log: cleared at each deal, then one line per move ("Mirabo", "丟出炮").
    void logCleared();
    void lineLogged(const QString& name, const QString& move);
    // The round has ended and its leaderboard opens next: what is to be said of the end is said
    // before that window is read.
    void roundClosing();
};
