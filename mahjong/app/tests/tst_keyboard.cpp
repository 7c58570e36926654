// 象棋 from the keyboard alone: a whole round played with key presses sent to whatever has the
// focus, checked against the log; the ring that shows the selection only once the keyboard is
// used, and the mouse player's table left exactly as the surface paints it; the dialogs reached
// and left with Tab, Space, Enter and Esc.
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/dialogs/aboutform.h"
#include "mahjong/dialogs/quitform.h"
#include "mahjong/dialogs/setform.h"
#include "mahjong/dialogs/topform.h"
#include "mahjong/state/testing/wall_builder.h"
#include "mahjong/table/table_access.h"
#include "mahjong/table/table_view.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using Phase = RoundFlow::Phase;

namespace {

// A key as the user presses it: to the widget that has the focus, in the active window.
void pressKey(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, qPrintable(QStringLiteral("nothing has the focus; active: %1")
                                    .arg(QApplication::activeWindow()
                                             ? QApplication::activeWindow()->objectName() +
                                                   QApplication::activeWindow()->windowTitle()
                                             : QStringLiteral("none"))));
    QTest::keyClick(target, key);
}

// Makes `window` the active window, as the window system does when it comes up; true once it is.
bool activate(QWidget* window) {
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
    }
    return QApplication::activeWindow() == window;
}

QStringList log(const MainForm& form) {
    return logWords(form.moveLog());
}

// The pixels the view shows of the table inside `rect` (table pixels), against the surface's.
bool viewShowsSurface(MainForm& form, QRect rect) {
    TableView* view = form.tableView();
    const QImage shown = view->grab(rect.translated(view->origin())).toImage();
    const QImage painted = form.surface().image().copy(rect);
    return shown.convertToFormat(QImage::Format_RGB32) ==
           painted.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wholeRoundWithoutAMouse();
    void selectionStaysOnTheHand();
    void ringOnlyAfterKeyboardUse();
    void settingsDialogByKeyboard();
    void leaderboardByKeyboard();
    void quitAndAboutByKeyboard();

protected:
    // Counts every mouse event the application gets.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            ++mouseEvents_;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Runs the pending steps, up to the human's next move or the round's close.
    void runUpToClose() { s_->runUpToClose(); }

    std::unique_ptr<ManualTable> s_;
    int mouseEvents_ = 0;
};

void TestKeyboard::init() {
    s_ = std::make_unique<ManualTable>();
    s_->state().Wall.stackNextShuffle(quietWall().build());
    s_->form().show();
    s_->form().DealRound();
    QTRY_VERIFY(activate(&s_->form()));
}

void TestKeyboard::cleanup() {
    s_.reset();
}

