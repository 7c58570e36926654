#pragma once

#include "handgame/hand_rules.h"

#include <QPixmap>

#include <array>

// The three move pictures, loaded once and shared by every picture on the window. A surface
// of high density gets the double-size artwork, so the pictures stay crisp there.
class MovePictures {
public:
    // The picture of `move` for a surface of device pixel ratio `ratio`; 128 x 128 logical
    // pixels either way.
    const QPixmap& picture(Move move, qreal ratio) const;

private:
    mutable std::array<QPixmap, kMoveCount> normal_;
    mutable std::array<QPixmap, kMoveCount> dense_;
};
