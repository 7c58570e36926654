/*
 * Drives a shown HandWindow with key events and through its accessible interfaces, and checks what
 * is played, what is drawn and what a screen reader hears. Listening is switched on once; after
 * that each test gets a fresh window on seed 2024, a mouse count of zero and an empty event log.
 * Tests that must foretell the computer's move draw it from a twin stream on the same seed, which
 * has to stay in step with the window's draws. Heard events pile up in one shared list, so a test
 * clears it when earlier steps would blur the one it looks at.
 */
#include "handgame/hand_window.h"

#include "common/announcer.h"
#include "common/testing/find_child.h"
#include "common/testing/heard_events.h"
#include "handgame/move_picture.h"
#include "handgame/picture_box.h"
#include "handgame/twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <array>
#include <memory>

namespace {

// The events of one kind, in order.
QList<HeardEvent> heardOf(QAccessible::Event type) {
    QList<HeardEvent> of;
    for (const HeardEvent& h : heardEvents()) {
        if (h.type == type) {
            of.append(h);
        }
    }
    return of;
}

// One control of the accessible tree: the object names from the window's inside area down.
struct Node {
    QString path;
    QAccessible::Role role;
    QString name;

    // Memberwise equality is what lets QCOMPARE match whole lists of nodes and QList::contains
    // look for a single one.
    bool operator==(const Node&) const = default;
};

// QCOMPARE finds this overload through the argument's namespace and uses it to print nodes that
// differ. The role appears as its number, and the returned buffer is on the heap, to be released
// by the caller, which is Qt Test itself here.
char* toString(const Node& node) {
    return QTest::toString(
        QStringLiteral("%1 role %2 \"%3\"").arg(node.path).arg(int(node.role)).arg(node.name));
}

// Walks depth first and appends a parent before its children, which gives the order the expected
// lists are written in. It returns void because the check macros leave by a plain return; a failed
// check ends this call, while the callers above carry on with the nodes gathered so far and the
// test is already marked as failed.
void collect(QAccessibleInterface* iface, const QString& path, QList<Node>& nodes) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        QVERIFY(child);
        // The links must agree in both directions: the child's index leads back to i, and its
        // parent is the object being walked.
        QCOMPARE(iface->indexOfChild(child), i);
        QCOMPARE(child->parent()->object(), iface->object());
        const QString childPath = path + u'/' + child->object()->objectName();
        nodes.append({childPath, child->role(), child->text(QAccessible::Name)});
        collect(child, childPath, nodes);
    }
}

} // namespace

// 猜拳 without a mouse: the move pictures in the Tab chain, played with Space and Enter, every
// menu command reached by its access keys, and the window as a screen reader finds it.
class TestHandAccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabReachesTheThreeMovePictures();
    void twentyHandsWithKeysOnly();
    void focusRingOnlyOnceTheKeyboardIsUsed();
    // Qt Test calls a slot ending in _data first, then runs the test of the same name once per
    // row, with init and cleanup round each row.
    void everyMenuCommandFromTheKeyboard_data();
    void everyMenuCommandFromTheKeyboard();
    void treeOfTheWindow();
    void hiddenFramesLeaveTheTree_data();
    void hiddenFramesLeaveTheTree();
    void movePicturesAreButtonsWithAPressAction();
    void aHandIsAnnounced();
    void theSameSentenceTwiceIsAnnouncedTwice();
    void recordCommandsAnnounceTheRecord();

private:
    template <typename T> T* child(const char* name) const {
        return childNamed<T>(window_.get(), name);
    }
    // The value of the move picks the name, so the array must keep the order of Move: Scissors is
    // 0 and gives Image1, Rock gives Image2, Paper gives Image3.
    MovePicture* movePicture(Move move) const {
        static const std::array<const char*, 3> names{"Image1", "Image2", "Image3"};
        return child<MovePicture>(names[static_cast<std::size_t>(move)]);
    }
    // Wins, losses and draws, in the order of the Outcome values that index the tallies below.
    // These are the visible texts, bare numbers such as "0"; the accessible name of the same label
    // reads "勝：0".
    QStringList record() const {
        return {child<QLabel>("Label7")->text(), child<QLabel>("Label8")->text(),
                child<QLabel>("Label9")->text()};
    }
    // Keys as the window system delivers them: to the focus widget, or to an open popup.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window_->windowHandle(), k, modifiers);
    }
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Walks the tree afresh at each call, so the result is a snapshot. It starts from the central
    // widget's children, which leaves out both that widget and the menu bar.
    QList<Node> tree() const {
        QList<Node> nodes;
        collect(QAccessible::queryAccessibleInterface(window_->centralWidget()), QString(), nodes);
        return nodes;
    }

    std::unique_ptr<HandWindow> window_;
    // Mouse button events seen anywhere in the application since init; the keyboard tests demand
    // that it is still zero at their end.
    int mouseEvents_ = 0;
};

