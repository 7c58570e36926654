/*
 * Drives the whole window as a user would, with keys, menu actions and mouse events, and reads the
 * results back from its labels, pictures and frames. init() opens a new window for each row and
 * sets up a twin of its random stream; a test that knows how many draws the window has made can
 * then predict the computer's next move. playFor() builds on this to force a chosen outcome
 * through the ordinary menu commands. Other tests cover the pressed look, dragging and stacking of
 * the frames, hiding them, and the window states; the last one replaces the window by one with a
 * random seed and tests its moves statistically.
 */
#include "handgame/hand_window.h"

#include "common/testing/find_child.h"
#include "handgame/drag_frame.h"
#include "handgame/move_picture.h"
#include "handgame/picture_box.h"
#include "handgame/twips.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <array>
#include <memory>

// Lets a Move travel through a test data column, which QTest stores by its metatype.
Q_DECLARE_METATYPE(Move)

namespace {

constexpr std::uint64_t kSeed = 4711;
const QColor kNavy(0, 0, 128);
const QColor kGrey(128, 128, 128);

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

class TestHandWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensAsDesigned();
    void layout_data();
    void layout();
    void menuBar_data();
    void menuBar();
    void moveShortcuts_data();
    void moveShortcuts();
    void restartKeyKeepsMessageAndPictures();
    void recordCommands_data();
    void recordCommands();
    void commandSequences_data();
    void commandSequences();
    void tallyCountsPastSixteenBits();
    void leftPressShowsThePressedLook();
    void otherButtonsDoNothingOnAPicture_data();
    void otherButtonsDoNothingOnAPicture();
    void doubleClickPlaysTwoHands();
    void brokenPressPlaysNoHand_data();
    void brokenPressPlaysNoHand();
    void leftDragMovesAFrame_data();
    void leftDragMovesAFrame();
    void dragNeedsTheLeftButtonAlone();
    void pressOnALabelDoesNotDragItsFrame();
    void dragBeyondTheEdgeStays();
    void stackingSurvivesDragging();
    void hiddenFrameKeepsPlaceAndRecord_data();
    void hiddenFrameKeepsPlaceAndRecord();
    void windowStates();
    void closeCommandClosesTheWindow();
    void quickHandsGiveUniformComputerMoves();

private:
    template <typename T> T* child(const char* name) const {
        return childNamed<T>(window_.get(), name);
    }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    QAction* action(const char* name) const { return child<QAction>(name); }
    DragFrame* frame(const char* name) const { return child<DragFrame>(name); }
    PictureBox* picture(const char* name) const { return child<PictureBox>(name); }
    QWidget* area() const { return window_->centralWidget(); }
    // Whether `frame` (or a control in it) is what the window shows at `point` of its area.
    bool covers(QWidget* frame, QPoint point) const {
        // childAt() gives the innermost visible widget, so over a label or picture it names that
        // control and not the frame; the ancestor check makes both count as the frame.
        QWidget* top = area()->childAt(point);
        return top == frame || frame->isAncestorOf(top);
    }

    // Wins, losses and ties as displayed, in the order of Outcome's values, so an outcome can
    // index the list.
    QStringList record() const {
        return {label("Label7")->text(), label("Label8")->text(), label("Label9")->text()};
    }
    // Each hand raises one counter by one, so the sum tells how many hands were played without
    // knowing their outcomes. Commands that add 100 raise it as well.
    int handsCounted() const {
        int sum = 0;
        for (const QString& t : record()) {
            sum += t.toInt();
        }
        return sum;
    }
    // Shortcuts are matched in the active window, which is why init() waits for the activation.
    void key(const QKeySequence& sequence) { QTest::keySequence(window_.get(), sequence); }
    // Plays a hand whose outcome is known from a twin of the window's stream.
    void playFor(Outcome outcome);

    // Mouse input through the window, so that it is routed and grabbed like a real pointer.
    QPoint at(QWidget* widget, QPoint local) const { return widget->mapTo(window_.get(), local); }
    void press(Qt::MouseButton button, QPoint inWindow) {
        QTest::mousePress(window_->windowHandle(), button, {}, inWindow);
    }
    void release(Qt::MouseButton button, QPoint inWindow) {
        QTest::mouseRelease(window_->windowHandle(), button, {}, inWindow);
    }
    // Buttons pressed earlier and not released yet count as held during the move; the drag tests
    // depend on that.
    void moveTo(QPoint inWindow) { QTest::mouseMove(window_->windowHandle(), inWindow); }

    std::unique_ptr<HandWindow> window_;
    // Must take one draw for every random hand the window plays and none for a sure win. A test
    // that plays a random hand outside playFor() has to draw from it by itself, or later
    // predictions are off.
    std::unique_ptr<RandomStream> twin_;
};

