#include "mahjong/rules/scoring.h"

#include <algorithm>
#include <limits>

std::int16_t AddSaturated(std::int16_t value, int delta) {
    constexpr int lo = std::numeric_limits<std::int16_t>::min();
    constexpr int hi = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(int{value} + delta, lo, hi));
}

void ScoreSelfDrawnWin(Players& players, int winner) {
    for (int seat = 1; seat <= kSeats; ++seat) {
        PlayerRecord& p = players[seat];
        if (seat == winner) {
            p.SelfDrawnCount = AddSaturated(p.SelfDrawnCount, 1);
            p.Score = AddSaturated(p.Score, kSelfDrawnGain);
        } else {
            p.Score = AddSaturated(p.Score, -kSelfDrawnLoss);
        }
    }
}

void ScoreDiscardWin(Players& players, int winner, int discarder) {
    PlayerRecord& w = players[winner];
    w.WinCount = AddSaturated(w.WinCount, 1);
    w.Score = AddSaturated(w.Score, kDiscardWinGain);
    PlayerRecord& d = players[discarder];
    d.DealInCount = AddSaturated(d.DealInCount, 1);
    d.Score = AddSaturated(d.Score, -kDiscardWinGain);
}
