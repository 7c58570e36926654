/*
 * Paints a filled, outlined rectangle that lets the mouse through.
 */
#include "handgame/shape_box.h"

#include <QPainter>

ShapeBox::ShapeBox(QColor fill, QColor outline, QWidget* parent)
    : QWidget(parent), fill_(fill), outline_(outline) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    painter.setPen(outline_);
    // A one-pixel pen reaches one pixel past the rectangle's size, so it shrinks to keep the right
    // and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
