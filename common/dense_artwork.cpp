/*
 * Falls back in one direction only: a dense surface whose 2x file does not load gets the 1x file,
 * while other surfaces never try the 2x one.
 */
#include "common/dense_artwork.h"

namespace dense_artwork {

QImage loadImage(const QString& base, qreal devicePixelRatio) {
    if (wantsDense(devicePixelRatio)) {
        QImage dense(base + QStringLiteral("@2x.png"));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    return QImage(base + QStringLiteral(".png"));
}

QPixmap loadPixmap(const QString& base, qreal devicePixelRatio) {
    return QPixmap::fromImage(loadImage(base, devicePixelRatio));
}

} // namespace dense_artwork
