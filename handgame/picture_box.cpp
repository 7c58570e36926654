/*
 * Paints the current move's picture, fetched from the shared set at each paint, so setMove only
 * stores the move and asks for a repaint.
 */
#include "handgame/picture_box.h"

#include "handgame/move_pictures.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(const MovePictures& pictures, Move move, Fit fit, QWidget* parent)
    : QWidget(parent), pictures_(pictures), move_(move), fit_(fit) {}

void PictureBox::setMove(Move move) {
    if (move_ != move) {
        move_ = move;
        update();
    }
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Asked for anew each time, as the pixel ratio can change when the window moves to another
    // screen.
    const QPixmap& pixmap = pictures_.picture(move_, devicePixelRatioF());
    if (fit_ == Fit::Stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), pixmap);
    } else {
        painter.drawPixmap(QPoint(0, 0), pixmap);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    // An accepted event does not go on to the parent widget.
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}
