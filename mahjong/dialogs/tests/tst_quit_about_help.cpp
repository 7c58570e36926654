#include "mahjong/dialogs/aboutform.h"

#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/dialogs/help.h"
#include "mahjong/dialogs/quitform.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// How a window is left without its confirming button.
enum class Leave { Button, Escape, CloseRequest };

// The three ways lead through different code: a click on the given button, a key sent to the
// dialog itself, and close(), which passes through the close event as a window system's request
// does.
void leaveBy(QDialog* dialog, QPushButton* button, Leave how) {
    switch (how) {
    case Leave::Button:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Leave::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Leave::CloseRequest:
        dialog->close();
        break;
    }
}

void addLeaveRows() {
    // The column's name and type have to match the QFETCH(Leave, how) in the tests that use these
    // rows.
    QTest::addColumn<Leave>("how");
    QTest::newRow("button") << Leave::Button;
    QTest::newRow("Esc") << Leave::Escape;
    QTest::newRow("close request") << Leave::CloseRequest;
}

// A viewer that shows every page it is given and notes it in `opened`.
auto notingViewer(std::vector<QUrl>& opened) {
    // The lambda keeps a reference, so `opened` has to outlive the HelpOpener that holds the
    // viewer. Returning true tells the opener that the page was shown, so it falls back on nothing
    // else.
    return [&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
}

// Whether a line of `text` may break after every "/" and nowhere else inside a path: U+200B
// follows each "/", and nothing else.
bool wrapsAtSlashes(const QString& text) {
    // For each character, "comes after a slash" has to equal "is the break character". "a/",
    // U+200B, "b" passes; "a/b" fails at "b", and a break at the very start fails because nothing
    // precedes it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool afterSlash = i > 0 && text[i - 1] == QLatin1Char('/');
        if (afterSlash != (text[i] == QChar(0x200B))) {
            return false;
        }
    }
    // The loop looks at what follows a slash, so a slash at the end, with nothing after it, has to
    // be refused here.
    return !text.endsWith(QLatin1Char('/'));
}

// `text` is a copy, so the caller's string keeps its breaks. Tests use it to compare wording apart
// from wrapping.
QString withoutBreaks(QString text) {
    return text.remove(QChar(0x200B));
}