void TestHandAccess::initTestCase() {
    // No screen reader here: switch Qt's accessibility on as one would, and listen to it.
    QVERIFY(listenAsScreenReader());
}

void TestHandAccess::init() {
    window_ = std::make_unique<HandWindow>(RandomStream(2024));
    window_->show();
    window_->activateWindow();
    // QApplication::focusWidget() is null until a window of the application is active, and the
    // tests read it from their first line on.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Count, filter and log start only now, so whatever showing and activating the window brought
    // about is not held against the test.
    mouseEvents_ = 0;
    qApp->installEventFilter(this);
    heardEvents().clear();
}

void TestHandAccess::cleanup() {
    // The test object outlives each window and is used for all tests, so the filter comes off here
    // and goes on again in init.
    qApp->removeEventFilter(this);
    // Qt Test calls cleanup after a failed check too, so no window is left over to take the next
    // test's focus or keys.
    window_.reset();
}

// Counts without interfering. One click can count more than once, since a filter on the
// application sees the event for the window and again for the widget, so the number is only good
// for a comparison with zero.
bool TestHandAccess::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        ++mouseEvents_;
        break;
    default:
        break;
    }
    // False lets the event go on to its receiver.
    return false;
}

void TestHandAccess::tabReachesTheThreeMovePictures() {
    // The first picture has the focus when the window opens; Tab runs through the three in
    // their order and round again, Shift+Tab back.
    QCOMPARE(QApplication::focusWidget(), movePicture(Move::Scissors));
    // The third step wraps from Paper to Scissors. The walk ends on Rock, which is where the
    // backward walk sets out.
    const std::array<Move, 4> forward{Move::Rock, Move::Paper, Move::Scissors, Move::Rock};
    for (Move move : forward) {
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), movePicture(move));
    }
    // From Rock back to Scissors, then the wrap to Paper, then Rock again.
    const std::array<Move, 3> backward{Move::Scissors, Move::Paper, Move::Rock};
    for (Move move : backward) {
        // Qt delivers Shift+Tab as a key of its own, Backtab, with the Shift modifier still set.
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), movePicture(move));
    }
    QCOMPARE(mouseEvents_, 0);
}

