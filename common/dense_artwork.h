#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// Every picture ships as `base`.png and `base`@2x.png. A screen denser than 1 gets the 2x file,
// marked with a device pixel ratio of 2, so it stays crisp there; the 1x file is used only where
// it maps pixel for pixel. (QPixmap and QImage never pick an @2x file by themselves.)
namespace dense_artwork {

// Whether a surface of `devicePixelRatio` takes the 2x pictures.
inline bool wantsDense(qreal devicePixelRatio) {
    return devicePixelRatio > 1.0;
}

// `base`.png, or `base`@2x.png with a device pixel ratio of 2 when the surface wants it and the
// 2x picture exists. Null when neither loads.
QImage loadImage(const QString& base, qreal devicePixelRatio);
QPixmap loadPixmap(const QString& base, qreal devicePixelRatio);

} // namespace dense_artwork