void TestKeyboard::wholeRoundWithoutAMouse() {
    MainForm& form = s_->form();
    mouseEvents_ = 0;
    qApp->installEventFilter(this);
    // The table has the focus from the start; Tab goes on to 摸牌.
    QCOMPARE(QApplication::focusWidget(), form.tableView());
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.drawButton());

    // Turn 1: Space on 摸牌; the table takes the focus back with the new piece selected.
    pressKey(Qt::Key_Space);
    runUpToClose();
    QCOMPARE(QApplication::focusWidget(), form.tableView());
    QCOMPARE(form.tableAccess()->selectedSlot(), 5);
    pressKey(Qt::Key_Return);
    runUpToClose();

    // Turn 2: C takes seat 4's discard; digit 5 selects the fifth piece, Space discards it.
    QVERIFY(form.takeButton()->isVisible());
    pressKey(MainForm::kTakeKey);
    runUpToClose();
    pressKey(Qt::Key_1);
    QCOMPARE(form.tableAccess()->selectedSlot(), 1);
    pressKey(Qt::Key_5);
    pressKey(Qt::Key_Space);
    runUpToClose();

    // Turn 3: Tab to 摸牌, Space; Left twice and Right twice come back to the fifth piece.
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.drawButton());
    pressKey(Qt::Key_Space);
    runUpToClose();
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Left);
    QCOMPARE(form.tableAccess()->selectedSlot(), 3);
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Enter);
    runUpToClose();

    // Turn 4: M draws.
    pressKey(MainForm::kDrawKey);
    runUpToClose();
    pressKey(Qt::Key_Return);
    runUpToClose();

    // The wall ran out after seat 4: a drawn game.
    QCOMPARE(log(form),
             (QStringList{"Mirabo：丟出兵", "電腦：丟出帥", "電子計算機：丟出硨", "終端機：丟出將",
                          "Mirabo：吃牌→將", "Mirabo：丟出將", "電腦：丟出卒", "電子計算機：丟出兵",
                          "終端機：丟出象", "Mirabo：丟出馬", "電腦：丟出兵", "電子計算機：丟出卒",
                          "終端機：丟出包", "Mirabo：丟出馬", "電腦：丟出兵", "電子計算機：丟出卒",
                          "終端機：丟出兵"}));
    QCOMPARE(form.flow().phase(), Phase::CloseRound);
    QVERIFY(s_->pacer().runNext());

    // The leaderboard's 下一局 has the focus; Enter deals the next round.
    TopForm* board = form.leaderboard();
    QVERIFY(board);
    QTRY_VERIFY(activate(board));
    QCOMPARE(QApplication::focusWidget(), board->closeButton());
    QCOMPARE(board->closeButton()->text(), QStringLiteral("下一局"));
    pressKey(Qt::Key_Return);
    QVERIFY(!form.leaderboard());
    QVERIFY(form.isEnabled());
    QCOMPARE(form.moveLog()->count(), 0);
    QVERIFY(form.drawButton()->isVisible());
    qApp->removeEventFilter(this);
    QCOMPARE(mouseEvents_, 0);
}

void TestKeyboard::selectionStaysOnTheHand() {
    MainForm& form = s_->form();
    // Before a draw the keys do nothing to the hand.
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Return);
    QCOMPARE(form.tableAccess()->selectedSlot(), 0);
    QCOMPARE(form.moveLog()->count(), 0);
    pressKey(MainForm::kDrawKey);
    runUpToClose();
    pressKey(Qt::Key_Right);
    QCOMPARE(form.tableAccess()->selectedSlot(), 5);
    for (int i = 0; i < 6; ++i) {
        pressKey(Qt::Key_Left);
    }
    QCOMPARE(form.tableAccess()->selectedSlot(), 1);
    // 吃牌 is not shown in the first turn: C does nothing.
    pressKey(MainForm::kTakeKey);
    QCOMPARE(form.moveLog()->count(), 0);
    pressKey(Qt::Key_Space);
    QCOMPARE(log(form).value(0), QStringLiteral("Mirabo：丟出硨"));
}

void TestKeyboard::ringOnlyAfterKeyboardUse() {
    MainForm& form = s_->form();
    TableView* view = form.tableView();
    const QRect hand(QPoint(180, 410), QPoint(455, 484));

    // A mouse player: the draw and the piece to discard are clicked; the view shows the surface.
    QTest::mouseClick(form.drawButton(), Qt::LeftButton);
    runUpToClose();
    QVERIFY(view->ring().isEmpty());
    QVERIFY(viewShowsSurface(form, hand));

    // One key: the ring lies around the selected piece, outside its cell, over the view only.
    const QImage before = form.surface().image();
    pressKey(Qt::Key_Left);
    QCOMPARE(view->ring(), QRect(343, 420, 51, 57));
    const QImage shown = view->grab().toImage();
    const QPoint onRing = view->origin() + QPoint(343 - 2, 440);
    QCOMPARE(shown.pixelColor(onRing), QColor(255, 221, 0));
    QVERIFY(!viewShowsSurface(form, hand));
    QCOMPARE(form.surface().image(), before);

    // A mouse press anywhere on the table takes it away again.
    QTest::mousePress(view, Qt::RightButton, {}, view->origin() + QPoint(50, 50));
    QTest::mouseRelease(view, Qt::RightButton, {}, view->origin() + QPoint(50, 50));
    QVERIFY(view->ring().isEmpty());
    QVERIFY(viewShowsSurface(form, hand));

    // With the focus on the table and no discard awaited, the ring shows the focus on the hand.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->origin() + QPoint(200, 440));
    runUpToClose();
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Backtab);
    pressKey(Qt::Key_Backtab);
    pressKey(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), view);
    QCOMPARE(view->ring(), QRect(190, 420, 204, 57));
}