// Window and twin start from the same seed, so the twin's first draw is the computer's first move.
void TestHandWindow::init() {
    window_ = std::make_unique<HandWindow>(RandomStream(kSeed));
    twin_ = std::make_unique<RandomStream>(kSeed);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TestHandWindow::cleanup() {
    // Destroys the window before the next row opens its own, so two of them do not compete for the
    // focus. The twin is simply replaced in init().
    window_.reset();
}

void TestHandWindow::playFor(Outcome outcome) {
    // Looks at the computer's move before the hand is played, then picks the player's move to suit
    // it. The window draws the same move when the action is triggered.
    const Move computer = drawMove(*twin_);
    Move player = computer;
    if (outcome == Outcome::Win) {
        // The next move in the order scissors, rock, paper beats the one before it, wrapping at
        // the end: rock (1) gives paper (2), and paper (2) gives 3 % 3 = 0, scissors.
        player = static_cast<Move>((static_cast<int>(computer) + 1) % kMoveCount);
    } else if (outcome == Outcome::Loss) {
        player = beatenBy(computer);
    }
    // A failed QCOMPARE leaves only this helper; the calling test runs on, though it is marked as
    // failed.
    QCOMPARE(outcomeOf(player, computer), outcome);
    // The random hand commands in the order of Move's values: scissors, rock, paper.
    const std::array<const char*, 3> names{"gjkjghn", "oiervert", "kliuyuimu"};
    action(names[static_cast<int>(player)])->trigger();
    // Confirms that window and twin are still in step, so a missing or extra draw shows up here
    // and not several hands later.
    QCOMPARE(picture("Image4")->shownMove(), computer);
}

void TestHandWindow::opensAsDesigned() {
    QCOMPARE(window_->objectName(), QStringLiteral("MID003"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quibbet"));
    QCOMPARE(area()->size(), QSize(615, 412));
    QCOMPARE(area()->mapToGlobal(QPoint(0, 0)), QPoint(41, 50));
    QCOMPARE(area()->grab().toImage().pixelColor(2, 2), kNavy);

    QCOMPARE(record(), (QStringList{"0", "0", "0"}));
    QCOMPARE(label("Label6")->text(), QString());
    QCOMPARE(picture("Image5")->shownMove(), Move::Rock);
    QCOMPARE(picture("Image4")->shownMove(), Move::Rock);
    QCOMPARE(picture("Image6")->shownMove(), Move::Scissors);
    for (const char* name : {"Frame1", "Frame2", "Frame3"}) {
        QVERIFY(frame(name)->isVisible());
    }
    QCOMPARE(frame("Frame1")->caption(), QStringLiteral("你所要出的拳"));
    QCOMPARE(frame("Frame2")->caption(), QStringLiteral("記錄區"));
    QCOMPARE(frame("Frame3")->caption(), QStringLiteral("拳法對決"));

    // The title and the stretched picture lie under the frames and are hidden at the start.
    QVERIFY(covers(frame("Frame3"), label("Label12")->geometry().center()));
    QVERIFY(covers(frame("Frame3"), label("Label11")->geometry().center()));
    QVERIFY(covers(frame("Frame2"), picture("Image6")->geometry().center()));
}

void TestHandWindow::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    // Takes the place in twips and lets twipRect() convert it: Frame2's 240, 480, 2535, 2655
    // become 16, 32, 169, 177 pixels.
    auto row = [](const char* name, int l, int t, int w, int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << twipRect(l, t, w, h);
    };
    row("Frame2", 240, 480, 2535, 2655);
    row("Frame3", 3000, 480, 5295, 2655);
    row("Frame1", 960, 3480, 6615, 2415);
    row("Label12", 3000, 1080, 3495, 615);
    row("Label11", 3120, 1200, 3495, 735);
    row("Image6", 1440, 720, 1335, 1335);
    row("Label1", 120, 240, 855, 375);
    row("Label7", 1080, 240, 1335, 375);
    row("Label3", 120, 1200, 855, 375);
    row("Label9", 1080, 1200, 1335, 375);
    row("Label6", 120, 1680, 2295, 855);
    row("Image5", 120, 360, 1935, 1935);
    row("Image4", 3120, 360, 1935, 1935);
    row("Label10", 600, 2160, 975, 375);
    row("Label5", 3600, 2160, 975, 375);
    row("Label4", 2280, 1920, 735, 495);
    row("Image1", 120, 240, 1920, 1920);
    row("Shape1", 240, 360, 1935, 1935);
    row("Image3", 4440, 240, 1920, 1920);
    row("Shape3", 4560, 360, 1935, 1935);
}

void TestHandWindow::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QWidget* widget = window_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), place);
}

