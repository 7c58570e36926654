// The table view repaints only what the surface painted, at any scale factor (the test runs at
// 1, 1.5 and 2). That it then shows the surface's own pixels is tst_shown_table's.
#include "mahjong/table/table_surface.h"
#include "mahjong/table/table_view.h"

#include <QPaintEvent>
#include <QTest>

namespace {

// The paint events of a widget, by region.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
    QList<QRegion> regions;
};

} // namespace

class TestTableView : public QObject {
    Q_OBJECT

private slots:
    void repaintsOnlyWhatWasPainted();
};

void TestTableView::repaintsOnlyWhatWasPainted() {
    TableSurface surface(qApp->devicePixelRatio());
    TableView view(surface);
    view.setFixedSize(641, 489);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();

    PaintLog log(&view);
    surface.Draw(100, 100, 3, TableSurface::Edge::Above);
    QCoreApplication::processEvents();
    QCOMPARE(log.regions.size(), 1);
    // The piece's 51 x 57 pixels, inside the border of two. at 1.5 its 77 x 86 device pixels from
    // (150, 150) touch table pixels 100 to 151 and 100 to 157, and the view takes one more each
    // way for the device pixels it shares with the neighbours.
    const qreal ratio = view.devicePixelRatioF();
    const QRect expected = ratio == 1.5 ? QRect(101, 101, 54, 60) : QRect(102, 102, 51, 57);
    QCOMPARE(log.regions.first(), QRegion(expected));
}

QTEST_MAIN(TestTableView)
#include "tst_table_view.moc"
