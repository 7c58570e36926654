// The table view repaints only what the surface painted, and what it shows is the surface's own
// pixels, at any scale factor (the test runs at 1, 1.5 and 2).
#include "mahjong/state/game_state.h"
#include "mahjong/table/pacer.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"
#include "mahjong/table/table_view.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QTest>
#include <QWindow>

#include <memory>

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

// A round on a table view of its own, with the pauses in the test's hand.
class ShownTable {
public:
    ShownTable() : state(RandomStream(31)), surface(qApp->devicePixelRatio()), view(surface) {
        auto manual = std::make_unique<ManualPacer>();
        pacer = manual.get();
        flow = std::make_unique<RoundFlow>(state, surface, std::move(manual));
        view.setFixedSize(641, 489);
        view.show();
    }
    // What the window shows of the table, in device pixels: the window's backing store as the
    // last repaints left it (a grab would paint the view afresh).
    QImage shown() const {
        const auto* store = dynamic_cast<const QImage*>(view.backingStore()->paintDevice());
        if (!store)
            return {};
        QImage window = *store;
        window.setDevicePixelRatio(1.0);
        const QPoint origin = (QPointF(view.origin()) * view.devicePixelRatioF()).toPoint();
        return window.copy(QRect(origin, surface.image().size()))
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage painted() const {
        QImage image = surface.image();
        image.setDevicePixelRatio(1.0);
        return image;
    }

    GameState state;
    TableSurface surface;
    TableView view;
    ManualPacer* pacer = nullptr;
    std::unique_ptr<RoundFlow> flow;
};

} // namespace

class TestTableView : public QObject {
    Q_OBJECT

private slots:
    void repaintsOnlyWhatWasPainted();
    void showsTheSurfaceThroughARound();
};

void TestTableView::repaintsOnlyWhatWasPainted() {
    ShownTable t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.flow->DealRound();
    QCoreApplication::processEvents();

    PaintLog log(&t.view);
    t.surface.Draw(100, 100, 3, TableSurface::Edge::Above);
    QCoreApplication::processEvents();
    QCOMPARE(log.regions.size(), 1);
    // The piece's 51 x 57 pixels, inside the border of two. At 1.5 its 77 x 86 device pixels from
    // (150, 150) touch table pixels 100 to 151 and 100 to 157, and the view takes one more each
    // way for the device pixels it shares with the neighbours.
    const qreal ratio = t.view.devicePixelRatioF();
    const QRect expected = ratio == 1.5 ? QRect(101, 101, 54, 60) : QRect(102, 102, 51, 57);
    QCOMPARE(log.regions.first(), QRegion(expected));
}

void TestTableView::showsTheSurfaceThroughARound() {
    ShownTable t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.flow->DealRound();
    QCoreApplication::processEvents();
    {
        const QImage a = t.shown(), b = t.painted();
        qWarning() << a.size() << b.size() << a.format() << b.format();
        QRect bounds; int n = 0;
        for (int y = 0; y < qMin(a.height(), b.height()); ++y)
            for (int x = 0; x < qMin(a.width(), b.width()); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) { bounds |= QRect(x, y, 1, 1); ++n; }
        qWarning() << bounds << n;
        a.save("/tmp/shown.png"); b.save("/tmp/painted.png");
    }
    QCOMPARE(t.shown(), t.painted());
    int steps = 0;
    while (!t.state.NextRoundPending && steps < 200) {
        if (t.flow->drawShown()) {
            t.flow->PressButton(RoundFlow::Button::Draw);
        } else if (t.state.HumanMayDiscard) {
            t.flow->TablePressed(Qt::LeftButton);
            t.flow->TableReleased(Qt::LeftButton, QPointF(420, 450));
        } else {
            QVERIFY(t.pacer->runNext());
        }
        QCoreApplication::processEvents();
        QVERIFY2(t.shown() == t.painted(), qPrintable(QString::number(steps)));
        ++steps;
    }
    QVERIFY(t.state.NextRoundPending);
}

QTEST_MAIN(TestTableView)
#include "tst_table_view.moc"