void TestHandWindow::menuBar_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("menuTitle");
    // The three lists run in parallel and must be equally long. A separator keeps its object name
    // here and has an empty caption and an empty shortcut.
    QTest::addColumn<QStringList>("items"); // object names in order, separators included
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("shortcuts");

    QTest::newRow("Ererte") << "Ererte"
                            << "系統檔案{&S}" << QStringList{"Oprev"} << QStringList{"視窗關閉"}
                            << QStringList{"Ctrl+F4"};
    QTest::newRow("uerbur") << "uerbur"
                            << "控制功能{&C}"
                            << QStringList{"dbdbs",      "Oevr",    "ktyrer", "thsrtvtr",
                                           "retbretbry", "trrtres", "fbddf"}
                            << QStringList{"重新開始(&N)",     "", "贏100局開始(&1)",
                                           "輸100局開始(&2)",  "", "無條件贏100局(&3)",
                                           "無條件輸100局(&4)"}
                            << QStringList{"F2", "", "", "", "", "", ""};
    QTest::newRow("iumoy") << "iumoy"
                           << "出拳方式{&M}"
                           << QStringList{"gjkjghn", "oiervert", "kliuyuimu", "oiuwe",
                                          "nhjmhgj", "opmlmi",   "hnffopmo"}
                           << QStringList{"剪刀(&V)",       "石頭(&S)",         "布(&C)",        "",
                                          "必贏剪刀手(&1)", "必贏金鋼石頭(&2)", "必贏天羅布(&3)"}
                           << QStringList{"Shift+F1", "Shift+F2", "Shift+F3", "",
                                          "Shift+F5", "Shift+F6", "Shift+F7"};
    QTest::newRow("Wopr") << "Wopr"
                          << "視窗{&W}"
                          << QStringList{"Wrodv", "Wmodp", "Wyou", "Boe", "Wnorl", "Mwi", "Wvwrve"}
                          << QStringList{"記錄區(&1)",   "拳法對決(&2)",   "你所要出的拳(&3)", "",
                                         "視窗還原(&R)", "視窗最大化(&M)", "視窗最小化(&N)"}
                          << QStringList{"", "", "", "", "Ctrl+F1", "Ctrl+F2", "Ctrl+F3"};
}

void TestHandWindow::menuBar() {
    QFETCH(QString, menu);
    QFETCH(QString, menuTitle);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shortcuts);

    // The menus' order on the bar. It is checked through this list: each row takes the menu at its
    // own index and compares the name found there.
    static const QStringList order{"Ererte", "uerbur", "iumoy", "Wopr"};
    const QList<QAction*> bar = window_->menuBar()->actions();
    QCOMPARE(bar.size(), order.size());
    QMenu* m = bar[order.indexOf(menu)]->menu();
    QVERIFY(m);
    QCOMPARE(m->objectName(), menu);
    QCOMPARE(m->title(), menuTitle);

    const QList<QAction*> actions = m->actions();
    QCOMPARE(actions.size(), items.size());
    for (int i = 0; i < actions.size(); ++i) {
        QAction* a = actions[i];
        QCOMPARE(a->objectName(), items[i]);
        // An empty caption in the row stands for a separator, so this catches both a missing
        // separator and a command without text.
        QCOMPARE(a->isSeparator(), captions[i].isEmpty());
        QVERIFY(a->isVisible() && a->isEnabled() && !a->isCheckable());
        if (!a->isSeparator()) {
            QCOMPARE(a->text(), captions[i]);
            // An empty string gives an empty key sequence, so commands listed without a shortcut
            // are checked to have none.
            QCOMPARE(a->shortcut(), QKeySequence(shortcuts[i]));
        }
    }
}

void TestHandWindow::moveShortcuts_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<Move>("player");
    QTest::addColumn<bool>("sureWin");
    QTest::newRow("Shift+F1 scissors") << QKeySequence("Shift+F1") << Move::Scissors << false;
    QTest::newRow("Shift+F2 rock") << QKeySequence("Shift+F2") << Move::Rock << false;
    QTest::newRow("Shift+F3 paper") << QKeySequence("Shift+F3") << Move::Paper << false;
    QTest::newRow("Shift+F5 sure scissors") << QKeySequence("Shift+F5") << Move::Scissors << true;
    QTest::newRow("Shift+F6 sure rock") << QKeySequence("Shift+F6") << Move::Rock << true;
    QTest::newRow("Shift+F7 sure paper") << QKeySequence("Shift+F7") << Move::Paper << true;
}

void TestHandWindow::moveShortcuts() {
    QFETCH(QKeySequence, keys);
    QFETCH(Move, player);
    QFETCH(bool, sureWin);

    // Several hands in one window, so the twin must follow the stream over a run of draws and not
    // just for the first one.
    for (int hand = 1; hand <= 12; ++hand) {
        const QStringList before = record();
        key(keys);
        // A sure win takes nothing from the stream, so the twin must not draw for it; the
        // computer's move follows from the player's.
        const Move computer = sureWin ? beatenBy(player) : drawMove(*twin_);
        const Outcome outcome = outcomeOf(player, computer);
        QCOMPARE(picture("Image5")->shownMove(), player);
        QCOMPARE(picture("Image4")->shownMove(), computer);
        QCOMPARE(label("Label6")->text(), text(WindowTexts{}.sentence(computer, outcome)));
        QStringList expected = before;
        const int index = static_cast<int>(outcome);
        // Only the counter of this outcome goes up. The other two are compared unchanged, so a
        // hand counted twice or in the wrong place fails.
        expected[index] = QString::number(before[index].toInt() + 1);
        QCOMPARE(record(), expected);
    }
    if (sureWin) {
        QCOMPARE(record(), (QStringList{"12", "0", "0"}));
    }
}

