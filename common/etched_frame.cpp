#include "common/etched_frame.h"

#include <QPainter>

namespace {

// Where the title starts, from the frame's left edge, and the gap on either side of it.
constexpr int kTitleLeft = 8;
constexpr int kTitleGap = 2;

// A one-pixel outline as filled strips, so that it stays one logical pixel wide and sharp at
// any scale factor.
void outline(QPainter& painter, const QRect& r, const QColor& colour) {
    painter.fillRect(r.left(), r.top(), r.width(), 1, colour);
    painter.fillRect(r.left(), r.bottom(), r.width(), 1, colour);
    painter.fillRect(r.left(), r.top(), 1, r.height(), colour);
    painter.fillRect(r.right(), r.top(), 1, r.height(), colour);
}

} // namespace

EtchedFrame::EtchedFrame(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {}

void EtchedFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int top = metrics.height() / 2;
    const QRect box(0, top, width() - 1, height() - top - 1);
    outline(painter, box, palette().color(QPalette::Dark));
    outline(painter, box.translated(1, 1), palette().color(QPalette::Light));

    const QRect titleRect(kTitleLeft, 0, metrics.horizontalAdvance(title_) + 2 * kTitleGap,
                          metrics.height());
    painter.fillRect(titleRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(titleRect, Qt::AlignCenter | Qt::TextSingleLine, title_);
}