// A figure of /proc/self/status or /proc/self/io ("RssAnon", in kB; "rchar", in bytes), or -1.
qint64 procFigure(const char* file, const QString& name) {
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // Files under /proc report a size of 0, so the content is read to its end instead of by size.
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The colon belongs to the match, so a name does not match a longer one that begins with
        // it. For "RssAnon:\t 1234 kB" the part after the colon is trimmed to "1234 kB" and its
        // first word gives 1234.
        if (line.startsWith(name.toLatin1() + ':')) {
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// A help page of exactly `bytes` bytes, made of ordinary paragraphs.
void writePage(const QString& path, qint64 bytes) {
    // The Chinese texts count in UTF-8 bytes, three per character here: the opening takes 44
    // bytes, the end 15 and a paragraph 71. `bytes` must leave room at least for the opening and
    // the end.
    QByteArray page = "<html><head><title>大</title></head><body>\n";
    const QByteArray end = "</body></html>\n";
    const QByteArray paragraph = "<p>象棋麻將是用象棋的三十二個棋子來打的麻將。</p>\n";
    while (page.size() + paragraph.size() + end.size() <= bytes) {
        page += paragraph;
    }
    // Spaces fill what is too short for another paragraph. For 12,532 bytes, 175 paragraphs fit,
    // which leaves 12,532 - 44 - 175 * 71 - 15 = 48 spaces.
    page += QByteArray(bytes - page.size() - end.size(), ' ') + end;
    QFile file(path);
    // A failed check in a helper ends the helper alone; the test that called it runs on, already
    // marked as failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(page), bytes);
}

// A viewer that shows every page it is given and counts the calls.
auto countingViewer(int& calls) {
    // As with the noting viewer, `calls` is held by reference and has to outlive the opener.
    return [&calls](const QUrl&) {
        ++calls;
        return true;
    };
}

} // namespace

// Lets a data column hold a Leave. The macro has to stand at global scope, hence after the unnamed
// namespace is closed.
Q_DECLARE_METATYPE(Leave)

class TestQuitAboutHelp : public QObject {
    Q_OBJECT

private slots:
    // QTest finds these slots by name. init() and cleanup() run around every test function and,
    // where there is a matching _data function, around each of its rows.
    void init();
    void cleanup();

    void quitAsksAndConfirmingAsksToEnd();
    void quitEnterConfirms();
    void decliningQuitClosesIt_data();
    void decliningQuitClosesIt();
    void decliningQuitKeepsTheMainWindowDisabledWhileAnotherDialogIsOpen();

    void aboutShowsNameVersionAndMakers();
    void aboutAndQuitReadAllTheirTexts();
    void aboutClosesAnyWay_data();
    void aboutClosesAnyWay();

    void helpOpensThePageOfTheWorkingDirectory_data();
    void helpOpensThePageOfTheWorkingDirectory();
    void missingHelpPageIsReportedByName_data();
    void missingHelpPageIsReportedByName();
    void unopenableHelpPageShowsInTheGamesOwnWindow();
    void helpWindowReadsEachPictureByItsAltText_data();
    void helpWindowReadsEachPictureByItsAltText();
    void helpWindowReadsTheGamesPageWithItsPictures();
    void helpLooksInTheProgramFolderAfterTheWorkingDirectory_data();
    void helpLooksInTheProgramFolderAfterTheWorkingDirectory();
    void helpMessageSaysWhatIsWrong_data();
    void helpMessageSaysWhatIsWrong();
    void helpMessageIsNotModal();
    void helpMessageIsCentredOnTheMainWindowsScreen();
    void pageTooLargeForTheGamesWindowGetsAMessage_data();
    void pageTooLargeForTheGamesWindowGetsAMessage();
    void aHugePageIsNotRead();
    void closingThePageWindowFreesThePage();
    void openerExitingWithAnErrorShowsThePageInTheGamesOwnWindow_data();
    void openerExitingWithAnErrorShowsThePageInTheGamesOwnWindow();

private:
    // A folder without a page, standing for the program's folder.
    QString noPage() const { return noPage_->path(); }

    std::unique_ptr<QTemporaryDir> noPage_;
    // Stands for the game's main window; whether it is enabled shows whether the host counts a
    // dialog as open.
    std::unique_ptr<QWidget> main_;
    std::unique_ptr<DialogHost> host_;
    // The dialogs a test made. A QPointer turns null when its dialog is deleted, so cleanup() can
    // tell the ones that have already gone.
    std::vector<QPointer<QWidget>> made_;
    QString startDir_;
};

void TestQuitAboutHelp::init() {
    noPage_ = std::make_unique<QTemporaryDir>();
    // Reachable by the ordinary user some rows look as.
    QFile::setPermissions(noPage(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ExeGroup | QFile::ExeOther);
    main_ = std::make_unique<QWidget>();
    host_ = std::make_unique<DialogHost>(main_.get());
    // Noted before the test moves the process to a folder of its own.
    startDir_ = QDir::currentPath();
}

void TestQuitAboutHelp::cleanup() {
    // The order matters: the dialogs hold the host, and the host was given the main window, so
    // each goes before what it refers to. Deleting a null pointer does nothing, which covers
    // dialogs that deleted themselves.
    for (const QPointer<QWidget>& w : made_) {
        delete w.data();
    }
    made_.clear();
    host_.reset();
    main_.reset();
    // A test's own temporary folder is already removed when this runs, so until here the process
    // may stand in a folder that no longer exists.
    QDir::setCurrent(startDir_);
    noPage_.reset();
}

void TestQuitAboutHelp::quitAsksAndConfirmingAsksToEnd() {
    auto* quit = new QuitForm(*host_);
    made_.emplace_back(quit);
    host_->open(quit);
    // The colour check and the click below need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(quit));
    QVERIFY(!main_->isEnabled());
    QCOMPARE(quit->questionLabel()->text(), QStringLiteral("確定要結束遊戲嗎？"));
    QCOMPARE(quit->okButton()->text(), QStringLiteral("確定"));
    QCOMPARE(quit->cancelButton()->text(), QStringLiteral("取消"));
    QCOMPARE(quit->size(), QSize(260, 101));
    // A point just inside the corner, away from the labels and buttons, so it shows the window's
    // background.
    QCOMPARE(QColor(quit->grab().toImage().pixel(2, 2)), QColor(232, 233, 211));

    // The spy has to exist before the click, as it records only what is emitted after it was made.
    QSignalSpy confirmed(quit, &QuitForm::quitConfirmed);
    QTest::mouseClick(quit->okButton(), Qt::LeftButton);
    QCOMPARE(confirmed.count(), 1);
    // The program is ending: the main window is not given back in the meantime.
    QVERIFY(!main_->isEnabled());
}

void TestQuitAboutHelp::quitEnterConfirms() {
    auto* quit = new QuitForm(*host_);
    made_.emplace_back(quit);
    host_->open(quit);
    QSignalSpy confirmed(quit, &QuitForm::quitConfirmed);
    // The key goes to the window, not to a button, so the window itself has to turn Enter into the
    // confirmation.
    QTest::keyClick(quit, Qt::Key_Return);
    QCOMPARE(confirmed.count(), 1);
}

void TestQuitAboutHelp::decliningQuitClosesIt_data() {
    addLeaveRows();
}

void TestQuitAboutHelp::decliningQuitClosesIt() {
    QFETCH(Leave, how);
    auto* quit = new QuitForm(*host_);
    // Watches for the deletion. Closing and deleting are separate steps, checked separately below.
    QPointer<QuitForm> watch(quit);
    made_.emplace_back(quit);
    host_->open(quit);
    QVERIFY(QTest::qWaitForWindowExposed(quit));
    QSignalSpy confirmed(quit, &QuitForm::quitConfirmed);

    leaveBy(quit, quit->cancelButton(), how);
    QCOMPARE(confirmed.count(), 0);
    QVERIFY(!host_->isOpen(quit));
    QVERIFY(!quit->isVisible());
    QVERIFY(main_->isEnabled());
    // QTRY_VERIFY runs the event loop while it waits, which a deferred deletion needs in order to
    // happen.
    QTRY_VERIFY(watch.isNull());
}

void TestQuitAboutHelp::decliningQuitKeepsTheMainWindowDisabledWhileAnotherDialogIsOpen() {
    auto* other = new QWidget;
    made_.emplace_back(other);
    // A plain widget is enough, since the host takes windows of any kind. It stays open while the
    // quit window comes and goes, so the main window may be given back only at the second close.
    host_->open(other);
    auto* quit = new QuitForm(*host_);
    made_.emplace_back(quit);
    host_->open(quit);
    QTest::mouseClick(quit->cancelButton(), Qt::LeftButton);
    QVERIFY(!main_->isEnabled());
    host_->close(other);
    QVERIFY(main_->isEnabled());
}

void TestQuitAboutHelp::aboutShowsNameVersionAndMakers() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    // The icon is made here. The later check asks for a label named "Image1" and does not look at
    // what it shows.
    auto* about = new AboutForm(*host_, QIcon(pixmap));
    made_.emplace_back(about);
    host_->open(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QCOMPARE(about->windowTitle(), QStringLiteral("關於Torvella"));
    QCOMPARE(about->titleLabel()->text(), QStringLiteral("Torvella v1.0"));
    QVERIFY(about->creditsLabel()->text().contains(QStringLiteral("Velmora")));
    QCOMPARE(about->okButton()->text(), QStringLiteral("確定"));
    QVERIFY(about->findChild<QLabel*>(QStringLiteral("Image1")));
    QCOMPARE(QColor(about->grab().toImage().pixel(2, 2)), QColor(232, 233, 211));
}

void TestQuitAboutHelp::aboutAndQuitReadAllTheirTexts() {
    // The question is the quit window's description, which a screen reader reads as it opens.
    auto* quit = new QuitForm(*host_);
    made_.emplace_back(quit);
    // Neither window is opened in this test: the description has to be in place once the
    // constructor is done, ready for the moment the window appears.
    QCOMPARE(QAccessible::queryAccessibleInterface(quit)->text(QAccessible::Description),
             QStringLiteral("確定要結束遊戲嗎？"));
    host_->close(quit);

    // About: every text in its description (a screen reader skips the name and the subtitle as
    // labels, having too few words).
    auto* about = new AboutForm(*host_);
    made_.emplace_back(about);
    // Compared whole, punctuation included, so a change to one of the about window's texts has to
    // be made here too.
    QCOMPARE(QAccessible::queryAccessibleInterface(about)->text(QAccessible::Description),
             QStringLiteral("Torvella v1.0，四人象棋麻將。Velmora 遊戲工作室　出品，程式設計："
                            "沈以恆、葉昀庭，美術設計：柯韋廷"));
}

void TestQuitAboutHelp::aboutClosesAnyWay_data() {
    addLeaveRows();
}

void TestQuitAboutHelp::aboutClosesAnyWay() {
    QFETCH(Leave, how);
    auto* about = new AboutForm(*host_);
    QPointer<AboutForm> watch(about);
    made_.emplace_back(about);
    host_->open(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QVERIFY(!main_->isEnabled());
    // Here the button is the confirming one, and it has to end the same way as Esc and the close
    // request.
    leaveBy(about, about->okButton(), how);
    QVERIFY(!host_->isOpen(about));
    QVERIFY(main_->isEnabled());
    QTRY_VERIFY(watch.isNull());
}

void TestQuitAboutHelp::helpOpensThePageOfTheWorkingDirectory_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "docs";
    QTest::newRow("spaces and Chinese") << "說明 文件";
    // Characters that a shell would interpret, and "%20", which would turn into a space if the
    // path were parsed as a URL instead of being converted from a local file name.
    QTest::newRow("shell characters") << "a;b&c $(x) `y` 'q' \"z\" %20";
}

void TestQuitAboutHelp::helpOpensThePageOfTheWorkingDirectory() {
    QFETCH(QString, folder);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QDir(temp.path()).mkpath(folder));
    const QString dir = QDir(temp.path()).filePath(folder);
    QFile page(QDir(dir).filePath(QStringLiteral("help.htm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    QVERIFY(QDir::setCurrent(dir));

    std::vector<QUrl> opened;
    HelpOpener help(*host_, notingViewer(opened), nullptr, noPage());
    QVERIFY(help.open());
    QCOMPARE(opened.size(), std::size_t(1));
    QVERIFY(opened[0].isLocalFile());
    // Canonical paths are compared because the temporary folder may be reached through a link, so
    // the same file can be spelled in two ways.
    QCOMPARE(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(),
             QFileInfo(page.fileName()).canonicalFilePath());
    // A viewer is a separate program and may run in another folder, where a relative path would
    // lead elsewhere.
    QVERIFY(QFileInfo(opened[0].toLocalFile()).isAbsolute());
    QVERIFY(!help.message());
    // Handing the page to a viewer opens no dialog, so the main window stays usable.
    QCOMPARE(host_->openCount(), 0);
    QVERIFY(main_->isEnabled());
}

void TestQuitAboutHelp::missingHelpPageIsReportedByName_data() {
    QTest::addColumn<bool>("folderNamedLikeThePage");
    QTest::newRow("no such file") << false;
    // The name exists, so a test for mere existence would accept it; the opener has to see that it
    // is no file.
    QTest::newRow("a folder named help.htm") << true;
}

void TestQuitAboutHelp::missingHelpPageIsReportedByName() {
    QFETCH(bool, folderNamedLikeThePage);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    if (folderNamedLikeThePage) {
        QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("help.htm")));
    }
    QVERIFY(QDir::setCurrent(temp.path()));

    int calls = 0;
    HelpOpener help(*host_, countingViewer(calls), nullptr, noPage());
    // The message does not hold up the caller: open() has returned with it showing.
    QVERIFY(!help.open());
    // With no page found, the viewer must not be asked at all.
    QCOMPARE(calls, 0);
    // A QPointer, because the box is deleted after it is answered and the last check waits for
    // that.
    QPointer<QMessageBox> box = help.message();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->text().contains(QStringLiteral("help.htm")));
    QVERIFY(!main_->isEnabled());

    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QVERIFY(main_->isEnabled());
    QTRY_VERIFY(box.isNull());
}

void TestQuitAboutHelp::unopenableHelpPageShowsInTheGamesOwnWindow() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // VELMORA_HELP_PAGE is a path supplied by the build. The page is copied under the name the
    // opener looks for.
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_HELP_PAGE),
                        QDir(temp.path()).filePath(QStringLiteral("help.htm"))));
    QVERIFY(QDir::setCurrent(temp.path()));

    // A viewer that returns false says it could not show the page, which sends the opener to its
    // own window.
    HelpOpener help(
        *host_, [](const QUrl&) { return false; }, main_.get(), noPage());
    // Still true: the result tells whether the page is shown somewhere, not whether the viewer
    // took it.
    QVERIFY(help.open());
    QVERIFY(!help.message());
    QTextBrowser* window = help.pageWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->isWindow());
    QCOMPARE(window->documentTitle(), QStringLiteral("象棋麻將 說明"));
    QVERIFY(window->toPlainText().contains(QStringLiteral("胡牌的規則")));
    // Read line by line: the keyboard moves a caret, whose line a screen reader reads.
    QVERIFY(window->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    // What a screen reader uses: the text interface gives the lines, their offsets and the caret.
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(window)->textInterface();
    QVERIFY(text);
    int start = -1;
    int end = -1;
    const QString firstLine = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, 0);
    QVERIFY2(!firstLine.trimmed().isEmpty(), qPrintable(firstLine));
    const int caret = text->cursorPosition();
    QTest::keyClick(window, Qt::Key_Down);
    // Offsets grow along the text, so a larger one shows that Down moved the caret forward.
    QVERIFY(text->cursorPosition() > caret);
    // A reading window, as the desktop's viewer would be: the game goes on beside it.
    QVERIFY(main_->isEnabled());
    QCOMPARE(host_->openCount(), 0);

    // Asking again shows the same window.
    QVERIFY(help.open());
    QCOMPARE(help.pageWindow(), window);

    // Esc puts it away, and the window goes with its page; the next request shows the page again,
    // also when it comes before the closed window has gone.
    window->activateWindow();
    // Esc goes to a window that is active, as it would when a player presses it.
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QPointer<QTextBrowser> closed(window);
    QTest::keyClick(window, Qt::Key_Escape);
    // The opener forgets the window at once, even while the object still waits to be deleted.
    QVERIFY(!help.pageWindow());
    QVERIFY(help.open());
    QTextBrowser* again = help.pageWindow();
    QVERIFY(again);
    QTRY_VERIFY(closed.isNull());
    // Checked after the old window has gone: its deletion must not clear the pointer to the new
    // one.
    QCOMPARE(help.pageWindow(), again);
    QVERIFY(again->isVisible());
    QVERIFY(again->toPlainText().contains(QStringLiteral("胡牌的規則")));
}

