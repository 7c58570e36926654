// The joiner's window against a real host on loopback: whole rounds played through the window's
// buttons, clicks and leaderboard, the table seen from the window's own seat, the log and the
// hand equal to the host's, and no piece of another hand on it before the round reveals them.
#include "common/announcer.h"
#include "mahjong/app/joiner_window.h"
#include "mahjong/app/mainform.h"
#include "mahjong/app/rejoin_schedule.h"
#include "mahjong/app/table_notice.h"
#include "mahjong/dialogs/setform.h"
#include "mahjong/dialogs/topform.h"
#include "mahjong/net/tests/host_table.h"
#include "mahjong/net/tests/scripted_joiner.h"
#include "mahjong/net/tests/wait_until.h"
#include "mahjong/table/layout.h"
#include "mahjong/table/table_access.h"
#include "mahjong/table/table_view.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSslSocket>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <optional>
#include <tuple>

namespace {

// Generous bounds on network events of a loaded machine; a pass never waits for them.
constexpr int kEventMs = 30000;

constexpr char kAway[] = "與主機的連線中斷了";
constexpr char kBack[] = "又連上主機了";

// How often the announcer said a text that starts with `start`.
int timesSaid(JoinerWindow& w, const QString& start) {
    const QStringList& said = w.tableAccess()->announcer().history();
    return int(std::count_if(said.begin(), said.end(),
                             [&](const QString& text) { return text.startsWith(start); }));
}

// The window's seams, with an end of the program that is only counted.
MainCommands::Seams countingEnds(int& ends) {
    MainCommands::Seams seams;
    seams.endProgram = [&ends] { ++ends; };
    return seams;
}

} // namespace

class TestJoinerWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void shownSeatTurnsTheTable_data();
    void shownSeatTurnsTheTable();
    void roundsThroughTheWindowMatchTheHost();
    void theEndOfTheTableIsToldAndTheWindowStays();
    void quittingLeavesTheTable();
    void settingsNameOnlyTheOwnSeat();
    void rejoinPausesGrow_data();
    void rejoinPausesGrow();
    void aLostConnectionIsJoinedAgain_data();
    void aLostConnectionIsJoinedAgain();
    void aRejoinTurnedAwayForNowWaitsLongerEachTime();
    void aRefusedRejoinEndsTheTable();
    void theReminderShowsOverTheTableAndGoes();
};

void TestJoinerWindow::initTestCase() {
    QVERIFY2(QSslSocket::supportsSsl(), "Qt's OpenSSL backend is missing");
}

struct ShownCase {
    const char* name;
    int yourSeat;
    std::array<int, 4> shown; // where seats 1 to 4 are shown
};
Q_DECLARE_METATYPE(ShownCase)

void TestJoinerWindow::shownSeatTurnsTheTable_data() {
    QTest::addColumn<ShownCase>("c");
    const ShownCase cases[] = {
        {.name = "seat 1", .yourSeat = 1, .shown = {1, 2, 3, 4}},
        {.name = "seat 2", .yourSeat = 2, .shown = {4, 1, 2, 3}},
        {.name = "seat 3", .yourSeat = 3, .shown = {3, 4, 1, 2}},
        {.name = "seat 4", .yourSeat = 4, .shown = {2, 3, 4, 1}},
    };
    for (const ShownCase& c : cases) {
        QTest::newRow(c.name) << c;
    }
}

void TestJoinerWindow::shownSeatTurnsTheTable() {
    QFETCH(ShownCase, c);
    for (int seat = 1; seat <= 4; ++seat) {
        QCOMPARE(JoinerWindow::shownSeat(seat, c.yourSeat), c.shown[std::size_t(seat - 1)]);
    }
}

