/*
 * Drives a real LauncherWindow through its widgets and checks layout, fonts, colours, keyboard
 * handling, start requests and failure messages without starting a process. A click makes the
 * window call start() on a RecordingStarter, which notes the path and returns whatever `next`
 * holds; the test then looks at `paths` and at a QMessageBox under the window. A test that wants a
 * failure therefore sets `next` before the click. Controls are found by object name, so names such
 * as Form1 and Command1 are part of what is tested.
 */
#include "common/etched_frame.h"
#include "common/testing/find_child.h"
#include "launcher/launcher_window.h"
#include "launcher/program_starter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Records what the window asks to start and answers with a chosen outcome.
class RecordingStarter final : public ProgramStarter {
public:
    // Notes the path before answering, so a start that is told to fail is counted as well.
    Result start(const QString& path) override {
        paths.append(path);
        return next;
    }
    QStringList paths;
    // Stays in force until a test changes it. Default-constructed it means Started with empty
    // texts, so clicks succeed unless a test says otherwise.
    Result next;
};

const QColor kBackground(192, 255, 192);

// Renders the widget and its children off screen, so the colour tests work on a window that was
// never shown.
QImage grab(QWidget& widget) {
    return widget.grab().toImage();
}

// The colour at a logical position of a grabbed image, whatever the device pixel ratio.
QColor pixelAt(const QImage& image, QPoint logical) {
    // The image is in device pixels: at a ratio of 1.5 the logical point (4, 4) is read at (6, 6).
    // Rounding down keeps the last logical pixel inside the image.
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(qFloor(logical.x() * ratio), qFloor(logical.y() * ratio));
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function and each of its data rows, so
// no row sees another's window or recorded paths. The slots ending in _data only supply rows for
// their namesakes.
class TestLauncherWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captionAndClientArea();
    void backgroundShowsAroundAndInsideTheFrame();
    void figures_data();
    void figures();
    void textsFitTheirControls();
    void tabOrderRunsThroughTheButtons();
    void programButtonStartsFromOwnFolder_data();
    void programButtonStartsFromOwnFolder();
    void everyClickStartsAnotherProcess();
    void folderDoesNotFollowTheCurrentDirectory();
    void enterClicksTheFocusedButton();
    void failedStartNamesTheFile_data();
    void failedStartNamesTheFile();
    void failureMessageWorksFromTheKeyboard_data();
    void failureMessageWorksFromTheKeyboard();
    void quitButtonEndsTheProgramAndStartsNothing();

private:
    // Searches the current window_, so the pointer it returns is good only until cleanup()
    // destroys that window.
    template <typename T> T* child(const char* name) { return childNamed<T>(window_.get(), name); }
    // Needed by tests that use the focus: QApplication::focusWidget() is null while none of the
    // program's windows is active.
    void showActive() {
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    // Declared before window_ and so destroyed after it, because the window holds a reference to
    // the starter.
    RecordingStarter starter_;
    std::unique_ptr<LauncherWindow> window_;
};

void TestLauncherWindow::init() {
    // Clears the paths and the chosen answer in place. No window refers to the starter at this
    // point, as cleanup() has dropped the previous one.
    starter_ = RecordingStarter{};
    window_ = std::make_unique<LauncherWindow>(starter_);
}

void TestLauncherWindow::cleanup() {
    // Takes a message box still parented to the window with it, so a test that stopped half-way
    // leaves nothing open for the next.
    window_.reset();
}

void TestLauncherWindow::captionAndClientArea() {
    showActive();
    QCOMPARE(window_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("遊戲小品-Velmora"));
    // Literal numbers rather than kClientWidth and kClientHeight, so that a change to those
    // constants is noticed here.
    QCOMPARE(window_->size(), QSize(524, 330));
    // An ordinary window the user may resize.
    QVERIFY(window_->minimumSize() != window_->maximumSize());
}

void TestLauncherWindow::backgroundShowsAroundAndInsideTheFrame() {
    const QImage image = grab(*window_);
    // Points inside the frame are written as the frame's corner (16, 8) plus an offset. The last
    // one adds Label1's own corner (8, 40) and then (70, 22), which makes (94, 70) in the window.
    const QPoint points[] = {
        {4, 4},                     // window, top left
        {450, 140},                 // window, between the buttons
        {200, 300},                 // window, below the frame
        {16 + 300, 8 + 230},        // inside the frame, below the teacher's line
        {16 + 8 + 70, 8 + 40 + 22}, // inside Label1, right of its text
    };
    for (QPoint point : points) {
        QCOMPARE(pixelAt(image, point), kBackground);
    }
    // The frame's etched edge, left and bottom, is drawn.
    QVERIFY(pixelAt(image, {16, 150}) != kBackground);
    // The frame begins at y 8 and is 265 high, so its last row is 272; 8 + 263 = 271 is the row
    // just above that.
    QVERIFY(pixelAt(image, {200, 8 + 263}) != kBackground);
}

// Each row is one control for figures(). An empty text means that the wording is left open but
// must not be blank, and a pixel size of 0 skips the font check. Label positions count from the
// corner of Frame1, the other controls' from the window.
void TestLauncherWindow::figures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QColor>("background");

    // The window's client area, then every control, as literal numbers. Points at 96 dots per
    // inch: 14.25 pt = 19 px, 15.75 pt = 21 px, 18 pt = 24 px. Buttons keep the platform's face.
    const QColor green(192, 255, 192);
    // A default-constructed QColor is invalid, which makes figures() skip the background check for
    // the buttons.
    const QColor none;
    // clang-format off
    QTest::newRow("Form1") << "Form1" << QRect(0, 0, 524, 330) << "遊戲小品-Velmora" << 0 << green;
    QTest::newRow("Command2") << "Command2" << QRect(400, 24, 97, 49) << "象棋" << 21 << none;
    QTest::newRow("Command3") << "Command3" << QRect(400, 80, 97, 41) << "象棋Lorvex" << 19 << none;
    QTest::newRow("Command1") << "Command1" << QRect(400, 160, 97, 49) << "猜拳" << 21 << none;
    QTest::newRow("Command4") << "Command4" << QRect(392, 288, 121, 33) << "離開" << 21 << none;
    QTest::newRow("Frame1") << "Frame1" << QRect(16, 8, 369, 265) << "Velmora" << 24 << green;
    QTest::newRow("Label1") << "Label1" << QRect(8, 40, 73, 25) << "" << 21 << green;
    QTest::newRow("Label2") << "Label2" << QRect(136, 40, 73, 25) << "" << 21 << green;
    QTest::newRow("Label3") << "Label3" << QRect(264, 40, 81, 25) << "" << 21 << green;
    QTest::newRow("Label4") << "Label4" << QRect(8, 96, 73, 33) << "" << 21 << green;
    QTest::newRow("Label6") << "Label6" << QRect(136, 96, 73, 25) << "" << 21 << green;
    QTest::newRow("Label7") << "Label7" << QRect(264, 96, 73, 25) << "" << 21 << green;
    QTest::newRow("Label5") << "Label5" << QRect(8, 144, 81, 25) << "" << 21 << green;
    QTest::newRow("Label8") << "Label8" << QRect(48, 200, 209, 25) << "指導老師:" << 24 << green;
    // clang-format on
}

