#pragma once

#include "handgame/hand_rules.h"

#include <QWidget>

class MovePictures;

// A picture control showing one of the move pictures, at its natural size from the top-left
// corner or stretched to fill the control. Like any control it keeps the mouse events that
// land on it, so a press on it never drags the frame it sits in.
class PictureBox : public QWidget {
public:
    enum class Fit { Natural, Stretch };

    PictureBox(const MovePictures& pictures, Move move, Fit fit, QWidget* parent);

    void setMove(Move move);
    Move shownMove() const { return move_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const MovePictures& pictures_;
    Move move_;
    Fit fit_;
};