// A page whose pictures stand between words, side by side and alone on a line: the reading has
// each alt text in the picture's place, and offsets, caret and lines agree with that text.
void TestQuitAboutHelp::helpWindowReadsEachPictureByItsAltText_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("pictureLine");
    // Offsets in the spoken text: where the picture's reading starts, and where the caret stands
    // after it. For "between words" the first word takes offset 0 and the four characters of the
    // alt text 1 to 4, so they are 1 and 5.
    QTest::addColumn<int>("altAt");
    QTest::addColumn<int>("caretAfterPicture");
    QTest::newRow("between words")
        << QStringLiteral("<p>甲<img src=\"a.png\" alt=\"紅方的帥\">乙</p>")
        << QStringLiteral("甲紅方的帥乙") << QStringLiteral("甲紅方的帥乙") << 1 << 5;
    // Both pictures use one file, so they cannot be told apart by its name. The spoken text starts
    // the first at 2 and ends it at 6, where the second begins. The picture line ends with a line
    // break because another paragraph follows.
    QTest::newRow("two of one file")
        << QStringLiteral("<p>一</p><p><img src=\"a.png\" alt=\"紅方的仕\"><img src=\"a.png\" "
                          "alt=\"紅方的仕\"></p><p>二</p>")
        << QStringLiteral("一\n紅方的仕紅方的仕\n二") << QStringLiteral("紅方的仕紅方的仕\n") << 2
        << 6;
    // Without an alt text the picture stays the single object character U+FFFC, so the caret moves
    // by one, from 1 to 2.
    QTest::newRow("no alt") << QStringLiteral("<p>甲<img src=\"a.png\">乙</p>")
                            << QStringLiteral("甲\uFFFC乙") << QStringLiteral("甲\uFFFC乙") << 1
                            << 2;
}