void TestJoinerWindow::roundsThroughTheWindowMatchTheHost() {
    HostTable t(33);
    QVERIFY2(t.listening, qPrintable(t.error));
    // Seat 1 is a scripted person, so the window sits at seat 2 and sees the table turned.
    ScriptedJoiner other(5);
    other.join(t.port, t.code, QStringLiteral("joiner1"));
    QVERIFY(waitUntil([&] { return other.client.seat() == 1; }, kEventMs));

    int programEnds = 0;
    JoinerWindow w(countingEnds(programEnds));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.newGameAction()->isEnabled());
    w.join(QStringLiteral("127.0.0.1"), t.port, t.code, QStringLiteral("window"));
    QVERIFY(waitUntil([&] { return w.client().seat() == 2; }, kEventMs));
    // The deals the window saw, and what it was told, for the message of a failure.
    QStringList heard;
    int dealt = 0;
    connect(&w.client(), &TableClient::received, this, [&](const protocol::Message& m) {
        if (const auto* table = std::get_if<protocol::Table>(&m)) {
            heard << QStringLiteral("table due %1 over %2")
                         .arg(int(table->due))
                         .arg(table->roundOver);
        } else if (const auto* error = std::get_if<protocol::Error>(&m)) {
            heard << QStringLiteral("error %1").arg(int(error->reason));
        } else if (std::holds_alternative<protocol::LogCleared>(m)) {
            heard << QStringLiteral("log cleared");
            ++dealt;
        } else if (std::holds_alternative<protocol::Pong>(m)) {
            heard << QStringLiteral("pong");
        }
    });
    const auto state = [&] {
        const auto [mine, theirs, phase, awaited] = t.on([&] {
            return std::tuple(t.host->tableFor(2), t.host->tableFor(1), t.flow->phase(),
                              t.flow->awaitedSeat());
        });
        QStringList errors;
        for (const protocol::ErrorReason e : other.errors) {
            errors << QString::number(int(e));
        }
        return QStringLiteral("host: due %1/%2 over %3, phase %4, awaits %5; other: due %6, "
                              "errors [%7]; window heard: %8")
            .arg(int(mine.due))
            .arg(int(theirs.due))
            .arg(mine.roundOver)
            .arg(int(phase))
            .arg(awaited)
            .arg(other.table ? int(other.table->due) : -1)
            .arg(errors.join(','))
            .arg(heard.mid(std::max<qsizetype>(0, heard.size() - 40)).join("; "));
    };

    // A table as dealt, for the look of pieces face down.
    TableSurface opening(w.surface().devicePixelRatio());
    QCOMPARE(opening.devicePixelRatio(), 1.0);
    QVERIFY(!opening.image().isNull());
    opening.paintOpeningTable(GameState(RandomStream(1)).players);
    constexpr int kRounds = 20;
    int rounds = 0;
    int moves = 0;
    int takes = 0;
    int handsChecked = 0;
    QStringList faults;
    while (rounds < kRounds) {
        QVERIFY2(waitUntil(
                     [&] {
                         const protocol::Due due = w.table().due;
                         return (due == protocol::Due::NextRound && w.commands().leaderboard()) ||
                                (due == protocol::Due::DrawOrTake && w.drawButton()->isVisible()) ||
                                due == protocol::Due::Discard;
                     },
                     kEventMs),
                 "the window was never asked to act");
        // Before the round's end no piece of another hand is on the window.
        if (!w.table().revealed) {
            for (int shown = 2; shown <= 4; ++shown) {
                for (const PieceCode p : w.state().players[shown].Hand) {
                    if (p != EmptySlot) {
                        faults
                            << QStringLiteral("seat shown at %1 holds a visible piece").arg(shown);
                    }
                }
            }
        }
        switch (w.table().due) {
        case protocol::Due::DrawOrTake: {
            // The host waits for this seat: its hand is stable, and is the window's.
            const Hand held = t.on([&] { return t.state->players[2].Hand; });
            const Hand& shown = w.state().players[1].Hand;
            for (int k = 0; k < 4; ++k) {
                if (held[std::size_t(k)] != shown[std::size_t(k)]) {
                    faults << QStringLiteral("hand slot %1 differs from the host's").arg(k + 1);
                }
            }
            // The top seat's four pieces are painted face down, as on a freshly dealt table.
            const QRect backs(layout::kTopBacks,
                              QSize(3 * layout::kPieceStep + layout::kPieceSize.width(),
                                    layout::kPieceSize.height()));
            if (w.surface().image().copy(backs) != opening.image().copy(backs)) {
                faults << QStringLiteral("the top seat's pieces are not face down");
            }
            ++handsChecked;
            // Take every third chance that is offered.
            const bool take = w.takeButton()->isVisible() && moves % 3 == 0;
            takes += take ? 1 : 0;
            QTest::mouseClick(take ? w.takeButton() : w.drawButton(), Qt::LeftButton);
            ++moves;
            break;
        }
        case protocol::Due::Discard: {
            // The cells of the hand band: 190 + 51 (slot - 1) .. 241, 420 .. 513.
            const int slot = 1 + moves % 5;
            const QPoint at(215 + 51 * (slot - 1) + 2, 466 + 2);
            QTest::mousePress(w.tableView(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(w.tableView(), Qt::LeftButton, {}, at);
            ++moves;
            break;
        }
        case protocol::Due::NextRound: {
            // The round is over and the host waits for 下一局: every line is logged.
            QVERIFY(waitUntil([&] { return w.logLines() == t.hostLog(); }, kEventMs));
            QVERIFY(!w.logLines().isEmpty());
            QCOMPARE(w.state().players[1].Name, std::string("window"));
            QCOMPARE(w.state().players[4].Name, std::string("joiner1"));
            int sum = 0;
            for (int seat = 1; seat <= kSeats; ++seat) {
                sum += w.state().players[seat].Score;
            }
            QCOMPARE(sum, 400);
            ++rounds;
            QCOMPARE(w.commands().leaderboard()->closeButton()->text(), QStringLiteral("下一局"));
            const int dealtBefore = dealt;
            QTest::mouseClick(w.commands().leaderboard()->closeButton(), Qt::LeftButton);
            // The host has the press once it no longer asks for it, or has dealt anew: a short
            // next round can end, and ask again, before this wait looks.
            QVERIFY2(waitUntil(
                         [&] {
                             return w.table().due != protocol::Due::NextRound ||
                                    dealt > dealtBefore;
                         },
                         kEventMs),
                     qPrintable(state()));
            break;
        }
        case protocol::Due::Nothing:
            break;
        }
        QVERIFY(waitUntil(
            [&] { return w.table().due == protocol::Due::Nothing || !w.client().writing(); },
            kEventMs));
        // The host has handled the move once it no longer awaits it of this seat.
        QVERIFY(waitUntil(
            [&] { return t.awaitedSeat() != 2 || w.table().due != protocol::Due::Nothing; },
            kEventMs));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join('\n')));
    QVERIFY(handsChecked >= kRounds);
    qInfo("%d moves through the window (%d takes) in %d rounds", moves, takes, rounds);
    QCOMPARE(t.scoreSum(), 400);
    QVERIFY(t.piecesConserved());
    QCOMPARE(programEnds, 0);
}

