#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>

// Drawing helpers shared by the pictures. Every picture is drawn in 1x units on a painter that
// is scaled by the picture's scale, so the 1x and 2x files come from the same code.
namespace artwork {

// The Kai face every Chinese word of the artwork is written in; aborts when it is missing, so a
// regeneration on a machine without it cannot silently write another face into the pictures.
QFont kaiFont();

// The outline of `text` in the Kai face, `emHeight` units high, centred on `centre` by the ink's
// bounding box (so every character sits in the middle of its disc or banner).
QPainterPath textPath(const QString& text, qreal emHeight, QPointF centre);

// A painter on `image` with antialiasing and the picture's scale applied.
void beginScaled(QPainter& painter, QImage& image, int scale);

// A cell whose shape is painted with a mask: the image is pure black outside `shape` and the
// artwork inside; the mask is black exactly where the image is not black and white elsewhere.
// Pixels that the shape covers only in part are blended with `ground` (the colour the shape is
// usually painted on), which stands in for the antialiasing that a binary mask cannot do. `paint`
// must cover the whole shape opaquely: its colours at the rim are blended once, by coverage.
// `mirrorSymmetric` makes the covered pixels symmetric left to right, for a shape whose mirror
// image shares the mask.
struct MaskedCell {
    QImage image;
    QImage mask;
};
MaskedCell renderMasked(QSizeF size, int scale, const QPainterPath& shape, QColor ground,
                        const std::function<void(QPainter&)>& paint, bool mirrorSymmetric = false);

// A soft shadow of `shape`: the shape's coverage blurred by about `radius` units, in `colour`.
void paintSoftShadow(QPainter& painter, const QPainterPath& shape, QColor colour, qreal radius);

QColor mix(QColor a, QColor b, qreal t);

} // namespace artwork
