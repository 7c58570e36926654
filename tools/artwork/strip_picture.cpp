#include "mahjong/assets/artwork_geometry.h"
#include "tools/artwork/artwork.h"
#include "tools/artwork/painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

namespace artwork {
namespace {

const QColor kTable(table_colours::kTable);
constexpr int kStripWidth = strip_picture::kStrip.width();
constexpr int kStripHeight = strip_picture::kStrip.height();
constexpr int kBannerWidth = strip_picture::kBanner.width();
constexpr int kBannerHeight = strip_picture::kBanner.height();

// A piece standing on its edge, seen from the side: the face is a narrow upright ellipse, the
// band of the edge runs behind it to the outline of the back. Left and right ellipses are
// mirror images, so one mask serves the strip and its mirror image.
const QRectF kFace(0.5, 0.5, 11.0, 47.0);
const QRectF kBack(9.5, 0.5, 11.0, 47.0);

QPainterPath stripShape() {
    QPainterPath face, back, band;
    face.addEllipse(kFace);
    back.addEllipse(kBack);
    band.addRect(QRectF(kFace.center().x(), kFace.top(), kBack.center().x() - kFace.center().x(),
                        kFace.height()));
    return face.united(back).united(band).simplified();
}

// The strip of the left seat: the face toward the left.
void paintStrip(QPainter& painter) {
    const QPainterPath shape = stripShape();
    painter.fillRect(QRectF(0, 0, kStripWidth, kStripHeight), QColor(168, 118, 34));

    // The band curves away above and below, so its light runs across it.
    QLinearGradient band(0, kFace.top(), 0, kFace.bottom());
    band.setColorAt(0.0, QColor(120, 82, 20));
    band.setColorAt(0.18, QColor(196, 146, 52));
    band.setColorAt(0.40, QColor(246, 212, 122));
    band.setColorAt(0.55, QColor(232, 190, 94));
    band.setColorAt(0.85, QColor(160, 112, 32));
    band.setColorAt(1.0, QColor(108, 72, 18));
    painter.fillPath(shape, band);
    // The far end of the band turns away from the light.
    QLinearGradient shade(kFace.center().x(), 0, kBack.right(), 0);
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.7, QColor(60, 36, 0, 40));
    shade.setColorAt(1.0, QColor(60, 36, 0, 120));
    painter.fillPath(shape, shade);

    QRadialGradient light(kFace.center() - QPointF(1.5, 8), 26);
    light.setColorAt(0.0, QColor(255, 253, 246));
    light.setColorAt(0.6, QColor(240, 234, 218));
    light.setColorAt(1.0, QColor(206, 196, 172));
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawEllipse(kFace);
    // The ring of the face, seen almost edge on.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(150, 130, 100, 150), 0.7));
    painter.drawEllipse(kFace.adjusted(2.2, 4.5, -2.2, -4.5));

    painter.setPen(QPen(QColor(112, 76, 20), 0.8));
    painter.drawEllipse(kFace);
    painter.setPen(QPen(QColor(90, 60, 14), 1.4));
    painter.drawPath(shape);
}

struct Banner {
    QString word;
    QColor colour;
};

void paintBanner(QPainter& painter, const Banner& banner, qreal left) {
    const QRectF area(left, 0, kBannerWidth, kBannerHeight);
    painter.fillRect(area, kTable);
    // Every word at the same character size; the one-character word is a little larger.
    const qreal em = banner.word.size() == 1 ? 50.0 : 46.0;
    const QPainterPath word = textPath(banner.word, em, area.center() - QPointF(1.5, 1.5));

    painter.save();
    painter.setClipRect(area.adjusted(1, 1, -1, -1));
    paintSoftShadow(painter, word.translated(3.0, 3.0), QColor(18, 34, 14, 235), 2.0);
    QPainterPathStroker thick;
    thick.setWidth(1.6);
    thick.setJoinStyle(Qt::RoundJoin);
    const QPainterPath bold = (word + thick.createStroke(word)).simplified();

    painter.setPen(
        QPen(mix(banner.colour, Qt::black, 0.62), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bold);
    const QRectF ink = bold.boundingRect();
    QLinearGradient fill(0, ink.top(), 0, ink.bottom());
    fill.setColorAt(0.0, mix(banner.colour, Qt::white, 0.55));
    fill.setColorAt(0.45, banner.colour);
    fill.setColorAt(1.0, mix(banner.colour, Qt::black, 0.18));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(bold);
    painter.restore();
}

} // namespace

QImage stripPicture(int scale) {
    QImage picture(strip_picture::kSize * scale, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter;
    beginScaled(painter, picture, scale);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The columns between the strips and the mask; white below them.
    painter.fillRect(QRect(0, 0, strip_picture::kBannerX[0], kStripHeight), kTable);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const MaskedCell strip = renderMasked(QSizeF(kStripWidth, kStripHeight), scale, stripShape(),
                                          kTable, paintStrip, true);
    painter.save();
    painter.resetTransform();
    painter.drawImage(strip_picture::kLeftStripX * scale, 0, strip.image);
    painter.drawImage(strip_picture::kRightStripX * scale, 0, strip.image.mirrored(true, false));
    painter.drawImage(strip_picture::kStripMaskX * scale, 0, strip.mask);
    painter.restore();

    const Banner banners[] = {{QStringLiteral("放槍"), QColor(228, 166, 139)},
                              {QStringLiteral("胡"), QColor(233, 244, 123)},
                              {QStringLiteral("自摸"), QColor(0, 196, 196)},
                              {QStringLiteral("流局"), QColor(193, 185, 255)}};
    for (std::size_t i = 0; i < std::size(banners); ++i)
        paintBanner(painter, banners[i], strip_picture::kBannerX[i]);
    return picture;
}

} // namespace artwork
