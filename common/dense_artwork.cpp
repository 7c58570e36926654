#include "common/dense_artwork.h"

namespace dense_artwork {

QImage LoadImage(const QString& base, qreal devicePixelRatio) {
    if (WantsDense(devicePixelRatio)) {
        QImage dense(base + QStringLiteral("@2x.png"));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    return QImage(base + QStringLiteral(".png"));
}

QPixmap LoadPixmap(const QString& base, qreal devicePixelRatio) {
    return QPixmap::fromImage(LoadImage(base, devicePixelRatio));
}

} // namespace dense_artwork