void TestLauncherWindow::figures() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(QColor, background);

    const bool isWindow = name == QLatin1String("Form1");
    const bool isLabel = name.startsWith(QLatin1String("Label"));
    QWidget* control = isWindow ? window_.get() : child<QWidget>(name.toLatin1().constData());
    QCOMPARE(control->objectName(), name);
    // The window's geometry() would include its place on the screen, so its rect(), which starts
    // at (0, 0), is compared instead.
    QCOMPARE(isWindow ? control->rect() : control->geometry(), geometry);
    if (isLabel) {
        QCOMPARE(control->parentWidget(), child<QWidget>("Frame1"));
    } else if (!isWindow) {
        QCOMPARE(control->parentWidget(), window_.get());
    }

    QString shown;
    if (isWindow) {
        shown = control->windowTitle();
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        shown = button->text();
    } else if (auto* frame = qobject_cast<EtchedFrame*>(control)) {
        shown = frame->title();
    } else {
        // What is neither window, button nor frame has to be a label here. Another kind of control
        // in the table needs its own branch, since this cast would give null.
        shown = qobject_cast<QLabel*>(control)->text();
    }
    if (name == QLatin1String("Label8")) {
        // The teacher's line: the fixed words, then a name.
        QVERIFY(shown.startsWith(text));
        // Without this the fixed words standing alone would pass, as startsWith() accepts an equal
        // text.
        QVERIFY(shown.size() > text.size());
    } else if (text.isEmpty()) {
        QVERIFY(!shown.trimmed().isEmpty());
    } else {
        QCOMPARE(shown, text);
    }

    if (pixelSize != 0) {
        // QFontInfo tells which font was really matched, not which was asked for, so a face that
        // the system replaced with another is noticed.
        const QFontInfo font(control->font());
        QCOMPARE(font.pixelSize(), pixelSize);
        QVERIFY2(font.family().contains(QLatin1String("Kai")), qPrintable(font.family()));
    }

    if (background.isValid()) {
        QCOMPARE(control->palette().color(control->backgroundRole()), background);
        // And painted so: a pixel inside the control that no text or edge covers (the window's
        // top left; the frame's empty lower right; a label's lower right, its text being short).
        QPoint sample;
        if (isWindow) {
            sample = {4, 4};
        } else if (isLabel) {
            // For Label1, bottomRight() of QRect(8, 40, 73, 25) is (80, 64), because QRect counts
            // the last pixel as inside. Adding the frame's corner (16, 8) and taking off (2, 2)
            // gives (94, 70) in the window.
            sample = QPoint(16, 8) + geometry.bottomRight() - QPoint(2, 2);
        } else {
            // This is (316, 238) in the window. Label8 reaches only to (272, 232) there, so the
            // point lies clear of it.
            sample = geometry.topLeft() + QPoint(300, 230);
        }
        QCOMPARE(pixelAt(grab(*window_), sample), background);
    }
}