// Plays one hand for each entry of the list and keeps its own tally beside the window's. For each
// hand the twin stream gives the computer's move, outcomeOf judges it, and then the record, the
// sentence and both showdown pictures have to agree.
void TestHandAccess::twentyHandsWithKeysOnly() {
    RandomStream twin(2024);
    // Some moves come twice running, such as the two Rocks at the start. The second one needs no
    // Tab at all, which holds only if a picture keeps the focus after its hand.
    const std::array<Move, 20> moves{Move::Rock,     Move::Rock,     Move::Paper, Move::Scissors,
                                     Move::Paper,    Move::Scissors, Move::Rock,  Move::Scissors,
                                     Move::Scissors, Move::Paper,    Move::Paper, Move::Rock,
                                     Move::Paper,    Move::Scissors, Move::Rock,  Move::Rock,
                                     Move::Paper,    Move::Scissors, Move::Rock,  Move::Paper};
    // Used in turn by hand number: hand 0 takes Space, hand 1 Return, hand 2 Enter, hand 3 Space
    // again. Enter carries the keypad modifier, as it does from a real keypad, and the picture has
    // to ignore that modifier.
    const std::array<std::pair<Qt::Key, Qt::KeyboardModifiers>, 3> pressKeys{
        {{Qt::Key_Space, Qt::NoModifier},
         {Qt::Key_Return, Qt::NoModifier},
         {Qt::Key_Enter, Qt::KeypadModifier}}};
    std::array<int, 3> tally{};
    for (std::size_t hand = 0; hand < moves.size(); ++hand) {
        MovePicture* target = movePicture(moves[hand]);
        // Forward on even hands, backward on odd ones.
        for (int step = 0; QApplication::focusWidget() != target; ++step) {
            // Two steps are enough to reach any of three pictures, so the bound only matters when
            // the focus never arrives; it then ends a loop that would otherwise spin for ever.
            QVERIFY(step < 3);
            if (hand % 2 == 0) {
                key(Qt::Key_Tab);
            } else {
                key(Qt::Key_Backtab, Qt::ShiftModifier);
            }
        }
        // The focus starts on Scissors and the first hand wants Rock, so at least one Tab has been
        // pressed by now, and no mouse click follows that would hide the ring again.
        QVERIFY(target->showsFocus());

        const auto [pressKey, modifiers] = pressKeys[hand % pressKeys.size()];
        // Taken before the press, to check both the shift while the key is down and the return
        // after it.
        const QPoint rest = target->pos();
        QTest::keyPress(window_->windowHandle(), pressKey, modifiers);
        QVERIFY(target->isPressed());
        QCOMPARE(target->pos(), rest + QPoint(8, 8));
        // A held key repeats: still one hand.
        QTest::simulateEvent(window_->windowHandle(), true, pressKey, modifiers, QString(), true);
        // A hand is played by the release, so with the key still down, and even after a repeat,
        // the record must show the tally of the earlier hands only.
        QCOMPARE(record(), (QStringList{QString::number(tally[0]), QString::number(tally[1]),
                                        QString::number(tally[2])}));
        QTest::keyRelease(window_->windowHandle(), pressKey, modifiers);
        QVERIFY(!target->isPressed());
        QCOMPARE(target->pos(), rest);

        // Exactly one draw for each hand, matching the window's own. One too many or too few would
        // put every later expectation out of step.
        const Move computer = drawMove(twin);
        const Outcome outcome = outcomeOf(moves[hand], computer);
        ++tally[static_cast<std::size_t>(outcome)];
        QCOMPARE(record(), (QStringList{QString::number(tally[0]), QString::number(tally[1]),
                                        QString::number(tally[2])}));
        QCOMPARE(child<QLabel>("Label6")->text(),
                 QString::fromStdString(WindowTexts{}.sentence(computer, outcome)));
        // Image5 is the player's side of the showdown and Image4 the computer's.
        QCOMPARE(child<PictureBox>("Image5")->shownMove(), moves[hand]);
        QCOMPARE(child<PictureBox>("Image4")->shownMove(), computer);
    }
    // The tallies add up to the number of hands, so none was lost or counted twice.
    QCOMPARE(tally[0] + tally[1] + tally[2], 20);
    QCOMPARE(mouseEvents_, 0);
}

void TestHandAccess::focusRingOnlyOnceTheKeyboardIsUsed() {
    MovePicture* scissors = movePicture(Move::Scissors);
    MovePicture* rock = movePicture(Move::Rock);
    const QImage artwork =
        QImage(QStringLiteral(":/handgame/scissors.png")).convertToFormat(QImage::Format_RGB32);
    // Both sides are brought to the same format, so that QCOMPARE compares pixels and not storage.
    // grab() renders in device pixels, so the match with the plain artwork counts on a pixel ratio
    // of 1.
    auto looks = [](QWidget* w) {
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };

    // The focus is there from the start, but nothing shows it to a mouse user.
    QVERIFY(scissors->hasFocus());
    QVERIFY(!scissors->showsFocus());
    QCOMPARE(looks(scissors), artwork);

    // Away to Rock and back. It is the Tab reason of the focus event that turns the ring on, not
    // the focus itself.
    key(Qt::Key_Tab);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(scissors->showsFocus());
    const QImage ringed = looks(scissors);
    // The picture is 128 pixels wide. The black ring starts at 2 and its right edge falls on 125;
    // the white one lies one pixel further in, from 3 to 124. So (3, 64) is white on the left
    // side, while (125, 64) is black on the right.
    QCOMPARE(ringed.pixelColor(2, 2), QColor(Qt::black));
    QCOMPARE(ringed.pixelColor(3, 64), QColor(Qt::white));
    QCOMPARE(ringed.pixelColor(125, 64), QColor(Qt::black));

    // A click hides it again.
    const QPoint where = rock->mapTo(window_.get(), QPoint(64, 64));
    // The click is sent to the window, not to the picture, which is why the point was mapped to
    // window coordinates. It takes the ordinary way through Qt and so moves the focus as a user's
    // click would.
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, where);
    QVERIFY(rock->hasFocus());
    QVERIFY(!rock->showsFocus() && !scissors->showsFocus());
    // Scissors must have repainted itself on losing the focus, or the old ring would still be
    // there.
    QCOMPARE(looks(scissors), artwork);

    // Space on a picture the mouse focused shows the ring.
    key(Qt::Key_Space);
    // The focus has not moved since the click; the key press alone turned the ring on.
    QVERIFY(rock->showsFocus());
}

