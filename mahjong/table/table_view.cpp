#include "mahjong/table/table_view.h"

#include "mahjong/table/layout.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TableView::TableView(const TableSurface& surface, QWidget* parent)
    : QFrame(parent), surface_(surface) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(layout::kViewBorder);
    // The image covers the whole drawing area: nothing beneath it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&surface_, &TableSurface::changed, this, qOverload<>(&QWidget::update));
}

void TableView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.translate(origin());
    // One copy per rectangle of the exposed region, each under its own rectangular clip: that is
    // a plain blit. Under the clip of the whole region (the log, an opaque child, cuts a hole in
    // it) the painter blends the copy span by span and hands a tall one to a pool of threads,
    // which then stay in memory.
    for (const QRect& part : event->region()) {
        const QRect exposed =
            part.translated(-origin()).intersected(QRect(QPoint(0, 0), TableSurface::kSize));
        if (exposed.isEmpty()) {
            continue;
        }
        painter.setClipRect(exposed);
        surface_.PaintTo(painter, exposed);
    }
}

void TableView::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button());
}

void TableView::mouseDoubleClickEvent(QMouseEvent*) {}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->button(), event->position() - QPointF(origin()));
}