void TestLauncherWindow::textsFitTheirControls() {
    // Whatever the scale factor or font DPI this runs at, no text may run out of its control.
    for (QLabel* label : window_->findChildren<QLabel*>()) {
        const QSize needed = label->fontMetrics().size(0, label->text());
        QVERIFY2(needed.width() <= label->width(), qPrintable(label->objectName()));
        // A line may be up to 4 pixels taller than its label: with a height of 25, up to 29
        // passes.
        QVERIFY2(needed.height() <= label->height() + 4, qPrintable(label->objectName()));
    }
    for (QPushButton* button : window_->findChildren<QPushButton*>()) {
        // 象棋Lorvex fills its button edge to edge in this face, but must not be cut.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width(),
                 qPrintable(button->objectName()));
        // Buttons must keep 4 pixels spare instead: Command4, 33 high, takes a font height of up
        // to 29.
        QVERIFY2(button->fontMetrics().height() <= button->height() - 4,
                 qPrintable(button->objectName()));
    }
    auto* frame = child<EtchedFrame>("Frame1");
    QVERIFY(frame->fontMetrics().horizontalAdvance(frame->title()) < frame->width());
}

void TestLauncherWindow::tabOrderRunsThroughTheButtons() {
    showActive();
    // Command1 stands at both ends so that the step from the last button round to the first is
    // tested too. The order is not the one on screen, where Command2 is the topmost button.
    const char* order[] = {"Command1", "Command2", "Command3", "Command4", "Command1"};
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(order[0]));
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // The focus widget is asked for again at each step, because the key goes to whichever
        // button the previous step reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(order[i]));
    }
    // Shift+Tab walks the same way back.
    for (std::size_t i = std::size(order) - 1; i > 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(order[i - 1]));
    }
}

// The file name is not always the caption: the button 象棋Lorvex starts the file Lorvex.
void TestLauncherWindow::programButtonStartsFromOwnFolder_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::newRow("象棋") << "Command2"
                          << "象棋";
    QTest::newRow("象棋Lorvex") << "Command3"
                                << "Lorvex";
    QTest::newRow("猜拳") << "Command1"
                          << "猜拳";
}

