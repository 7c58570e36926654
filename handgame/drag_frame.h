#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

// Where the mouse was last pressed on a frame, in twips from that frame's top-left corner. One
// point, shared by all frames of the window.
struct DragStart {
    std::int16_t DragStartX = 0;
    std::int16_t DragStartY = 0;
};

// A captioned frame on the window's background that the user drags about with the left
// button. Nothing bounds the move: a frame may leave the window's inside area and stays there.
class DragFrame : public QWidget {
public:
    DragFrame(const QString& caption, DragStart& dragStart, QWidget* parent);

    QString caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString caption_;
    DragStart& dragStart_;
};
