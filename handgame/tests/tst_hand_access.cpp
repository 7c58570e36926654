#include "handgame/hand_window.h"

#include "handgame/move_picture.h"
#include "handgame/picture_box.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <array>
#include <memory>

// 猜拳 without a mouse: the move pictures in the Tab chain, played with Space and Enter, and
// every menu command reached by its access keys.
class TestHandAccess : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabReachesTheThreeMovePictures();
    void twentyHandsWithKeysOnly();
    void focusRingOnlyOnceTheKeyboardIsUsed();
    void everyMenuCommandFromTheKeyboard_data();
    void everyMenuCommandFromTheKeyboard();

private:
    template <typename T> T* child(const char* name) const {
        T* found = window_->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no child %s", name);
        }
        return found;
    }
    MovePicture* movePicture(Move move) const {
        static const std::array<const char*, 3> names{"Image1", "Image2", "Image3"};
        return child<MovePicture>(names[static_cast<std::size_t>(move)]);
    }
    QStringList record() const {
        return {child<QLabel>("Label7")->text(), child<QLabel>("Label8")->text(),
                child<QLabel>("Label9")->text()};
    }
    // Keys as the window system delivers them: to the focus widget, or to an open popup.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window_->windowHandle(), k, modifiers);
    }
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<HandWindow> window_;
    int mouseEvents_ = 0;
};

void TestHandAccess::init() {
    window_ = std::make_unique<HandWindow>(MoveStream(2024));
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    mouseEvents_ = 0;
    qApp->installEventFilter(this);
}

void TestHandAccess::cleanup() {
    qApp->removeEventFilter(this);
    window_.reset();
}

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
    return false;
}

void TestHandAccess::tabReachesTheThreeMovePictures() {
    // The first picture has the focus when the window opens; Tab runs through the three in
    // their order and round again, Shift+Tab back.
    QCOMPARE(QApplication::focusWidget(), movePicture(Move::Scissors));
    const std::array<Move, 4> forward{Move::Rock, Move::Paper, Move::Scissors, Move::Rock};
    for (Move move : forward) {
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), movePicture(move));
    }
    const std::array<Move, 3> backward{Move::Scissors, Move::Paper, Move::Rock};
    for (Move move : backward) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), movePicture(move));
    }
    QCOMPARE(mouseEvents_, 0);
}

void TestHandAccess::twentyHandsWithKeysOnly() {
    MoveStream twin(2024);
    const std::array<Move, 20> moves{Move::Rock,     Move::Rock,     Move::Paper, Move::Scissors,
                                     Move::Paper,    Move::Scissors, Move::Rock,  Move::Scissors,
                                     Move::Scissors, Move::Paper,    Move::Paper, Move::Rock,
                                     Move::Paper,    Move::Scissors, Move::Rock,  Move::Rock,
                                     Move::Paper,    Move::Scissors, Move::Rock,  Move::Paper};
    const std::array<std::pair<Qt::Key, Qt::KeyboardModifiers>, 3> pressKeys{
        {{Qt::Key_Space, Qt::NoModifier},
         {Qt::Key_Return, Qt::NoModifier},
         {Qt::Key_Enter, Qt::KeypadModifier}}};
    std::array<int, 3> tally{};
    for (std::size_t hand = 0; hand < moves.size(); ++hand) {
        MovePicture* target = movePicture(moves[hand]);
        // Forward on even hands, backward on odd ones.
        for (int step = 0; QApplication::focusWidget() != target; ++step) {
            QVERIFY(step < 3);
            if (hand % 2 == 0) {
                key(Qt::Key_Tab);
            } else {
                key(Qt::Key_Backtab, Qt::ShiftModifier);
            }
        }
        QVERIFY(target->showsFocus());

        const auto [pressKey, modifiers] = pressKeys[hand % pressKeys.size()];
        const QPoint rest = target->pos();
        QTest::keyPress(window_->windowHandle(), pressKey, modifiers);
        QVERIFY(target->isPressed());
        QCOMPARE(target->pos(), rest + QPoint(8, 8));
        // A held key repeats: still one hand.
        QTest::simulateEvent(window_->windowHandle(), true, pressKey, modifiers, QString(), true);
        QCOMPARE(record(), (QStringList{QString::number(tally[0]), QString::number(tally[1]),
                                        QString::number(tally[2])}));
        QTest::keyRelease(window_->windowHandle(), pressKey, modifiers);
        QVERIFY(!target->isPressed());
        QCOMPARE(target->pos(), rest);

        const Move computer = twin.Draw();
        const Outcome outcome = OutcomeOf(moves[hand], computer);
        ++tally[static_cast<std::size_t>(outcome)];
        QCOMPARE(record(), (QStringList{QString::number(tally[0]), QString::number(tally[1]),
                                        QString::number(tally[2])}));
        QCOMPARE(child<QLabel>("Label6")->text(),
                 QString::fromStdString(WindowTexts{}.Sentence(computer, outcome)));
        QCOMPARE(child<PictureBox>("Image5")->shownMove(), moves[hand]);
        QCOMPARE(child<PictureBox>("Image4")->shownMove(), computer);
    }
    QCOMPARE(tally[0] + tally[1] + tally[2], 20);
    QCOMPARE(mouseEvents_, 0);
}

