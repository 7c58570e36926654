/*
 * Holds the real window against tables of plain numbers: where each listed control sits, which
 * colour it shows and which font it carries. Every table feeds a _data() slot, which turns its
 * entries into named rows, and the slot of the same name without the suffix looks the control up
 * by object name and compares. init() and cleanup() surround each row, so a row meets a newly
 * opened window and a press made in one row cannot leak into the next.
 */
#include "handgame/hand_window.h"

#include "handgame/move_picture.h"

#include <QMainWindow>
#include <QTest>

#include <memory>

// The figures of the window's design, written out as numbers: the inside area, the place and
// size of every control in pixels at 96 dpi (its twips divided by 15), and the colours.
// Nothing here comes from the code's own constants, so a changed constant fails a row.
namespace {

struct Place {
    const char* control;
    QRect rect;           // in its container, in pixels
    bool pressed = false; // a move picture's place while pushed in
};

// A picture listed twice has a place at rest and a place while pressed. Image1 goes from (8, 16)
// to (16, 24), 8 pixels right and down, which is the corner of Shape1; its 128 pixels then leave
// only the last row and column of the 129-pixel shape uncovered.
const Place kPlaces[] = {
    {.control = "Frame2", .rect = {16, 32, 169, 177}},
    {.control = "Frame3", .rect = {200, 32, 353, 177}},
    {.control = "Frame1", .rect = {64, 232, 441, 161}},
    {.control = "Label12", .rect = {200, 72, 233, 41}},
    {.control = "Label11", .rect = {208, 80, 233, 49}},
    {.control = "Image6", .rect = {96, 48, 89, 89}},
    {.control = "Label1", .rect = {8, 16, 57, 25}},
    {.control = "Label7", .rect = {72, 16, 89, 25}},
    {.control = "Label2", .rect = {8, 48, 57, 25}},
    {.control = "Label8", .rect = {72, 48, 89, 25}},
    {.control = "Label3", .rect = {8, 80, 57, 25}},
    {.control = "Label9", .rect = {72, 80, 89, 25}},
    {.control = "Label6", .rect = {8, 112, 153, 57}},
    {.control = "Image5", .rect = {8, 24, 129, 129}},
    {.control = "Image4", .rect = {208, 24, 129, 129}},
    {.control = "Label10", .rect = {40, 144, 65, 25}},
    {.control = "Label5", .rect = {240, 144, 65, 25}},
    {.control = "Label4", .rect = {152, 128, 49, 33}},
    {.control = "Image1", .rect = {8, 16, 128, 128}},
    {.control = "Shape1", .rect = {16, 24, 129, 129}},
    {.control = "Image2", .rect = {152, 16, 128, 128}},
    {.control = "Shape2", .rect = {160, 24, 129, 129}},
    {.control = "Image3", .rect = {296, 16, 128, 128}},
    {.control = "Shape3", .rect = {304, 24, 129, 129}},
    {.control = "Image1", .rect = {16, 24, 128, 128}, .pressed = true},
    {.control = "Image2", .rect = {160, 24, 128, 128}, .pressed = true},
    {.control = "Image3", .rect = {304, 24, 128, 128}, .pressed = true},
};

// Lies outside any image, so it cannot be mistaken for a pixel that a row really asks for.
constexpr QPoint kAnywhere(-1, -1);

struct Colour {
    const char* control;
    QPoint at; // in the control; kAnywhere: some pixel of it
    QColor colour;
};

// The points on the shapes are picked against their size of 129 pixels: 128 is the last column or
// row, so it reads the edge line, while 124 reads the fill just inside it. Shape2 therefore
// expects grey at x 124 and black at x 128.
const Colour kColours[] = {
    {.control = "InsideArea", .at = {2, 2}, .colour = {0, 0, 128}},
    {.control = "Label12", .at = kAnywhere, .colour = {255, 255, 255}},
    {.control = "Label11", .at = kAnywhere, .colour = {128, 128, 128}},
    {.control = "Frame2", .at = kAnywhere, .colour = {0, 0, 255}},
    {.control = "Frame3", .at = kAnywhere, .colour = {0, 0, 255}},
    {.control = "Frame1", .at = kAnywhere, .colour = {0, 0, 255}},
    {.control = "Label7", .at = {0, 12}, .colour = {0, 0, 0}},
    {.control = "Label1", .at = kAnywhere, .colour = {0, 0, 0}},
    {.control = "Label6", .at = {150, 50}, .colour = {255, 255, 192}},
    {.control = "Label10", .at = {0, 12}, .colour = {0, 0, 0}},
    {.control = "Label4", .at = kAnywhere, .colour = {255, 0, 0}},
    {.control = "Shape1", .at = {124, 64}, .colour = {128, 128, 128}},
    {.control = "Shape1", .at = {128, 64}, .colour = {128, 128, 128}},
    {.control = "Shape2", .at = {124, 64}, .colour = {128, 128, 128}},
    {.control = "Shape2", .at = {128, 64}, .colour = {0, 0, 0}},
    {.control = "Shape3", .at = {64, 128}, .colour = {0, 0, 0}},
    {.control = "Image1", .at = {1, 1}, .colour = {0, 255, 255}},
    {.control = "Image2", .at = {1, 1}, .colour = {0, 255, 255}},
    {.control = "Image3", .at = {1, 1}, .colour = {0, 255, 255}},
};

// The text sizes, as pixels at 96 dpi (points x 4 / 3), with their weight and slant.
struct Face {
    const char* control;
    qreal pixels;
    // Rows that leave out the weight or slant still check it: they demand a font that is not bold
    // and not italic.
    bool bold = false;
    bool italic = false;
};

const Face kFaces[] = {
    {.control = "Frame2", .pixels = 13},
    {.control = "Frame3", .pixels = 13},
    {.control = "Frame1", .pixels = 13},
    {.control = "Label12", .pixels = 32, .bold = true},
    {.control = "Label11", .pixels = 32, .bold = true},
    {.control = "Label1", .pixels = 16},
    {.control = "Label7", .pixels = 16},
    {.control = "Label6", .pixels = 16},
    {.control = "Label10", .pixels = 18, .bold = true},
    {.control = "Label5", .pixels = 18, .bold = true},
    {.control = "Label4", .pixels = 24, .bold = true, .italic = true},
};

} // namespace

