#pragma once

#include "mahjong/rules/hand.h"

#include <vector>

// Every multiset of five pieces that the 32-piece set allows, each as an ascending hand.
inline std::vector<Hand> allHandMultisets() {
    std::vector<Hand> hands;
    Hand h{};
    // Choose codes non-decreasing, never more of a kind than the set holds.
    auto rec = [&](auto&& self, int slot, PieceCode from) -> void {
        if (slot == 5) {
            hands.push_back(h);
            return;
        }
        for (PieceCode c = from; c <= kLastPiece; ++c) {
            int used = 0;
            for (int k = 0; k < slot; ++k) {
                used += h[static_cast<std::size_t>(k)] == c;
            }
            if (used < kPiecesInSet[static_cast<std::size_t>(c)]) {
                h[static_cast<std::size_t>(slot)] = c;
                self(self, slot + 1, c);
            }
        }
    };
    rec(rec, 0, kFirstPiece);
    return hands;
}
