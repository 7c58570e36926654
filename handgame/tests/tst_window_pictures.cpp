/*
 * Builds a fresh HandWindow in each test, finds child widgets by object name and checks what they
 * paint. The picture tests load the artwork file that fits the widget's pixel ratio and compare it
 * with a grab of the widget, so both helpers must deliver the same format and a ratio of 1. The
 * caption test has no reference image and counts blue pixels instead.
 */
#include "handgame/hand_window.h"

#include "handgame/drag_frame.h"
#include "handgame/move_picture.h"
#include "handgame/picture_box.h"

#include <QImage>
#include <QTest>

// Run at scale factor 1 and 2: the move pictures are painted from the artwork of the screen's
// density, pixel for pixel, so they stay crisp on a high-density screen.
class TestWindowPictures : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its _data twin by name: the twin fills the table, then the test
    // runs once for each row.
    void movePicturesShowTheArtworkOfTheDensity_data();
    void movePicturesShowTheArtworkOfTheDensity();
    void showdownStartsWithRockAgainstRock();
    void windowHasTheScissorsIcon();
    void frameCaptionsShowTheirBlue_data();
    void frameCaptionsShowTheirBlue();
};

namespace {

// A file that can't be loaded gives a null image, which survives the conversion, so callers can
// test for it.
QImage loadArtwork(const QString& base, qreal ratio) {
    const QString file =
        ratio > 1 ? base + QStringLiteral("@2x.png") : base + QStringLiteral(".png");
    QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1); // compared device pixel for device pixel
    return image;
}

// Cuts the top left deviceSize pixels out of the grab. Artwork that is scaled or shifted in the
// box therefore fails the comparison, while anything beyond that area is ignored.
QImage device(PictureBox* box, QSize deviceSize) {
    QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image.copy(QRect(QPoint(0, 0), deviceSize));
}

} // namespace

void TestWindowPictures::movePicturesShowTheArtworkOfTheDensity_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("artwork");
    QTest::newRow("Image1 scissors") << "Image1"
                                     << ":/handgame/scissors";
    QTest::newRow("Image2 rock") << "Image2"
                                 << ":/handgame/rock";
    QTest::newRow("Image3 paper") << "Image3"
                                  << ":/handgame/paper";
}

void TestWindowPictures::movePicturesShowTheArtworkOfTheDensity() {
    QFETCH(QString, name);
    QFETCH(QString, artwork);
    HandWindow window(RandomStream(1));
    auto* picture = window.findChild<MovePicture*>(name);
    QVERIFY(picture);
    const qreal ratio = picture->devicePixelRatioF();
    const QImage expected = loadArtwork(artwork, ratio);
    QVERIFY(!expected.isNull());
    const QSize deviceSize = expected.size();
    // 128 x 128 at ratio 1 and 256 x 256 at any ratio above it, matching the file choice in
    // loadArtwork.
    QCOMPARE(deviceSize, QSize(128, 128) * (ratio > 1 ? 2 : 1));
    QCOMPARE(device(picture, deviceSize), expected);
}

void TestWindowPictures::showdownStartsWithRockAgainstRock() {
    HandWindow window(RandomStream(1));
    for (const char* name : {"Image4", "Image5"}) {
        auto* box = window.findChild<PictureBox*>(QString::fromLatin1(name));
        QVERIFY(box);
        const QImage expected =
            loadArtwork(QStringLiteral(":/handgame/rock"), box->devicePixelRatioF());
        QCOMPARE(device(box, expected.size()), expected);
    }
}

void TestWindowPictures::windowHasTheScissorsIcon() {
    HandWindow window(RandomStream(1));
    const QIcon icon = window.windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
}

void TestWindowPictures::frameCaptionsShowTheirBlue_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Frame2") << "Frame2" << QStringLiteral("記錄區");
    QTest::newRow("Frame3") << "Frame3" << QStringLiteral("拳法對決");
    QTest::newRow("Frame1") << "Frame1" << QStringLiteral("你所要出的拳");
}

// The captions are blue (0, 0, 255): their strokes must show it, not only a pale blue halo.
void TestWindowPictures::frameCaptionsShowTheirBlue() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    HandWindow window(RandomStream(1));
    auto* frame = window.findChild<DragFrame*>(name);
    QVERIFY(frame);
    QCOMPARE(frame->caption(), caption);
    const qreal ratio = frame->devicePixelRatioF();
    QImage image = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    // The caption band: the top 16 logical pixels, 13 pixels a character from x 8 on.
    const QRect band(0, 0, qRound((8 + 13 * caption.size() + 8) * ratio), qRound(16 * ratio));
    int exact = 0;
    int near = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            exact += c == QColor(0, 0, 255);
            // Allows each channel to be off by up to 23 or 24, so smoothed strokes count too. An
            // exact pixel also passes here, which keeps exact from exceeding near.
            near += c.red() <= 24 && c.green() <= 24 && c.blue() >= 232;
        }
    }
    // Every character has strokes in the blue; at 1x, where smoothing would grey a one-pixel
    // stroke, they are the blue exactly.
    const int enough = 8 * int(caption.size()) * (ratio > 1 ? 2 : 1);
    QVERIFY2(near >= enough, qPrintable(QStringLiteral("%1 pixels near the blue").arg(near)));
    if (ratio == 1) {
        QVERIFY2(exact >= enough, qPrintable(QStringLiteral("%1 pixels of the blue").arg(exact)));
    }
}

// Supplies main() with the QApplication that widgets need. The moc include follows because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestWindowPictures)
#include "tst_window_pictures.moc"
