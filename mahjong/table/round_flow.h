#pragma once

#include "mahjong/computer/computer_level.h"
#include "mahjong/computer/seat_view.h"
#include "mahjong/state/game_state.h"
#include "mahjong/table/pacer.h"
#include "mahjong/table/table_contents.h"
#include "mahjong/table/table_surface.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <array>
#include <memory>
#include <vector>

// The round of 象棋 from the deal to its end: the human's draw or take and discard, the three
// computer turns, the discard-win test, the empty-wall test and the close of the round. It
// paints on the table surface and changes the game state; the window shows the buttons and the
// move log from its signals and opens the leaderboard when asked.
//
// The turn cycle is a chain of steps. Each pause of the play is the wait before the next step,
// asked of the pacer, so the window serves its events (and the menu stays live) in between and
// nothing ever waits inside a step. A new deal drops the step still pending: nothing of an
// interrupted cycle runs on the new round.
class RoundFlow : public QObject {
    Q_OBJECT

public:
    // What the next step will do. Idle: nothing is pending (the human's move is awaited, or the
    // round is closed).
    enum class Phase {
        Idle,
        HumanDrawn,        // the human's fifth piece is on the table; judge the hand
        ComputerTakes,     // the seat takes the piece on offer
        ComputerDrawn,     // the seat's fifth piece is shown; judge the hand, else discard
        ComputerDiscarded, // the discard is chosen and the fifth piece put away; paint it
        DiscardShown,      // the discard lies in its cell; offer it to the other seats
        PersonDrawn,       // a seat played elsewhere shows its fifth piece; judge the hand
        CloseRound,        // the round has ended; the leaderboard opens
    };
    Q_ENUM(Phase)

    // Without a pacer the flow keeps time with a timer.
    RoundFlow(GameState& state, TableSurface& surface, std::unique_ptr<Pacer> pacer = nullptr,
              QObject* parent = nullptr);
    ~RoundFlow() override;

    // Clears the table, shuffles, deals and paints the opening table; only 摸牌 is offered.
    // Ends any cycle still running.
    void DealRound();

    // The human's two buttons on the table.
    enum class Button { Draw, Take }; // 摸牌, 吃牌

    // The human presses 摸牌 or 吃牌. A button that is not shown does nothing.
    void pressButton(Button button);

    // A mouse button was pressed on the table. Only a release whose press came while a discard
    // was awaited can discard: the release of a click that began elsewhere, or before the piece
    // was drawn, discards nothing.
    void tablePressed(Qt::MouseButton button);

    // The mouse button was released over the table at `pos` (table pixels): a left release
    // inside a cell of the hand band discards that piece when a discard is awaited and was
    // awaited at the press (tablePressed), and runs the turn cycle.
    void tableReleased(Qt::MouseButton button, QPointF pos);

    // The cell (1 to 5) of the human's hand band that holds `pos`, or 0: y strictly between
    // 420 and 513, x strictly inside 190 + 51 (i - 1) .. 241 + 51 (i - 1).
    static int handCellAt(QPointF pos);

    // The human discards the piece in `slot` (1 to 5) when a discard is awaited, and the turn
    // cycle runs: what a left click on that piece does, for the keyboard. False when no discard
    // was awaited or the slot holds no piece.
    bool discardFromSlot(int slot);

    // How the computer seats decide, from their next decision on. Normal at the start.
    void setComputerLevel(ComputerLevel level) { level_ = level; }
    ComputerLevel computerLevel() const { return level_; }

    // What `seat` sees of the round now: its own hand (five pieces during its discard, else
    // four), the piece on offer, every discard and take so far, the pieces left to draw.
    SeatView seatView(int seat) const;

    // Who decides for a seat. The local person plays seat 1 through this flow's buttons and
    // clicks (seat 1 only, and only from before the first deal); a person elsewhere decides
    // through chooseFor() and discardFor(); the computer decides at once. A seat's new kind
    // counts from its next turn, except that a seat handed to the computer while its decision is
    // awaited is decided by the computer at once. A single-player table: seat 1 the local
    // person, 2 to 4 the computer.
    enum class SeatKind { LocalPerson, RemotePerson, Computer };
    void setSeatKind(int seat, SeatKind kind);
    SeatKind seatKind(int seat) const { return kinds_.at(static_cast<std::size_t>(seat)); }

