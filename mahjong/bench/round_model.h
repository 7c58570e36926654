#pragma once

#include "common/random_stream.h"
#include "mahjong/computer/computer_level.h"
#include "mahjong/computer/seat_view.h"
#include "mahjong/state/game_state.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

// One round of 象棋 played to its end without a window, by the rules of the table's round flow:
// the same deal, turn order, takes, draws, discard-win test, empty-wall test and scoring, and the
// same draws from the game state's random stream. Seat 1 holds the human's place: it draws
// first, is offered the take only while the wall still holds a piece, and its turn comes after
// the wall test; here a computer level decides for it as for the other seats.
class RoundModel {
public:
    enum class End { SelfDrawn, DiscardWin, Drawn };

    // One line of the move log: the seat and its move, as the table writes it ("丟出炮").
    struct Line {
        int seat = 0;
        std::string move;
        bool operator==(const Line&) const = default;
    };

    struct Result {
        End end = End::Drawn;
        int winner = 0;    // 0 for a drawn round
        int discarder = 0; // the seat that dealt in, for a win on a discard
        std::vector<Line> log;
        // Decisions that broke the rules (a slot outside 1 to 5, a take with nothing on offer);
        // each is replaced by a legal move so that the round goes on.
        int illegalMoves = 0;
        // The points each seat won or lost in this round, indexed by seat - 1.
        std::array<int, kSeats> points{};
    };

    // Plays on `state`: its wall (stacked or shuffled from its stream), players and stream.
    explicit RoundModel(GameState& state) : state_(state) {}

    // Deals and plays one round with `levels[seat - 1]` deciding for each seat. The decisions of
    // the seats marked in `timed` are timed into `times` when it is given.
    Result play(const std::array<ComputerLevel, kSeats>& levels,
                const std::array<bool, kSeats>& timed = {},
                std::vector<std::chrono::nanoseconds>* times = nullptr);

    // What `seat` sees now, as the round flow shows it.
    SeatView seatView(int seat) const;

private:
    bool takes(int seat);
    int chooseSlot(int seat);
    void log(int seat, std::string move);
    // True when a seat won on the discard of `discarder` (the round is over then).
    bool checkDiscardWin(int discarder);
    void selfDrawn(int seat);
    bool humanTurn(bool first);
    bool computerTurn(int seat);

    GameState& state_;
    std::array<ComputerLevel, kSeats> levels_{};
    std::array<bool, kSeats> timed_{};
    std::vector<std::chrono::nanoseconds>* times_ = nullptr;
    std::vector<OpenMove> moves_;
    int holdsFive_ = 0;
    Result result_;
};

// The slot (1 to 5) of seat 1's unsorted five pieces that `level` gives back: the level decides
// on the hand sorted (as a computer seat holds it) and the first slot with that piece goes.
// Draws from `random` as the level's discard does.
int humanDiscardSlot(ComputerLevel level, const SeatView& view, RandomStream& random);
