/*
 * Draws a four-character title in blue letters on white and returns it as an opaque picture of 201
 * by 50 units. The glyph outlines are gathered into one path and widened twice by stroking, and
 * the results are painted from back to front: shadow, white outline, then the letters.
 */
#include "tools/artwork/artwork.h"
#include "tools/artwork/painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

namespace artwork {

QImage settingsTitle(int scale) {
    QImage picture(201 * scale, 50 * scale, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter;
    beginScaled(painter, picture, scale);

    // Four characters spaced a little apart, like lettering set by hand.
    const QString title = QStringLiteral("遊戲設定");
    const qreal em = 38.0;
    const qreal pitch = 44.0;
    QPainterPath word;
    // The centres fall at 33.5, 77.5, 121.5 and 165.5, evenly about 99.5, since 1.5 is the middle
    // of the indices 0 to 3.
    for (int i = 0; i < title.size(); ++i)
        word.addPath(textPath(title.mid(i, 1), em, QPointF(99.5 + (i - 1.5) * pitch, 22.5)));

    QPainterPathStroker stroker;
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setWidth(2.6);
    const QPainterPath bold = (word + stroker.createStroke(word)).simplified();
    // Half of a stroke lies outside the path, so this adds 2.5 units around letters already grown
    // by 1.3.
    stroker.setWidth(5.0);
    const QPainterPath outlined = (bold + stroker.createStroke(bold)).simplified();

    // The white outline only shows against the shadow that the outlined letters cast.
    paintSoftShadow(painter, outlined.translated(2.2, 2.2), QColor(70, 86, 150, 150), 1.4);
    painter.fillPath(outlined, Qt::white);
    painter.setPen(QPen(QColor(184, 196, 226), 0.7));
    painter.drawPath(outlined);

    const QRectF ink = bold.boundingRect();
    QLinearGradient blue(0, ink.top(), 0, ink.bottom());
    blue.setColorAt(0.0, QColor(86, 140, 255));
    blue.setColorAt(0.5, QColor(24, 72, 222));
    blue.setColorAt(1.0, QColor(14, 40, 150));
    painter.setPen(QPen(QColor(10, 28, 110), 0.8));
    painter.setBrush(blue);
    painter.drawPath(bold);
    return picture;
}

} // namespace artwork
