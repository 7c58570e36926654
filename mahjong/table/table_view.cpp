#include "mahjong/table/table_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TableView::TableView(const TableSurface& surface, QWidget* parent)
    : QFrame(parent), surface_(surface) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TableSurface::TableColour);
    setPalette(pal);
    setAutoFillBackground(true);
    // The image covers the whole drawing area: nothing beneath it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&surface_, &TableSurface::changed, this, qOverload<>(&QWidget::update));
}

void TableView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QRect exposed =
        event->rect().translated(-origin()).intersected(QRect(QPoint(0, 0), TableSurface::kSize));
    if (exposed.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.translate(origin());
    surface_.PaintTo(painter, exposed);
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->button(), event->position() - QPointF(origin()));
}
