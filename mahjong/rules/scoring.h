#pragma once

#include "mahjong/rules/player.h"

#include <cstdint>

// Tallies and points are 16-bit. at the edge of the range they stay at the limit rather than
// wrap around, so a score never jumps from +32767 to a negative number.
std::int16_t addSaturated(std::int16_t value, int delta);

// Score table of a finished round. Both move points in sum zero (away from the 16-bit edges).
inline constexpr int kSelfDrawnGain = 60;  // the winner of a self-drawn win (自摸)
inline constexpr int kSelfDrawnLoss = 20;  // each of the three other seats
inline constexpr int kDiscardWinGain = 10; // a win on a discard (胡): winner +10, discarder -10

// Self-drawn win of `winner` (1 to 4): its SelfDrawnCount + 1 and Score + 60, each other seat -20.
void scoreSelfDrawnWin(Players& players, int winner);

// Win of `winner` on the discard of `discarder`: WinCount + 1 and Score + 10 for the winner,
// DealInCount + 1 and Score - 10 for the discarder; the two other seats are unchanged.
void scoreDiscardWin(Players& players, int winner, int discarder);