void TestHandWindow::restartKeyKeepsMessageAndPictures() {
    // The sure win makes the first count without a draw. playFor() then adds a loss and a tie,
    // which gives 1, 1, 1, so the restart has something to clear in all three counters.
    key(QKeySequence("Shift+F6"));
    playFor(Outcome::Loss);
    playFor(Outcome::Tie);
    const QString message = label("Label6")->text();
    const Move player = picture("Image5")->shownMove();
    const Move computer = picture("Image4")->shownMove();
    QCOMPARE(record(), (QStringList{"1", "1", "1"}));

    key(QKeySequence(Qt::Key_F2));
    QCOMPARE(record(), (QStringList{"0", "0", "0"}));
    QCOMPARE(label("Label6")->text(), message);
    QCOMPARE(picture("Image5")->shownMove(), player);
    QCOMPARE(picture("Image4")->shownMove(), computer);
}

void TestHandWindow::recordCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("expected");
    // From a record of 3 wins, 7 losses and 2 ties.
    QTest::newRow("dbdbs restart") << "dbdbs" << QStringList{"0", "0", "0"};
    // The two commands that start at 100 set the whole record, dropping the 3, 7 and 2; the two
    // below add to one counter and keep the rest, so 3 wins become 103.
    QTest::newRow("ktyrer 100 won") << "ktyrer" << QStringList{"100", "0", "0"};
    QTest::newRow("thsrtvtr 100 lost") << "thsrtvtr" << QStringList{"0", "100", "0"};
    QTest::newRow("trrtres plus 100 wins") << "trrtres" << QStringList{"103", "7", "2"};
    QTest::newRow("fbddf plus 100 losses") << "fbddf" << QStringList{"3", "107", "2"};
}

void TestHandWindow::recordCommands() {
    QFETCH(QString, command);
    QFETCH(QStringList, expected);
    for (int i = 0; i < 3; ++i) {
        playFor(Outcome::Win);
    }
    for (int i = 0; i < 7; ++i) {
        playFor(Outcome::Loss);
    }
    for (int i = 0; i < 2; ++i) {
        playFor(Outcome::Tie);
    }
    // Makes sure of the starting record, as the expected values in the rows build on it.
    QCOMPARE(record(), (QStringList{"3", "7", "2"}));
    const QString message = label("Label6")->text();
    const Move player = picture("Image5")->shownMove();
    const Move computer = picture("Image4")->shownMove();
    // The frame's picture as a whole, so that anything repainted differently in the showdown is
    // noticed, beyond the moves and the message.
    const QImage showdown = frame("Frame3")->grab().toImage();

    window_->findChild<QAction*>(command)->trigger();
    QCOMPARE(record(), expected);
    QCOMPARE(label("Label6")->text(), message);
    QCOMPARE(picture("Image5")->shownMove(), player);
    QCOMPARE(picture("Image4")->shownMove(), computer);
    QCOMPARE(frame("Frame3")->grab().toImage(), showdown);
}

void TestHandWindow::commandSequences_data() {
    QTest::addColumn<QStringList>("steps"); // action names, or "lose"
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("100 won, then a lost hand")
        << QStringList{"ktyrer", "lose"} << QStringList{"100", "1", "0"};
    QTest::newRow("plus 100 wins twice")
        << QStringList{"trrtres", "trrtres"} << QStringList{"200", "0", "0"};
    // 100, then one sure win with scissors for 101, then twice 100 more: 301.
    QTest::newRow("past 100, plus 100 twice")
        << QStringList{"ktyrer", "nhjmhgj", "trrtres", "trrtres"} << QStringList{"301", "0", "0"};
    QTest::newRow("100 lost, plus 100 losses twice")
        << QStringList{"thsrtvtr", "fbddf", "fbddf", "lose"} << QStringList{"0", "301", "0"};
}

void TestHandWindow::commandSequences() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    for (const QString& step : steps) {
        // A lost hand has no command of its own. It depends on the computer's next move, so it
        // goes through playFor() and the twin.
        if (step == QLatin1String("lose")) {
            playFor(Outcome::Loss);
        } else {
            window_->findChild<QAction*>(step)->trigger();
        }
    }
    QCOMPARE(record(), expected);
}

void TestHandWindow::tallyCountsPastSixteenBits() {
    // 100 + 326 x 100 = 32700, and 67 sure wins make 32767. They draw nothing, so the twin is
    // still at the stream's start when playFor() adds the win that passes the signed 16-bit limit.
    action("ktyrer")->trigger();
    for (int i = 0; i < 326; ++i) {
        action("trrtres")->trigger();
    }
    for (int i = 0; i < 67; ++i) {
        key(QKeySequence("Shift+F7"));
    }
    QCOMPARE(label("Label7")->text(), QStringLiteral("32767"));
    playFor(Outcome::Win);
    QCOMPARE(record(), (QStringList{"32768", "0", "0"}));
    action("trrtres")->trigger();
    QCOMPARE(label("Label7")->text(), QStringLiteral("32868"));
}

