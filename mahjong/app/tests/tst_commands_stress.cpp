// Thousands of rounds of 象棋 played headless, with the menu, the dialogs' buttons and the table
// used at random moments, also inside the pauses of a turn cycle. after every event the table
// must still hold exactly the 32 pieces, the scores must add up to 400, the discard area must
// never hold more than 15 pieces, the main window must be enabled exactly when no dialog of the
// game is open, and the round must always have a way on.

#include "mahjong/app/testing/manual_table.h"
#include "mahjong/dialogs/topform.h"
#include "mahjong/rules/piece.h"
#include "mahjong/table/table_contents.h"
#include "mahjong/table/table_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using Phase = RoundFlow::Phase;

// The 15 cells of the discard area in the order the discards fill them.
std::array<QPoint, 15> discardCells() {
    std::array<QPoint, 15> cells{};
    for (int k = 0; k < 15; ++k) {
        cells[static_cast<std::size_t>(k)] = QPoint(189 + 51 * (k % 5), 152 + 60 * (k / 5));
    }
    return cells;
}

const QHash<QChar, PieceCode>& pieceByName() {
    static const QHash<QChar, PieceCode> byName = [] {
        QHash<QChar, PieceCode> map;
        for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
            const std::string_view n = PieceName(c);
            map.insert(QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size())).at(0), c);
        }
        return map;
    }();
    return byName;
}

// Names the settings dialog is given: empty, repeated, long, and texts that look like moves.
const std::array<QString, 9> kNames = {
    QString(),
    QStringLiteral("甲"),
    QStringLiteral("電腦"),
    QStringLiteral("一二三四五六七八九十一二三四五六七八九十"),
    QStringLiteral("Alexandria Longname"),
    QStringLiteral("丟出炮"),
    QStringLiteral("吃牌→卒"),
    QStringLiteral("：自摸"),
    QStringLiteral("Mirabo"),
};

// Two warnings come by the thousand and mean nothing here: the offscreen platform cannot raise
// a window, and a click on the table (which acts on the release only, and not at all while the
// window is disabled) leaves its mouse events unaccepted. They would bury a real message and
// use up the test's allowance of warnings.
QtMessageHandler gPreviousHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message.startsWith(QStringLiteral("This plugin does not support")) ||
         message.endsWith(QStringLiteral("not accepted by receiving widget")))) {
        return;
    }
    gPreviousHandler(type, context, message);
}

int roundsWanted() {
    const QByteArray env = qgetenv("VELMORA_STRESS_ROUNDS");
    bool ok = false;
    const int n = env.toInt(&ok);
    return ok && n > 0 ? n : 2000;
}

} // namespace

class TestCommandsStress : public QObject {
    Q_OBJECT

private slots:
    void randomUseKeepsEveryInvariant();

private:
    // --- the run under test ---
    void startSession();
    void endSession();
    void connectTracking();

    // --- events ---
    void oneEvent();
    void timePasses();
    void humanPlays();
    void tableClick();
    void menuCommand();
    void dialogAction();
    void settingsAction(SetForm* set);
    void leaderboardAction(TopForm* top);
    void quitAction(QuitForm* quit);

    // --- invariants ---
    void checkInvariants();
    int winner() const;
    bool holdsFive(int seat) const;
    std::vector<QWidget*> visibleDialogs() const;

