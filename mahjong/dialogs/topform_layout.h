#pragma once

#include <QRect>
#include <QSize>

#include <array>

// Where the controls of the leaderboard 排行榜 lie, in pixels: its client area for the list,
// the frame and the button, the frame's inside for the option buttons.
namespace topform_layout {

inline constexpr QSize kClientSize{259, 175};

// ListView1, the standings. Widths of its columns: the name, then the four tallies. Twenty
// pixels a tally would cut every score and any two-digit tally to an ellipsis; these fit the
// headers, three-digit tallies and four-digit scores, and together still fit the list without
// a scroll bar.
inline constexpr QRect kStandingsList{6, 8, 246, 81};
inline constexpr std::array<int, 5> kColumnWidths = {65, 40, 40, 40, 55};
// Frame1 and its four option buttons Option1(0 to 3), one below the other.
inline constexpr QRect kOptionsFrame{6, 88, 137, 81};
inline constexpr QRect kFirstOption{8, 12, 105, 17};
inline constexpr int kOptionStep = 16;
// Command1, 確定 or 下一局.
inline constexpr QRect kCloseButton{152, 136, 97, 33};

constexpr QRect option(int k) {
    return kFirstOption.translated(0, kOptionStep * k);
}

} // namespace topform_layout
