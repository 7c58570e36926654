/*
 * Lays out the wall and hands its pieces out through the 1-based position pChess. A shuffle uses
 * the stacked order once if there is one, otherwise random exchanges starting from the fixed
 * order; exchanges only move pieces, so the set stays whole.
 */
#include "mahjong/state/chess.h"

#include "mahjong/rules/hand.h"

Chess::Chess() : wall_(kFillOrder) {}

void Chess::stackNextShuffle(const std::array<PieceCode, kPositions>& order) {
    stacked_ = order;
}

void Chess::RndChess(RandomStream& random) {
    if (stacked_) {
        wall_ = *stacked_;
        stacked_.reset();
        pChess = 1;
        return;
    }
    wall_ = kFillOrder;
    for (int k = 0; k < kShuffleSwaps; ++k) {
        const int a = random.pick(kPositions);
        const int b = random.pick(kPositions);
        Swap(wall_[static_cast<std::size_t>(a - 1)], wall_[static_cast<std::size_t>(b - 1)]);
    }
    pChess = 1;
}

PieceCode Chess::GetChess() {
    if (pChess < 1 || pChess >= kPositions) {
        // Reading position 32 reports the wall empty; after that it stays empty at 33.
        pChess = kPositions + 1;
        return NoPiece;
    }
    const PieceCode v = wall_[static_cast<std::size_t>(pChess - 1)];
    ++pChess;
    return v;
}

void Chess::putBackDraw() {
    // After 31 draws pChess is 32 and steps back to 31; the 33 of an empty wall fails the test and
    // stays.
    if (pChess > 1 && pChess <= kPositions) {
        --pChess;
    }
}