void TestJoinerWindow::theEndOfTheTableIsToldAndTheWindowStays() {
    HostTable t(34);
    int programEnds = 0;
    JoinerWindow w(countingEnds(programEnds));
    w.show();
    w.join(QStringLiteral("127.0.0.1"), t.port, t.code, QStringLiteral("window"));
    QVERIFY(waitUntil([&] { return w.client().seat() == 1; }, kEventMs));
    t.on([&] { t.host->endTable(QStringLiteral("主機已結束這張桌子。")); });
    QVERIFY(waitUntil([&] { return w.ended(); }, kEventMs));
    // The host's sentence, then how to go on, over the table and said aloud; the log stays the
    // host's.
    const QStringList told = w.notice()->notice().split('\n');
    QCOMPARE(told.size(), 2);
    QCOMPARE(told[0], QStringLiteral("主機已結束這張桌子。"));
    QVERIFY(told[1].startsWith(QStringLiteral("按「開新棋局」一個人繼續打。")));
    QVERIFY(w.notice()->isVisible());
    QVERIFY(w.tableAccess()->announcer().history().contains(w.notice()->notice()));
    QCOMPARE(w.logLines(), t.hostLog());
    QCOMPARE(w.moveLog()->count(), w.logLines().size());
    QVERIFY(!w.drawButton()->isVisible());
    QVERIFY(!w.takeButton()->isVisible());
    QVERIFY(w.isVisible());
    QCOMPARE(programEnds, 0);
    // 開新棋局 now plays on alone, from this seat, with the names and scores as they were.
    QVERIFY(w.newGameAction()->isEnabled());
    const std::array<std::int16_t, 4> scores = {
        w.state().players[1].Score, w.state().players[2].Score, w.state().players[3].Score,
        w.state().players[4].Score};
    w.newGameAction()->trigger();
    MainForm* alone = w.alone();
    QVERIFY(alone != nullptr);
    QVERIFY(alone->isVisible());
    QVERIFY(!w.isVisible());
    QCOMPARE(alone->state().players[1].Name, std::string("window"));
    for (int seat = 1; seat <= kSeats; ++seat) {
        QCOMPARE(alone->state().players[seat].Score, scores[std::size_t(seat - 1)]);
    }
    QVERIFY(alone->drawButton()->isVisible());
    QCOMPARE(alone->flow().seatKind(2), RoundFlow::SeatKind::Computer);
    // Its 結束 ends the program as the single-player window's does.
    alone->quitAction()->trigger();
    QVERIFY(alone->commands().quitWindow() != nullptr);
    QTest::mouseClick(alone->commands().quitWindow()->okButton(), Qt::LeftButton);
    QCOMPARE(programEnds, 1);
}

