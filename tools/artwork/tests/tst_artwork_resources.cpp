// The pictures reach the programs as resources of static libraries: check that linking the
// library is enough to find them, that they are the committed files, and that the window icon
// is assembled from all its sizes.
#include "common/app_icon.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTest>

namespace {

// The prefix does three jobs, so one spelling has to fit all: root of the resource paths, name of
// the source directory above assets, and argument to loadAppIcon.
struct Program {
    const char* prefix;
    QStringList pictures;
};

// Lists only the pictures besides the icons. A program with an empty list still gets its five icon
// rows, since the data function below appends those for each entry.
QList<Program> programs() {
    return {
        {"mahjong",
         {"pieces.png", "pieces@2x.png", "strip.png", "strip@2x.png", "settings_title.png",
          "settings_title@2x.png"}},
        {"handgame",
         {"scissors.png", "scissors@2x.png", "rock.png", "rock@2x.png", "paper.png",
          "paper@2x.png"}},
        {"launcher", {}},
        {"rulesviewer", {}},
    };
}

} // namespace

class ArtworkResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void resourceIsTheCommittedFile_data();
    void resourceIsTheCommittedFile();
    void appIconHasEverySize_data();
    void appIconHasEverySize();
    void appIconOfUnknownProgramIsNull();
};

void ArtworkResourcesTest::resourceIsTheCommittedFile_data() {
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("file");
    for (const Program& p : programs()) {
        QStringList names = p.pictures;
        for (const int size : {16, 32, 48, 128, 256})
            names << QStringLiteral("icons/icon-%1.png").arg(size);
        for (const QString& name : names) {
            // For mahjong and icons/icon-16.png this pairs :/mahjong/icons/icon-16.png with
            // mahjong/assets/icons/icon-16.png in the source tree: the resource path leaves out
            // assets.
            const QString resource = QStringLiteral(":/%1/%2").arg(p.prefix, name);
            const QString file =
                QStringLiteral(VELMORA_SOURCE_DIR "/%1/assets/%2").arg(p.prefix, name);
            QTest::newRow(qPrintable(resource)) << resource << file;
        }
    }
}

void ArtworkResourcesTest::resourceIsTheCommittedFile() {
    QFETCH(QString, resource);
    QFETCH(QString, file);
    QFile linked(resource);
    QFile committed(file);
    QVERIFY2(linked.open(QIODevice::ReadOnly), qPrintable(resource));
    QVERIFY2(committed.open(QIODevice::ReadOnly), qPrintable(file));
    // Compares bytes, not pixels: a picture encoded anew with the same pixels fails until the
    // library is rebuilt with it.
    QVERIFY(linked.readAll() == committed.readAll());
    // Equal bytes could still be two copies of a broken file, so the picture must decode too.
    QVERIFY(!QImage(resource).isNull());
}

void ArtworkResourcesTest::appIconHasEverySize_data() {
    QTest::addColumn<QString>("program");
    for (const Program& p : programs())
        QTest::newRow(p.prefix) << QString::fromLatin1(p.prefix);
}

void ArtworkResourcesTest::appIconHasEverySize() {
    QFETCH(QString, program);
    const QIcon icon = loadAppIcon(program);
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 32, 48, 128, 256}) {
        // Asked before the pixmap, because QIcon scales a larger picture down: a missing 16 could
        // be drawn from the 32 and go unnoticed.
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        QCOMPARE(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
    }
}

void ArtworkResourcesTest::appIconOfUnknownProgramIsNull() {
    QVERIFY(loadAppIcon(QStringLiteral("nosuchprogram")).isNull());
}

// The pixmaps need a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(ArtworkResourcesTest)
#include "tst_artwork_resources.moc"
