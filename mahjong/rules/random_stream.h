#pragma once

#include <cstdint>
#include <random>

// The program's one stream of uniform random numbers: the wall's shuffles and the computers'
// random discards all draw from it. Seeded once; a test gives it a fixed seed.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed) : engine_(seed) {}

    // A stream seeded from the clock at full resolution, so that two starts shuffle differently.
    static RandomStream FromClock();

    // A uniform number in [0, 1); never 1.0, so floor(Next() * n) always lies in 0 .. n - 1.
    double Next() {
        // 53 random bits make every double in [0, 1) with the spacing 2^-53.
        return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }

    // floor(Next() * n) + 1: a uniform whole number from 1 to n.
    int Pick(int n) { return static_cast<int>(Next() * n) + 1; }

private:
    std::mt19937_64 engine_;
};
