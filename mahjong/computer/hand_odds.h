#pragma once

#include "mahjong/rules/hand.h"

#include <array>
#include <cstdint>
#include <vector>

// Tables of the winning hands for the stronger computer levels, built once from IsWinningHand.
namespace hand_odds {

using Counts = std::array<int, 15>; // indexed by code, index 0 unused

// The kinds (bit c for code c) that complete four real pieces, in any order, to a winning hand.
std::uint16_t waitMask(const Hand& four);

// Every winning multiset of five pieces, each ascending (66 of them).
const std::vector<Hand>& winningHands();

// The chance that a seat holding the pieces `known` and `hidden` more pieces drawn at random
// from `pool` wins with `piece`; `known` holds at most four pieces, `known` + `hidden` = 4.
double winChanceOn(PieceCode piece, const Counts& known, int hidden, const Counts& pool);

// How many of `counts` lie on the kinds of `mask`.
inline int count(std::uint16_t mask, const Counts& counts) {
    int n = 0;
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        if (mask & (1u << c)) {
            n += counts[static_cast<std::size_t>(c)];
        }
    }
    return n;
}

} // namespace hand_odds
