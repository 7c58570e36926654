// Work left until the first frame: it runs once, after the window's first paint, and also for a
// window that is never exposed.
#include "common/first_frame.h"

#include <QTest>
#include <QWidget>

namespace {

class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class TestFirstFrame : public QObject {
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstPaint();
    void runsForAWindowThatIsNeverExposed();
};

void TestFirstFrame::runsOnceAfterTheFirstPaint() {
    CountingWindow window;
    window.resize(100, 80);
    window.show();
    int runs = 0;
    int paintsBefore = -1;
    first_frame::after(&window, [&] {
        ++runs;
        paintsBefore = window.paints;
    });
    QTRY_COMPARE(runs, 1);
    QVERIFY(paintsBefore >= 1);
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

void TestFirstFrame::runsForAWindowThatIsNeverExposed() {
    QWidget window;
    int runs = 0;
    first_frame::after(&window, [&] { ++runs; });
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 5000);
}

QTEST_MAIN(TestFirstFrame)
#include "tst_first_frame.moc"
