/*
 * Paints the whole button from back to front: face, two one-pixel rings, caption, focus rectangle.
 * A checked button looks the same as one held down.
 */
#include "common/flat_button.h"

#include <QPainter>
#include <QStyle>

namespace {

// Edges of the frame: the outer line light above and left, dark below and right; the inner line
// halfway between those and the face. A pressed button turns them over.
const QColor kLightEdge{255, 255, 255};
const QColor kDarkEdge{64, 64, 64};

// The bottom and right strips come last, so the top right and bottom left corner pixels take their
// colour.
void frame(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    painter.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
    painter.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
    painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
    painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
}

} // namespace

FlatButton::FlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    // Derived from the face, so that the inner ring follows whatever colour the palette sets.
    const QColor innerLight = face.lighter(112);
    const QColor innerDark = face.darker(150);
    const bool sunk = isDown() || isChecked();
    const QRect outer = rect();
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    painter.fillRect(outer, face);
    if (sunk) {
        frame(painter, outer, kDarkEdge, kLightEdge);
        frame(painter, inner, innerDark, innerLight);
    } else {
        frame(painter, outer, kLightEdge, kDarkEdge);
        frame(painter, inner, innerLight, innerDark);
    }

    QRect caption = outer.adjusted(2, 2, -2, -2);
    if (sunk)
        caption.translate(1, 1);
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);

    if (hasFocus()) {
        // Width 0 makes a cosmetic pen, one device pixel wide at any scale.
        QPen dotted(palette().color(QPalette::ButtonText), 0, Qt::DotLine);
        painter.setPen(dotted);
        // drawRect() with such a pen reaches one pixel beyond the rectangle's right and bottom,
        // hence 4 there against 3: at width 80 the lines fall on x 3 and 76, three pixels in from
        // either edge.
        painter.drawRect(outer.adjusted(3, 3, -4, -4));
    }
}
