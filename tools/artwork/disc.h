#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// A round disc seen slightly from the side: an elliptic face and, above or below it, the band of
// the disc's edge. The pieces, their backs and the icons are all drawn as such a disc.
namespace artwork {

struct DiscLook {
    QColor faceLight; // the lit middle of the face
    QColor faceDark;  // the face near its rim
    QColor edgeLight; // the band where it faces the light
    QColor edgeDark;  // the band at its turning sides
    QColor outline;   // the thin line round the whole disc and between face and band
};

// The whole outline of a disc that fills `bounds`, `thickness` being the band's height.
QPainterPath discShape(const QRectF& bounds, qreal thickness);

// The ellipse of the face within `bounds`.
QRectF discFace(const QRectF& bounds, qreal thickness, bool edgeBelow);

// Paints the disc; `fillAround` paints the band colour over the whole of `bounds` first, for
// masked cells that need every pixel of the shape covered opaquely.
void paintDisc(QPainter& painter, const QRectF& bounds, qreal thickness, bool edgeBelow,
               const DiscLook& look, qreal outlineWidth);

} // namespace artwork