void TestJoinerWindow::quittingLeavesTheTable() {
    HostTable t(35);
    int programEnds = 0;
    JoinerWindow w(countingEnds(programEnds));
    w.show();
    w.join(QStringLiteral("127.0.0.1"), t.port, t.code, QStringLiteral("window"));
    QVERIFY(waitUntil([&] { return w.client().seat() == 1; }, kEventMs));
    QCOMPARE(t.holder(1), TableHost::Holder::Person);
    w.quitAction()->trigger();
    QVERIFY(w.commands().quitWindow() != nullptr);
    QTest::mouseClick(w.commands().quitWindow()->okButton(), Qt::LeftButton);
    // The seat goes back to the computer, and the program ends once the host let it go.
    QVERIFY(waitUntil([&] { return t.holder(1) == TableHost::Holder::Computer; }, kEventMs));
    QVERIFY(waitUntil([&] { return programEnds == 1; }, kEventMs));
    QVERIFY(t.piecesConserved());
}

void TestJoinerWindow::settingsNameOnlyTheOwnSeat() {
    HostTable t(36);
    JoinerWindow w;
    QVERIFY(!w.setAction()->isEnabled());
    w.join(QStringLiteral("127.0.0.1"), t.port, t.code, QStringLiteral("window"));
    QVERIFY(
        waitUntil([&] { return w.client().seat() == 1 && w.setAction()->isEnabled(); }, kEventMs));
    const std::string next = t.on([&] { return t.state->players[2].Name; });
    w.setAction()->trigger();
    SetForm* form = w.commands().settings();
    QVERIFY(form != nullptr);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!form->computerNameCombo(i)->isEnabled());
    }
    form->humanNameEdit()->setText(QStringLiteral(" 新名字 "));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return t.on([&] { return t.state->players[1].Name; }) == "新名字"; },
                      kEventMs));
    // The host's name for the next seat stays; the window shows what the host says.
    QCOMPARE(t.on([&] { return t.state->players[2].Name; }), next);
    QVERIFY(
        waitUntil([&] { return w.table().seats[0].name == QStringLiteral("新名字"); }, kEventMs));
}

struct PauseCase {
    const char* name;
    int failed;
    std::chrono::milliseconds pause;
};
Q_DECLARE_METATYPE(PauseCase)

