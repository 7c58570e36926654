#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>

// Tells by rendering which face a piece of a window shows its text in: the dark strokes ("ink")
// of a grabbed area are compared, pixel by pixel, with the same text drawn in a given face.
namespace glyph_match {

// The pixels darker than mid-grey: text in the windows' default black on their light faces.
inline bool isInk(QRgb pixel) {
    return qGray(pixel) < 128;
}

// The smallest rectangle that holds every ink pixel of `image` within `columns` (the whole image
// when empty); an empty rectangle when there is none.
inline QRect inkBox(const QImage& image, QRect columns = {}) {
    if (columns.isEmpty())
        columns = image.rect();
    columns &= image.rect();
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = columns.top(); y <= columns.bottom(); ++y) {
        for (int x = columns.left(); x <= columns.right(); ++x) {
            if (isInk(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The colour most pixels of `image` have: the face the text is drawn on.
inline QRgb background(const QImage& image) {
    QHash<QRgb, int> counts;
    QRgb most = qRgb(255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (++counts[pixel] > counts.value(most))
                most = pixel;
        }
    }
    return most;
}

// `text` in black on `background` in `font`, at a ratio of 1, its origin `shift` off a whole
// pixel (a window may place text at a fraction of a pixel, and the glyphs' strokes follow it).
// The smoothed edges of the strokes blend with the background, so it is the area's own.
inline QImage drawText(const QString& text, const QFont& font, QPointF shift,
                       QRgb background = qRgb(255, 255, 255)) {
    QImage image(40 * (text.size() + 2), 120, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 80) + shift, text);
    return image;
}

// The share (0 to 1) of pixels where the ink of `area` and of `text` drawn in `font` differ.
// `text` is the start of what `area` shows: it is compared with the leftmost ink of the area,
// as wide as the drawn text's ink (so a title's access key or the rest of a line does not
// count). 1 when the area holds no ink or less of it than the text.
inline double mismatchAt(const QImage& area, const QString& text, const QFont& font,
                         QPointF shift) {
    const QImage drawn = drawText(text, font, shift, background(area));
    const QRect want = inkBox(drawn);
    const QRect all = inkBox(area);
    if (want.isEmpty() || all.isEmpty())
        return 1.0;
    const QRect got = inkBox(area, QRect(all.left(), 0, want.width(), area.height()));
    if (got.size() != want.size())
        return 1.0;
    int differ = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            differ += isInk(drawn.pixel(want.topLeft() + QPoint(x, y))) !=
                      isInk(area.pixel(got.topLeft() + QPoint(x, y)));
        }
    }
    return double(differ) / (want.width() * want.height());
}

// The least mismatch over the fractions of a pixel the text may start at.
inline double mismatch(const QImage& area, const QString& text, const QFont& font) {
    double least = 1.0;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y)
            least = std::min(least, mismatchAt(area, text, font, QPointF(x / 8.0, y / 8.0)));
    }
    return least;
}

// A face by its family alone, at `pixelSize`, without any stand-in for missing characters.
inline QFont pixelFont(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace glyph_match
