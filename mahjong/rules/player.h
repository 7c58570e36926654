#pragma once

#include "mahjong/rules/hand.h"

#include <array>
#include <cstdint>
#include <string>

// One seat at the table. Seat 1 is the human at the bottom; 2, 3 and 4 are the computer seats
// at the right, top and left.
struct PlayerRecord {
    std::int16_t DrawX = 0; // where the seat's fifth piece is painted (seats 1 and 3 only)
    std::int16_t DrawY = 0;
    std::int16_t BannerX = 0; // top-left corner of the seat's 127 x 57 result banner
    std::int16_t BannerY = 0;
    ::Hand Hand{EmptySlot, EmptySlot, EmptySlot, EmptySlot, EmptySlot};
    std::string Name; // UTF-8
    std::int16_t SelfDrawnCount = 0;
    std::int16_t WinCount = 0;
    std::int16_t DealInCount = 0;
    std::int16_t Score = 100;
};

inline constexpr int kSeats = 4;
inline constexpr int kHumanSeat = 1;

// Where a seat's fifth piece and result banner go on the table. The rules only carry them; the
// table's layout supplies them.
struct SeatPlaces {
    std::int16_t DrawX = 0;
    std::int16_t DrawY = 0;
    std::int16_t BannerX = 0;
    std::int16_t BannerY = 0;
};

// The four seats, indexed by seat number 1 to 4, filled with the defaults of a fresh start.
class Players {
public:
    // Seat k takes places[k - 1]; without places every place is (0, 0).
    explicit Players(const std::array<SeatPlaces, kSeats>& places = {});

    PlayerRecord& operator[](int seat) { return seats_.at(static_cast<std::size_t>(seat - 1)); }
    const PlayerRecord& operator[](int seat) const {
        return seats_.at(static_cast<std::size_t>(seat - 1));
    }

    // The default names of the three computer seats, as the settings dialog offers them.
    static constexpr std::array<const char*, 3> kComputerNames = {"電腦", "電子計算機", "終端機"};
    static constexpr const char* kHumanName = "Mirabo";

private:
    std::array<PlayerRecord, kSeats> seats_;
};