void TestJoinerWindow::rejoinPausesGrow_data() {
    QTest::addColumn<PauseCase>("c");
    using std::chrono::milliseconds;
    const PauseCase cases[] = {
        {.name = "at once", .failed = 0, .pause = milliseconds(0)},
        {.name = "after one", .failed = 1, .pause = milliseconds(1000)},
        {.name = "after two", .failed = 2, .pause = milliseconds(2000)},
        {.name = "after three", .failed = 3, .pause = milliseconds(4000)},
        {.name = "after four", .failed = 4, .pause = milliseconds(8000)},
        {.name = "capped", .failed = 5, .pause = milliseconds(10000)},
        {.name = "still capped", .failed = 6, .pause = milliseconds(10000)},
        {.name = "long after", .failed = 1000, .pause = milliseconds(10000)},
    };
    for (const PauseCase& c : cases) {
        QTest::newRow(c.name) << c;
    }
}

void TestJoinerWindow::rejoinPausesGrow() {
    QFETCH(PauseCase, c);
    QCOMPARE(RejoinSchedule::pauseAfter(c.failed), c.pause);
}

// How a window loses its connection to a host that is still there.
enum class Loss {
    CutOff,     // its own end fails, as a network does
    Dropped,    // the host drops it (here: for a frame that cannot be read)
    HostSilent, // nothing comes from the host for the silence limit
};

struct LossCase {
    const char* name;
    Loss loss;
};
Q_DECLARE_METATYPE(LossCase)

void TestJoinerWindow::aLostConnectionIsJoinedAgain_data() {
    QTest::addColumn<LossCase>("c");
    const LossCase cases[] = {
        {.name = "cut off", .loss = Loss::CutOff},
        {.name = "dropped by the host", .loss = Loss::Dropped},
        {.name = "host silent", .loss = Loss::HostSilent},
    };
    for (const LossCase& c : cases) {
        QTest::newRow(c.name) << c;
    }
}

void TestJoinerWindow::aLostConnectionIsJoinedAgain() {
    QFETCH(LossCase, c);
    HostTable t(36);
    QVERIFY2(t.listening, qPrintable(t.error));
    int programEnds = 0;
    JoinerWindow w(countingEnds(programEnds));
    std::int64_t clientMs = 0;
    w.client().setClock([&] { return clientMs; });
    w.show();
    w.join(QStringLiteral("127.0.0.1"), t.port, t.code, QStringLiteral("window"));
    QVERIFY(waitUntil([&] { return w.client().seat() == 1; }, kEventMs));
    ScriptedJoiner other(6);
    other.join(t.port, t.code, QStringLiteral("other"));
    QVERIFY(waitUntil([&] { return other.client.seat() == 2; }, kEventMs));
    // The host awaits the window's first move.
    QVERIFY(waitUntil([&] { return w.drawButton()->isVisible(); }, kEventMs));
    const QByteArray token = w.client().token();
    // How the window stands right after it learns of the loss (it may be back before a wait
    // looks again).
    struct AtLoss {
        bool away = false;
        bool drawShown = true;
        bool ended = true;
        QString notice;
    };
    std::optional<AtLoss> atLoss;
    connect(&w.client(), &TableClient::ended, this, [&] {
        if (!atLoss) {
            atLoss = AtLoss{.away = w.away(),
                            .drawShown = w.drawButton()->isVisible(),
                            .ended = w.ended(),
                            .notice = w.notice()->notice()};
        }
    });

    switch (c.loss) {
    case Loss::CutOff:
        w.client().cutOff();
        break;
    case Loss::Dropped:
        // A length over the bound: the host cannot read on and lets the connection go.
        w.client().sendRaw(QByteArray("\xff\xff\xff\xff", 4));
        break;
    case Loss::HostSilent:
        clientMs = 10000;
        w.client().checkSilence();
        break;
    }
    QVERIFY(waitUntil([&] { return atLoss.has_value(); }, kEventMs));
    // Away: said, the buttons gone, the table not ended.
    QVERIFY(atLoss->away);
    QVERIFY(atLoss->notice.startsWith(QString::fromUtf8(kAway)));
    QVERIFY(!atLoss->drawShown);
    QVERIFY(!atLoss->ended);
    // The first attempt is made at once, with the seat's token: the same seat and name, the log
    // the host's again, and the host asks this seat for its move anew.
    QVERIFY(waitUntil([&] { return !w.away(); }, kEventMs));
    QCOMPARE(w.client().seat(), 1);
    QCOMPARE(w.client().token(), token);
    QVERIFY(waitUntil([&] { return w.drawButton()->isVisible(); }, kEventMs));
    // Back: said once, and shown until the person moves.
    QVERIFY(w.notice()->notice().startsWith(QString::fromUtf8(kBack)));
    QCOMPARE(w.logLines(), t.hostLog());
    QCOMPARE(w.moveLog()->count(), w.logLines().size());
    QCOMPARE(w.state().players[1].Name, std::string("window"));
    QCOMPARE(w.state().players[2].Name, std::string("other"));
    QCOMPARE(t.holder(1), TableHost::Holder::Person);
    QCOMPARE(timesSaid(w, QString::fromUtf8(kAway)), 1);
    QCOMPARE(timesSaid(w, QString::fromUtf8(kBack)), 1);
    // The game goes on from the window: its draw is the host's next move of seat 1.
    QTest::mouseClick(w.drawButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return w.table().due == protocol::Due::Discard; }, kEventMs));
    QVERIFY(w.notice()->notice().isEmpty());
    QCOMPARE(w.logLines(), t.hostLog());
    QVERIFY(t.piecesConserved());
    QCOMPARE(programEnds, 0);
}

