#pragma once

#include "handgame/picture_box.h"

#include <QObject>
#include <QPoint>

// One of the three pictures the player picks a move with. A left press pushes it onto its grey
// shadow (pressed place); the release of the left button puts it back and plays the move.
// Other buttons do nothing.
class MovePicture : public PictureBox {
    Q_OBJECT

public:
    MovePicture(const MovePictures& pictures, Move shown, QPoint restPlace, QPoint pressedPlace,
                QWidget* parent);

    bool isPressed() const { return pos() == pressedPlace_; }

signals:
    // The left button was released after a press on the picture.
    void played(Move move);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint restPlace_;
    QPoint pressedPlace_;
};