// Each row holds the keys to press one after another and the object name of the one action they
// must trigger.
void TestHandAccess::everyMenuCommandFromTheKeyboard_data() {
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<QString>("command");
    auto row = [](const char* command, std::initializer_list<const char*> keys) {
        QList<QKeySequence> sequence;
        QStringList shown;
        for (const char* k : keys) {
            // Each string is one key press, perhaps with a modifier: "Alt+C" followed by "1" makes
            // two sequences, not one of two keys.
            sequence.append(QKeySequence(QString::fromLatin1(k)));
            shown.append(QString::fromLatin1(k));
        }
        // The keys are part of the row's name because some commands, such as ktyrer, are reached
        // in two ways and would otherwise share a name.
        const QString name = QStringLiteral("%1 by %2").arg(command, shown.join(u' '));
        QTest::newRow(qPrintable(name)) << sequence << QString::fromLatin1(command);
    };
    // A menu opened by its access key has its first item selected already, so Return is enough.
    row("Oprev", {"Alt+S", "Return"});
    row("dbdbs", {"Alt+C", "N"});
    row("ktyrer", {"Alt+C", "1"});
    row("thsrtvtr", {"Alt+C", "2"});
    row("trrtres", {"Alt+C", "3"});
    row("fbddf", {"Alt+C", "4"});
    row("gjkjghn", {"Alt+M", "V"});
    row("oiervert", {"Alt+M", "S"});
    row("kliuyuimu", {"Alt+M", "C"});
    row("nhjmhgj", {"Alt+M", "1"});
    row("opmlmi", {"Alt+M", "2"});
    row("hnffopmo", {"Alt+M", "3"});
    row("Wrodv", {"Alt+W", "1"});
    row("Wmodp", {"Alt+W", "2"});
    row("Wyou", {"Alt+W", "3"});
    row("Wnorl", {"Alt+W", "R"});
    row("Mwi", {"Alt+W", "M"});
    row("Wvwrve", {"Alt+W", "N"});
    // The arrows walk the bar and the items, skipping separators.
    row("ktyrer", {"Alt+S", "Right", "Down", "Return"});
    // Right goes on to the next menu with its first item selected. Up from there wraps round to
    // the last item, and two more steps up land on Wnorl.
    row("Wnorl", {"Alt+M", "Right", "Up", "Up", "Up", "Return"});
}

void TestHandAccess::everyMenuCommandFromTheKeyboard() {
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QString, command);
    QStringList fired;
    for (QAction* action : window_->findChildren<QAction*>()) {
        // The lambda writes to a list that lives only in this function, so no action may be
        // triggered after it returns. The connections end when cleanup destroys the window and its
        // actions.
        connect(action, &QAction::triggered, this,
                [&fired, action] { fired.append(action->objectName()); });
    }
    for (const QKeySequence& k : keys) {
        // Each sequence was made from a single key press, so its first combination is the whole of
        // it.
        const QKeyCombination combination = k[0];
        key(combination.key(), combination.keyboardModifiers());
    }
    // Comparing with a list of one also rules out a second firing and any other command set off on
    // the way.
    QCOMPARE(fired, QStringList{command});
    // No menu may stay open behind the command, since an open popup would go on taking the keys.
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(mouseEvents_, 0);
}