class TestHandFigures : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void insideArea();
    void places_data();
    void places();
    void colours_data();
    void colours();
    void faces_data();
    void faces();

private:
    // Lives for one data row: init() makes it and cleanup() destroys it.
    std::unique_ptr<HandWindow> window_;
};

void TestHandFigures::init() {
    window_ = std::make_unique<HandWindow>(RandomStream(1));
    window_->show();
    window_->activateWindow();
    // The mouse events of places() go to windowHandle(), which exists only once the window is
    // shown, and a pressed picture needs the window to stay active.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TestHandFigures::cleanup() {
    window_.reset();
}

void TestHandFigures::insideArea() {
    QWidget* area = window_->centralWidget();
    // 9225 x 6180 twips, its corner 615 twips from the screen's left and 750 from its top.
    QCOMPARE(area->size(), QSize(615, 412));
    // Measures the corner of the central widget, so the title bar and the menu bar above it are
    // not part of the 50 pixels.
    QCOMPARE(area->mapToGlobal(QPoint(0, 0)), QPoint(41, 50));
}

void TestHandFigures::places_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("pressed");
    for (const Place& p : kPlaces) {
        // The suffix keeps the two rows of one picture apart in the test output: "Image1" and
        // "Image1 pressed".
        QTest::addRow("%s%s", p.control, p.pressed ? " pressed" : "")
            << QString::fromLatin1(p.control) << p.rect << p.pressed;
    }
}

void TestHandFigures::places() {
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    QFETCH(bool, pressed);
    QWidget* widget = window_->findChild<QWidget*>(control);
    QVERIFY(widget);
    // Taken before the press, because the picture moves under the pointer. The point is still
    // inside afterwards: local (30, 30) becomes (22, 22) once the picture has shifted by 8, so the
    // release lands on it too.
    const QPoint where = widget->mapTo(window_.get(), QPoint(30, 30));
    if (pressed) {
        QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, where);
        // The cast gives null for any other class, so a row marked pressed must name a
        // MovePicture.
        QVERIFY(qobject_cast<MovePicture*>(widget)->isPressed());
    }
    // geometry() is relative to the parent widget, which is why the table's places are counted
    // from the container's corner.
    QCOMPARE(widget->geometry(), rect);
    if (pressed) {
        QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, where);
    }
}

void TestHandFigures::colours_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    for (const Colour& c : kColours) {
        QTest::addRow("%s at %d,%d", c.control, c.at.x(), c.at.y())
            << QString::fromLatin1(c.control) << c.at << c.colour;
    }
}

void TestHandFigures::colours() {
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    QWidget* widget = window_->findChild<QWidget*>(control);
    QVERIFY(widget);
    // grab() paints the widget and its children but not the siblings lying over it, so Label12 can
    // be read although Frame3 covers it. RGB32 makes the pixels opaque, as the expected colours
    // are.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (at != kAnywhere) {
        QCOMPARE(image.pixelColor(at), colour);
        return;
    }
    // For text and thin lines one pixel of the exact colour is enough, since smoothed edges are
    // blends of it. In a frame, pixels of its child controls count as well.
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y) {
        for (int x = 0; x < image.width() && !found; ++x) {
            found = image.pixelColor(x, y) == colour;
        }
    }
    QVERIFY2(found, qPrintable(QStringLiteral("no pixel of %1").arg(colour.name())));
}

void TestHandFigures::faces_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<qreal>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    for (const Face& f : kFaces) {
        QTest::addRow("%s", f.control)
            << QString::fromLatin1(f.control) << f.pixels << f.bold << f.italic;
    }
}

void TestHandFigures::faces() {
    QFETCH(QString, control);
    QFETCH(qreal, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QWidget* widget = window_->findChild<QWidget*>(control);
    QVERIFY(widget);
    const QFont font = widget->font();
    // A font set in points reports a pixelSize() of -1, so its size is converted: 24 points x 96 /
    // 72 = 32 pixels.
    const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    // QCOMPARE on floating-point values allows for rounding, so a converted point size need not
    // match to the last bit.
    QCOMPARE(size, pixels);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
}

QTEST_MAIN(TestHandFigures)
#include "tst_hand_figures.moc"
