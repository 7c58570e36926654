#pragma once

#include "mahjong/state/game_state.h"
#include "mahjong/table/pacer.h"
#include "mahjong/table/table_contents.h"
#include "mahjong/table/table_surface.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <memory>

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
    void PressButton(Button button);

    // A mouse button was pressed on the table. Only a release whose press came while a discard
    // was awaited can discard: the release of a click that began elsewhere, or before the piece
    // was drawn, discards nothing.
    void TablePressed(Qt::MouseButton button);

    // The mouse button was released over the table at `pos` (table pixels): a left release
    // inside a cell of the hand band discards that piece when a discard is awaited and was
    // awaited at the press (TablePressed), and runs the turn cycle.
    void TableReleased(Qt::MouseButton button, QPointF pos);

    // The cell (1 to 5) of the human's hand band that holds `pos`, or 0: y strictly between
    // 420 and 513, x strictly inside 190 + 51 (i - 1) .. 241 + 51 (i - 1).
    static int HandCellAt(QPointF pos);

    // The human discards the piece in `slot` (1 to 5) when a discard is awaited, and the turn
    // cycle runs: what a left click on that piece does, for the keyboard. False when no discard
    // was awaited or the slot holds no piece.
    bool DiscardSlot(int slot);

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

private:
    void schedule(Phase next, std::chrono::milliseconds wait);
    void stop();
    void step();

    void setButtons(bool draw, bool take);
    void log(int seat, const QString& rest);

    // Both return whether the discard ended the round (RoundOver is set then).
    bool HumanDiscard(int slot);
    void HumanDrawnStep();
    bool CheckDiscardWin(int discarder);
    void GameOver();
    void CloseRoundStep();

    void ComputerTurn(int seat);
    void ComputerTakesStep();
    void ComputerFifthPiece();
    void ComputerDrawnStep();
    void ComputerDiscardedStep();
    void DiscardShownStep();
    void WallTest();
    // The 流局 banner and every hand face up, four pieces each.
    void ShowDrawnGame();
    // Every hand face up, the winner's (or none, 0) with five pieces.
    void reveal(int winner);

    void ShowComputerFifth(int seat);
    void EraseComputerFifth(int seat);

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
};
