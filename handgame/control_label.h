#pragma once

#include <QLabel>
#include <QMouseEvent>

// A label as a control of its own: it keeps the mouse events that land on it, so a press on a
// label inside a frame does not start dragging the frame.
class ControlLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
};