void TestHandAccess::focusRingOnlyOnceTheKeyboardIsUsed() {
    MovePicture* scissors = movePicture(Move::Scissors);
    MovePicture* rock = movePicture(Move::Rock);
    const QImage artwork =
        QImage(QStringLiteral(":/handgame/scissors.png")).convertToFormat(QImage::Format_RGB32);
    auto looks = [](QWidget* w) {
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };

    // The focus is there from the start, but nothing shows it to a mouse user.
    QVERIFY(scissors->hasFocus());
    QVERIFY(!scissors->showsFocus());
    QCOMPARE(looks(scissors), artwork);

    key(Qt::Key_Tab);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(scissors->showsFocus());
    const QImage ringed = looks(scissors);
    QCOMPARE(ringed.pixelColor(2, 2), QColor(Qt::black));
    QCOMPARE(ringed.pixelColor(3, 64), QColor(Qt::white));
    QCOMPARE(ringed.pixelColor(125, 64), QColor(Qt::black));

    // A click hides it again.
    const QPoint where = rock->mapTo(window_.get(), QPoint(64, 64));
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, where);
    QVERIFY(rock->hasFocus());
    QVERIFY(!rock->showsFocus() && !scissors->showsFocus());
    QCOMPARE(looks(scissors), artwork);

    // Space on a picture the mouse focused shows the ring.
    key(Qt::Key_Space);
    QVERIFY(rock->showsFocus());
}

void TestHandAccess::everyMenuCommandFromTheKeyboard_data() {
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<QString>("command");
    auto row = [](const char* command, std::initializer_list<const char*> keys) {
        QList<QKeySequence> sequence;
        QStringList shown;
        for (const char* k : keys) {
            sequence.append(QKeySequence(QString::fromLatin1(k)));
            shown.append(QString::fromLatin1(k));
        }
        const QString name = QStringLiteral("%1 by %2").arg(command, shown.join(u' '));
        QTest::newRow(qPrintable(name)) << sequence << QString::fromLatin1(command);
    };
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
    row("Wnorl", {"Alt+M", "Right", "Up", "Up", "Up", "Return"});
}

void TestHandAccess::everyMenuCommandFromTheKeyboard() {
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QString, command);
    QStringList fired;
    for (QAction* action : window_->findChildren<QAction*>()) {
        connect(action, &QAction::triggered, this,
                [&fired, action] { fired.append(action->objectName()); });
    }
    for (const QKeySequence& k : keys) {
        const QKeyCombination combination = k[0];
        key(combination.key(), combination.keyboardModifiers());
    }
    QCOMPARE(fired, QStringList{command});
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(mouseEvents_, 0);
}

QTEST_MAIN(TestHandAccess)
#include "tst_hand_access.moc"
