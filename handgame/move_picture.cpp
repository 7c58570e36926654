#include "handgame/move_picture.h"

#include <QMouseEvent>

MovePicture::MovePicture(const MovePictures& pictures, Move shown, QPoint restPlace,
                         QPoint pressedPlace, QWidget* parent)
    : PictureBox(pictures, shown, Fit::Natural, parent), restPlace_(restPlace),
      pressedPlace_(pressedPlace) {
    move(restPlace_);
}

void MovePicture::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        move(pressedPlace_);
    }
}

void MovePicture::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        move(restPlace_);
        emit played(shownMove());
    }
}
