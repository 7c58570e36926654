#pragma once

#include "mahjong/assets/artwork_geometry.h"
#include "mahjong/state/table_places.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Where everything lies on the table of 象棋, in pixels of the table's drawing area: (0, 0) is
// its top-left corner inside the border, x grows to the right and y downwards. A box names both
// of its corners, which the table's fills include. The seats' fifth and banner places and the
// discard cells, which the game state holds, are in mahjong/state/table_places.h; the cells of
// the pictures in mahjong/assets/artwork_geometry.h.
namespace layout {

// The drawing area, inside the view's sunken border of two pixels.
inline constexpr QSize kTableSize{637, 485};
inline constexpr int kViewBorder = 2;
inline constexpr QSize kViewSize{kTableSize.width() + 2 * kViewBorder,
                                 kTableSize.height() + 2 * kViewBorder};

// The painted cells.
inline constexpr QSize kPieceSize = piece_sheet::kCell;
inline constexpr QSize kStripSize = strip_picture::kStrip;
inline constexpr QSize kBannerSize = strip_picture::kBanner;

// Seat 1's four pieces face up on one row, 51 pixels apart; its fifth place is right of them.
inline constexpr QPoint kHand{190, 420};
inline constexpr int kPieceStep = 51;
inline constexpr int kHandPieces = 4;
// The hit band of the hand: cell i (1 to 5) lies strictly between x = 190 + 51 (i - 1) and 51
// pixels further, and strictly between y = 420 and 513, so a click below a piece still selects it.
inline constexpr int kHandCells = 5;
inline constexpr int kHandCellWidth = 51;
inline constexpr int kBandTop = 420;
inline constexpr int kBandBottom = 513;

// Seat 3's four backs on the top row.
inline constexpr QPoint kTopBacks{250, 5};
// The side strips of seats 4 (left) and 2 (right): a column of four, 25 pixels apart, and the
// fifth strip apart from them.
inline constexpr QPoint kLeftStrips{10, 140};
inline constexpr QPoint kRightStrips{605, 190};
inline constexpr int kStripStep = 25;
inline constexpr QPoint kLeftFifthStrip{10, 270};
inline constexpr QPoint kRightFifthStrip{605, 132};

// From a corner to the far corner of what the turns erase: a fifth place or a discard cell, the
// discard a winner took, a fifth strip.
inline constexpr QPoint kPlaceReach{51, 60};
inline constexpr QPoint kTakenDiscardReach{51, 57};
inline constexpr QPoint kStripReach{21, 48};
constexpr QRect box(QPoint corner, QPoint reach) {
    return {corner, corner + reach};
}

// The centre area where the discards lie, with rounded corners: at each corner two lines of
// TableColour reach four pixels along the edges and a point sits diagonally inside.
inline constexpr QRect kCentre{QPoint(186, 149), QPoint(446, 331)};
inline constexpr int kCornerReach = 4;

// The names: where each seat's name is written, and the box erased before a rename.
struct NameSpot {
    QPoint at;
    QRect erase;
};
inline constexpr std::array<NameSpot, kSeats> kNameSpots = {{
    {{120, 465}, QRect(QPoint(120, 465), QPoint(182, 475))},
    {{570, 325}, QRect(QPoint(570, 325), QPoint(632, 336))},
    {{465, 10}, QRect(QPoint(465, 10), QPoint(527, 21))},
    {{10, 115}, QRect(QPoint(10, 115), QPoint(72, 126))},
}};
// The field a name is written in: the smallest of the rename boxes, 10 pixels of text high.
inline constexpr QSize kNameField{63, 11};
inline constexpr int kNameTextHeight = 10;

// The hands face up at a round's end: boxes erased first (the human's hand, the top seat's
// backs, the two columns of side strips, in this order), then slot k (1 to 5) of each seat at
// its first place plus k - 1 steps. Seat 2's column grows upwards, seat 4's downwards.
inline constexpr std::array<QRect, kSeats> kRevealErase = {
    QRect(QPoint(190, 420), QPoint(445, 477)),
    QRect(QPoint(190, 5), QPoint(455, 62)),
    QRect(QPoint(5, 140), QPoint(35, 318)),
    QRect(QPoint(605, 132), QPoint(635, 322)),
};
inline constexpr std::array<QPoint, kSeats> kRevealFirst = {
    {{190, 420}, {582, 265}, {190, 5}, {2, 140}}};
inline constexpr std::array<QPoint, kSeats> kRevealStep = {{{51, 0}, {0, -57}, {51, 0}, {0, 57}}};
constexpr QPoint revealPlace(int seat, int k) {
    const auto s = static_cast<std::size_t>(seat - 1);
    return kRevealFirst[s] + kRevealStep[s] * (k - 1);
}

// Controls on the table: the move log and the buttons 吃牌 and 摸牌 over the fifth place.
inline constexpr QRect kLog{464, 360, 161, 112};
inline constexpr QRect kTakeButton{400, 422, 49, 25};
inline constexpr QRect kDrawButton{400, 450, 49, 25};

} // namespace layout
