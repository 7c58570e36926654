#pragma once

#include "mahjong/table/table_surface.h"

#include <QFrame>
#include <QPointF>

// Pic1: shows the table surface inside a sunken border and reports mouse presses and where a
// mouse button is released, in table pixels (the drawing area's top-left corner is (0, 0)). It
// never paints the table itself; the surface's image is the only record of what lies on it.
class TableView : public QFrame {
    Q_OBJECT

public:
    explicit TableView(const TableSurface& surface, QWidget* parent = nullptr);

    // Where table pixel (0, 0) lies in this widget.
    QPoint origin() const { return contentsRect().topLeft(); }

    // A ring drawn over the table around `tableRect` (table pixels): the keyboard's selection or
    // focus. It is painted over the surface's image, never into it; an empty rectangle draws none.
    void setRing(const QRect& tableRect);
    QRect ring() const { return ring_; }
    static inline const QColor kRingColour{255, 221, 0};

signals:
    // A button went down on the table. The second press of a double-click is not reported: it
    // continues a click that began earlier, maybe on a button that has gone since.
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button, QPointF tablePos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect ringArea(const QRect& tableRect) const;
    // Repaints the part of the view that shows `logical` of the table.
    void surfaceChanged(const QRect& logical);

    const TableSurface& surface_;
    QRect ring_;
};