void TestHandAccess::treeOfTheWindow() {
    using R = QAccessible::Role;
    // The frames in their stacking order; the grey shadows, the title with its shadow and the
    // stretched picture only decorate and are not listed.
    const QList<Node> expected{
        {"/Frame1", R::Grouping, "你所要出的拳"},     {"/Frame1/Image1", R::Button, "剪刀"},
        {"/Frame1/Image2", R::Button, "石頭"},        {"/Frame1/Image3", R::Button, "布"},
        {"/Frame2", R::Grouping, "記錄區"},           {"/Frame2/Label1", R::StaticText, "勝"},
        {"/Frame2/Label7", R::StaticText, "勝：0"},   {"/Frame2/Label2", R::StaticText, "負"},
        {"/Frame2/Label8", R::StaticText, "負：0"},   {"/Frame2/Label3", R::StaticText, "平手"},
        {"/Frame2/Label9", R::StaticText, "平手：0"}, {"/Frame2/Label6", R::StaticText, ""},
        {"/Frame3", R::Grouping, "拳法對決"},         {"/Frame3/Image5", R::Graphic, "自己：石頭"},
        {"/Frame3/Image4", R::Graphic, "對手：石頭"}, {"/Frame3/Label10", R::StaticText, "自己"},
        {"/Frame3/Label5", R::StaticText, "對手"},    {"/Frame3/Label4", R::StaticText, "V.S."},
    };
    // The order counts as well as the content, and a decorating control that crept into the tree
    // would fail here. Before the first hand both showdown pictures stand on Rock, the tallies are
    // 0 and the sentence is empty.
    QCOMPARE(tree(), expected);

    // The window holds the inside area and the menu bar with its four menus.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Quibbet"));
    QCOMPARE(window->childCount(), 2);
    // Child 0 is the inside area walked above, so the bar is child 1.
    QAccessibleInterface* bar = window->child(1);
    QCOMPARE(bar->role(), QAccessible::MenuBar);
    QCOMPARE(bar->childCount(), 4);

    // After a sure win of paper the showdown says whose move is whose.
    child<QAction>("hnffopmo")->trigger();
    // A new snapshot is needed, because the names were copied into the nodes when the first one
    // was taken. Paper beats rock, so the computer's picture keeps the name it had at the start
    // while the player's changes.
    const QList<Node> after = tree();
    QVERIFY(after.contains(Node{"/Frame3/Image5", R::Graphic, "自己：布"}));
    QVERIFY(after.contains(Node{"/Frame3/Image4", R::Graphic, "對手：石頭"}));
    QVERIFY(after.contains(Node{"/Frame2/Label7", R::StaticText, "勝：1"}));
    QVERIFY(after.contains(
        Node{"/Frame2/Label6", R::StaticText, "因為對方出的是石頭，所以你是贏對手一局"}));
}

// Each row pairs a menu command with the frame it hides and shows.
void TestHandAccess::hiddenFramesLeaveTheTree_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("frame");
    QTest::newRow("Wrodv") << "Wrodv"
                           << "Frame2";
    QTest::newRow("Wmodp") << "Wmodp"
                           << "Frame3";
    QTest::newRow("Wyou") << "Wyou"
                          << "Frame1";
}

void TestHandAccess::hiddenFramesLeaveTheTree() {
    QFETCH(QString, command);
    QFETCH(QString, frame);
    auto listed = [this](const QString& path) {
        for (const Node& node : tree()) {
            // The prefix catches the frame itself and everything inside it, so a child left behind
            // in the tree is found as well.
            if (node.path.startsWith(path)) {
                return true;
            }
        }
        return false;
    };
    const QString path = u'/' + frame;
    // Hiding has to lower this count and showing has to bring back exactly the same one, so no
    // child may be missing or doubled afterwards.
    const int before = int(tree().size());
    auto* toggle = window_->findChild<QAction*>(command);

    // One event of the right type on the frame is enough; others, from its children for instance,
    // are allowed.
    auto heardOn = [](QAccessible::Event type, const QString& object) {
        for (const HeardEvent& h : heardOf(type)) {
            if (h.object == object) {
                return true;
            }
        }
        return false;
    };

    // The frames are visible when the window opens, so the first trigger hides the frame and the
    // second shows it.
    toggle->trigger();
    QVERIFY(!listed(path));
    QVERIFY(tree().size() < before);
    QVERIFY(heardOn(QAccessible::ObjectHide, frame));

    toggle->trigger();
    QVERIFY(listed(path));
    QCOMPARE(int(tree().size()), before);
    QVERIFY(heardOn(QAccessible::ObjectShow, frame));
}

