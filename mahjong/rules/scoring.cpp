/*
 * Applies a finished round's result to the seats' tallies and scores, with every change passing
 * through one clamped addition.
 */
#include "mahjong/rules/scoring.h"

#include <algorithm>
#include <limits>

std::int16_t addSaturated(std::int16_t value, int delta) {
    constexpr int lo = std::numeric_limits<std::int16_t>::min();
    constexpr int hi = std::numeric_limits<std::int16_t>::max();
    // The sum is formed in int, so 32767 + 60 is a true 32827 before it is clamped to 32767.
    return static_cast<std::int16_t>(std::clamp(int{value} + delta, lo, hi));
}

void scoreSelfDrawnWin(Players& players, int winner) {
    for (int seat = 1; seat <= kSeats; ++seat) {
        PlayerRecord& p = players[seat];
        if (seat == winner) {
            p.SelfDrawnCount = addSaturated(p.SelfDrawnCount, 1);
            p.Score = addSaturated(p.Score, kSelfDrawnGain);
        } else {
            // Three losers at 20 pay the winner's 60: from 100 each, the scores become 160, 80, 80
            // and 80.
            p.Score = addSaturated(p.Score, -kSelfDrawnLoss);
        }
    }
}

void scoreDiscardWin(Players& players, int winner, int discarder) {
    PlayerRecord& w = players[winner];
    w.WinCount = addSaturated(w.WinCount, 1);
    w.Score = addSaturated(w.Score, kDiscardWinGain);
    PlayerRecord& d = players[discarder];
    d.DealInCount = addSaturated(d.DealInCount, 1);
    d.Score = addSaturated(d.Score, -kDiscardWinGain);
}