    // What the round awaits of a person's seat now; awaitedSeat() is 0 when nothing is awaited.
    enum class Awaited { Nothing, DrawOrTake, Discard };
    int awaitedSeat() const;
    Awaited awaited() const;
    // With DrawOrTake: whether the piece on offer may be taken (not at a round's first move).
    bool takeAllowed() const;

    // A person's decision for `seat`, checked against what is awaited: only that seat, only the
    // awaited decision, only with a piece it holds (slot 1 to 5 as the seat sees its hand: the
    // four kept pieces ascending, then the fifth).
    enum class Decision { Done, NotDue, NotHeld };
    Decision chooseFor(int seat, Button button);
    Decision discardFor(int seat, int slot);
    // The computer makes the awaited decision of a person elsewhere, and the rest of its turn.
    void playAwaitedByComputer();

    Phase phase() const { return phase_; }
    // The seat whose move the pending step belongs to (1 to 4), else 0.
    int turnSeat() const { return phase_ == Phase::Idle ? 0 : seat_; }
    bool drawShown() const { return drawShown_; }
    bool takeShown() const { return takeShown_; }
    // What lies on the table, as the round has laid it out.
    const TableContents& contents() const { return contents_; }

signals:
    // The move log: cleared at each deal, one line per move, in the order of play. A line is the
    // seat's name, "：" and the move ("丟出炮"); the name comes cut to shown_text::kLineChars
    // characters (a log line shows far less), so a name of any length costs no more than that.
    void logCleared();
    void lineLogged(const QString& name, const QString& move);
    // Which of 摸牌 and 吃牌 are shown.
    void buttonsChanged(bool draw, bool take);
    // The round has ended and NextRoundPending is set: the main window is to be disabled and
    // the leaderboard opened, or brought up to date when it is open already.
    void leaderboardRequested();
    // Something on the table, in the hands or in the flow's phase may have changed: sent once at
    // the end of every deal, press, discard and step.
    void tableChanged();
    // A person elsewhere is to decide for `seat` (draw or take, then the discard).
    void decisionAwaited(int seat);

private:
    void schedule(Phase next, std::chrono::milliseconds wait);
    void stop();
    void step();

    void setButtons(bool draw, bool take);
    void log(int seat, const QString& rest);

    // Both return whether the discard ended the round (RoundOver is set then).
    bool HumanDiscard(int slot);
    void humanDrawnStep();
    bool CheckDiscardWin(int discarder);
    void GameOver();
    void closeRoundStep();

    // The seat's turn, by whoever plays it; `mayTake` is false at the round's first move.
    void beginTurn(int seat, bool mayTake = true);
    void ComputerTurn(int seat);
    void personTakesOrDraws(int seat, bool take);
    void personDrawnStep();
    void personDiscards(int seat, int slot);
    void computerTakesStep();
    void computerFifthPiece();
    void computerDrawnStep();
    void computerDiscardedStep();
    void discardShownStep();
    void wallTest();
    // The 流局 banner and every hand face up, four pieces each.
    void showDrawnGame();
    // Every hand face up, the winner's (or none, 0) with five pieces.
    void reveal(int winner);

    void showComputerFifth(int seat);
    void eraseComputerFifth(int seat);

    GameState& state_;
    TableSurface& surface_;
    std::unique_ptr<Pacer> pacer_;
    Phase phase_ = Phase::Idle;
    int seat_ = 0;
    bool drawShown_ = false;
    bool takeShown_ = false;
    // The last press on the table came while a discard was awaited.
    bool pressMayDiscard_ = false;
    TableContents contents_;
    ComputerLevel level_ = ComputerLevel::Normal;
    // Every discard and take of the round, in order: what any seat has seen go face up.
    std::vector<OpenMove> openMoves_;
    // The seat that holds five pieces, between its draw or take and its discard; else 0.
    int holdsFive_ = 0;
    std::array<SeatKind, kSeats + 1> kinds_{SeatKind::Computer, SeatKind::LocalPerson,
                                            SeatKind::Computer, SeatKind::Computer,
                                            SeatKind::Computer};
    // The turn that runs may take the piece on offer.
    bool mayTake_ = true;
    // A person elsewhere is to decide for this seat (0: none), and what.
    int personSeat_ = 0;
    Awaited personAwaits_ = Awaited::Nothing;
};
