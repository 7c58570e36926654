#pragma once

#include "mahjong/table/table_surface.h"

#include <QFrame>
#include <QPointF>

// Pic1: shows the table surface inside a sunken border and reports where a mouse button is
// released, in table pixels (the drawing area's top-left corner is (0, 0)). It never paints
// the table itself; the surface's image is the only record of what lies on it.
class TableView : public QFrame {
    Q_OBJECT

public:
    explicit TableView(const TableSurface& surface, QWidget* parent = nullptr);

    // Where table pixel (0, 0) lies in this widget.
    QPoint origin() const { return contentsRect().topLeft(); }

signals:
    void released(Qt::MouseButton button, QPointF tablePos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const TableSurface& surface_;
};
