#pragma once

#include <QRect>
#include <QSize>

// Where the controls of the settings window 選項設定 lie, in pixels: the window's client area
// for the frames, the picture and the buttons, each frame's inside for what it holds.
namespace setform_layout {

inline constexpr QSize kSize{378, 153};

// Frame1 玩家名稱 and the human's name box Text1 in it.
inline constexpr QRect kHumanFrame{8, 8, 137, 49};
inline constexpr QRect kHumanNameEdit{16, 16, 105, 25};
// Image1, the title picture.
inline constexpr QRect kTitleImage{160, 8, 201, 50};
// Frame2 電腦名稱 and its three name boxes Combo1(0 to 2), one beside the other.
inline constexpr QRect kComputerFrame{8, 64, 361, 49};
inline constexpr QRect kFirstComputerCombo{16, 16, 105, 24};
inline constexpr int kComputerComboStep = 112;
// Command1(0) 確定 and Command1(1) 取消 side by side, then Command2 預設.
inline constexpr QRect kFirstButton{136, 120, 73, 25};
inline constexpr int kButtonStep = 80;
inline constexpr QRect kDefaultsButton{296, 120, 73, 25};

// The name boxes' text.
inline constexpr qreal kNamePointSize = 12;

constexpr QRect computerCombo(int i) {
    return kFirstComputerCombo.translated(kComputerComboStep * i, 0);
}
constexpr QRect button(int i) {
    return kFirstButton.translated(kButtonStep * i, 0);
}

} // namespace setform_layout