void TestQuitAboutHelp::helpWindowReadsEachPictureByItsAltText() {
    QFETCH(QString, body);
    QFETCH(QString, spoken);
    QFETCH(QString, pictureLine);
    QFETCH(int, altAt);
    QFETCH(int, caretAfterPicture);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QFile page(QDir(temp.path()).filePath(QStringLiteral("help.htm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // No a.png is put beside the page, so the reading has to work from the alt text without the
    // picture itself.
    page.write(QStringLiteral("<html><head><title>圖</title></head><body>%1</body></html>")
                   .arg(body)
                   .toUtf8());
    page.close();
    QVERIFY(QDir::setCurrent(temp.path()));
    HelpOpener help(
        *host_, [](const QUrl&) { return false; }, main_.get(), noPage());
    QVERIFY(help.open());
    QTextBrowser* window = help.pageWindow();
    QVERIFY(window);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().readOnly);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    // Counted in the spoken text, not in the document: "between words" has 3 characters in the
    // document, where the picture is one, and 1 + 4 + 1 = 6 here.
    QCOMPARE(text->characterCount(), spoken.size());
    QCOMPARE(text->text(0, text->characterCount()), spoken);
    QCOMPARE(iface->text(QAccessible::Value), spoken);
    // One run of attributes over the whole text, whatever offset is asked.
    int runStart = -1;
    int runEnd = -1;
    text->attributes(altAt, &runStart, &runEnd);
    QCOMPARE(runStart, 0);
    QCOMPARE(runEnd, spoken.size());
    // The line that holds the picture, asked at any offset of its alt text.
    for (const int offset : {altAt, caretAfterPicture - 1}) {
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), pictureLine);
        // The reported bounds have to cut out the same line as the text returned with them.
        QCOMPARE(text->text(start, end), pictureLine);
    }
    // The caret moved past the picture stands after its whole alt text.
    QTextCursor cursor = window->textCursor();
    cursor.movePosition(QTextCursor::Start);
    window->setTextCursor(cursor);
    QCOMPARE(text->cursorPosition(), 0);
    // The picture's place in the document, where it is one character whatever its alt text. In the
    // row with two pictures this is the first.
    const int pictureAt = static_cast<int>(window->toPlainText().indexOf(QChar(0xFFFC)));
    cursor.setPosition(pictureAt + 1);
    window->setTextCursor(cursor);
    // The two countings drift apart at a picture: for "between words" document position 2 is
    // spoken offset 5.
    QCOMPARE(text->cursorPosition(), caretAfterPicture);
    // Set by a screen reader inside an alt text, it goes to the picture.
    text->setCursorPosition(caretAfterPicture - 1);
    QCOMPARE(window->textCursor().position(), pictureAt);
    QCOMPARE(text->cursorPosition(), altAt);
    text->setCursorPosition(caretAfterPicture);
    QCOMPARE(window->textCursor().position(), pictureAt + 1);
}