void TestLauncherWindow::programButtonStartsFromOwnFolder() {
    QFETCH(QString, button);
    QFETCH(QString, file);
    showActive();

    QTest::mouseClick(child<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);

    // mouseClick() delivers press and release before it returns, so the request is already
    // recorded and nothing has to be waited for. The folder is that of the test program itself.
    QCOMPARE(starter_.paths, QStringList{QCoreApplication::applicationDirPath() + "/" + file});
    QVERIFY(window_->isVisible());
    QVERIFY(!window_->findChild<QMessageBox*>());
}

// The window must neither merge repeated clicks nor refuse a program it has already started. The
// click on Command1 in between shows that the requests keep their order.
void TestLauncherWindow::everyClickStartsAnotherProcess() {
    showActive();
    auto* xiangqi = child<QPushButton>("Command2");
    auto* caiquan = child<QPushButton>("Command1");
    QTest::mouseClick(xiangqi, Qt::LeftButton);
    QTest::mouseClick(xiangqi, Qt::LeftButton);
    QTest::mouseClick(caiquan, Qt::LeftButton);
    QTest::mouseClick(xiangqi, Qt::LeftButton);

    const QString folder = QCoreApplication::applicationDirPath();
    QCOMPARE(starter_.paths,
             QStringList({folder + "/象棋", folder + "/象棋", folder + "/猜拳", folder + "/象棋"}));
}

void TestLauncherWindow::folderDoesNotFollowTheCurrentDirectory() {
    const QString before = QDir::currentPath();
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    // Changed before the second window is built, so a window that used the current directory,
    // whether in its constructor or on the click, would be caught.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    // A window made while another folder is current still starts from its own.
    LauncherWindow window(starter_);
    window.show();
    // child() would search window_, so the button is looked up in the local window directly. Both
    // windows share starter_, but only this one is clicked.
    QTest::mouseClick(window.findChild<QPushButton*>("Command3"), Qt::LeftButton);
    // Restored before the comparisons, because a failing QCOMPARE returns at once and later tests
    // would then run in a folder that `elsewhere` has deleted.
    QVERIFY(QDir::setCurrent(before));

    QCOMPARE(window.programFolder(), QCoreApplication::applicationDirPath());
    QCOMPARE(starter_.paths, QStringList{QCoreApplication::applicationDirPath() + "/Lorvex"});
}

// With Qt's default keys, a button outside a dialog answers Space but not Return, so Return is the
// half the window has to arrange. The two equal paths stand for one key each.
void TestLauncherWindow::enterClicksTheFocusedButton() {
    showActive();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // 象棋
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    const QString path = QCoreApplication::applicationDirPath() + "/象棋";
    QCOMPARE(starter_.paths, QStringList({path, path}));
}

// There is a row for each outcome except Started, so a new kind of failure needs a row with its
// own sentence here. The reasons are sample texts that the window only has to pass on.
void TestLauncherWindow::failedStartNamesTheFile_data() {
    using Outcome = ProgramStarter::Outcome;
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("interpreter");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("sentence");

    // clang-format off
    QTest::newRow("not found") << Outcome::NotFound << "" << "execv: No such file or directory" << "找不到程式檔案。";
    QTest::newRow("folder gone") << Outcome::FolderMissing << "" << "execv: No such file or directory" << "程式所在的資料夾已經不存在。";
    QTest::newRow("folder not open") << Outcome::FolderNotOpen << "" << "execv: Permission denied" << "沒有權限進入程式所在的資料夾。";
    QTest::newRow("dangling link") << Outcome::BrokenLink << "" << "execv: No such file or directory" << "程式檔案是一個連結，但它指向的檔案不存在。";
    QTest::newRow("link loop") << Outcome::LinkLoop << "" << "execv: Too many levels of symbolic links" << "程式檔案的連結繞成了循環，到不了真正的檔案。";
    QTest::newRow("folder") << Outcome::Folder << "" << "execv: Permission denied" << "這是一個資料夾，不是程式檔案。";
    QTest::newRow("fifo") << Outcome::NotAFile << "" << "execv: Permission denied" << "這不是一般的檔案，無法當作程式執行。";
    QTest::newRow("not executable") << Outcome::NotExecutable << "" << "execv: Permission denied" << "程式檔案沒有執行的權限。";
    QTest::newRow("not a program") << Outcome::NotAProgram << "" << "execv: Exec format error" << "這個檔案不是可以執行的程式。";
    // The one sentence with a variable part: the interpreter's path from the result has to appear
    // inside it.
    QTest::newRow("missing interpreter") << Outcome::MissingInterpreter << "/opt/sh" << "execv: No such file or directory" << "找不到執行這個程式所需的直譯器 /opt/sh。";
    QTest::newRow("refused") << Outcome::Failed << "" << "execv: Text file busy" << "系統無法啟動這個程式。";
    // clang-format on
}

