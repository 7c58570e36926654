#include "handgame/drag_frame.h"

#include "common/fonts.h"
#include "common/palettes.h"
#include "handgame/twips.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <cmath>

namespace {

const QColor kCaptionColour(0, 0, 255);
constexpr int kCaptionInset = 8;

// The caption in the Ming face at the frame's size. Smoothed, its one-pixel strokes grey every
// pixel of the blue; unsmoothed, the face draws its own bitmap strokes there, each pixel the
// full blue. at a higher density the strokes are wide enough to keep their blue smoothed.
QFont captionFontFor(const QFont& frameFont, qreal ratio) {
    QFont font = fonts::ming(frameFont.pointSizeF());
    if (frameFont.pixelSize() > 0) {
        font.setPixelSize(frameFont.pixelSize());
    }
    font.setStyleStrategy(ratio > 1.0 ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

// Rounded to whole twips, halves to the even neighbour.
std::int16_t toTwips(qreal pixels) {
    return static_cast<std::int16_t>(std::nearbyint(pixels * kTwipsPerPixel));
}

} // namespace

DragFrame::DragFrame(const QString& caption, DragStart& dragStart, QWidget* parent)
    : QWidget(parent), caption_(caption), dragStart_(dragStart) {
    palettes::paint(this, {{QPalette::Window, QApplication::palette().color(QPalette::Button)}});
    setAutoFillBackground(true);
}

void DragFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // An etched line round the frame, broken by the caption on its top edge.
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1, 0);

    const QFont captionFont = captionFontFor(font(), devicePixelRatioF());
    const QRect captionRect(kCaptionInset, 0,
                            QFontMetrics(captionFont).horizontalAdvance(caption_) + 4,
                            metrics.height());
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    painter.setFont(captionFont);
    painter.setPen(kCaptionColour);
    painter.drawText(captionRect, Qt::AlignCenter, caption_);
}

void DragFrame::mousePressEvent(QMouseEvent* event) {
    event->accept();
    dragStart_.DragStartX = toTwips(event->position().x());
    dragStart_.DragStartY = toTwips(event->position().y());
}

void DragFrame::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // The left button alone drags; with another button held the frame stays.
    if (event->buttons() != Qt::LeftButton) {
        return;
    }
    const float pointerX = static_cast<float>(event->position().x()) * kTwipsPerPixel;
    const float pointerY = static_cast<float>(event->position().y()) * kTwipsPerPixel;
    const float left = static_cast<float>(x() * kTwipsPerPixel) + pointerX - dragStart_.DragStartX;
    const float top = static_cast<float>(y() * kTwipsPerPixel) + pointerY - dragStart_.DragStartY;
    move(static_cast<int>(std::lround(left / kTwipsPerPixel)),
         static_cast<int>(std::lround(top / kTwipsPerPixel)));
}

void DragFrame::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