void TestHandWindow::leftPressShowsThePressedLook() {
    auto* rock = child<MovePicture>("Image2");
    QWidget* moves = frame("Frame1");
    const QPoint rest = twipPoint(2280, 240);
    // 120 twips, or 8 pixels, right and down from the place at rest: (152, 16) becomes (160, 24).
    const QPoint pressed = twipPoint(2400, 360);
    // At rest the grey rectangle shows along the picture's right and bottom edges.
    const QPoint shadowStrip = rest + QPoint(128 + 3, 64);
    QCOMPARE(moves->grab().toImage().pixelColor(shadowStrip), kGrey);

    // Worked out once, before the press: the picture moves by 8 pixels, but the pointer stays
    // where it is for the release.
    const QPoint where = at(rock, QPoint(60, 60));
    press(Qt::LeftButton, where);
    QCOMPARE(rock->pos(), pressed);
    QVERIFY(rock->isPressed());
    QVERIFY(moves->grab().toImage().pixelColor(shadowStrip) != kGrey);
    // The press alone changes only the look. The hand is played on release, as the count after it
    // shows.
    QCOMPARE(handsCounted(), 0);

    release(Qt::LeftButton, where);
    QCOMPARE(rock->pos(), rest);
    QCOMPARE(handsCounted(), 1);
    QCOMPARE(picture("Image5")->shownMove(), Move::Rock);
    QCOMPARE(picture("Image4")->shownMove(), drawMove(*twin_));
    QCOMPARE(moves->grab().toImage().pixelColor(shadowStrip), kGrey);
}

void TestHandWindow::otherButtonsDoNothingOnAPicture_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestHandWindow::otherButtonsDoNothingOnAPicture() {
    QFETCH(Qt::MouseButton, button);
    auto* paper = child<MovePicture>("Image3");
    const QPoint framePlace = frame("Frame1")->pos();
    const QPoint where = at(paper, QPoint(30, 90));
    press(button, where);
    QCOMPARE(paper->pos(), twipPoint(4440, 240));
    // Moving with the button held also checks the other possible effect, that the press is passed
    // on and drags the frame behind the picture.
    moveTo(where + QPoint(20, 10));
    release(button, where + QPoint(20, 10));
    QCOMPARE(paper->pos(), twipPoint(4440, 240));
    QCOMPARE(handsCounted(), 0);
    QCOMPARE(picture("Image5")->shownMove(), Move::Rock);
    QCOMPARE(frame("Frame1")->pos(), framePlace);
}

void TestHandWindow::doubleClickPlaysTwoHands() {
    auto* scissors = child<MovePicture>("Image1");
    // Sends two full presses and releases, and each pair must play a hand although the second
    // press arrives as a double click.
    QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, at(scissors, QPoint(64, 64)));
    QCOMPARE(handsCounted(), 2);
    QCOMPARE(scissors->pos(), twipPoint(120, 240));
    // Skips the first hand's move. Its picture has been replaced by the second hand's, which is
    // the one compared below.
    drawMove(*twin_);
    QCOMPARE(picture("Image4")->shownMove(), drawMove(*twin_));
    QCOMPARE(picture("Image5")->shownMove(), Move::Scissors);
}

namespace {

// How a press on a move picture begins, and what breaks it off before its release.
enum class PressBy { Mouse, Space, Enter };
enum class Break { MenuPopup, OtherWindow, Tab };

} // namespace

// These stand outside the unnamed namespace because the macro specialises a Qt template and has to
// be used at global scope.
Q_DECLARE_METATYPE(PressBy)
Q_DECLARE_METATYPE(Break)

void TestHandWindow::brokenPressPlaysNoHand_data() {
    QTest::addColumn<PressBy>("by");
    QTest::addColumn<Break>("cut");
    QTest::newRow("mouse, Alt+M opens a menu") << PressBy::Mouse << Break::MenuPopup;
    QTest::newRow("mouse, another window takes the focus") << PressBy::Mouse << Break::OtherWindow;
    QTest::newRow("Space, Alt+M opens a menu") << PressBy::Space << Break::MenuPopup;
    QTest::newRow("Enter, another window takes the focus") << PressBy::Enter << Break::OtherWindow;
    QTest::newRow("Space, Tab moves the focus") << PressBy::Space << Break::Tab;
}