void TestKeyboard::settingsDialogByKeyboard() {
    MainForm& form = s_->form();
    form.setAction()->trigger();
    SetForm* set = form.commands().settings();
    QVERIFY(set);
    QTRY_VERIFY(activate(set));
    // Tab order: the human's name, the three computer names, 確定, 取消, 預設.
    QCOMPARE(QApplication::focusWidget(), set->humanNameEdit());
    pressKey(Qt::Key_End);
    QTest::keyClicks(set->humanNameEdit(), QStringLiteral("x"));
    for (int i = 0; i < 3; ++i) {
        pressKey(Qt::Key_Tab);
        QComboBox* combo = set->computerNameCombo(i);
        QVERIFY2(QApplication::focusWidget() == combo ||
                     combo->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QString::number(i)));
    }
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), set->okButton());
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), set->cancelButton());
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), set->defaultsButton());
    pressKey(Qt::Key_Backtab);
    pressKey(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), set->okButton());
    pressKey(Qt::Key_Space);
    QVERIFY(!form.commands().settings());
    QCOMPARE(form.state().players[1].Name, std::string("Mirabox"));
    QVERIFY(form.isEnabled());
}

void TestKeyboard::leaderboardByKeyboard() {
    MainForm& form = s_->form();
    form.state().players[3].Score = 130;
    form.state().players[4].DealInCount = 2;
    form.gameTopAction()->trigger();
    TopForm* board = form.leaderboard();
    QVERIFY(board);
    QTRY_VERIFY(activate(board));
    QCOMPARE(QApplication::focusWidget(), board->closeButton());
    QCOMPARE(words(board->standingsList()->topLevelItem(0)->text(0)), QStringLiteral("電子計算機"));
    // Tab reaches the list, then the chosen order (as in any group of options); an arrow moves
    // to the next order and chooses it, as option buttons do: Up orders by the deal-ins.
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), board->standingsList());
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), board->tallyOption(TopForm::Tally::Score));
    pressKey(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), board->tallyOption(TopForm::Tally::DealIn));
    QVERIFY(board->tallyOption(TopForm::Tally::DealIn)->isChecked());
    QCOMPARE(words(board->standingsList()->topLevelItem(0)->text(0)), QStringLiteral("終端機"));
    // Esc does not leave it; Enter on 確定 does, and deals nothing.
    pressKey(Qt::Key_Escape);
    QVERIFY(form.leaderboard());
    board->closeButton()->setFocus();
    pressKey(Qt::Key_Enter);
    QVERIFY(!form.leaderboard());
    QVERIFY(form.isEnabled());
}

void TestKeyboard::quitAndAboutByKeyboard() {
    MainForm& form = s_->form();
    form.quitAction()->trigger();
    QuitForm* quit = form.commands().quitWindow();
    QVERIFY(quit);
    QTRY_VERIFY(activate(quit));
    pressKey(Qt::Key_Escape);
    QVERIFY(!form.commands().quitWindow());
    QCOMPARE(s_->endRequests, 0);

    form.quitAction()->trigger();
    quit = form.commands().quitWindow();
    QTRY_VERIFY(activate(quit));
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), quit->cancelButton());
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), quit->okButton());
    pressKey(Qt::Key_Return);
    QCOMPARE(s_->endRequests, 1);

    form.aboutAction()->trigger();
    AboutForm* about = form.commands().about();
    QVERIFY(about);
    QTRY_VERIFY(activate(about));
    pressKey(Qt::Key_Return);
    QVERIFY(!form.commands().about());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
