/*
 * Mixes entropy and clock readings through a temporary generator into one 64-bit seed.
 */
#include "common/random_stream.h"

#include <chrono>

RandomStream RandomStream::fromEntropy() {
    std::random_device device;
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                   std::chrono::system_clock::now().time_since_epoch().count());
    // seed_seq keeps 32 bits of each value, so ticks goes in as two halves.
    std::seed_seq seq{device(), device(), static_cast<std::uint32_t>(ticks),
                      static_cast<std::uint32_t>(ticks >> 32)};
    std::mt19937_64 mixer(seq);
    return RandomStream(mixer());
}
