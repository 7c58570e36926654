#pragma once

#include "tools/artwork/artwork.h"

#include <QPainter>
#include <QRectF>

namespace artwork {

// Paints the hand of `sign` in the 128 x 128 unit box of a move picture (the wrist runs out at
// the bottom edge). `outline` is the width of the black outline in units; the icons pass a
// thicker one so that it still reads at 16 pixels, and `details` false leaves out the creases.
void paintHand(QPainter& painter, HandSign sign, qreal outline, bool details);

// The box that the hand of `sign` occupies, for fitting it into an icon.
QRectF handBounds(HandSign sign);

} // namespace artwork