void TestHandWindow::brokenPressPlaysNoHand() {
    QFETCH(PressBy, by);
    QFETCH(Break, cut);
    auto* rock = child<MovePicture>("Image2");
    const QPoint rest = twipPoint(2280, 240);
    const QPoint where = at(rock, QPoint(60, 60));
    QWindow* handle = window_->windowHandle();
    // Used by the keyboard rows alone; a mouse row presses and releases the button instead.
    const Qt::Key pressKey = by == PressBy::Space ? Qt::Key_Space : Qt::Key_Return;
    if (by == PressBy::Mouse) {
        press(Qt::LeftButton, where);
    } else {
        // A key press goes to the focused widget, so the picture needs the focus before Space or
        // Enter can push it in.
        rock->setFocus(Qt::TabFocusReason);
        QTest::keyPress(handle, pressKey);
    }
    // The keyboard gives the same pressed look as the mouse; without this check a press that did
    // not start would pass for one broken off.
    QCOMPARE(rock->pos(), twipPoint(2400, 360));

    // Declared before the switch because it must outlive it: the late release has to come while
    // the other window still holds the focus.
    QWidget other;
    switch (cut) {
    case Break::MenuPopup:
        // Alt+M is the mnemonic in the title of the menu iumoy, so its popup opens while the
        // picture is still held.
        QTest::keyClick(handle, Qt::Key_M, Qt::AltModifier);
        QVERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("iumoy"));
        break;
    case Break::OtherWindow:
        other.setGeometry(700, 700, 50, 50);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        break;
    case Break::Tab:
        QTest::keyClick(handle, Qt::Key_Tab);
        QVERIFY(!rock->hasFocus());
        break;
    }
    // Checked before the release is sent: the interruption itself has to put the picture back,
    // without waiting for the button or key to come up.
    QCOMPARE(rock->pos(), rest);
    QVERIFY(!rock->isPressed());

    // The release that would have ended the press plays nothing.
    if (by == PressBy::Mouse) {
        release(Qt::LeftButton, where);
    } else {
        QTest::keyRelease(handle, pressKey);
    }
    // Closed only after the release, so that the release really arrives while the menu is open.
    // The main window must then be active again for the hand played at the end.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    other.close();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(rock->pos(), rest);
    QCOMPARE(handsCounted(), 0);
    QCOMPARE(label("Label6")->text(), QString());

    // The picture works as before: one press, one hand, back at rest.
    press(Qt::LeftButton, where);
    QCOMPARE(rock->pos(), twipPoint(2400, 360));
    release(Qt::LeftButton, where);
    QCOMPARE(rock->pos(), rest);
    QCOMPARE(handsCounted(), 1);
    // Matches the twin's first draw, so the broken press took nothing from the random stream
    // either.
    QCOMPARE(picture("Image4")->shownMove(), drawMove(*twin_));
}

void TestHandWindow::leftDragMovesAFrame_data() {
    QTest::addColumn<QString>("name");
    // The three points avoid the child controls, where a press would not start a drag. In Frame2,
    // x 164 lies between the counters, which end at 160, and the frame's last column, 168.
    QTest::addColumn<QPoint>("grab"); // in the frame
    QTest::addColumn<QPoint>("shift");
    // A control that the frame covers at the start and no longer covers after the shift. Frame3
    // moves down by 170 to y 202, below Label12's centre at y 92. Empty where there is nothing to
    // check.
    QTest::addColumn<QString>("uncovered");
    QTest::newRow("Frame3 by its caption band")
        << "Frame3" << QPoint(150, 4) << QPoint(40, 170) << "Label12";
    QTest::newRow("Frame2 by its bare inside")
        << "Frame2" << QPoint(164, 60) << QPoint(300, 20) << "Image6";
    QTest::newRow("Frame1 by its edge")
        << "Frame1" << QPoint(1, 100) << QPoint(-30, -200) << QString();
}

void TestHandWindow::leftDragMovesAFrame() {
    QFETCH(QString, name);
    QFETCH(QPoint, grab);
    QFETCH(QPoint, shift);
    QFETCH(QString, uncovered);
    QWidget* f = window_->findChild<DragFrame*>(name);
    const QPoint start = f->pos();
    const QPoint from = at(f, grab);

    press(Qt::LeftButton, from);
    // In steps, as a pointer goes: the grabbed point stays under the pointer all the way.
    for (int step = 1; step <= 4; ++step) {
        // The division rounds to whole pixels, but the expected place uses the same expression, so
        // both sides round alike: a quarter of (40, 170) is (10, 43) in both.
        moveTo(from + shift * step / 4);
        QCOMPARE(f->pos(), start + shift * step / 4);
    }
    release(Qt::LeftButton, from + shift);
    QCOMPARE(f->pos(), start + shift);

    if (!uncovered.isEmpty()) {
        QWidget* under = window_->findChild<QWidget*>(uncovered);
        // The control's own centre now finds the control, so it is visible and no frame lies over
        // it.
        QCOMPARE(area()->childAt(under->geometry().center()), under);
    }
}

