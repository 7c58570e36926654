/*
 * Seeds the random stream from the system clock.
 */
#include "mahjong/rules/random_stream.h"

#include <chrono>

RandomStream RandomStream::FromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    // seed_seq keeps 32 bits per value, so the tick count goes in as two halves.
    std::seed_seq seq{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    std::mt19937_64 mixer(seq);
    return RandomStream(mixer());
}
