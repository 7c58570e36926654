#pragma once

#include "mahjong/table/layout.h"

#include <QRect>

// What the joiner's window adds on its table, in pixels of the table's drawing area (see
// mahjong/table/layout.h for the rest).
namespace joiner_window_layout {

// The notice: the top centre of the table, below the top seat's pieces and above the discards
// (its height grows with its text, up to the box given).
inline constexpr QRect kNotice{138, 66, 361, 80};
static_assert(kNotice.x() + kNotice.width() / 2 == layout::kTableSize.width() / 2);
// Room between the notice's frame and its text.
inline constexpr int kNoticeMargin = 6;

} // namespace joiner_window_layout
