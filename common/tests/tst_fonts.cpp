// The faces the programs name, the notice of missing faces, and the interface's own face.
#include "common/fonts.h"
#include "common/tests/glyph_match.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

using fonts::Face;

namespace {

// These lists stand in for the installed families, so the results do not depend on the fonts of
// the machine running the tests.
const QStringList kBoth = {"DejaVu Sans", "AR PL UMing TW", "AR PL UKai TW", "AR PL UKai CN"};
// Keeps the CN Kai on purpose: only "AR PL UKai TW" counts as the Kai face, so Kai is still
// missing here.
const QStringList kNoKai = {"DejaVu Sans", "AR PL UMing TW", "AR PL UKai CN"};
const QStringList kNoMing = {"DejaVu Sans", "AR PL UKai TW"};
const QStringList kNeither = {"DejaVu Sans", "Noto Serif CJK TC"};

// Keeps the order and any duplicates, so comparing the result also checks in which order faces are
// reported and that none comes twice.
QStringList packagesOf(const QList<fonts::MissingFace>& missing) {
    QStringList packages;
    for (const fonts::MissingFace& face : missing)
        packages.append(face.package);
    return packages;
}

} // namespace

// Most tests pass their own list of installed families. The last one draws with the machine's real
// fonts and changes the application's font while it runs.
class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void missingFacesNameTheirPackages_data();
    void missingFacesNameTheirPackages();
    void noticeNamesFacesAndPackagesInBothLanguages();
    void reportShowsOneBoxThatLeavesTheWindowUsable();
    void reportIsSilentWhenNothingIsMissing();
    void interfaceFontDrawsAMessageBoxInTheMingFace();
};

// Traced for {Kai, Ming} with kNoKai: "AR PL UKai TW" is not in the list, "AR PL UMing TW" is, so
// the only package expected is fonts-arphic-ukai.
void TestFonts::missingFacesNameTheirPackages_data() {
    QTest::addColumn<QList<Face>>("needed");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("packages");
    // Spelled out as QList<Face> because a row's << takes the type from its operand, and that type
    // must be the column's; a bare braced list has no type to deduce.
    const QList<Face> ming = {Face::Ming};
    const QList<Face> both = {Face::Kai, Face::Ming};
    QTest::newRow("Ming, installed") << ming << kBoth << QStringList();
    QTest::newRow("Ming, Kai missing") << ming << kNoKai << QStringList();
    QTest::newRow("Ming missing") << ming << kNoMing << QStringList{"fonts-arphic-uming"};
    QTest::newRow("Kai and Ming, installed") << both << kBoth << QStringList();
    QTest::newRow("Kai and Ming, Kai missing (a CN Kai does not stand in)")
        << both << kNoKai << QStringList{"fonts-arphic-ukai"};
    QTest::newRow("Kai and Ming, Ming missing")
        << both << kNoMing << QStringList{"fonts-arphic-uming"};
    QTest::newRow("Kai and Ming, both missing (another CJK face does not stand in)")
        << both << kNeither << QStringList{"fonts-arphic-ukai", "fonts-arphic-uming"};
    QTest::newRow("asked twice, named once")
        << QList<Face>{Face::Ming, Face::Ming} << kNeither << QStringList{"fonts-arphic-uming"};
    QTest::newRow("family names ignore case")
        << ming << QStringList{"ar pl uming tw"} << QStringList();
}

void TestFonts::missingFacesNameTheirPackages() {
    QFETCH(QList<Face>, needed);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, packages);
    QCOMPARE(packagesOf(fonts::missingFaces(needed, installed)), packages);
}

// Covers both wordings: one face gives "font" and "package", two give the plurals, with the faces
// joined by commas and the packages by spaces.
void TestFonts::noticeNamesFacesAndPackagesInBothLanguages() {
    const QString one = fonts::missingFacesNotice(fonts::missingFaces({Face::Ming}, kNoMing));
    QCOMPARE(one,
             QStringLiteral("缺少字型 AR PL UMing TW。請安裝 Debian 套件 fonts-arphic-uming。\n"
                            "Missing font AR PL UMing TW. Install the Debian package "
                            "fonts-arphic-uming."));
    const QString two =
        fonts::missingFacesNotice(fonts::missingFaces({Face::Kai, Face::Ming}, kNeither));
    // section from field 1 drops the Chinese first line and keeps everything after the first line
    // break.
    QCOMPARE(two.section(QLatin1Char('\n'), 1),
             QStringLiteral("Missing fonts AR PL UKai TW, AR PL UMing TW. Install the Debian "
                            "packages fonts-arphic-ukai fonts-arphic-uming."));
}

void TestFonts::reportShowsOneBoxThatLeavesTheWindowUsable() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Lorvex"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // kNoKai leaves Kai as the only missing face, so the text must name its package and not the
    // one for Ming, although both faces were asked for.
    QWidget* box = fonts::reportMissingFaces({Face::Kai, Face::Ming}, &window, kNoKai);
    QVERIFY(box);
    QCOMPARE(box->objectName(), QStringLiteral("MissingFonts"));
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QCOMPARE(box->windowTitle(), QStringLiteral("Lorvex"));
    // The cast is unchecked and relies on reportMissingFaces returning a QMessageBox as a plain
    // QWidget.
    QVERIFY(static_cast<QMessageBox*>(box)->text().contains("fonts-arphic-ukai"));
    QVERIFY(!static_cast<QMessageBox*>(box)->text().contains("fonts-arphic-uming"));
    QVERIFY(window.isEnabled());
    // Deleting it before `window` is fine even if it is a child: a QObject leaves its parent's
    // list when destroyed, so it is not deleted twice.
    delete box;
}

void TestFonts::reportIsSilentWhenNothingIsMissing() {
    QWidget window;
    QCOMPARE(fonts::reportMissingFaces({Face::Kai, Face::Ming}, &window, kBoth), nullptr);
    QVERIFY(!window.findChild<QMessageBox*>());
}

// Grabs the text as a real message box draws it, then measures how far those pixels are from the
// same text drawn in the Ming and the Kai face.
void TestFonts::interfaceFontDrawsAMessageBoxInTheMingFace() {
    const QFont before = QApplication::font();
    fonts::useInterfaceFont();
    // A message box that names no face of its own, as Qt's own dialogs do.
    QMessageBox box(QMessageBox::Information, QStringLiteral("輔助說明"),
                    QStringLiteral("開新棋局"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // This is the object name Qt itself gives to the label holding a message box's text.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    const QImage area = label->grab().toImage();
    // QFontInfo reports the size really used, however the font was requested; the reference glyphs
    // must be drawn at that same size to be comparable.
    const int pixelSize = QFontInfo(label->font()).pixelSize();
    // The font is shared by the whole process, so it is put back before the comparisons, where a
    // failing check returns at once. The image and the size must be taken earlier, while the
    // interface font still applies.
    QApplication::setFont(before);
    const double ming =
        glyph_match::mismatch(area, QStringLiteral("開新棋局"),
                              glyph_match::pixelFont(QStringLiteral("AR PL UMing TW"), pixelSize));
    const double kai =
        glyph_match::mismatch(area, QStringLiteral("開新棋局"),
                              glyph_match::pixelFont(QStringLiteral("AR PL UKai CN"), pixelSize));
    // Shows that the measure can tell faces apart; without it, a measure that accepts any glyphs
    // would also pass the Ming check.
    QVERIFY2(kai > 0.1, qPrintable(QStringLiteral("Kai mismatch %1").arg(kai)));
    QVERIFY2(ming < 0.02, qPrintable(QStringLiteral("Ming mismatch %1").arg(ming)));
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
