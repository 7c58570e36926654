#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <array>

// The geometry of the two pictures of 象棋's table, in pixels of the 1x files (the 2x files hold
// the same layout at twice the size), and the table colours they are drawn for: what the artwork
// generator draws and the table surface cuts and paints.

namespace table_colours {
// The table cloth; also the ground of the banners, so a banner copied onto the table shows
// only its word.
inline constexpr QRgb kTable = qRgb(111, 167, 95);
// The centre area where the discards lie.
inline constexpr QRgb kCentre = qRgb(103, 159, 87);
} // namespace table_colours

// The piece sheet: 8 columns and 4 rows of 51 x 57 cells with one-pixel separator lines between
// them. Rows 0 and 1 hold the red and black faces with the disc's edge above the face (style 1),
// rows 2 and 3 the same with the edge below. Column 7 holds the back of a piece (rows 0 and 2)
// and the mask of every cell of that style (rows 1 and 3).
namespace piece_sheet {
inline constexpr int kColumns = 8;
inline constexpr int kRows = 4;
inline constexpr QSize kCell{51, 57};
inline constexpr QSize kPitch{kCell.width() + 1, kCell.height() + 1};
inline constexpr QSize kSize{kColumns * kPitch.width() - 1, kRows* kPitch.height() - 1};
inline constexpr QRgb kSeparator = qRgb(149, 163, 225);
inline constexpr int kBackColumn = 7;
// The first row of the look with the edge below the face.
inline constexpr int kEdgeBelowRow = 2;

constexpr QPoint cellAt(int column, int row) {
    return {kPitch.width() * column, kPitch.height() * row};
}
} // namespace piece_sheet

// The strip picture: the side strips of the left and right seats and their shared mask, each
// 21 x 48, then the four banners 放槍, 胡, 自摸 and 流局, each 127 x 57, with a one-pixel line
// between them.
namespace strip_picture {
inline constexpr QSize kSize{581, 58};
inline constexpr QSize kStrip{21, 48};
inline constexpr int kLeftStripX = 0;
inline constexpr int kRightStripX = 22;
inline constexpr int kStripMaskX = 44;
inline constexpr QSize kBanner{127, 57};
inline constexpr std::array<int, 4> kBannerX = {66, 195, 324, 453};
} // namespace strip_picture