// Plays two hands on Rock, one with Space and one through the accessible press action, and checks
// that both do the same work.
void TestHandAccess::movePicturesAreButtonsWithAPressAction() {
    RandomStream twin(2024);
    MovePicture* rock = movePicture(Move::Rock);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(rock);
    QCOMPARE(iface->role(), QAccessible::Button);
    QVERIFY(iface->state().focusable);
    QVERIFY(!iface->state().pressed);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // No shortcut is named: a screen reader would read it after the name on every press.
    QVERIFY(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).isEmpty());

    // The pressed look shows in the state too.
    rock->setFocus(Qt::TabFocusReason);
    // Press and release are sent apart, so that the state can be read while the picture is still
    // down.
    QTest::keyPress(window_->windowHandle(), Qt::Key_Space);
    QVERIFY(iface->state().pressed);
    QTest::keyRelease(window_->windowHandle(), Qt::Key_Space);
    QVERIFY(!iface->state().pressed);
    const QList<HeardEvent> stateChanges = heardOf(QAccessible::StateChanged);
    // One event for going in and one for coming out. Taking the focus is reported as another type
    // and does not count here.
    QCOMPARE(stateChanges.size(), 2);
    QCOMPARE(stateChanges[0].object, QStringLiteral("Image2"));
    QCOMPARE(stateChanges[1].object, QStringLiteral("Image2"));
    // The Space above played a hand and used up a draw of the window's stream. The twin drops one
    // as well, so that its next draw belongs to the hand played by the press action.
    drawMove(twin);

    // The press action plays the move.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(child<PictureBox>("Image5")->shownMove(), Move::Rock);
    QCOMPARE(child<PictureBox>("Image4")->shownMove(), drawMove(twin));
    int hands = 0;
    for (const QString& tally : record()) {
        hands += tally.toInt();
    }
    // The sum of the three tallies does not depend on who won, so it gives the number of hands:
    // one by key, one by action.
    QCOMPARE(hands, 2);
    // The press action plays without pushing the picture down, and the key release has put it
    // back, so it stands at its rest place.
    QCOMPARE(rock->pos(), twipPoint(2280, 240));
}

// Follows a single hand of Paper along every way a screen reader can learn of it: changed names,
// the description of the focused picture, and the spoken announcement.
void TestHandAccess::aHandIsAnnounced() {
    RandomStream twin(2024);
    const Move computer = drawMove(twin);
    const Outcome outcome = outcomeOf(Move::Paper, computer);
    const QString sentence = QString::fromStdString(WindowTexts{}.sentence(computer, outcome));
    // The names after exactly one hand in a fresh window, indexed by its outcome: a win gives
    // "勝：1" on Label7.
    const std::array<const char*, 3> tallies{"勝：1", "負：1", "平手：1"};
    const std::array<const char*, 3> tallyLabels{"Label7", "Label8", "Label9"};
    const std::array<const char*, 3> words{"剪刀", "石頭", "布"};

    movePicture(Move::Paper)->setFocus(Qt::TabFocusReason);
    // Press and release in one, so the hand is over when this returns.
    key(Qt::Key_Space);
    const auto index = static_cast<std::size_t>(outcome);
    QList<HeardEvent> names{
        {QAccessible::NameChanged, "Label6", sentence},
        {QAccessible::NameChanged, tallyLabels[index], QString::fromUtf8(tallies[index])},
        {QAccessible::NameChanged, "Image5", QStringLiteral("自己：布")},
    };
    // Both pictures start on Rock. If the computer draws Rock its picture keeps its name and no
    // event is due, whereas the player's change to Paper is certain.
    if (computer != Move::Rock) {
        names.append({QAccessible::NameChanged, "Image4",
                      QStringLiteral("對手：") + QString::fromUtf8(words[int(computer)])});
    }
    // The order is part of the check: sentence, tally, the player's picture, then the computer's.
    QCOMPARE(heardOf(QAccessible::NameChanged), names);

    // The focused picture tells it too.
    QAccessibleInterface* paper = QAccessible::queryAccessibleInterface(movePicture(Move::Paper));
    QVERIFY(paper->text(QAccessible::Description).startsWith(sentence + QStringLiteral("。")));
    QVERIFY(paper->text(QAccessible::Description).contains(QString::fromUtf8(tallies[index])));
    bool described = false;
    // Other controls may report a new description too; what matters is that the focused picture is
    // among them.
    for (const HeardEvent& h : heardOf(QAccessible::DescriptionChanged)) {
        described = described || h.object == QLatin1String("Image3");
    }
    QVERIFY(described);

    // And it is said aloud at once, with the whole record, where the focus stays on the picture.
    QStringList record{"勝：0", "負：0", "平手：0"};
    // The window is fresh, so the two other tallies are still 0. After a win the spoken record is
    // "勝：1，負：0，平手：0".
    record[static_cast<qsizetype>(index)] = QString::fromUtf8(tallies[index]);
    const QString said = sentence + QStringLiteral("。") + record.join(QStringLiteral("，"));
    const QList<HeardEvent> shown = heardOf(QAccessible::ObjectShow);
    QVERIFY(!shown.isEmpty());
    // The announcement has to be the last thing shown, with the full text carried by the event.
    QCOMPARE(shown.last(), (HeardEvent{QAccessible::ObjectShow, "Announcement", said}));
    QVERIFY(movePicture(Move::Paper)->hasFocus());
}

