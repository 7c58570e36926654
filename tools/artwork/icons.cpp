#include "tools/artwork/artwork.h"
#include "tools/artwork/disc.h"
#include "tools/artwork/hands.h"
#include "tools/artwork/painting.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace artwork {
namespace {

// Icons are designed on a 256-unit square; `line` keeps a line at least one pixel wide.
constexpr qreal kUnits = 256.0;

struct IconCanvas {
    QImage image;
    QPainter painter;
    qreal pixel; // one device pixel in units

    explicit IconCanvas(int size)
        : image(size, size, QImage::Format_ARGB32_Premultiplied), pixel(kUnits / size) {
        image.fill(Qt::transparent);
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / kUnits, size / kUnits);
    }
    qreal line(qreal units, qreal minPixels = 1.0) const {
        return std::max(units, minPixels * pixel);
    }
    QImage finish() {
        painter.end();
        return image.convertToFormat(QImage::Format_ARGB32);
    }
};

const DiscLook kBlueDisc{QColor(226, 244, 255), QColor(150, 204, 244), QColor(128, 188, 240),
                         QColor(52, 110, 184), QColor(24, 56, 110)};
const DiscLook kIvoryDisc{QColor(255, 253, 246), QColor(226, 218, 196), QColor(236, 196, 98),
                          QColor(168, 118, 34), QColor(112, 76, 20)};

// A piece with a ring and, where it can be read, a character.
void paintPieceIcon(IconCanvas& c, const QRectF& bounds, qreal thickness, const DiscLook& look,
                    QColor ink, const QString& name, int size) {
    paintDisc(c.painter, bounds, thickness, true, look, c.line(bounds.width() / 60.0));
    const QRectF face = discFace(bounds, thickness, true);
    if (size >= 32) {
        const qreal inset = face.width() * 0.1;
        c.painter.setBrush(Qt::NoBrush);
        c.painter.setPen(QPen(ink, c.line(face.width() * 0.03)));
        c.painter.drawEllipse(face.adjusted(inset, inset * 0.9, -inset, -inset * 0.9));
    }
    if (size >= 48 && !name.isEmpty()) {
        QPainterPath glyph = textPath(name, face.width() * 0.58, QPointF(0, 0));
        QTransform squash;
        squash.translate(face.center().x(), face.center().y());
        squash.scale(1.0, face.height() / face.width());
        glyph = squash.map(glyph);
        c.painter.setBrush(ink);
        c.painter.setPen(QPen(ink, face.width() * 0.008));
        c.painter.drawPath(glyph);
    }
}

void paintFittedHand(IconCanvas& c, HandSign sign, const QRectF& into, int pixels) {
    const QRectF from = handBounds(sign);
    const qreal factor = std::min(into.width() / from.width(), into.height() / from.height());
    c.painter.save();
    c.painter.translate(into.center());
    c.painter.scale(factor, factor);
    c.painter.translate(-from.center());
    // The outline in hand units that keeps about a pixel and a half at this size.
    const qreal unitsPerPixel = c.pixel / factor;
    const qreal outline = std::max(2.6, (pixels <= 16 ? 1.0 : 1.25) * unitsPerPixel);
    paintHand(c.painter, sign, outline, pixels > 16);
    c.painter.restore();
}

} // namespace

QImage mahjongIcon(int size) {
    IconCanvas c(size);
    paintPieceIcon(c, QRectF(6, 30, 244, 200), 34, kBlueDisc, QColor(30, 74, 150),
                   QStringLiteral("象"), size);
    return c.finish();
}

QImage handgameIcon(int size) {
    IconCanvas c(size);
    // The hand is clipped at the wrist by the bottom edge of the move picture; here it stands
    // free, so the wrist is cut a little above the icon's bottom.
    c.painter.save();
    c.painter.setClipRect(QRectF(0, 0, kUnits, kUnits - 2 * c.pixel));
    paintFittedHand(c, HandSign::Scissors, QRectF(18, 2, 220, 252), size);
    c.painter.restore();
    return c.finish();
}

QImage launcherIcon(int size) {
    IconCanvas c(size);
    // A green games table with a piece of 象棋 and the hand of 猜拳 on it.
    const QRectF tile(8, 8, 240, 240);
    QLinearGradient cloth(0, tile.top(), 0, tile.bottom());
    cloth.setColorAt(0.0, QColor(200, 255, 200));
    cloth.setColorAt(1.0, QColor(120, 196, 120));
    c.painter.setPen(QPen(QColor(40, 100, 50), c.line(8)));
    c.painter.setBrush(cloth);
    c.painter.drawRoundedRect(tile, 44, 44);
    if (size <= 16) {
        // Too small for two pictures: the piece alone.
        paintPieceIcon(c, QRectF(36, 48, 184, 160), 28, kIvoryDisc, QColor(196, 26, 22), QString(),
                       32);
        return c.finish();
    }
    paintPieceIcon(c, QRectF(24, 30, 150, 128), 22, kIvoryDisc, QColor(196, 26, 22),
                   QStringLiteral("帥"), size);
    paintFittedHand(c, HandSign::Scissors, QRectF(118, 84, 118, 156), size);
    return c.finish();
}

QImage rulesViewerIcon(int size) {
    IconCanvas c(size);
    // An open book of rules with a piece lying on its lower right corner.
    const qreal line = c.line(7);
    const QColor ink(44, 40, 64);
    QPainterPath cover;
    cover.addRoundedRect(QRectF(8, 52, 240, 176), 14, 14);
    c.painter.setPen(QPen(ink, line));
    c.painter.setBrush(QColor(178, 48, 40));
    c.painter.drawPath(cover);

    for (const bool left : {true, false}) {
        QPainterPath page;
        const qreal spine = 128;
        const qreal outer = left ? 22 : 234;
        page.moveTo(spine, 62);
        page.cubicTo(spine + (outer - spine) * 0.4, 36, outer - (outer - spine) * 0.1, 42, outer,
                     46);
        page.lineTo(outer, 204);
        page.cubicTo(outer - (outer - spine) * 0.1, 200, spine + (outer - spine) * 0.4, 196, spine,
                     220);
        page.closeSubpath();
        QLinearGradient paper(outer, 0, spine, 0);
        paper.setColorAt(0.0, QColor(250, 255, 255));
        paper.setColorAt(0.8, QColor(214, 250, 250));
        paper.setColorAt(1.0, QColor(170, 220, 224));
        c.painter.setPen(QPen(ink, line));
        c.painter.setBrush(paper);
        c.painter.drawPath(page);

        // Lines of text, fewer where they would run together.
        const int rows = size >= 48 ? 6 : (size >= 32 ? 4 : 3);
        const qreal pitch = 120.0 / rows;
        c.painter.setPen(
            QPen(QColor(60, 90, 150), c.line(size >= 48 ? 6 : 9), Qt::SolidLine, Qt::RoundCap));
        for (int r = 0; r < rows; ++r) {
            const qreal y = 76 + pitch * r;
            const qreal a = left ? 40 : 148;
            const qreal b = left ? 110 : (r >= rows - 2 ? 168 : 216);
            if (left || r < rows - 2 || size < 48)
                c.painter.drawLine(QPointF(a, y), QPointF(b, y));
        }
    }
    if (size >= 32)
        paintPieceIcon(c, QRectF(150, 142, 100, 86), 14, kIvoryDisc, QColor(196, 26, 22),
                       QStringLiteral("將"), size >= 128 ? size : 0);
    return c.finish();
}

} // namespace artwork
