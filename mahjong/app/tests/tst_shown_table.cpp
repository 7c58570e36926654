// What the main window shows of the table is the surface's own pixels, through a whole round of
// partial repaints, at scale factors 1, 1.5 and 2. at 1.5 the table lies half a device pixel off
// the device grid (below the menu bar), and the move log and the buttons split its repaints.
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/table/table_view.h"

#include <QBackingStore>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QtMath>

namespace {

// Whether the window's backing store, as the last repaint left it (a grab would paint afresh),
// shows the surface's pixels wherever no child covers the table; if not, `difference` says
// where. device pixels the drawing area covers only in part are the frame's as much as the
// table's, and are left out.
bool showsTheSurface(const MainForm& form, QString& difference) {
    const auto* store = dynamic_cast<const QImage*>(form.backingStore()->paintDevice());
    if (!store) {
        difference = QStringLiteral("no backing store");
        return false;
    }
    const TableView* view = form.tableView();
    const qreal ratio = view->devicePixelRatioF();
    auto onDevice = [&](const QWidget* widget, QPoint at, QSize size) {
        return QRectF(QPointF(widget->mapTo(&form, at)) * ratio, QSizeF(size) * ratio);
    };
    const QRectF area = onDevice(view, view->origin(), TableSurface::kSize);
    const QPoint corner(qRound(area.left()), qRound(area.top()));
    const QRect whole(QPoint(qCeil(area.left()), qCeil(area.top())),
                      QPoint(qFloor(area.right()) - 1, qFloor(area.bottom()) - 1));
    QRegion covered;
    for (const QWidget* child : {static_cast<const QWidget*>(form.moveLog()),
                                 static_cast<const QWidget*>(form.drawButton()),
                                 static_cast<const QWidget*>(form.takeButton())})
        if (child->isVisible())
            covered +=
                onDevice(child, QPoint(0, 0), child->size()).toAlignedRect().adjusted(-1, -1, 1, 1);
    const QImage& painted = form.surface().image();
    QRect bounds;
    for (int y = whole.top(); y <= whole.bottom(); ++y)
        for (int x = whole.left(); x <= whole.right(); ++x)
            if (!covered.contains(QPoint(x, y)) &&
                (store->pixel(x, y) | 0xff000000) != painted.pixel(x - corner.x(), y - corner.y()))
                bounds |= QRect(x, y, 1, 1).translated(-corner);
    difference = QStringLiteral("table device pixels (%1, %2) to (%3, %4) differ")
                     .arg(bounds.left())
                     .arg(bounds.top())
                     .arg(bounds.right())
                     .arg(bounds.bottom());
    return bounds.isEmpty();
}

} // namespace

class TestShownTable : public QObject {
    Q_OBJECT

private slots:
    void showsTheSurfaceThroughARound_data();
    void showsTheSurfaceThroughARound();
};

void TestShownTable::showsTheSurfaceThroughARound_data() {
    QTest::addColumn<int>("seed");
    for (const int seed : {31, 32, 33})
        QTest::addRow("seed %d", seed) << seed;
}

void TestShownTable::showsTheSurfaceThroughARound() {
    QFETCH(int, seed);
    ManualTable t(static_cast<std::uint64_t>(seed));
    MainForm& form = t.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.DealRound();
    QCoreApplication::processEvents();
    QString difference;
    QVERIFY2(showsTheSurface(form, difference), qPrintable(difference));

    int steps = 0;
    while (!t.state().NextRoundPending && steps < 200) {
        if (t.flow().drawShown()) {
            t.flow().pressButton(RoundFlow::Button::Draw);
        } else if (t.state().HumanMayDiscard) {
            t.flow().tablePressed(Qt::LeftButton);
            t.flow().tableReleased(Qt::LeftButton, cellCentre(5));
        } else {
            QVERIFY(t.pacer().runNext());
        }
        QCoreApplication::processEvents();
        QVERIFY2(showsTheSurface(form, difference),
                 qPrintable(QStringLiteral("step %1: ").arg(steps) + difference));
        ++steps;
    }
    QVERIFY(t.state().NextRoundPending);
}

QTEST_MAIN(TestShownTable)
#include "tst_shown_table.moc"