void TestHandAccess::theSameSentenceTwiceIsAnnouncedTwice() {
    // Two sure wins of scissors: the same sentence, the same pictures; still two hands to hear.
    child<QAction>("nhjmhgj")->trigger();
    // Drops the first hand's events, among them the two pictures turning from Rock to scissors and
    // paper. The second hand leaves the pictures as they are, so only the sentence and the tally
    // may be heard.
    heardEvents().clear();
    child<QAction>("nhjmhgj")->trigger();
    const QString sentence = QStringLiteral("因為對方出的是布，所以你是贏對手一局");
    // Label6 is listed although its text is the same as before: a hand reports its sentence again
    // even when the words do not change.
    QCOMPARE(heardOf(QAccessible::NameChanged),
             (QList<HeardEvent>{{QAccessible::NameChanged, "Label6", sentence},
                                {QAccessible::NameChanged, "Label7", QStringLiteral("勝：2")}}));
    // Both hands are said, each with its record.
    const QStringList said = window_->findChild<Announcer*>()->history();
    // The last two entries of the history; the log was cleared between the hands, but the
    // announcer keeps its own list.
    QCOMPARE(said.mid(said.size() - 2),
             (QStringList{sentence + QStringLiteral("。勝：1，負：0，平手：0"),
                          sentence + QStringLiteral("。勝：2，負：0，平手：0")}));
}

// Commands that touch only the record must report just the tallies that changed, with no sentence
// and no picture.
void TestHandAccess::recordCommandsAnnounceTheRecord() {
    child<QAction>("ktyrer")->trigger();
    QCOMPARE(heardOf(QAccessible::NameChanged),
             (QList<HeardEvent>{{QAccessible::NameChanged, "Label7", QStringLiteral("勝：100")}}));
    heardEvents().clear();
    child<QAction>("fbddf")->trigger();
    QCOMPARE(heardOf(QAccessible::NameChanged),
             (QList<HeardEvent>{{QAccessible::NameChanged, "Label8", QStringLiteral("負：100")}}));
    // Said aloud too, where the keyboard left the menu.
    QCOMPARE(window_->findChild<Announcer*>()->history().mid(0, 2),
             (QStringList{"勝：100，負：0，平手：0", "勝：100，負：100，平手：0"}));
    heardEvents().clear();
    child<QAction>("dbdbs")->trigger();
    // Only two events: the draws were at 0 already, so clearing them changes no name.
    QCOMPARE(heardOf(QAccessible::NameChanged),
             (QList<HeardEvent>{{QAccessible::NameChanged, "Label7", QStringLiteral("勝：0")},
                                {QAccessible::NameChanged, "Label8", QStringLiteral("負：0")}}));
}

// Supplies main with a QApplication and runs the slots. The class is declared in this source file,
// so the generated moc code has to be included below it.
QTEST_MAIN(TestHandAccess)
#include "tst_hand_access.moc"
