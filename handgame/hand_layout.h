#pragma once

#include "handgame/twips.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Where everything lies in the window of 猜拳, in the twips it is designed in (turned into
// logical pixels here): the frames in the inside area below the menu bar, the controls in their
// frame. Text sizes are in points.
namespace hand_layout {

// The inside area, and its top-left corner on the screen; the menu bar sits above it.
inline constexpr QSize kInside{px(9225), px(6180)};
inline constexpr QPoint kInsideOnScreen = twipPoint(615, 750);

// Image6 behind everything; Label11 the title's shadow, Label12 the title over it.
inline constexpr QRect kBackgroundPicture = twipRect(1440, 720, 1335, 1335);
inline constexpr QRect kTitleShadow = twipRect(3120, 1200, 3495, 735);
inline constexpr QRect kTitle = twipRect(3000, 1080, 3495, 615);
inline constexpr qreal kTitlePointSize = 24;

// The captions of the three frames.
inline constexpr qreal kFrameCaptionPointSize = 9.75;

// Frame2 記錄區: the rows 勝, 負 and 平手, each a caption (Label1 to Label3) beside its counter
// (Label7 to Label9), and the message Label6 below them.
inline constexpr QRect kRecordFrame = twipRect(240, 480, 2535, 2655);
inline constexpr std::array<int, 3> kTallyRowTops = {240, 720, 1200}; // twips
constexpr QRect tallyCaption(int rowTop) {
    return twipRect(120, rowTop, 855, 375);
}
constexpr QRect tallyCounter(int rowTop) {
    return twipRect(1080, rowTop, 1335, 375);
}
inline constexpr QRect kMessage = twipRect(120, 1680, 2295, 855);
inline constexpr qreal kRecordPointSize = 12;

// Frame3 拳法對決: the player's hand Image5 and the computer's Image4, their names Label10 and
// Label5 under them, V.S. (Label4) between.
inline constexpr QRect kShowdownFrame = twipRect(3000, 480, 5295, 2655);
inline constexpr QRect kPlayerPicture = twipRect(120, 360, 1935, 1935);
inline constexpr QRect kComputerPicture = twipRect(3120, 360, 1935, 1935);
inline constexpr QRect kSelfName = twipRect(600, 2160, 975, 375);
inline constexpr QRect kOpponentName = twipRect(3600, 2160, 975, 375);
inline constexpr qreal kNamePointSize = 13.5;
inline constexpr QRect kVersus = twipRect(2280, 1920, 735, 495);
inline constexpr qreal kVersusPointSize = 18;

// Frame1 你所要出的拳: scissors, rock and paper side by side from these left edges (twips).
// Each picture rests at its left edge and moves onto its shadow (Shape1 to Shape3), 120 twips
// right and down, while pressed.
inline constexpr QRect kMoveFrame = twipRect(960, 3480, 6615, 2415);
inline constexpr std::array<int, 3> kMoveLefts = {120, 2280, 4440}; // twips
constexpr QPoint moveRest(int left) {
    return twipPoint(left, 240);
}
constexpr QPoint movePressed(int left) {
    return twipPoint(left + 120, 360);
}
constexpr QRect moveShadow(int left) {
    return twipRect(left + 120, 360, 1935, 1935);
}
inline constexpr QSize kMovePictureSize{px(1920), px(1920)};

} // namespace hand_layout
