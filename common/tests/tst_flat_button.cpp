// A flat button shows its palette's Button colour as its face, pixel for pixel, inside a raised
// frame that sinks when pressed, and shows where the keyboard focus is.
#include "common/flat_button.h"
#include "common/palettes.h"

#include <QTest>

namespace {

QImage shot(QWidget& widget) {
    return widget.grab().toImage();
}

QColor at(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// Every pixel of the face's border strip (just inside the frame, outside the focus rectangle)
// has `face`.
bool faceIs(const QImage& image, const QColor& face) {
    const int w = image.width();
    const int h = image.height();
    for (int x = 2; x < w - 2; ++x) {
        if (at(image, x, 2) != face || at(image, x, h - 3) != face) {
            return false;
        }
    }
    for (int y = 2; y < h - 2; ++y) {
        if (at(image, 2, y) != face || at(image, w - 3, y) != face) {
            return false;
        }
    }
    return true;
}

} // namespace

class TestFlatButton : public QObject {
    Q_OBJECT

private slots:
    void faceFrameAndPress_data();
    void faceFrameAndPress();
    void focusShows();
};

void TestFlatButton::faceFrameAndPress_data() {
    QTest::addColumn<QColor>("face");
    QTest::newRow("table grey") << QColor(224, 224, 224);
    QTest::newRow("dialog khaki") << QColor(218, 220, 186);
}

void TestFlatButton::faceFrameAndPress() {
    QFETCH(QColor, face);
    QWidget window;
    window.resize(100, 40);
    FlatButton button(QStringLiteral("確定"), &window);
    button.setGeometry(10, 8, 73, 25);
    palettes::paint(&button, {{QPalette::Button, face}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage up = shot(button);
    QVERIFY(faceIs(up, face));
    // The caption sits on the face: the middle row holds the face and something else.
    bool caption = false;
    for (int x = 2; x < up.width() - 2; ++x) {
        caption = caption || at(up, x, up.height() / 2) != face;
    }
    QVERIFY(caption);
    // Raised: light above and left, dark below and right.
    QCOMPARE(at(up, 0, 0), QColor(255, 255, 255));
    QCOMPARE(at(up, up.width() - 1, up.height() - 1), QColor(64, 64, 64));
    QVERIFY(at(up, 1, 1).lightness() > face.lightness());
    QVERIFY(at(up, up.width() - 2, up.height() - 2).lightness() < face.lightness());

    // Pressed: the frame sinks, the face keeps its colour.
    button.setDown(true);
    const QImage down = shot(button);
    QVERIFY(faceIs(down, face));
    QCOMPARE(at(down, 0, 0), QColor(64, 64, 64));
    QCOMPARE(at(down, down.width() - 1, down.height() - 1), QColor(255, 255, 255));
    QVERIFY(down != up);
}

void TestFlatButton::focusShows() {
    QWidget window;
    window.resize(100, 40);
    FlatButton button(QStringLiteral("確定"), &window);
    button.setGeometry(10, 8, 73, 25);
    const QColor face(218, 220, 186);
    palettes::paint(&button, {{QPalette::Button, face}});
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button.clearFocus();
    QVERIFY(!button.hasFocus());
    const QImage unfocused = shot(button);
    button.setFocus(Qt::TabFocusReason);
    QVERIFY(button.hasFocus());
    const QImage focused = shot(button);
    // A dotted line three pixels inside the edge, none without the focus; the face around it
    // keeps its colour.
    int dots = 0;
    for (int x = 3; x < focused.width() - 3; ++x) {
        dots += at(focused, x, 3) != face ? 1 : 0;
        QCOMPARE(at(unfocused, x, 3), face);
    }
    QVERIFY(dots >= 10);
    QVERIFY(faceIs(focused, face));
}

QTEST_MAIN(TestFlatButton)
#include "tst_flat_button.moc"
