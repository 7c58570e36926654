// The help page that ships with 象棋: every picture it names is there at the size the page gives
// it, the game's own window shows every one, every menu command is explained, and the build puts
// the same page beside the programs.
#include "mahjong/app/mainform.h"
#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/dialogs/help.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <utility>

namespace {

struct Picture {
    QString src;
    QSize size; // as the page gives it
};

QString read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every <img> of the page, read from the text itself, not through Qt's parser.
QList<Picture> picturesIn(const QString& html) {
    QList<Picture> pictures;
    static const QRegularExpression img(QStringLiteral("<img\\b[^>]*>"));
    static const QRegularExpression src(QStringLiteral("\\bsrc=\"([^\"]*)\""));
    static const QRegularExpression width(QStringLiteral("\\bwidth=\"(\\d+)\""));
    static const QRegularExpression height(QStringLiteral("\\bheight=\"(\\d+)\""));
    for (const QRegularExpressionMatch& m : img.globalMatch(html)) {
        const QString tag = m.captured(0);
        pictures.push_back(
            {src.match(tag).captured(1),
             QSize(width.match(tag).captured(1).toInt(), height.match(tag).captured(1).toInt())});
    }
    return pictures;
}

// The name of every picture in the document's text, in the order they stand.
QStringList pictureNames(const QTextDocument& document) {
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                names.push_back(format.toImageFormat().name());
            }
        }
    }
    return names;
}

// Whether the document holds the picture: as an image, or as the bytes of one still to decode.
bool holdsPicture(const QTextDocument& document, const QString& name) {
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    QImage image;
    return resource.isValid() &&
           (!resource.value<QImage>().isNull() || image.loadFromData(resource.toByteArray()));
}

} // namespace

class TestHelpPage : public QObject {
    Q_OBJECT

private slots:
    void everyPictureIsThereAtItsSize_data();
    void everyPictureIsThereAtItsSize();
    void theGamesOwnWindowShowsEveryPicture();
    void theHelpCommandsOwnWindowShowsEveryPicture();
    void everyMenuCommandIsExplained();
    void theTableKeysAreExplained();
    void theBuildPutsThePageBesideThePrograms();
    void chineseTextHasNoStraySpaces();
};

void TestHelpPage::everyPictureIsThereAtItsSize_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("source") << QStringLiteral(VELMORA_SOURCE_DIR "/mahjong/help/help.htm");
    QTest::newRow("beside the built programs") << QStringLiteral(VELMORA_BIN_DIR "/help.htm");
}

void TestHelpPage::everyPictureIsThereAtItsSize() {
    QFETCH(QString, page);
    const QString html = read(page);
    QVERIFY2(!html.isEmpty(), qPrintable(page));
    const QList<Picture> pictures = picturesIn(html);
    // The fourteen pieces and the back, six triples, two pairs, six hands, four banners.
    QCOMPARE(pictures.size(), 33);
    const QDir folder = QFileInfo(page).dir();
    for (const Picture& p : pictures) {
        QVERIFY2(QFileInfo(p.src).isRelative(), qPrintable(p.src));
        const QImage image(folder.filePath(p.src));
        QVERIFY2(!image.isNull(), qPrintable(p.src + QStringLiteral(" is missing")));
        QCOMPARE(image.size(), p.size);
    }
}

void TestHelpPage::theGamesOwnWindowShowsEveryPicture() {
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(QStringLiteral(VELMORA_BIN_DIR "/help.htm")));
    QCOMPARE(browser.documentTitle(), QStringLiteral("象棋麻將 說明"));
    const QStringList names = pictureNames(*browser.document());
    QCOMPARE(names.size(), 33);
    for (const QString& name : names) {
        QVERIFY2(holdsPicture(*browser.document(), name), qPrintable(name));
    }
}

// What 輔助說明 shows without a viewer: the page beside the built programs, every picture read
// through the window's own bounded reading, as the page names it (relative to the page).
void TestHelpPage::theHelpCommandsOwnWindowShowsEveryPicture() {
    QWidget main;
    DialogHost host(&main);
    QTemporaryDir elsewhere;
    const QString start = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    HelpOpener help(
        host, [](const QUrl&) { return false; }, &main, QStringLiteral(VELMORA_BIN_DIR));
    QVERIFY(help.open());
    QDir::setCurrent(start);
    QTextBrowser* window = help.pageWindow();
    QVERIFY(window);
    QCOMPARE(window->documentTitle(), QStringLiteral("象棋麻將 說明"));
    const QStringList names = pictureNames(*window->document());
    QCOMPARE(names.size(), 33);
    for (const QString& name : names) {
        QVERIFY2(holdsPicture(*window->document(), name), qPrintable(name));
    }
}

void TestHelpPage::everyMenuCommandIsExplained() {
    const QString text = [] {
        QTextDocument document;
        document.setHtml(read(QStringLiteral(VELMORA_SOURCE_DIR "/mahjong/help/help.htm")));
        return document.toPlainText();
    }();
    MainForm form{RandomStream(1)};
    int commands = 0;
    for (QAction* menu : form.menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            // "開新棋局(&N)" is explained as 開新棋局 with its keys, "網路對局(&L)…" as 網路對局.
            const QString caption = action->text().remove(QRegularExpression("\\(&.\\)…?$"));
            QVERIFY2(text.contains(caption), qPrintable(caption));
            ++commands;
        }
    }
    QCOMPARE(commands, 8);
}

void TestHelpPage::theTableKeysAreExplained() {
    QTextDocument document;
    document.setHtml(read(QStringLiteral(VELMORA_SOURCE_DIR "/mahjong/help/help.htm")));
    const QString text = document.toPlainText();
    // The keys of 摸牌 and 吃牌 as the main window binds them, each in the row of its button.
    for (const auto& [key, button] : {std::pair{MainForm::kDrawKey, QStringLiteral("摸牌")},
                                      std::pair{MainForm::kTakeKey, QStringLiteral("吃牌")}}) {
        const QString name = QKeySequence(key).toString();
        const QRegularExpression row(QStringLiteral("^") + name + QStringLiteral("\\s+") + button,
                                     QRegularExpression::MultilineOption);
        QVERIFY2(row.match(text).hasMatch(), qPrintable(name));
    }
    for (const QString& keys : {QStringLiteral("Tab"), QStringLiteral("← →"),
                                QStringLiteral("1～5"), QStringLiteral("Enter、空白鍵")}) {
        QVERIFY2(text.contains(keys), qPrintable(keys));
    }
}

void TestHelpPage::theBuildPutsThePageBesideThePrograms() {
    QCOMPARE(read(QStringLiteral(VELMORA_BIN_DIR "/help.htm")),
             read(QStringLiteral(VELMORA_SOURCE_DIR "/mahjong/help/help.htm")));
}

// A line break inside a paragraph shows as a space; between two Chinese characters it is a gap
// that no Chinese text has.
void TestHelpPage::chineseTextHasNoStraySpaces() {
    QTextDocument document;
    document.setHtml(read(QStringLiteral(VELMORA_SOURCE_DIR "/mahjong/help/help.htm")));
    static const QRegularExpression gap(
        QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"
                       " +[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    const QRegularExpressionMatch match = gap.match(document.toPlainText());
    QVERIFY2(!match.hasMatch(), qPrintable(match.captured(0)));
}

QTEST_MAIN(TestHelpPage)
#include "tst_help_page.moc"
