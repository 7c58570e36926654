#include "tools/artwork/preview.h"

#include <QPainter>

namespace artwork {
namespace {

class Table {
public:
    Table(const QImage& sheet, const QImage& strip, int scale)
        : sheet_(sheet), strip_(strip), scale_(scale),
          surface_(637 * scale, 485 * scale, QImage::Format_RGB32) {
        surface_.fill(QColor(111, 167, 95));
        QPainter p(&surface_);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(103, 159, 87));
        p.drawRoundedRect(QRectF(186, 149, 260, 182), 12, 12);
    }

    void Masked(const QImage& from, QPoint image, QPoint mask, QSize size, QPoint at) {
        QPainter p(&surface_);
        const QRect target(at * scale_, size * scale_);
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(target, from, QRect(mask * scale_, size * scale_));
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        p.drawImage(target, from, QRect(image * scale_, size * scale_));
    }
    void Piece(int code, int style, QPoint at) {
        const int column = code > 7 ? code - 8 : code - 1;
        const int row = (code > 7 ? 1 : 0) + (style == 1 ? 0 : 2);
        Masked(sheet_, QPoint(52 * column, 58 * row), QPoint(364, style == 1 ? 58 : 174),
               QSize(51, 57), at);
    }
    void Back(int style, QPoint at) {
        Masked(sheet_, QPoint(364, style == 1 ? 0 : 116), QPoint(364, style == 1 ? 58 : 174),
               QSize(51, 57), at);
    }
    void Strip(bool left, QPoint at) {
        Masked(strip_, QPoint(left ? 0 : 22, 0), QPoint(44, 0), QSize(21, 48), at);
    }
    void Banner(int index, QPoint at) {
        QPainter p(&surface_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(at * scale_, strip_,
                    QRect(QPoint(66 + 129 * index, 0) * scale_, QSize(127, 57) * scale_));
    }
    QImage Result() const { return surface_; }

private:
    QImage sheet_;
    QImage strip_;
    int scale_;
    QImage surface_;
};

} // namespace

QImage TablePreview(const QImage& sheet, const QImage& strip, int scale) {
    Table t(sheet, strip, scale);
    const int hand[] = {1, 4, 11, 13};
    for (int k = 0; k < 4; ++k)
        t.Piece(hand[k], 1, QPoint(190 + 51 * k, 420));
    t.Piece(7, 1, QPoint(394, 420));
    for (int k = 0; k < 4; ++k)
        t.Back(1, QPoint(250 + 51 * k, 5));
    for (int k = 0; k < 4; ++k) {
        t.Strip(false, QPoint(605, 190 + 25 * k));
        t.Strip(true, QPoint(10, 140 + 25 * k));
    }
    t.Strip(false, QPoint(605, 132));
    t.Strip(true, QPoint(10, 270));
    for (int i = 0; i < 14; ++i)
        t.Piece(i + 1, 2, QPoint(192 + 36 * (i % 7), 160 + 60 * (i / 7)));
    t.Back(2, QPoint(192, 268));
    t.Banner(0, QPoint(250, 70));
    t.Banner(1, QPoint(460, 200));
    t.Banner(2, QPoint(60, 330));
    t.Banner(3, QPoint(250, 268));
    return t.Result();
}

} // namespace artwork
