#pragma once

#include <QRect>
#include <QSize>

// Where the controls of 結束遊戲 lie, in pixels of its client area, and the question's text size.
namespace quitform_layout {

inline constexpr QSize kSize{260, 101};

// The question icon, and the size it is shown at.
inline constexpr QRect kIcon{16, 16, 32, 32};
inline constexpr QSize kIconSize{32, 32};
// Label1, the question.
inline constexpr QRect kQuestionLabel{60, 16, 188, 32};
inline constexpr qreal kQuestionPointSize = 12;
// Command1(0) 確定 and Command1(1) 取消 side by side.
inline constexpr QRect kFirstButton{99, 64, 73, 25};
inline constexpr int kButtonStep = 80;

constexpr QRect button(int i) {
    return kFirstButton.translated(kButtonStep * i, 0);
}

} // namespace quitform_layout
