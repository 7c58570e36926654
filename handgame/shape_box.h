#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle with an outline, drawn under the move pictures as their shadow. It takes
// no mouse events: a press on it reaches the frame beneath.
class ShapeBox : public QWidget {
public:
    ShapeBox(QColor fill, QColor outline, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor outline_;
};