void TestJoinerWindow::aRejoinTurnedAwayForNowWaitsLongerEachTime() {
    HostTable t(37);
    int programEnds = 0;
    JoinerWindow w(countingEnds(programEnds));
    w.rejoinSchedule().setPacing(RejoinSchedule::Pacing::Manual);
    w.show();
    w.join(QStringLiteral("127.0.0.1"), t.port, t.code, QStringLiteral("window"));
    QVERIFY(waitUntil([&] { return w.client().seat() == 1; }, kEventMs));
    // Someone at the same address gives a wrong code: the address must wait before its next try
    // counts, on the host's clock, which stands still.
    ScriptedJoiner guesser(7);
    guesser.join(t.port,
                 t.code == QStringLiteral("222222") ? QStringLiteral("333333")
                                                    : QStringLiteral("222222"),
                 QStringLiteral("guesser"));
    QVERIFY(waitUntil([&] { return guesser.ended; }, kEventMs));
    QVERIFY(guesser.refused.has_value());
    QCOMPARE(guesser.refused->reason, protocol::RefusedReason::WrongCode);

    w.client().cutOff();
    using std::chrono::milliseconds;
    const milliseconds pauses[] = {milliseconds(1000), milliseconds(2000),  milliseconds(4000),
                                   milliseconds(8000), milliseconds(10000), milliseconds(10000)};
    // The first attempt is made at once; each one turned away for now is tried again after a
    // longer pause, the table kept.
    int attempts = 1;
    for (const milliseconds pause : pauses) {
        ++attempts;
        QVERIFY(waitUntil(
            [&] {
                return w.rejoinSchedule().pending() && w.rejoinSchedule().attempts() == attempts;
            },
            kEventMs));
        QCOMPARE(w.client().refusedReason(), protocol::RefusedReason::TooSoon);
        QCOMPARE(w.rejoinSchedule().pendingPause(), pause);
        QVERIFY(w.away());
        QVERIFY(!w.ended());
        QVERIFY(w.rejoinSchedule().runPending());
    }
    ++attempts;
    QVERIFY(waitUntil(
        [&] { return w.rejoinSchedule().pending() && w.rejoinSchedule().attempts() == attempts; },
        kEventMs));
    // The wait is over: the next attempt has the seat back.
    t.clockMs = 2000;
    QVERIFY(w.rejoinSchedule().runPending());
    QVERIFY(waitUntil([&] { return !w.away(); }, kEventMs));
    QCOMPARE(w.client().seat(), 1);
    QVERIFY(!w.rejoinSchedule().pending());
    QCOMPARE(w.rejoinSchedule().attempts(), 0);
    QVERIFY(waitUntil([&] { return w.logLines() == t.hostLog(); }, kEventMs));
    QCOMPARE(timesSaid(w, QString::fromUtf8(kAway)), 1);
    QCOMPARE(timesSaid(w, QString::fromUtf8(kBack)), 1);
    QCOMPARE(programEnds, 0);
}