void TestLauncherWindow::failedStartNamesTheFile() {
    QFETCH(ProgramStarter::Outcome, outcome);
    QFETCH(QString, interpreter);
    QFETCH(QString, reason);
    QFETCH(QString, sentence);
    showActive();
    // Filled in the order of Result's members, outcome, reason, interpreter, which differs from
    // the order of the table's columns.
    starter_.next = {outcome, reason, interpreter};

    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);

    // The box must exist once the click has returned, so the window may not wait for the answer
    // inside its click handler; that would hold up mouseClick() and the test with it.
    auto* box = window_->findChild<QMessageBox*>();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // Said in Chinese first, then the file, then the system's own words after it.
    const QString path = QCoreApplication::applicationDirPath() + "/猜拳";
    QCOMPARE(box->text(), "無法啟動程式：" + sentence + "\n" + path + "\n\n系統訊息：" + reason);
    QVERIFY(window_->isVisible());

    // Dismissing the message leaves the launcher as it was, ready for the next click.
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    // The box must be gone from the window, not merely hidden. Its deletion may be left to the
    // event loop, which QTRY_VERIFY keeps running while it waits.
    QTRY_VERIFY(!window_->findChild<QMessageBox*>());
    starter_.next = {};
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(starter_.paths.size(), 2);
    QVERIFY(!window_->findChild<QMessageBox*>());
}

void TestLauncherWindow::failureMessageWorksFromTheKeyboard_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Enter") << Qt::Key_Return;
    // Qt has separate key codes for the main Return key and the keypad's Enter, so each needs a
    // row.
    QTest::newRow("keypad Enter") << Qt::Key_Enter;
    QTest::newRow("Space") << Qt::Key_Space;
    QTest::newRow("Esc") << Qt::Key_Escape;
}

void TestLauncherWindow::failureMessageWorksFromTheKeyboard() {
    QFETCH(Qt::Key, key);
    showActive();
    starter_.next = {ProgramStarter::Outcome::NotFound, "execv: No such file or directory", {}};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // 象棋
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    auto* box = window_->findChild<QMessageBox*>();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // An exposed window is not necessarily active yet, and the focus checks below need the box to
    // be the active one.
    QTRY_COMPARE(QApplication::activeWindow(), box);
    // The one button has the focus, is the default and answers Esc.
    QCOMPARE(QApplication::focusWidget(), box->button(QMessageBox::Ok));
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::Ok));

    QTest::keyClick(QApplication::focusWidget(), key);
    QTRY_VERIFY(!window_->findChild<QMessageBox*>());
    // The keyboard is back on the button that was pressed, and it works again.
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("Command2"));
    starter_.next = {};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(starter_.paths.size(), 2);
    QVERIFY(!window_->findChild<QMessageBox*>());
}

void TestLauncherWindow::quitButtonEndsTheProgramAndStartsNothing() {
    showActive();
    // The program's own event loop runs and must end by itself on the button.
    bool gaveUp = false;
    // A zero timer fires only once exec() is running, so the click is handled inside the very loop
    // it has to end.
    QTimer::singleShot(
        0, this, [this] { QTest::mouseClick(child<QPushButton>("Command4"), Qt::LeftButton); });
    // Turns a button that does not quit into a failure after 5 seconds instead of a hang; the exit
    // code 1 fails the comparison with 0 as well.
    QTimer::singleShot(5000, this, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!gaveUp);
    QVERIFY(!window_->isVisible());
    QVERIFY(starter_.paths.isEmpty());
}

// Widgets need a QApplication, which this macro creates. The .moc include below it is needed
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestLauncherWindow)
#include "tst_launcher_window.moc"