    // Leaves the dialog by its button, by Esc or by closing the window, one of them at random.
    void leaveAnyWay(QWidget* dialog, QAbstractButton* button);
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    std::mt19937_64 rng_{0x5eed'7017};
    std::unique_ptr<ManualTable> s_;
    std::uint64_t nextSeed_ = 1;

    // What the move log says lies in the discard area, in the order laid: discards that were
    // neither taken nor won on.
    std::vector<PieceCode> laid_;
    std::array<std::int16_t, kSeats> selfDrawnAtDeal_{};
    std::array<std::int16_t, kSeats> winsAtDeal_{};
    bool takeMismatch_ = false;

    // Figures.
    long rounds_ = 0;
    long events_ = 0;
    long eventsInPauses_ = 0;
    long menuCommands_ = 0;
    long menuCommandsInPauses_ = 0;
    long dialogPresses_ = 0;
    long tableClicks_ = 0;
    long keyPresses_ = 0;
    long closeRequests_ = 0;
    long sessions_ = 0;
    long twoDialogsAtOnce_ = 0;
    long roundEndsBehindADialog_ = 0;
    bool failed_ = false;
};

void TestCommandsStress::startSession() {
    s_ = std::make_unique<ManualTable>(nextSeed_++);
    s_->helpOpens = chance(0.5);
    ++sessions_;
    connectTracking();
    s_->form().show();
    s_->form().DealRound();
}

void TestCommandsStress::endSession() {
    // As the program leaves: whatever is open or pending goes with the windows.
    s_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCommandsStress::connectTracking() {
    RoundFlow& flow = s_->form().flow();
    connect(&flow, &RoundFlow::logCleared, this, [this] {
        ++rounds_;
        laid_.clear();
        const Players& p = s_->form().state().players;
        for (int seat = 1; seat <= kSeats; ++seat) {
            selfDrawnAtDeal_[static_cast<std::size_t>(seat - 1)] = p[seat].SelfDrawnCount;
            winsAtDeal_[static_cast<std::size_t>(seat - 1)] = p[seat].WinCount;
        }
    });
    connect(&flow, &RoundFlow::lineLogged, this, [this](const QString&, const QString& line) {
        // The move comes apart from the name, whatever the name says.
        const qsizetype n = line.size();
        if (n >= 3 && line.mid(n - 3, 2) == QStringLiteral("丟出")) {
            laid_.push_back(pieceByName().value(line.at(n - 1), NoPiece));
        } else if (n >= 4 && line.mid(n - 4, 3) == QStringLiteral("吃牌→")) {
            // A take always takes the piece laid last.
            const PieceCode taken = pieceByName().value(line.at(n - 1), NoPiece);
            if (laid_.empty() || laid_.back() != taken) {
                takeMismatch_ = true;
            } else {
                laid_.pop_back();
            }
        }
    });
    connect(&flow, &RoundFlow::leaderboardRequested, this, [this] {
        // A dialog other than the leaderboard (which a computer's win may have opened already).
        const int others = s_->form().dialogs().openCount() - (s_->form().leaderboard() ? 1 : 0);
        if (others > 0) {
            ++roundEndsBehindADialog_;
        }
    });
}

// --- Events -------------------------------------------------------------------------------

void TestCommandsStress::oneEvent() {
    ++events_;
    const bool pause = s_->pacer().isPending();
    const bool anyDialog = s_->form().dialogs().openCount() > 0;
    const int roll = pick(100);
    if (pause && roll < 55) {
        timePasses();
        return;
    }
    if (pause) {
        ++eventsInPauses_;
    }
    if (anyDialog && roll < 80) {
        dialogAction();
    } else if (roll < 88) {
        humanPlays();
    } else if (roll < 93) {
        tableClick();
    } else if (roll < 99) {
        if (s_->form().isEnabled()) {
            if (pause) {
                ++menuCommandsInPauses_;
            }
            menuCommand();
        } else {
            tableClick();
        }
    } else {
        // The window system may ask the main window to close at any time, also while disabled.
        ++closeRequests_;
        QVERIFY(!s_->form().close());
    }
}

void TestCommandsStress::timePasses() {
    QVERIFY(s_->pacer().runNext());
}

void TestCommandsStress::humanPlays() {
    MainForm& form = s_->form();
    if (!form.isEnabled()) {
        tableClick();
        return;
    }
    if (form.state().HumanMayDiscard) {
        const int slot = 1 + pick(5);
        if (chance(0.3)) {
            // From the keyboard: the digit selects, Enter or Space discards.
            ++keyPresses_;
            QTest::keyClick(form.tableView(), Qt::Key(Qt::Key_0 + slot));
            QTest::keyClick(form.tableView(), chance(0.5) ? Qt::Key_Return : Qt::Key_Space);
            return;
        }
        ++tableClicks_;
        QTest::mouseClick(form.tableView(), Qt::LeftButton, {},
                          form.tableView()->origin() + QPoint(190 + 51 * (slot - 1) + 25, 450));
        return;
    }
    std::vector<QPushButton*> shown;
    for (QPushButton* button : {form.drawButton(), form.takeButton()}) {
        if (button->isVisible()) {
            shown.push_back(button);
        }
    }
    if (shown.empty()) {
        if (s_->pacer().isPending()) {
            timePasses();
        }
        return;
    }
    QPushButton* button = shown[static_cast<std::size_t>(pick(int(shown.size())))];
    if (chance(0.3)) {
        ++keyPresses_;
        QTest::keyClick(form.tableView(),
                        button == form.drawButton() ? MainForm::kDrawKey : MainForm::kTakeKey);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestCommandsStress::tableClick() {
    // Anywhere on the table, with either button, whether or not it is the human's move.
    ++tableClicks_;
    const QPoint at(pick(637), pick(485));
    const Qt::MouseButton button = chance(0.8) ? Qt::LeftButton : Qt::RightButton;
    QTest::mouseClick(s_->form().tableView(), button, {}, s_->form().tableView()->origin() + at);
}

void TestCommandsStress::menuCommand() {
    ++menuCommands_;
    MainForm& form = s_->form();
    const std::array<QAction*, 6> actions = {form.newGameAction(), form.setAction(),
                                             form.gameTopAction(), form.quitAction(),
                                             form.help1Action(),   form.aboutAction()};
    actions[static_cast<std::size_t>(pick(6))]->trigger();
}

void TestCommandsStress::dialogAction() {
    const std::vector<QWidget*> open = visibleDialogs();
    if (open.empty()) {
        return;
    }
    if (open.size() > 1) {
        ++twoDialogsAtOnce_;
    }
    ++dialogPresses_;
    QWidget* target = open[static_cast<std::size_t>(pick(int(open.size())))];
    if (auto* set = qobject_cast<SetForm*>(target)) {
        settingsAction(set);
    } else if (auto* top = qobject_cast<TopForm*>(target)) {
        leaderboardAction(top);
    } else if (auto* quit = qobject_cast<QuitForm*>(target)) {
        quitAction(quit);
    } else if (auto* about = qobject_cast<AboutForm*>(target)) {
        leaveAnyWay(about, about->okButton());
    } else if (auto* box = qobject_cast<QMessageBox*>(target)) {
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    } else {
        QFAIL(qPrintable(QStringLiteral("a window nobody knows: %1")
                             .arg(QString::fromLatin1(target->metaObject()->className()))));
    }
}

void TestCommandsStress::settingsAction(SetForm* set) {
    const QString name = kNames[static_cast<std::size_t>(pick(int(kNames.size())))];
    switch (pick(8)) {
    case 0:
        set->humanNameEdit()->setText(name);
        break;
    case 1:
        set->computerNameCombo(pick(3))->setEditText(name);
        break;
    case 2:
        QTest::mouseClick(set->defaultsButton(), Qt::LeftButton);
        break;
    case 3:
        // Refused: the buttons are the only way out.
        QVERIFY(!set->close());
        QTest::keyClick(set->humanNameEdit(), Qt::Key_Escape);
        break;
    case 4:
    case 5:
        QTest::mouseClick(set->okButton(), Qt::LeftButton);
        break;
    default:
        QTest::mouseClick(set->cancelButton(), Qt::LeftButton);
        break;
    }
}

void TestCommandsStress::leaderboardAction(TopForm* top) {
    if (chance(0.3)) {
        QTest::mouseClick(top->tallyOption(static_cast<TopForm::Tally>(pick(4))), Qt::LeftButton,
                          {}, QPoint(5, 8));
        return;
    }
    QTest::mouseClick(top->closeButton(), Qt::LeftButton);
}

void TestCommandsStress::quitAction(QuitForm* quit) {
    if (chance(0.04)) {
        QTest::mouseClick(quit->okButton(), Qt::LeftButton);
        QCOMPARE(s_->endRequests, 1);
        // The program ends here, in the middle of whatever was going on.
        endSession();
        startSession();
        return;
    }
    leaveAnyWay(quit, quit->cancelButton());
}

void TestCommandsStress::leaveAnyWay(QWidget* dialog, QAbstractButton* button) {
    switch (pick(3)) {
    case 0:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case 1:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    default:
        dialog->close();
        break;
    }
}

// --- Invariants ---------------------------------------------------------------------------

std::vector<QWidget*> TestCommandsStress::visibleDialogs() const {
    std::vector<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != &s_->form() && w->isVisible()) {
            open.push_back(w);
        }
    }
    return open;
}

// The seat that won the round under way (its tally rose since the deal), else 0.
int TestCommandsStress::winner() const {
    const Players& p = s_->form().state().players;
    for (int seat = 1; seat <= kSeats; ++seat) {
        const auto k = static_cast<std::size_t>(seat - 1);
        if (p[seat].SelfDrawnCount != selfDrawnAtDeal_[k] || p[seat].WinCount != winsAtDeal_[k]) {
            return seat;
        }
    }
    return 0;
}

// Whether slot 5 of the seat holds a piece of its own. Otherwise slot 5 is empty or still
// holds a copy of a discard that the discard-win test offered it.
bool TestCommandsStress::holdsFive(int seat) const {
    const RoundFlow& flow = s_->form().flow();
    if (seat == winner()) {
        return true;
    }
    if (seat == kHumanSeat) {
        return flow.phase() == Phase::HumanDrawn || s_->form().state().HumanMayDiscard;
    }
    return flow.phase() == Phase::ComputerDrawn && flow.turnSeat() == seat;
}

// Every event runs to its end before the next, so the moment between two events is a quiet
// point: no step of the cycle is half done. There, every piece of the set is in exactly one
// place: slots 1 to 4 of a seat, slot 5 of a seat that holds five (the human between the draw
// and the discard, a computer seat between its draw or take and its discard, the winner once
// the round is won), the discard area (laid and neither taken nor won on), or the wall from
// the read position on (position 32 is never drawn).
void TestCommandsStress::checkInvariants() {
    failed_ = true;
    MainForm& form = s_->form();
    const GameState& state = form.state();
    const RoundFlow& flow = form.flow();

    QVERIFY(!takeMismatch_);

    int scores = 0;
    for (int seat = 1; seat <= kSeats; ++seat) {
        scores += state.players[seat].Score;
    }
    QCOMPARE(scores, 400);

    std::vector<PieceCode> onTable = laid_;
    const int won = winner();
    if (won != 0 && state.players[won].WinCount != winsAtDeal_[static_cast<std::size_t>(won - 1)]) {
        // Won on a discard: the last piece laid went to the winner's hand.
        QVERIFY(!onTable.empty());
        QCOMPARE(onTable.back(), state.Wall.Now);
        onTable.pop_back();
    }
    QVERIFY(onTable.size() <= 15);

    std::array<int, 15> count{};
    for (int seat = 1; seat <= kSeats; ++seat) {
        const Hand& hand = state.players[seat].Hand;
        for (int k = 0; k < 4; ++k) {
            const PieceCode c = hand[static_cast<std::size_t>(k)];
            QVERIFY2(isPiece(c), "slots 1 to 4 always hold pieces");
            ++count[static_cast<std::size_t>(c)];
        }
        if (holdsFive(seat)) {
            QVERIFY2(isPiece(hand[4]), "a seat that holds five has a piece in slot 5");
            ++count[static_cast<std::size_t>(hand[4])];
        }
    }
    // What a screen reader is told lies in the discard area, and how many pieces each seat holds
    // on the table, is what the round laid there.
    const TableContents& contents = flow.contents();
    std::vector<PieceCode> described;
    for (const TableContents::Discard& d : contents.discards) {
        described.push_back(d.piece);
    }
    // A computer's discard is logged a pause before it is painted.
    if (flow.phase() == Phase::ComputerDiscarded) {
        described.push_back(state.Wall.Now);
    }
    QVERIFY(described == onTable);
    for (int seat = 1; seat <= kSeats && !contents.revealed; ++seat) {
        QCOMPARE(contents.fifthShown[static_cast<std::size_t>(seat)], holdsFive(seat));
    }
    for (PieceCode c : onTable) {
        QVERIFY(isPiece(c));
        ++count[static_cast<std::size_t>(c)];
    }
    for (int pos = std::min<int>(state.Wall.pChess, Chess::kPositions); pos <= Chess::kPositions;
         ++pos) {
        ++count[static_cast<std::size_t>(state.Wall.at(pos))];
    }
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        QCOMPARE(count[static_cast<std::size_t>(c)], kPiecesInSet[static_cast<std::size_t>(c)]);
    }

    // The table shows as many discards as the log leaves there, in the first cells; a computer's
    // discard is painted one pause after it was chosen.
    const std::size_t painted = onTable.size() - (flow.phase() == Phase::ComputerDiscarded ? 1 : 0);
    const QImage table = form.surface().image();
    const qreal dpr = table.devicePixelRatio();
    const auto cells = discardCells();
    for (std::size_t k = 0; k < cells.size(); ++k) {
        bool blank = true;
        for (const QPoint d : {QPoint(25, 20), QPoint(25, 30), QPoint(15, 30)}) {
            const QPoint p = cells[k] + d;
            blank = blank && QColor(table.pixel(int(p.x() * dpr), int(p.y() * dpr))) ==
                                 TableSurface::CentreColour;
        }
        QVERIFY2(blank == (k >= painted), qPrintable(QStringLiteral("discard cell %1").arg(k)));
    }

    // The main window is enabled exactly when no dialog of the game is open, and every open
    // dialog can be used.
    const std::vector<QWidget*> open = visibleDialogs();
    QCOMPARE(form.isEnabled(), open.empty());
    QCOMPARE(int(open.size()), form.dialogs().openCount());
    for (QWidget* w : open) {
        QVERIFY(w->isEnabled());
    }

    // A closed round always offers the way on: the leaderboard with 下一局.
    TopForm* top = form.leaderboard();
    if (state.NextRoundPending) {
        QVERIFY(top);
        QCOMPARE(top->closeButton()->text(), QStringLiteral("下一局"));
    }
    if (top && top->closeButton()->text() == QStringLiteral("下一局")) {
        QVERIFY(state.NextRoundPending);
    }

    // And the game never stands still: time, a dialog or the human can always move it on.
    const bool humanCanMove = flow.drawShown() || flow.takeShown() || state.HumanMayDiscard;
    QVERIFY(s_->pacer().isPending() || !open.empty() || (form.isEnabled() && humanCanMove));
    failed_ = false;
}

void TestCommandsStress::randomUseKeepsEveryInvariant() {
    // No help page here: the help command shows its message or, when the desktop takes the
    // page, nothing at all.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString startDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));

    gPreviousHandler = qInstallMessageHandler(quietHandler);
    const int wanted = roundsWanted();
    startSession();
    checkInvariants();
    while (rounds_ < wanted && !failed_) {
        oneEvent();
        if (QTest::currentTestFailed()) {
            qWarning("failed after event %ld of round %ld", events_, rounds_);
            break;
        }
        // The event loop's part between two events: repaints, layouts and the deletion of the
        // windows that closed.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        checkInvariants();
        if (failed_) {
            qWarning("invariant broken after event %ld of round %ld", events_, rounds_);
        }
    }
    endSession();
    qInstallMessageHandler(gPreviousHandler);
    QDir::setCurrent(startDir);
    QVERIFY(!failed_);

    qInfo("%ld rounds in %ld sessions, %ld events: %ld inside pauses, %ld menu commands (%ld "
          "inside pauses), %ld dialog presses, %ld table clicks, %ld key presses, %ld close "
          "requests; "
          "%ld events with two or more dialogs open, %ld round ends behind an open dialog",
          rounds_, sessions_, events_, eventsInPauses_, menuCommands_, menuCommandsInPauses_,
          dialogPresses_, tableClicks_, keyPresses_, closeRequests_, twoDialogsAtOnce_,
          roundEndsBehindADialog_);
    QVERIFY(menuCommandsInPauses_ > 0);
    QVERIFY(roundEndsBehindADialog_ > 0);
    QVERIFY(sessions_ > 1);
    QVERIFY(keyPresses_ > 0);
}

QTEST_MAIN(TestCommandsStress)
#include "tst_commands_stress.moc"
