#include "mahjong/table/table_view.h"

#include "mahjong/table/layout.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QtMath>

TableView::TableView(const TableSurface& surface, QWidget* parent)
    : QFrame(parent), surface_(surface) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(layout::kViewBorder);
    // The image covers the whole drawing area: nothing beneath it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&surface_, &TableSurface::changed, this, &TableView::surfaceChanged);
}

void TableView::surfaceChanged(const QRect& logical) {
    if (logical.isEmpty())
        return;
    QRect dirty = logical.translated(origin());
    // At a fractional ratio a device pixel on the rectangle's edge is shared with the logical
    // pixel beside it; however the window rounds the repaint to device pixels, one more logical
    // pixel each way takes that device pixel along.
    const qreal ratio = devicePixelRatioF();
    if (ratio != qFloor(ratio))
        dirty.adjust(-1, -1, 1, 1);
    update(dirty);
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
        surface_.paintTo(painter, exposed);
    }
    if (!ring_.isEmpty()) {
        painter.setClipRect(QRect(QPoint(0, 0), TableSurface::kSize));
        // A dark line inside a bright one: it shows on the green table and on a piece's face.
        painter.setPen(QPen(kRingColour, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ring_.adjusted(-2, -2, 1, 1));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(ring_.adjusted(0, 0, -1, -1));
    }
}

QRect TableView::ringArea(const QRect& tableRect) const {
    return tableRect.adjusted(-4, -4, 4, 4).translated(origin());
}

void TableView::setRing(const QRect& tableRect) {
    if (tableRect == ring_) {
        return;
    }
    if (!ring_.isEmpty()) {
        update(ringArea(ring_));
    }
    ring_ = tableRect;
    if (!ring_.isEmpty()) {
        update(ringArea(ring_));
    }
}

void TableView::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button());
}

void TableView::mouseDoubleClickEvent(QMouseEvent*) {}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->button(), event->position() - QPointF(origin()));
}
