#pragma once

#include "mahjong/rules/player.h"

#include <array>
#include <cstdint>

// The places of the table that the game state itself holds, in pixels of the table's drawing
// area ((0, 0) its top-left corner, y downwards): each seat's fifth place and banner place, and
// the cells of the discard area. The rest of the layout, which only the painting needs, is in
// mahjong/table/layout.h.
namespace layout {

// Seat 1 (bottom), 2 (right), 3 (top), 4 (left). The side seats show their fifth piece as a
// strip and have no fifth place.
inline constexpr std::array<SeatPlaces, kSeats> kSeatPlaces = {{
    {.DrawX = 394, .DrawY = 420, .BannerX = 255, .BannerY = 345},
    {.DrawX = 0, .DrawY = 0, .BannerX = 450, .BannerY = 210},
    {.DrawX = 190, .DrawY = 5, .BannerX = 255, .BannerY = 80},
    {.DrawX = 0, .DrawY = 0, .BannerX = 56, .BannerY = 210},
}};

// The discard area: three rows of five cells, 51 x 60, the first at (189, 152).
inline constexpr std::int16_t kFirstDiscardX = 189;
inline constexpr std::int16_t kLastDiscardX = 393;
inline constexpr std::int16_t kFirstDiscardY = 152;
inline constexpr std::int16_t kDiscardCellWidth = 51;
inline constexpr std::int16_t kDiscardRowHeight = 60;
inline constexpr int kDiscardColumns = 5;
inline constexpr int kDiscardRows = 3;

} // namespace layout