void TestHandWindow::dragNeedsTheLeftButtonAlone() {
    QWidget* f = frame("Frame2");
    const QPoint start = f->pos();
    const QPoint from = at(f, QPoint(164, 60));

    // A drag begun with the right button.
    press(Qt::RightButton, from);
    moveTo(from + QPoint(50, 30));
    release(Qt::RightButton, from + QPoint(50, 30));
    QCOMPARE(f->pos(), start);

    // Left and right together.
    press(Qt::LeftButton, from);
    press(Qt::RightButton, from);
    moveTo(from + QPoint(50, 30));
    // While both buttons are down the frame stands still, though the left one started a drag.
    QCOMPARE(f->pos(), start);
    // Once the right button is up, the left alone drags again: the grabbed point catches up
    // with the pointer.
    release(Qt::RightButton, from + QPoint(50, 30));
    moveTo(from + QPoint(60, 40));
    // The offset counts from the original press, (60, 40) in all. The (50, 30) moved while both
    // buttons were down is not lost but made up in this one move.
    QCOMPARE(f->pos(), start + QPoint(60, 40));
    release(Qt::LeftButton, from + QPoint(60, 40));
}

void TestHandWindow::pressOnALabelDoesNotDragItsFrame() {
    for (const char* name : {"Label7", "Label6", "Label4"}) {
        QWidget* l = label(name);
        // Read from the label and not named here, as the three labels sit in different frames:
        // Label7 and Label6 in Frame2, Label4 in Frame3.
        QWidget* container = l->parentWidget();
        const QPoint start = container->pos();
        const QPoint from = at(l, QPoint(10, 10));
        press(Qt::LeftButton, from);
        moveTo(from + QPoint(40, 25));
        release(Qt::LeftButton, from + QPoint(40, 25));
        QCOMPARE(container->pos(), start);
    }
}

void TestHandWindow::dragBeyondTheEdgeStays() {
    QWidget* f = frame("Frame3");
    // Grabbed near its right side, so the pointer can stay inside the window while most of the
    // frame goes out on the left. With the area at the window's left edge, from.x() is 540 and the
    // frame ends at 200 + 2 - 540 = -338.
    const QPoint from = at(f, QPoint(340, 100));
    press(Qt::LeftButton, from);
    moveTo(QPoint(2, from.y() + 20));
    release(Qt::LeftButton, QPoint(2, from.y() + 20));
    const QPoint outside = f->pos();
    QVERIFY(outside.x() < 0);
    QCOMPARE(outside, twipPoint(3000, 480) + QPoint(2 - from.x(), 20));

    // Nothing puts it back: not the window's state, not hiding and showing.
    key(QKeySequence("Ctrl+F2"));
    key(QKeySequence("Ctrl+F1"));
    // The command toggles, so triggering it twice hides the frame and shows it again.
    action("Wmodp")->trigger();
    action("Wmodp")->trigger();
    QCOMPARE(f->pos(), outside);
}

void TestHandWindow::stackingSurvivesDragging() {
    // Drag the move pictures up over the record and the showdown: they pass under both.
    QWidget* moves = frame("Frame1");
    const QPoint from = at(moves, QPoint(220, 4));
    press(Qt::LeftButton, from);
    moveTo(from - QPoint(0, 200));
    release(Qt::LeftButton, from - QPoint(0, 200));
    // The frame now spans 64 to 504 across and 32 to 192 down, which overlaps both of the others.
    QCOMPARE(moves->pos(), twipPoint(960, 3480) - QPoint(0, 200));

    const QPoint overRecord = frame("Frame2")->geometry().center() + QPoint(60, 0);
    const QPoint overShowdown = frame("Frame3")->geometry().center();
    // Without an overlap at these two points the stacking checks below would say nothing, so it is
    // confirmed first.
    QVERIFY(moves->geometry().contains(overRecord));
    QVERIFY(moves->geometry().contains(overShowdown));
    // Frame1 was dragged last and still shows beneath the other two: a drag does not raise a
    // frame.
    QVERIFY(covers(frame("Frame2"), overRecord));
    QVERIFY(covers(frame("Frame3"), overShowdown));
}

void TestHandWindow::hiddenFrameKeepsPlaceAndRecord_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("uncovered");
    QTest::newRow("Wrodv record") << "Wrodv"
                                  << "Frame2"
                                  << "Image6";
    QTest::newRow("Wmodp showdown") << "Wmodp"
                                    << "Frame3"
                                    << "Label12";
    QTest::newRow("Wyou move pictures") << "Wyou"
                                        << "Frame1" << QString();
}

