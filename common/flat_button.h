#pragma once

#include <QPushButton>

// A push button whose face is one flat colour, the palette's Button colour, inside a plain
// raised frame of two pixels; pressed, the frame is sunk and the caption moves one pixel down and
// right; with the keyboard focus a dotted rectangle runs inside the frame. The platform's style
// would paint a gradient instead, and no face would show the colour asked for.
class FlatButton : public QPushButton {
    Q_OBJECT

public:
    explicit FlatButton(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
