#pragma once

#include <QRect>
#include <QSize>

// Where the controls of 關於Torvella lie, in pixels of its client area, and their text sizes.
namespace aboutform_layout {

inline constexpr QSize kSize{300, 172};

// Image1, the program's icon, and the size it is shown at.
inline constexpr QRect kIcon{16, 16, 32, 32};
inline constexpr QSize kIconSize{32, 32};
// Label1 the name and version, Label2 the subtitle, Label3 the makers.
inline constexpr QRect kTitleLabel{60, 12, 224, 26};
inline constexpr QRect kSubtitleLabel{60, 38, 224, 18};
inline constexpr QRect kCreditsLabel{16, 66, 268, 60};
// Command1 確定.
inline constexpr QRect kOkButton{211, 138, 73, 25};

inline constexpr qreal kTitlePointSize = 14;
inline constexpr qreal kTextPointSize = 10;

} // namespace aboutform_layout
