/*
 * Gives the artwork its common drawing steps: text turned into centred outlines, painters that
 * work in units instead of pixels, cells split into a picture and a mask, blurred shadows and
 * mixed colours. Text takes its outlines from a single font, without which the program ends. A
 * masked cell is drawn through two painters of the same scale, so its coverage and its art match
 * pixel for pixel.
 */
#include "tools/artwork/painting.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace artwork {

QFont kaiFont() {
    QFont font(QStringLiteral("AR PL UKai TW"));
    font.setPixelSize(200);
    // Without this, Qt would quietly take a character the face lacks from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    // QFont accepts an unknown family and substitutes another one; QFontInfo tells which was
    // really matched. Stopping here keeps pictures in a wrong face from being written.
    if (QFontInfo(font).family() != QStringLiteral("AR PL UKai TW")) {
        std::fprintf(stderr, "The Kai face \"AR PL UKai TW\" (fonts-arphic-ukai) is missing.\n");
        std::exit(1);
    }
    return font;
}

// The outline is taken at the font's 200 pixels and scaled to `emHeight`: 50 gives a factor of
// 0.25.
QPainterPath textPath(const QString& text, qreal emHeight, QPointF centre) {
    const QFont font = kaiFont();
    QPainterPath path;
    path.addText(0, 0, font, text);
    const qreal factor = emHeight / font.pixelSize();
    QTransform scaling;
    scaling.scale(factor, factor);
    path = scaling.map(path);
    // Centres the drawn ink, not the baseline or the advance width, so a character sits in the
    // middle whatever its side bearings.
    const QPointF ink = path.boundingRect().center();
    return path.translated(centre - ink);
}

// `painter` must not be active yet, and `image` must outlive the painting. At scale 2, unit 10
// falls on pixel 20.
void beginScaled(QPainter& painter, QImage& image, int scale) {
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
}

MaskedCell renderMasked(QSizeF size, int scale, const QPainterPath& shape, QColor ground,
                        const std::function<void(QPainter&)>& paint, bool mirrorSymmetric) {
    const QSize device(qRound(size.width() * scale), qRound(size.height() * scale));

    QImage coverage(device, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        // The painter ends with this block, before the pixels are read or changed directly.
        QPainter painter;
        beginScaled(painter, coverage, scale);
        painter.fillPath(shape, Qt::white);
    }
    if (mirrorSymmetric) {
        // Rounding may leave a rim pixel on one side only; the mirrored image must match the
        // same mask.
        for (int y = 0; y < device.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(coverage.scanLine(y));
            // Both pixels of a pair take the larger alpha: 0 and 40 become 40 and 40. In a width
            // of 5, columns 0 and 1 pair with 4 and 3, and the middle one is left alone.
            for (int x = 0; x < device.width() / 2; ++x) {
                QRgb& a = line[x];
                QRgb& b = line[device.width() - 1 - x];
                if (qAlpha(a) < qAlpha(b))
                    a = b;
                else
                    b = a;
            }
        }
    }

    QImage art(device, QImage::Format_RGB32);
    art.fill(ground);
    {
        QPainter painter;
        beginScaled(painter, art, scale);
        paint(painter);
    }

    MaskedCell cell{QImage(device, QImage::Format_RGB32), QImage(device, QImage::Format_RGB32)};
    const QRgb groundRgb = ground.rgb();
    for (int y = 0; y < device.height(); ++y) {
        const auto* cov = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(cell.image.scanLine(y));
        auto* mask = reinterpret_cast<QRgb*>(cell.mask.scanLine(y));
        for (int x = 0; x < device.width(); ++x) {
            const int a = qAlpha(cov[x]);
            // The mask has no half tones: black wherever the shape covers a pixel even faintly,
            // white with a black picture pixel elsewhere.
            if (a == 0) {
                out[x] = qRgb(0, 0, 0);
                mask[x] = qRgb(255, 255, 255);
                continue;
            }
            // Since the mask cannot soften the rim, the rim fades into `ground` here. Adding 127
            // rounds to nearest: s 200, g 100 and a 128 give 38427 / 255 = 150.
            auto blend = [&](int s, int g) { return (s * a + g * (255 - a) + 127) / 255; };
            QRgb pixel =
                qRgb(blend(qRed(src[x]), qRed(groundRgb)), blend(qGreen(src[x]), qGreen(groundRgb)),
                     blend(qBlue(src[x]), qBlue(groundRgb)));
            // A pure black pixel inside the shape would let the table show through it.
            if ((pixel & 0xffffff) == 0)
                pixel = qRgb(1, 1, 1);
            out[x] = pixel;
            mask[x] = qRgb(0, 0, 0);
        }
    }
    return cell;
}

namespace {

// Three passes of a box blur approximate a Gaussian; only the alpha channel matters here.
void blurAlpha(std::vector<int>& alpha, int width, int height, int radius) {
    // Each pass reads `alpha` and writes here, then swaps, so no sum picks up values already
    // blurred in that pass.
    std::vector<int> tmp(alpha.size());
    auto pass = [&](bool horizontal) {
        const int lines = horizontal ? height : width;
        const int length = horizontal ? width : height;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) -> int& {
                return horizontal ? alpha[line * width + i] : alpha[i * width + line];
            };
            for (int i = 0; i < length; ++i) {
                int sum = 0;
                // Past the ends the edge pixel is repeated, which keeps the divisor constant. With
                // radius 1, a line ending in 0, 90 gets (0 + 90 + 90) / 3 = 60 as its last value.
                for (int k = -radius; k <= radius; ++k)
                    sum += at(std::clamp(i + k, 0, length - 1));
                const int index = horizontal ? line * width + i : i * width + line;
                tmp[index] = sum / (2 * radius + 1);
            }
        }
        alpha.swap(tmp);
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

} // namespace

// Blurs the shape's coverage in a layer of its own and lays it over what is already painted, also
// within the shape, so call it before painting the shape itself. The alpha of `colour` sets the
// strongest shade.
void paintSoftShadow(QPainter& painter, const QPainterPath& shape, QColor colour, qreal radius) {
    // The painter must be open on a QImage; the layer takes its size in pixels.
    auto* target = dynamic_cast<QImage*>(painter.device());
    const QSize device(target->width(), target->height());
    QImage layer(device, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(painter.transform());
        p.fillPath(shape, Qt::white);
    }
    std::vector<int> alpha(static_cast<std::size_t>(device.width() * device.height()));
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            alpha[y * device.width() + x] = qAlpha(layer.pixel(x, y));
    // `radius` is in painter units and the blur counts pixels, hence the horizontal scale m11:
    // radius 5 at scale 2 gives 10 / 1.7, rounded to 6. At least 1 keeps the edge soft.
    const int r = std::max(1, qRound(radius * painter.transform().m11() / 1.7));
    blurAlpha(alpha, device.width(), device.height(), r);
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x) {
            const int a = alpha[y * device.width() + x] * colour.alpha() / 255;
            layer.setPixel(x, y,
                           qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), a)));
        }
    painter.save();
    // The layer is already in device pixels; under the painter's own transform it would be scaled
    // a second time.
    painter.resetTransform();
    painter.drawImage(0, 0, layer);
    painter.restore();
}

// `t` runs from 0, which gives `a`, to 1, which gives `b`; alpha is mixed as well. Keep it in that
// range, as fromRgbF expects components from 0 to 1.
QColor mix(QColor a, QColor b, qreal t) {
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

} // namespace artwork