void TestJoinerWindow::aRefusedRejoinEndsTheTable() {
    HostTable t(38);
    int programEnds = 0;
    JoinerWindow w(countingEnds(programEnds));
    w.show();
    w.join(QStringLiteral("127.0.0.1"), t.port, t.code, QStringLiteral("window"));
    QVERIFY(waitUntil([&] { return w.client().seat() == 1; }, kEventMs));
    QVERIFY(waitUntil([&] { return !w.logLines().isEmpty() || w.drawButton()->isVisible(); },
                      kEventMs));
    // The host starts again on the same port with another code: the connection drops, and the
    // rejoin's code is wrong there.
    const QString code =
        t.code == QStringLiteral("222222") ? QStringLiteral("333333") : QStringLiteral("222222");
    const bool listening = t.on([&] {
        t.host.reset();
        TableHost::Options options;
        options.code = code;
        options.clock = [&t] { return t.clockMs.load(); };
        t.host = std::make_unique<TableHost>(*t.state, *t.flow, options);
        return t.host->listen(QHostAddress::LocalHost, t.port);
    });
    QVERIFY(listening);
    QVERIFY(waitUntil([&] { return w.ended(); }, kEventMs));
    QCOMPARE(w.client().refusedReason(), protocol::RefusedReason::WrongCode);
    QVERIFY(!w.away());
    QVERIFY(!w.rejoinSchedule().pending());
    // The host's sentence, then how to go on; the log as the first host sent it.
    const QStringList told = w.notice()->notice().split('\n');
    QCOMPARE(told.size(), 2);
    QVERIFY(told[0].startsWith(QStringLiteral("加入碼不對。")));
    QVERIFY(told[1].startsWith(QStringLiteral("按「開新棋局」一個人繼續打。")));
    QVERIFY(w.newGameAction()->isEnabled());
    QCOMPARE(w.moveLog()->count(), w.logLines().size());
    QCOMPARE(programEnds, 0);
}

void TestJoinerWindow::theReminderShowsOverTheTableAndGoes() {
    TableHost::Options options;
    options.idleReminder = std::chrono::milliseconds(5000);
    HostTable t(39, options);
    int programEnds = 0;
    JoinerWindow w(countingEnds(programEnds));
    w.show();
    w.join(QStringLiteral("127.0.0.1"), t.port, t.code, QStringLiteral("window"));
    QVERIFY(waitUntil([&] { return w.drawButton()->isVisible(); }, kEventMs));
    QVERIFY(w.notice()->notice().isEmpty());
    t.clockMs = 5000;
    t.on([&] { t.host->checkTimes(); });
    const QString reminder = QStringLiteral("輪到你了。");
    QVERIFY(waitUntil([&] { return w.notice()->notice().startsWith(reminder); }, kEventMs));
    QVERIFY(w.notice()->isVisible());
    QCOMPARE(timesSaid(w, reminder), 1);
    // Not a line of the log: that stays the host's.
    QCOMPARE(w.logLines(), t.hostLog());
    for (int row = 0; row < w.moveLog()->count(); ++row) {
        QVERIFY(!w.moveLog()->item(row)->text().contains(reminder));
    }
    // The awaited move is made: the reminder goes.
    QTest::mouseClick(w.drawButton(), Qt::LeftButton);
    QVERIFY(w.notice()->notice().isEmpty());
    QVERIFY(!w.notice()->isVisible());
    QVERIFY(waitUntil([&] { return w.table().due == protocol::Due::Discard; }, kEventMs));
    QVERIFY(w.notice()->notice().isEmpty());
    QCOMPARE(programEnds, 0);
}

QTEST_MAIN(TestJoinerWindow)
#include "tst_joiner_window.moc"
