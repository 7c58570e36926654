// 猜拳 draws its texts, Chinese and Latin, in the Ming face it names, none in a face fontconfig
// falls back to: checked by rendering, against the same text drawn in AR PL UMing TW.
#include "common/tests/glyph_match.h"
#include "handgame/hand_window.h"

#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

class TestHandFace : public QObject {
    Q_OBJECT

private slots:
    void textIsDrawnInTheMingFace_data();
    void textIsDrawnInTheMingFace();
};

void TestHandFace::textIsDrawnInTheMingFace_data() {
    QTest::addColumn<QString>("control"); // a menu or a label, by object name
    QTest::addColumn<QString>("text");
    QTest::newRow("menu title 系統檔案") << "Ererte" << QStringLiteral("系統檔案");
    QTest::newRow("menu title 控制功能") << "uerbur" << QStringLiteral("控制功能");
    QTest::newRow("record caption 平手") << "Label3" << QStringLiteral("平手");
    QTest::newRow("record counter 0") << "Label7" << QStringLiteral("0");
}

void TestHandFace::textIsDrawnInTheMingFace() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    HandWindow window(RandomStream(1));
    QImage area;
    int pixelSize = 0;
    if (auto* menu = window.findChild<QMenu*>(control)) {
        QMenuBar* bar = window.menuBar();
        area = bar->grab(bar->actionGeometry(menu->menuAction())).toImage();
        pixelSize = QFontInfo(bar->font()).pixelSize();
    } else {
        auto* label = window.findChild<QLabel*>(control);
        QVERIFY(label);
        // Inside the label's border.
        area = label->grab(label->contentsRect()).toImage();
        pixelSize = QFontInfo(label->font()).pixelSize();
    }
    const double ming = glyph_match::mismatch(
        area, text, glyph_match::pixelFont(QStringLiteral("AR PL UMing TW"), pixelSize));
    const double other = glyph_match::mismatch(
        area, text,
        glyph_match::pixelFont(text.at(0).unicode() < 0x80 ? QStringLiteral("DejaVu Sans")
                                                           : QStringLiteral("AR PL UKai CN"),
                               pixelSize));
    // The comparison tells the faces apart: the face of a fallback differs.
    QVERIFY2(other > 0.1, qPrintable(QStringLiteral("mismatch with another face %1").arg(other)));
    QVERIFY2(ming < 0.02, qPrintable(QStringLiteral("Ming mismatch %1").arg(ming)));
}

QTEST_MAIN(TestHandFace)
#include "tst_hand_face.moc"
