/*
 * Paints a hand sign on an opaque cyan square of 128 units, each unit `scale` pixels wide,
 * outlined and with details.
 */
#include "tools/artwork/artwork.h"
#include "tools/artwork/hands.h"
#include "tools/artwork/painting.h"

#include <QPainter>

namespace artwork {

QImage movePicture(HandSign sign, int scale) {
    QImage picture(128 * scale, 128 * scale, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 255));
    QPainter painter;
    beginScaled(painter, picture, scale);
    paintHand(painter, sign, 2.6, true);
    return picture;
}

} // namespace artwork
