#include "handgame/move_picture.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Tells a screen reader that the picture went in or came out (its accessible state follows).
void announcePressed(QWidget* picture) {
    QAccessible::State changed;
    changed.pressed = true;
    QAccessibleStateChangeEvent event(picture, changed);
    QAccessible::updateAccessibility(&event);
}

bool isPressKey(const QKeyEvent* event) {
    const int key = event->key();
    const bool pressKey = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    return pressKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

MovePicture::MovePicture(const MovePictures& pictures, Move shown, QPoint restPlace,
                         QPoint pressedPlace, QWidget* parent)
    : PictureBox(pictures, shown, Fit::Natural, parent), restPlace_(restPlace),
      pressedPlace_(pressedPlace) {
    // A click gives the focus too, as to a button: a popup or a lost focus then always reaches
    // the picture that is being pressed.
    setFocusPolicy(Qt::StrongFocus);
    move(restPlace_);
}

void MovePicture::click() {
    emit played(shownMove());
}

void MovePicture::paintEvent(QPaintEvent* event) {
    PictureBox::paintEvent(event);
    if (!showsFocus()) {
        return;
    }
    // Black round white, so that the ring shows on the cyan ground and on the hand alike.
    QPainter painter(this);
    const QRect ring = rect().adjusted(2, 2, -3, -3);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(ring);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(ring.adjusted(1, 1, -1, -1));
}

void MovePicture::mousePressEvent(QMouseEvent* event) {
    event->accept();
    setKeyboardCue(false);
    if (event->button() == Qt::LeftButton && press_ == Press::None) {
        startPress(Press::Mouse);
    }
}

void MovePicture::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && press_ == Press::Mouse) {
        endPress(true);
    }
}

void MovePicture::keyPressEvent(QKeyEvent* event) {
    if (!isPressKey(event)) {
        PictureBox::keyPressEvent(event);
        return;
    }
    event->accept();
    setKeyboardCue(true);
    if (!event->isAutoRepeat() && press_ == Press::None) {
        pressKey_ = static_cast<Qt::Key>(event->key());
        startPress(Press::Key);
    }
}

void MovePicture::keyReleaseEvent(QKeyEvent* event) {
    if (!isPressKey(event)) {
        PictureBox::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat() && press_ == Press::Key && event->key() == pressKey_) {
        endPress(true);
    }
}

void MovePicture::focusInEvent(QFocusEvent* event) {
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        setKeyboardCue(true);
        break;
    case Qt::MouseFocusReason:
        setKeyboardCue(false);
        break;
    default: // the window or a popup gives the focus back: the ring stays as it was
        break;
    }
    update();
    PictureBox::focusInEvent(event);
}

void MovePicture::focusOutEvent(QFocusEvent* event) {
    endPress(false);
    update();
    PictureBox::focusOutEvent(event);
}

void MovePicture::hideEvent(QHideEvent* event) {
    endPress(false);
    PictureBox::hideEvent(event);
}

bool MovePicture::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) {
        endPress(false);
    }
    return PictureBox::event(event);
}

void MovePicture::startPress(Press how) {
    press_ = how;
    move(pressedPlace_);
    announcePressed(this);
}

void MovePicture::endPress(bool play) {
    if (press_ == Press::None) {
        return;
    }
    press_ = Press::None;
    pressKey_ = Qt::Key_unknown;
    move(restPlace_);
    announcePressed(this);
    if (play) {
        emit played(shownMove());
    }
}

void MovePicture::setKeyboardCue(bool on) {
    if (keyboardCue_ != on) {
        keyboardCue_ = on;
        update();
    }
}