// The game's own page: every picture read by its alt text, none silent, and a laid-out line of a
// long paragraph is shorter than the paragraph.
void TestQuitAboutHelp::helpWindowReadsTheGamesPageWithItsPictures() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_HELP_PAGE),
                        QDir(temp.path()).filePath(QStringLiteral("help.htm"))));
    QVERIFY(QDir::setCurrent(temp.path()));
    HelpOpener help(
        *host_, [](const QUrl&) { return false; }, main_.get(), noPage());
    QVERIFY(help.open());
    QTextBrowser* window = help.pageWindow();
    QVERIFY(window);
    // Lines depend on the width the text is laid out in, so the window has to be shown before they
    // are read.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(window)->textInterface();
    const QString all = text->text(0, text->characterCount());
    QVERIFY(!all.contains(QChar(0xFFFC)));
    // The document holds 33 pictures. This number has to follow the page when a picture is added
    // or removed; it also shows that the check above had something to find.
    QCOMPARE(window->toPlainText().count(QChar(0xFFFC)), 33);
    for (const QString& alt :
         {QStringLiteral("紅方的帥"), QStringLiteral("黑方的將"), QStringLiteral("黑方的馬")}) {
        QVERIFY2(all.contains(alt), qPrintable(alt));
    }
    // Down from the top reads line after line, each the text between the caret's offsets.
    int previous = -1;
    for (int i = 0; i < 12; ++i) {
        const int caret = text->cursorPosition();
        QVERIFY(caret > previous);
        int start = -1;
        int end = -1;
        const QString line = text->textAtOffset(caret, QAccessible::LineBoundary, &start, &end);
        // Holds because Home puts the caret at the start of the line after each Down.
        QCOMPARE(start, caret);
        QCOMPARE(line, all.mid(start, end - start));
        // A line break may stand only at the end, so a line does not run on into the next
        // paragraph.
        QVERIFY(!line.contains(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\n')));
        previous = caret;
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Home);
    }
}

void TestQuitAboutHelp::helpLooksInTheProgramFolderAfterTheWorkingDirectory_data() {
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("opens");
    // What each folder holds: "page", "folder" (a folder named help.htm) or "" (nothing).
    QTest::newRow("only the working directory") << "page"
                                                << ""
                                                << "working";
    QTest::newRow("only the program folder") << ""
                                             << "page"
                                             << "program";
    QTest::newRow("both: the working directory first") << "page"
                                                       << "page"
                                                       << "working";
    // A folder of that name in the first place must not end the search; the second place still has
    // to be tried.
    QTest::newRow("a folder named help.htm, then the program's") << "folder"
                                                                 << "page"
                                                                 << "program";
}

void TestQuitAboutHelp::helpLooksInTheProgramFolderAfterTheWorkingDirectory() {
    QFETCH(QString, working);
    QFETCH(QString, program);
    QFETCH(QString, opens);
    QTemporaryDir workingDir;
    QTemporaryDir programDir;
    // Fills both folders by the same rule; an empty word makes nothing.
    for (const auto& [what, dir] :
         {std::pair{working, workingDir.path()}, std::pair{program, programDir.path()}}) {
        const QString page = QDir(dir).filePath(QStringLiteral("help.htm"));
        if (what == "page") {
            QFile file(page);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (what == "folder") {
            QVERIFY(QDir().mkdir(page));
        }
    }
    QVERIFY(QDir::setCurrent(workingDir.path()));

    std::vector<QUrl> opened;
    HelpOpener help(*host_, notingViewer(opened), nullptr, programDir.path());
    QVERIFY(help.open());
    // One call to the viewer, even where both folders hold a page: the search ends at the first
    // one found.
    QCOMPARE(opened.size(), std::size_t(1));
    const QString folder = opens == "working" ? workingDir.path() : programDir.path();
    QCOMPARE(opened[0], QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("help.htm"))));
    QVERIFY(!help.message());
}