void TestHandWindow::hiddenFrameKeepsPlaceAndRecord() {
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, uncovered);
    QWidget* f = window_->findChild<DragFrame*>(name);
    QAction* toggle = window_->findChild<QAction*>(command);

    const QPoint start = f->pos();
    // Near the left edge, clear of the child controls, so the same point works as a grip in all
    // three frames.
    const QPoint from = at(f, QPoint(2, 60));
    press(Qt::LeftButton, from);
    moveTo(from + QPoint(7, 5));
    release(Qt::LeftButton, from + QPoint(7, 5));
    // The frame is moved before it is hidden, so that coming back to the dragged place can be told
    // from coming back to the place of the design.
    const QPoint dragged = f->pos();
    QCOMPARE(dragged, start + QPoint(7, 5));

    toggle->trigger();
    QVERIFY(f->isHidden());
    if (!uncovered.isEmpty()) {
        QWidget* under = window_->findChild<QWidget*>(uncovered);
        QCOMPARE(area()->childAt(under->geometry().center()), under);
    }
    // Hands and commands go on while the frame is hidden.
    key(QKeySequence("Shift+F2"));
    // Shift+F2 plays a random hand, so the twin has to skip its move to be ready for playFor().
    // The sure win of Shift+F5 needs no such step.
    drawMove(*twin_);
    key(QKeySequence("Shift+F5"));
    playFor(Outcome::Loss);
    action("trrtres")->trigger();
    // One random hand, one sure win, one loss and the added 100. The outcome of the first is not
    // worked out, so the sum is compared and not the single counters.
    QCOMPARE(handsCounted(), 103);
    // The last hand was a loss, so the player's move is the one beaten by the computer's.
    QCOMPARE(picture("Image5")->shownMove(), beatenBy(picture("Image4")->shownMove()));

    toggle->trigger();
    QVERIFY(f->isVisible());
    QCOMPARE(f->pos(), dragged);
    QCOMPARE(handsCounted(), 103);
    QCOMPARE(label("Label6")->text(),
             text(WindowTexts{}.sentence(picture("Image4")->shownMove(), Outcome::Loss)));
}

void TestHandWindow::windowStates() {
    std::array<QPoint, 3> places;
    const std::array<const char*, 3> names{"Frame1", "Frame2", "Frame3"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        places[i] = frame(names[i])->pos();
    }
    // Taken before the first change of state, to be compared once the window has been restored.
    const QSize normal = window_->size();

    key(QKeySequence("Ctrl+F2"));
    // The window system changes the state in its own time, so these checks are retried until they
    // hold or time out.
    QTRY_VERIFY(window_->isMaximized());
    QTRY_VERIFY(window_->width() > normal.width() && window_->height() > normal.height());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The frames keep their places in the larger area; they are neither spread out nor
        // centred.
        QCOMPARE(frame(names[i])->pos(), places[i]);
    }

    key(QKeySequence("Ctrl+F1"));
    QTRY_VERIFY(!window_->isMaximized());
    QTRY_COMPARE(window_->size(), normal);
    for (std::size_t i = 0; i < names.size(); ++i) {
        QCOMPARE(frame(names[i])->pos(), places[i]);
    }

    key(QKeySequence("Ctrl+F3"));
    QTRY_VERIFY(window_->isMinimized());
}

void TestHandWindow::closeCommandClosesTheWindow() {
    key(QKeySequence("Ctrl+F4"));
    QVERIFY(!window_->isVisible());
    // The close button is never refused either.
    window_->show();
    QVERIFY(window_->close());
}

void TestHandWindow::quickHandsGiveUniformComputerMoves() {
    // Seeded as the program seeds it; hands as fast as the menu takes them.
    window_ = std::make_unique<HandWindow>(RandomStream::fromEntropy());
    constexpr int kHands = 30000;
    std::array<double, 3> counts{};
    // Counts which move follows which, with first x 3 + second as the index: paper (2) then rock
    // (1) lands in cell 7.
    std::array<double, 9> pairs{}; // hands 1 and 2, 3 and 4, ...: independent pairs
    int first = 0;
    for (int i = 0; i < kHands; ++i) {
        action("oiervert")->trigger();
        const int move = static_cast<int>(picture("Image4")->shownMove());
        ++counts[move];
        // Even turns open a pair and odd turns close it, so no hand belongs to two pairs. kHands
        // must be even, or the last one would be left over.
        if (i % 2 == 0) {
            first = move;
        } else {
            ++pairs[first * 3 + move];
        }
    }
    // Confirms that no trigger was dropped, since the expected counts below are worked out from
    // kHands.
    QCOMPARE(handsCounted(), kHands);

    // Chi-square bounds with a chance of about 1e-11 of failing for a fair stream: a fresh
    // uniform draw every hand passes, a stream that repeats moves for quick hands never does.
    double chiMoves = 0;
    for (double c : counts) {
        const double expected = kHands / 3.0;
        // Counts of 10100, 9900 and 10000 against the expected 10000 add 1 + 1 + 0 = 2, far below
        // the bound.
        chiMoves += (c - expected) * (c - expected) / expected;
    }
    double chiPairs = 0;
    for (double c : pairs) {
        // 15000 pairs over 9 cells, about 1667 in each. If the second hand just repeated the
        // first, three cells would hold about 5000 and six none, for a sum near 30000, even with
        // the single moves evenly spread.
        const double expected = kHands / 2 / 9.0;
        chiPairs += (c - expected) * (c - expected) / expected;
    }
    // With 2 degrees of freedom the chance of passing a bound x is exp(-x / 2), so 50 gives
    // exp(-25), about 1.4e-11.
    QVERIFY2(chiMoves < 50.0, qPrintable(QString::number(chiMoves))); // 2 degrees of freedom
    QVERIFY2(chiPairs < 70.0, qPrintable(QString::number(chiPairs))); // 8 degrees of freedom
}

QTEST_MAIN(TestHandWindow)
#include "tst_hand_window.moc"
