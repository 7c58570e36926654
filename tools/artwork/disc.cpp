/*
 * Draws a disc seen slightly from the side, built from two equal ellipses set apart vertically by
 * the thickness of its edge. paintDisc() takes the silhouette and the face ellipse from the two
 * helpers and layers band, face, bevel and outlines in that order, each covering part of the one
 * before. It leaves the painter's pen and brush changed.
 */
#include "tools/artwork/disc.h"

#include "tools/artwork/painting.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace artwork {

QPainterPath discShape(const QRectF& bounds, qreal thickness) {
    const qreal faceHeight = bounds.height() - thickness;
    QPainterPath upper, lower, band;
    upper.addEllipse(QRectF(bounds.left(), bounds.top(), bounds.width(), faceHeight));
    lower.addEllipse(QRectF(bounds.left(), bounds.top() + thickness, bounds.width(), faceHeight));
    band.addRect(QRectF(bounds.left(), bounds.top() + faceHeight / 2, bounds.width(), thickness));
    // With height 50 and thickness 10 the ellipses span 0 to 40 and 10 to 50, and the rectangle
    // joins their centre lines at 20 and 30. Uniting them leaves no inner edges to be stroked.
    return upper.united(lower).united(band).simplified();
}

QRectF discFace(const QRectF& bounds, qreal thickness, bool edgeBelow) {
    const qreal faceHeight = bounds.height() - thickness;
    return QRectF(bounds.left(), bounds.top() + (edgeBelow ? 0 : thickness), bounds.width(),
                  faceHeight);
}

void paintDisc(QPainter& painter, const QRectF& bounds, qreal thickness, bool edgeBelow,
               const DiscLook& look, qreal outlineWidth) {
    const QPainterPath shape = discShape(bounds, thickness);
    const QRectF face = discFace(bounds, thickness, edgeBelow);

    // The band: a cylinder lit from the upper left, brightest a little left of the middle.
    QLinearGradient band(bounds.left(), 0, bounds.right(), 0);
    band.setColorAt(0.0, mix(look.edgeDark, Qt::black, 0.25));
    band.setColorAt(0.12, look.edgeDark);
    band.setColorAt(0.38, look.edgeLight);
    band.setColorAt(0.50, mix(look.edgeLight, Qt::white, 0.25));
    band.setColorAt(0.62, look.edgeLight);
    band.setColorAt(0.90, look.edgeDark);
    band.setColorAt(1.0, mix(look.edgeDark, Qt::black, 0.3));
    // This fills the whole silhouette; the face painted next leaves only the band visible.
    painter.fillPath(shape, band);

    // The face: lit from the upper left, falling off toward its rim.
    QRadialGradient light(face.center() - QPointF(face.width() * 0.16, face.height() * 0.2),
                          face.width() * 0.72);
    light.setColorAt(0.0, look.faceLight);
    light.setColorAt(0.55, mix(look.faceLight, look.faceDark, 0.35));
    light.setColorAt(1.0, look.faceDark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawEllipse(face);

    // A thin bright bevel just inside the face's upper rim.
    QPen bevel(QColor(255, 255, 255, 150), outlineWidth * 0.8);
    painter.setPen(bevel);
    painter.setBrush(Qt::NoBrush);
    // The bevel covers 0.7 to 1.5 outline widths inside the rim, clear of the outline's inner
    // half, which ends at 0.5.
    const qreal inset = outlineWidth * 1.1;
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: 30 to 150
    // degrees, across the top.
    painter.drawArc(face.adjusted(inset, inset, -inset, -inset), 30 * 16, 120 * 16);

    painter.setPen(QPen(look.outline, outlineWidth));
    painter.drawEllipse(face);
    painter.setPen(QPen(mix(look.outline, Qt::black, 0.2), outlineWidth * 1.6));
    // The brush must still be empty here, or the path would be filled over the face.
    painter.drawPath(shape);
}

} // namespace artwork