namespace {

// Makes help.htm (or the folder) unusable in one way, in the working directory `dir`.
enum class Fault {
    Missing,
    Folder,
    // Opening a FIFO to read waits until someone writes to it, so the opener has to see what it is
    // without opening it, or this row would hang.
    Fifo,
    DanglingLink,
    LinkLoop,
    UnreadableFile,
    UnreadableFolder,
    DeletedFolder
};

} // namespace

// As for Leave: needed to keep a Fault in a data column.
Q_DECLARE_METATYPE(Fault)

void TestQuitAboutHelp::helpMessageSaysWhatIsWrong_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("sentencePattern");
    struct Row {
        const char* name;
        Fault fault;
        const char* sentence;
    };
    // The sentences are what the player should read. "%1" stands in for the temporary folder,
    // which does not exist yet when the rows are made; the test puts it in.
    const Row rows[] = {
        {.name = "missing", .fault = Fault::Missing, .sentence = "找不到說明檔 help.htm。"},
        {.name = "a folder",
         .fault = Fault::Folder,
         .sentence = "說明檔 help.htm 不是檔案，而是一個資料夾。"},
        {.name = "a FIFO",
         .fault = Fault::Fifo,
         .sentence = "說明檔 help.htm 不是檔案，而是一個具名管道。"},
        {.name = "a dangling link",
         .fault = Fault::DanglingLink,
         .sentence = "說明檔 help.htm 是一個連結，但它指向的 %1/gone.htm 不存在。"},
        {.name = "a link to itself",
         .fault = Fault::LinkLoop,
         .sentence = "說明檔 help.htm 的連結繞成了循環，到不了真正的檔案。"},
        {.name = "an unreadable file",
         .fault = Fault::UnreadableFile,
         .sentence = "無法讀取說明檔 help.htm：沒有讀取的權限。"},
        {.name = "in an unreadable folder",
         .fault = Fault::UnreadableFolder,
         .sentence = "無法讀取說明檔 help.htm：沒有讀取的權限。"},
        {.name = "the working directory deleted",
         .fault = Fault::DeletedFolder,
         .sentence = "這個資料夾已經不存在了。"},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.fault << QString::fromUtf8(row.sentence);
    }
}

