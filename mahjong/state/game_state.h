#pragma once

#include "common/random_stream.h"
#include "mahjong/rules/player.h"
#include "mahjong/state/chess.h"
#include "mahjong/state/table_places.h"

#include <cstdint>

// Everything the game of 象棋 keeps for a run: the four seats, the wall, the one random stream
// and the round-state flags. One instance, owned by the program's table; the round flow, the
// computer turns and the dialogs change it only through the references they are handed.
struct GameState {
    explicit GameState(RandomStream stream) : random(stream) {}

    Players players{layout::kSeatPlaces};
    Chess Wall;
    RandomStream random;

    // The human holds five pieces and a click on one of them discards it.
    bool HumanMayDiscard = false;
    // A computer's turn or a discard ended the round; the turn cycle must close it.
    bool RoundOver = false;
    // Top-left corner of the discard area's current cell (the cell of the last discard).
    std::int16_t DiscardX = 0;
    std::int16_t DiscardY = 0;
    // The user asked to quit (the quit window's to use).
    bool Quitting = false;
    // The leaderboard was opened because a round ended; its button deals the next round.
    bool NextRoundPending = false;

    // Steps (DiscardX, DiscardY) to the next cell of the discard area, wrapping to the next row
    // after the last cell of a row.
    void stepDiscardCell();

    // Steps DiscardX back to the previous cell of the same row, with no wrap: a taken discard
    // frees the current cell, and the next stepDiscardCell comes forward into it again, also
    // when it is the first cell of a row.
    void stepDiscardCellBack();

    // The model's part of a deal: shuffles the wall, gives every seat four pieces (wall positions
    // 1-4, 5-8, 9-12, 13-16) sorted with EmptySlot in slot 5, puts the discard cell one step
    // before the first, and clears RoundOver and HumanMayDiscard. Names, tallies, scores,
    // NextRoundPending and Wall.Now stay as they are.
    void dealHands();
};
