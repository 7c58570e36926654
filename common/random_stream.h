#pragma once

#include <cstdint>
#include <random>

// A program's one stream of uniform random numbers: 象棋's shuffles and the computers' random
// discards, 猜拳's computer moves. Seeded once per run (or window): restarting a generator from
// the clock at every use would repeat itself within one clock tick. A test gives a fixed seed.
// Plain C++, so that the rules libraries may use it.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed) : engine_(seed) {}

    // A stream seeded from the system's entropy source mixed with the clocks at full resolution,
    // so that two starts in the same instant still differ.
    static RandomStream fromEntropy();

    // A uniform number in [0, 1); never 1.0, so floor(next() * n) always lies in 0 .. n - 1.
    double next() {
        // 53 random bits make every double in [0, 1) with the spacing 2^-53.
        return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }

    // floor(next() * n) + 1: a uniform whole number from 1 to n.
    int pick(int n) { return static_cast<int>(next() * n) + 1; }

private:
    std::mt19937_64 engine_;
};