void TestQuitAboutHelp::helpMessageSaysWhatIsWrong() {
    QFETCH(Fault, fault);
    QFETCH(QString, sentencePattern);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // Another user must reach the folder for the permission rows (the tests may run as root).
    QVERIFY(QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ExeGroup |
                                                   QFile::ExeOther));
    QString working = temp.path();
    // The path in the file system's own encoding, since mkfifo() takes bytes rather than a
    // QString.
    const QByteArray page = QFile::encodeName(QDir(temp.path()).filePath("help.htm"));
    switch (fault) {
    case Fault::Missing:
        break;
    case Fault::Folder:
        QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("help.htm")));
        break;
    case Fault::Fifo:
        QCOMPARE(::mkfifo(page.constData(), 0644), 0);
        break;
    case Fault::DanglingLink:
        // The link's target, gone.htm, is not created, which leaves the link dangling.
        QVERIFY(QFile::link(QDir(temp.path()).filePath("gone.htm"), page));
        break;
    case Fault::LinkLoop:
        QVERIFY(QFile::link(page, page));
        break;
    case Fault::UnreadableFile: {
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An empty set of permissions takes away reading for the owner too.
        QVERIFY(file.setPermissions({}));
        break;
    }
    case Fault::UnreadableFolder: {
        // The folder is locked further down, after the process has entered it, because entering
        // needs the permission that is taken away.
        working = QDir(temp.path()).filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(working));
        QFile file(QDir(working).filePath(QStringLiteral("help.htm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        break;
    }
    case Fault::DeletedFolder:
        // Made now and removed once it is the working directory, which Linux allows; the process
        // then stands in a folder that no path leads to.
        working = QDir(temp.path()).filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkdir(working));
        break;
    }
    // %1 stands for the folder.
    const QString sentence = QString(sentencePattern).replace(QStringLiteral("%1"), temp.path());
    QVERIFY(QDir::setCurrent(working));
    if (fault == Fault::DeletedFolder) {
        QVERIFY(QDir().rmdir(working));
    }
    if (fault == Fault::UnreadableFolder) {
        // Locked behind the process, which still stands in it.
        QVERIFY(QFile::setPermissions(working, {}));
    }
    // An ordinary user is already stopped by the permissions, so the change of user is needed only
    // when the tests run as root, and only for these two rows.
    const bool asOther =
        (fault == Fault::UnreadableFile || fault == Fault::UnreadableFolder) && ::geteuid() == 0;

    int calls = 0;
    HelpOpener help(*host_, countingViewer(calls), nullptr, noPage());
    // Root reads everything: look as an ordinary user for the permission rows.
    if (asOther) {
        QCOMPARE(::seteuid(65534), 0);
    }
    // Kept for later instead of being checked here: a failed check returns at once and would leave
    // the process running as the other user.
    const bool opened = help.open();
    if (asOther) {
        QCOMPARE(::seteuid(0), 0);
    }
    // Leaves the locked or deleted folder before the checks.
    QDir::setCurrent(startDir_);
    QVERIFY(!opened);
    QCOMPARE(calls, 0);
    QMessageBox* box = help.message();
    QVERIFY(box);
    // Paths wrap at their "/" only.
    QVERIFY2(wrapsAtSlashes(box->text()), qPrintable(box->text()));
    QVERIFY2(wrapsAtSlashes(box->informativeText()), qPrintable(box->informativeText()));
    QCOMPARE(withoutBreaks(box->text()), sentence);
    // The details name both places, the program's folder last.
    const QStringList details = withoutBreaks(box->informativeText()).split(QLatin1Char('\n'));
    // One line for each place searched, so a player can see both.
    QCOMPARE(details.size(), 2);
    QVERIFY(details[0].startsWith(QStringLiteral("目前的資料夾")));
    // The main text repeats what is wrong in the working directory; the program's folder, which
    // has no page here, appears only in the details.
    QVERIFY(details[0].endsWith(sentence));
    QCOMPARE(details[1], QStringLiteral("程式的資料夾 %1：找不到說明檔 help.htm。")
                             .arg(QDir::toNativeSeparators(noPage())));
    if (fault == Fault::DeletedFolder) {
        // No folder is named where there is none.
        QVERIFY(details[0].startsWith(QStringLiteral("目前的資料夾 （已刪除）")));
    }
    if (fault == Fault::UnreadableFolder) {
        // Gives the rights back so that QTemporaryDir can enter the folder and remove it.
        QVERIFY(
            QFile::setPermissions(working, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
}

void TestQuitAboutHelp::helpMessageIsNotModal() {
    QTemporaryDir temp;
    QVERIFY(QDir::setCurrent(temp.path()));
    HelpOpener help(
        *host_, [](const QUrl&) { return true; }, main_.get(), noPage());
    main_->show();
    QVERIFY(!help.open());
    QMessageBox* box = help.message();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // The message must not be modal in any of the ways Qt can tell. What holds the main window
    // back is the host, which disables it.
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QVERIFY(!box->isModal());
    QVERIFY(!QGuiApplication::modalWindow());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestQuitAboutHelp::helpMessageIsCentredOnTheMainWindowsScreen() {
    QTemporaryDir temp;
    QVERIFY(QDir::setCurrent(temp.path()));
    // A long folder name makes the message larger than a bare one.
    QTemporaryDir program(QDir(temp.path()).filePath(QString(60, QLatin1Char('x'))));
    HelpOpener help(
        *host_, [](const QUrl&) { return true; }, main_.get(), program.path());
    main_->show();
    // The main window has to be on the screen first, as the message is placed by the screen it is
    // on.
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    QVERIFY(!help.open());
    QMessageBox* box = help.message();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // Centred with the size it shows at, as every dialog of the game.
    const QRect screen = main_->screen()->availableGeometry();
    // The frame includes the title bar and borders where the window system adds them, so the whole
    // window is what has to be centred.
    const QRect frame = box->frameGeometry();
    qInfo() << "frame" << frame << "screen" << screen;
    // Halves are rounded down: a frame 400 wide on a screen 801 wide has to start at 401 / 2 =
    // 200.
    QCOMPARE(frame.left() - screen.left(), (screen.width() - frame.width()) / 2);
    QCOMPARE(frame.top() - screen.top(), (screen.height() - frame.height()) / 2);
}

void TestQuitAboutHelp::pageTooLargeForTheGamesWindowGetsAMessage_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("message");
    struct Row {
        const char* name;
        qint64 bytes;
        const char* message; // "" when the page shows in the game's window
    };
    // The limit is 2 * 1024 * 1024 = 2,097,152 bytes and still counts as small enough; one byte
    // more is refused. Rounded to one decimal that size also reads 2.0 MB, so the message gives
    // the same figure twice.
    const Row rows[] = {
        {.name = "the game's own page", .bytes = 12'532, .message = ""},
        {.name = "2 MB", .bytes = 2'097'152, .message = ""},
        {.name = "a byte more",
         .bytes = 2'097'153,
         .message =
             "說明檔 help.htm 有 2.0 MB，太大了：遊戲自己的視窗只顯示 2.0 MB 以內的說明檔。"},
        {.name = "5 MB",
         .bytes = 5'242'880,
         .message =
             "說明檔 help.htm 有 5.0 MB，太大了：遊戲自己的視窗只顯示 2.0 MB 以內的說明檔。"},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.bytes << QString::fromUtf8(row.message);
    }
}

void TestQuitAboutHelp::pageTooLargeForTheGamesWindowGetsAMessage() {
    QFETCH(qint64, bytes);
    QFETCH(QString, message);
    QTemporaryDir temp;
    const QString page = QDir(temp.path()).filePath(QStringLiteral("help.htm"));
    writePage(page, bytes);
    QVERIFY(QDir::setCurrent(temp.path()));
    HelpOpener help(
        *host_, [](const QUrl&) { return false; }, main_.get(), noPage());
    const bool shown = help.open();
    // An empty message in the row means that the page shows, so open() has to return true in just
    // those rows.
    QCOMPARE(shown, message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(help.pageWindow());
        QVERIFY(!help.message());
        QCOMPARE(help.pageWindow()->documentTitle(), QStringLiteral("大"));
        return;
    }
    QVERIFY(!help.pageWindow());
    QMessageBox* box = help.message();
    QVERIFY(box);
    // Compared without removing breaks, because the sentence contains no path; the path is in the
    // informative text below it.
    QCOMPARE(box->text(), message);
    QVERIFY(wrapsAtSlashes(box->informativeText()));
    QVERIFY(withoutBreaks(box->informativeText()).startsWith(page + QLatin1Char('\n')));
    QVERIFY(!main_->isEnabled());
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QVERIFY(main_->isEnabled());
}

void TestQuitAboutHelp::aHugePageIsNotRead() {
    // 80 MB of nothing, made in an instant: a sparse file.
    QTemporaryDir temp;
    QFile page(QDir(temp.path()).filePath(QStringLiteral("help.htm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // Growing a new file this way sets its size without writing its content, so the opener sees 80
    // * 1024 * 1024 bytes while hardly any disk is used.
    QVERIFY(page.resize(80 * 1024 * 1024));
    page.close();
    QVERIFY(QDir::setCurrent(temp.path()));
    HelpOpener help(
        *host_, [](const QUrl&) { return false; }, main_.get(), noPage());
    // Bytes the process has asked to read so far, from files of every kind. Taken right before
    // open(), so the difference covers little besides it.
    const qint64 readBefore = procFigure("/proc/self/io", QStringLiteral("rchar"));
    const qint64 memoryBefore = procFigure("/proc/self/status", QStringLiteral("RssAnon"));
    QVERIFY(!help.open());
    const qint64 read = procFigure("/proc/self/io", QStringLiteral("rchar")) - readBefore;
    // In kB, the unit of the status file, while the figure read from io is in bytes.
    const qint64 grown = procFigure("/proc/self/status", QStringLiteral("RssAnon")) - memoryBefore;
    QVERIFY(help.message());
    QCOMPARE(help.message()->text(),
             QStringLiteral("說明檔 help.htm 有 80.0 MB，太大了：遊戲自己的視窗只顯示 2.0 MB "
                            "以內的說明檔。"));
    QVERIFY(!help.pageWindow());
    // The game stays with the player: the page was not read, and took no memory. Both bounds are
    // generous (the message's own fonts and files count in them), and far below the page.
    if (readBefore >= 0) {
        // Skipped when the io figure could not be read and is -1. Reading the page would add 80
        // MB, twenty times the bound.
        QVERIFY2(read < 4 * 1024 * 1024, qPrintable(QString::number(read)));
    }
    // 40 * 1024 kB are 40 MB, half the size of the page.
    QVERIFY2(grown < 40 * 1024, qPrintable(QString::number(grown)));
}

void TestQuitAboutHelp::closingThePageWindowFreesThePage() {
    QTemporaryDir temp;
    // The largest page the game's window takes, so the memory it needs stands out as clearly as it
    // can.
    writePage(QDir(temp.path()).filePath(QStringLiteral("help.htm")), 2 * 1024 * 1024);
    QVERIFY(QDir::setCurrent(temp.path()));
    HelpOpener help(
        *host_, [](const QUrl&) { return false; }, main_.get(), noPage());
    const qint64 before = procFigure("/proc/self/status", QStringLiteral("RssAnon"));
    QVERIFY(help.open());
    QPointer<QTextBrowser> window = help.pageWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Measured with the page laid out and shown, the state whose memory has to be given up again.
    const qint64 open = procFigure("/proc/self/status", QStringLiteral("RssAnon"));
    window->close();
    // The window, and the document that holds the page, go once it is closed.
    QTRY_VERIFY(window.isNull());
    QVERIFY(!help.pageWindow());
    // Read once the window is really gone. If the figures were 50,000 kB before and 90,000 kB with
    // the page open, less than 70,000 kB may remain.
    const qint64 after = procFigure("/proc/self/status", QStringLiteral("RssAnon"));
    qInfo("RssAnon: %lld kB before, %lld kB with the page open, %lld kB after it closed", before,
          open, after);
#if !defined(__SANITIZE_ADDRESS__)
    // The memory goes back to the system (AddressSanitizer keeps what is freed in quarantine).
    // Generous: most of what the page took is back.
    QVERIFY2(after - before < (open - before) / 2, qPrintable(QString::number(after - before)));
#endif
}

void TestQuitAboutHelp::openerExitingWithAnErrorShowsThePageInTheGamesOwnWindow_data() {
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("ownWindow");
    // An exit code of 0 counts as success, so the game's own window stays away; the other row has
    // the opener fail after it was started.
    QTest::newRow("the viewer took it") << 0 << false;
    QTest::newRow("no viewer (xdg-open exits 3)") << 3 << true;
}

void TestQuitAboutHelp::openerExitingWithAnErrorShowsThePageInTheGamesOwnWindow() {
    QFETCH(int, exitCode);
    QFETCH(bool, ownWindow);
    // A stand-in for xdg-open on the PATH, which says what it was given and exits as told.
    QTemporaryDir bin;
    // The script writes its first argument into this file, the test's only view of what the opener
    // was given.
    const QString asked = QDir(bin.path()).filePath(QStringLiteral("asked"));
    QFile script(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // arg() fills the numbered markers, so "%s" reaches the shell's printf as it stands. "$1" is
    // quoted to keep the argument in one piece.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                     .arg(asked)
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    QTemporaryDir temp;
    const QString page = QDir(temp.path()).filePath(QStringLiteral("help.htm"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_HELP_PAGE), page));
    QVERIFY(QDir::setCurrent(temp.path()));
    // With an empty viewer the opener starts xdg-open itself, which the other tests avoid by
    // passing their own.
    HelpOpener help(*host_, {}, main_.get(), noPage());
    // True in both rows: the exit code is not known yet, so a program that started counts as
    // success for now.
    QVERIFY(help.open());
    // Put back before the checks that follow, so that none of them can leave the changed PATH to
    // later tests.
    qputenv("PATH", path);
    // The opener is not waited for; its end is seen by the event loop.
    QTRY_VERIFY(help.findChildren<QProcess*>().isEmpty());
    QFile told(asked);
    QVERIFY(told.open(QIODevice::ReadOnly));
    QCOMPARE(QUrl(QString::fromUtf8(told.readAll())), QUrl::fromLocalFile(page));
    // The own window appears after open() has returned, and only for the failing exit code.
    QCOMPARE(help.pageWindow() != nullptr, ownWindow);
    QVERIFY(!help.message());
}

// Supplies main() with a QApplication, which widgets need. The .moc include below it is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestQuitAboutHelp)
#include "tst_quit_about_help.moc"
