// The joiner's window against a real host on loopback: whole rounds played through the window's
// buttons, clicks and leaderboard, the table seen from the window's own seat, the log and the
// hand equal to the host's, and no piece of another hand on it before the round reveals them.
#include "mahjong/app/joiner_window.h"
#include "mahjong/app/mainform.h"
#include "mahjong/dialogs/topform.h"
#include "mahjong/net/tests/host_table.h"
#include "mahjong/net/tests/scripted_joiner.h"
#include "mahjong/net/tests/wait_until.h"
#include "mahjong/table/layout.h"
#include "mahjong/table/table_view.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QSslSocket>
#include <QTest>

namespace {

// Generous bounds on network events of a loaded machine; a pass never waits for them.
constexpr int kEventMs = 30000;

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
            QTest::mouseClick(w.commands().leaderboard()->closeButton(), Qt::LeftButton);
            QVERIFY(waitUntil([&] { return w.table().due != protocol::Due::NextRound; }, kEventMs));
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
    // The host's sentence, then how to go on.
    const int lines = w.moveLog()->count();
    QVERIFY(lines >= 2);
    QVERIFY(w.moveLog()->item(lines - 2)->text().endsWith(QStringLiteral("主機已結束這張桌子。")));
    QVERIFY(w.moveLog()->item(lines - 1)->text().contains(QStringLiteral("開新棋局")));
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

QTEST_MAIN(TestJoinerWindow)
#include "tst_joiner_window.moc"
