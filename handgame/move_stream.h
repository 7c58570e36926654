#pragma once

#include "handgame/hand_rules.h"

#include <cstdint>
#include <random>

// The computer's moves: one stream of uniform numbers, seeded once per window. Restarting a
// generator from the clock at every hand would repeat the same move for hands played within one
// clock tick; one stream makes every hand a fresh, independent draw. A test gives a fixed seed.
class MoveStream {
public:
    explicit MoveStream(std::uint64_t seed) : engine_(seed) {}

    // A stream seeded from the system's entropy source mixed with the clock at full resolution.
    static MoveStream FromEntropy();

    // A uniform number in [0, 1): 53 random bits, never 1.0.
    double Next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

    // floor(3 * r) for a fresh r: each move with probability one third.
    Move Draw() { return static_cast<Move>(static_cast<int>(Next() * kMoveCount)); }

private:
    std::mt19937_64 engine_;
};
