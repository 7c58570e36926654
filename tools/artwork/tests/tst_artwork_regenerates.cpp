// The committed pictures are what the generator draws: a change to the drawing code, to the
// geometry it shares with the table, or to the table surface the preview paints with shows here
// before anyone regenerates the pictures.
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class ArtworkRegeneratesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsTheCommittedPictures_data();
    void drawsTheCommittedPictures();
    void previewPaintsATable();

private:
    static bool run(const QStringList& arguments) {
        QProcess generator;
        generator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        generator.start(QStringLiteral(VELMORA_ARTWORK), arguments);
        return generator.waitForFinished(120000) &&
               generator.exitStatus() == QProcess::NormalExit && generator.exitCode() == 0;
    }

    QTemporaryDir drawn_;
};

void ArtworkRegeneratesTest::initTestCase() {
    QVERIFY(drawn_.isValid());
    QVERIFY(run({drawn_.path()}));
}

void ArtworkRegeneratesTest::drawsTheCommittedPictures_data() {
    QTest::addColumn<QString>("relative");
    QDirIterator pictures(drawn_.path(), {QStringLiteral("*.png")}, QDir::Files,
                          QDirIterator::Subdirectories);
    int count = 0;
    while (pictures.hasNext()) {
        const QString relative = QDir(drawn_.path()).relativeFilePath(pictures.next());
        QTest::newRow(qPrintable(relative)) << relative;
        ++count;
    }
    // Sheets, strips, titles and move pictures at two scales, four programs' icons at five sizes,
    // the README's sheets and the help page's pictures.
    QVERIFY2(count > 40, qPrintable(QString::number(count)));
}

void ArtworkRegeneratesTest::drawsTheCommittedPictures() {
    QFETCH(QString, relative);
    const QImage drawn(drawn_.filePath(relative));
    const QImage committed(QStringLiteral(VELMORA_SOURCE_DIR "/") + relative);
    QVERIFY2(!committed.isNull(), "the generator draws a picture the tree does not hold");
    QCOMPARE(drawn.size(), committed.size());
    QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32),
             committed.convertToFormat(QImage::Format_ARGB32));
}

void ArtworkRegeneratesTest::previewPaintsATable() {
    QTemporaryDir preview;
    QVERIFY(run({QStringLiteral("--preview"), preview.path()}));
    for (const int scale : {1, 2}) {
        const QImage table(preview.filePath(QStringLiteral("table-%1x.png").arg(scale)));
        QVERIFY(!table.isNull());
        QCOMPARE(table.size(), QSize(637, 485) * scale);
    }
}

QTEST_MAIN(ArtworkRegeneratesTest)
#include "tst_artwork_regenerates.moc"
