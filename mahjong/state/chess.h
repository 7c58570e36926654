#pragma once

#include "common/random_stream.h"
#include "mahjong/rules/piece.h"

#include <array>
#include <cstdint>
#include <optional>

// The wall: the 32 pieces of one round in drawing order, the read position and the piece on
// offer. Painting pieces is the table surface's job, not the wall's.
class Chess {
public:
    Chess();

    // 1-based position of the next piece GetChess hands out: 1 after a shuffle, 17 after the
    // deal, 33 once the wall has been reported empty.
    std::int16_t pChess = 1;
    // The piece on offer: the most recent discard of any seat (NoPiece before the first).
    PieceCode Now = NoPiece;

    // Refills the wall in the fixed order, then makes exactly 5000 exchanges of two positions
    // floor(r * 32) + 1 drawn from `random`; pChess becomes 1 and Now is left alone.
    void RndChess(RandomStream& random);

    // The next piece, or NoPiece when the wall counts as empty. Steps pChess by one, also on the
    // call that reports the wall empty: the piece at position 32 is never handed out. Once empty
    // it stays empty until the next RndChess, and never reads outside the wall.
    PieceCode GetChess();

    // Puts the piece the last GetChess handed out back on top, so that the next GetChess hands
    // it out again: pChess steps back by one. Once the wall has reported empty, or before any
    // draw, it does nothing, so an empty wall stays empty.
    void putBackDraw();

    // Tests set up a round this way: the next RndChess lays the wall out in `order` instead of
    // shuffling, and draws nothing from the random stream. Later shuffles are random again.
    void stackNextShuffle(const std::array<PieceCode, 32>& order);

    // The piece at `position` (1 to 32), for tests and invariant checks.
    PieceCode at(int position) const { return wall_.at(static_cast<std::size_t>(position - 1)); }

    static constexpr int kPositions = 32;
    static constexpr int kShuffleSwaps = 5000;
    static constexpr std::array<PieceCode, kPositions> kFillOrder = {
        1, 2, 2, 3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  7,  7,  7,
        8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 14, 14, 14};

private:
    std::array<PieceCode, kPositions> wall_;
    std::optional<std::array<PieceCode, kPositions>> stacked_;
};
