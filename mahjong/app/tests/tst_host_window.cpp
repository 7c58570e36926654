// The main window as the host of a network table: its person keeps seat 1 and plays through the
// window, two scripted joiners on loopback take seats 2 and 3, the computer keeps seat 4. The
// leaderboard's 下一局 deals only once everyone connected has pressed it, 開新棋局 deals anew for
// everyone, and 結束 tells every joiner before the program ends.
#include "mahjong/app/joiner_window.h"
#include "mahjong/app/network_form.h"
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/dialogs/quitform.h"
#include "mahjong/dialogs/setform.h"
#include "mahjong/dialogs/topform.h"
#include "mahjong/net/table_host.h"
#include "mahjong/net/tests/scripted_joiner.h"
#include "mahjong/net/tests/wait_until.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSslSocket>
#include <QTabWidget>
#include <QTest>

#include <array>
#include <memory>

namespace {

// Generous bounds on network events of a loaded machine; a pass never waits for them.
constexpr int kEventMs = 30000;

// The host's window with two joiners seated.
struct HostedTable {
    ManualTable t;
    TableHost* host = nullptr;
    std::array<std::unique_ptr<ScriptedJoiner>, 2> joiners;

    // False when the table could not be opened or the joiners not seated.
    bool open() {
        t.form().DealRound();
        QString error;
        host = t.form().openTable(0, &error);
        if (!host) {
            qWarning("cannot open the table: %s", qPrintable(error));
            return false;
        }
        for (std::size_t i = 0; i < joiners.size(); ++i) {
            joiners[i] = std::make_unique<ScriptedJoiner>(100 + i);
            joiners[i]->join(host->port(), host->code(), QStringLiteral("joiner%1").arg(i + 1));
            if (!waitUntil([&] { return joiners[i]->client.seat() != 0; }, kEventMs)) {
                return false;
            }
        }
        return true;
    }

    // Plays as the window's person (draw, give back the drawn piece) with the joiners answering
    // over the network, up to the step that ends the round. False if it never comes.
    bool playUpToClose() {
        RoundFlow& flow = t.flow();
        for (int step = 0; step < 5000; ++step) {
            if (flow.phase() == RoundFlow::Phase::CloseRound) {
                return true;
            }
            if (t.pacer().runNext()) {
                continue;
            }
            if (t.state().HumanMayDiscard) {
                t.discard(5);
            } else if (flow.drawShown()) {
                flow.pressButton(RoundFlow::Button::Draw);
            } else if (!waitUntil(
                           [&] {
                               return t.pacer().isPending() || flow.drawShown() ||
                                      t.state().HumanMayDiscard;
                           },
                           kEventMs)) {
                qWarning("nothing came in seat %d's turn", flow.turnSeat());
                return false;
            }
        }
        return false;
    }

    bool everyLogIsTheHosts() {
        return waitUntil(
            [&] {
                return joiners[0]->log == t.log() && joiners[1]->log == t.log() &&
                       !t.log().isEmpty();
            },
            kEventMs);
    }

    int scoreSum() {
        int sum = 0;
        for (int seat = 1; seat <= kSeats; ++seat) {
            sum += t.form().state().players[seat].Score;
        }
        return sum;
    }
};

} // namespace

class TestHostWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QSslSocket::supportsSsl(), "Qt's OpenSSL backend is missing"); }
    void joinersTakeTheComputersSeats();
    void theNextRoundWaitsForEveryone();
    void theHostPressingLastDeals();
    void aNewGameDealsForEveryone();
    void quittingTellsEveryJoiner();
    void settingsLeaveThePeoplesNames();
    void theMenuOpensATable();
    void theMenuJoinsATable();
};

void TestHostWindow::joinersTakeTheComputersSeats() {
    HostedTable h;
    QVERIFY(h.open());
    QCOMPARE(h.host->holder(1), TableHost::Holder::Host);
    QCOMPARE(h.joiners[0]->client.seat(), 2);
    QCOMPARE(h.joiners[1]->client.seat(), 3);
    QCOMPARE(h.host->holder(4), TableHost::Holder::Computer);
    QCOMPARE(h.t.flow().seatKind(1), RoundFlow::SeatKind::LocalPerson);
    QCOMPARE(h.t.flow().seatKind(2), RoundFlow::SeatKind::RemotePerson);
    QCOMPARE(h.t.flow().seatKind(4), RoundFlow::SeatKind::Computer);
    // Their names are on the host's table, and a joiner's hand is theirs alone.
    QVERIFY(waitUntil([&] { return h.joiners[1]->table.has_value(); }, kEventMs));
    QCOMPARE(h.t.state().players[2].Name, std::string("joiner1"));
    QCOMPARE(h.joiners[1]->table->seats[0].shown.size(), std::size_t(0));
    QVERIFY(!h.joiners[1]->table->seats[2].shown.empty());
}

void TestHostWindow::theNextRoundWaitsForEveryone() {
    HostedTable h;
    QVERIFY(h.open());
    for (int round = 0; round < 3; ++round) {
        QVERIFY(h.playUpToClose());
        h.t.pacer().runNext();
        QVERIFY(h.t.state().NextRoundPending);
        QVERIFY(h.t.form().leaderboard() != nullptr);
        QVERIFY(h.everyLogIsTheHosts());
        QCOMPARE(h.scoreSum(), 400);
        // Both joiners press 下一局 at once; the host's person has not yet.
        QVERIFY(waitUntil(
            [&] {
                return h.host->tableFor(2).due != protocol::Due::NextRound &&
                       h.host->tableFor(3).due != protocol::Due::NextRound;
            },
            kEventMs));
        QVERIFY(h.t.state().NextRoundPending);
        QCOMPARE(h.host->tableFor(1).due, protocol::Due::NextRound);
        QTest::mouseClick(h.t.form().leaderboard()->closeButton(), Qt::LeftButton);
        QVERIFY(h.t.log().isEmpty());
        QVERIFY(waitUntil(
            [&] { return h.joiners[0]->log.isEmpty() && h.joiners[1]->log.isEmpty(); }, kEventMs));
        QCOMPARE(h.host->tableFor(2).roundOver, false);
    }
}

void TestHostWindow::theHostPressingLastDeals() {
    HostedTable h;
    QVERIFY(h.open());
    QVERIFY(h.playUpToClose());
    // The joiners hold back their 下一局 until the host's person has pressed it.
    for (auto& j : h.joiners) {
        j->play = false;
    }
    h.t.pacer().runNext();
    QVERIFY(h.t.form().leaderboard() != nullptr);
    const QStringList ended = h.t.log();
    QTest::mouseClick(h.t.form().leaderboard()->closeButton(), Qt::LeftButton);
    QVERIFY(h.host->waitingForOthers());
    QVERIFY(
        waitUntil([&] { return h.joiners[1]->table && h.joiners[1]->table->roundOver; }, kEventMs));
    // A second press of the host's counts once.
    h.host->pressNextAtHost();
    QVERIFY(h.host->tableFor(1).roundOver);

    h.joiners[0]->client.send(protocol::NextRound{});
    QVERIFY(
        waitUntil([&] { return h.host->tableFor(2).due != protocol::Due::NextRound; }, kEventMs));
    QVERIFY(h.host->tableFor(1).roundOver);
    QCOMPARE(h.t.log(), ended);
    h.joiners[1]->client.send(protocol::NextRound{});
    QVERIFY(waitUntil([&] { return !h.host->tableFor(1).roundOver; }, kEventMs));
    QVERIFY(h.t.log().isEmpty());
    QVERIFY(!h.host->waitingForOthers());
    QVERIFY(h.joiners[0]->errors.isEmpty());
    QVERIFY(h.joiners[1]->errors.isEmpty());
}

void TestHostWindow::aNewGameDealsForEveryone() {
    HostedTable h;
    QVERIFY(h.open());
    // Mid-round, and at a round's end once the host's person has pressed 下一局 but the others
    // have not.
    for (const bool atEnd : {false, true}) {
        if (atEnd) {
            QVERIFY(h.playUpToClose());
            for (auto& j : h.joiners) {
                j->play = false;
            }
            h.t.pacer().runNext();
            // The host's person pressed 下一局 and does not wait for the others.
            QTest::mouseClick(h.t.form().leaderboard()->closeButton(), Qt::LeftButton);
            QVERIFY(h.host->waitingForOthers());
        } else {
            h.t.pacer().runNext();
            h.t.pacer().runNext();
        }
        if (atEnd) {
            QVERIFY(h.everyLogIsTheHosts());
        }
        h.t.form().newGameAction()->trigger();
        QVERIFY(!h.host->waitingForOthers());
        QVERIFY(waitUntil(
            [&] {
                return h.joiners[0]->log.isEmpty() && h.joiners[1]->log.isEmpty() &&
                       h.joiners[1]->table && !h.joiners[1]->table->roundOver;
            },
            kEventMs));
        QCOMPARE(h.host->tableFor(3).due == protocol::Due::NextRound, false);
        for (auto& j : h.joiners) {
            j->play = true;
        }
    }
    QCOMPARE(h.scoreSum(), 400);
}

void TestHostWindow::quittingTellsEveryJoiner() {
    HostedTable h;
    QVERIFY(h.open());
    h.t.form().quitAction()->trigger();
    QVERIFY(h.t.commands().quitWindow() != nullptr);
    QTest::mouseClick(h.t.commands().quitWindow()->okButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return h.t.endRequests == 1; }, kEventMs));
    for (auto& j : h.joiners) {
        QVERIFY(waitUntil([&] { return j->ended; }, kEventMs));
        QCOMPARE(j->goodbye, QStringLiteral("主機已結束這張桌子。The host has ended the table."));
    }
    // The program is ended once, by the table closing or by the wait after it.
    QTest::qWait(0);
    QCOMPARE(h.t.endRequests, 1);
}

void TestHostWindow::settingsLeaveThePeoplesNames() {
    HostedTable h;
    QVERIFY(h.open());
    h.t.form().setAction()->trigger();
    SetForm* form = h.t.commands().settings();
    QVERIFY(form != nullptr);
    // Seats 2 and 3 are the joiners', seat 4 the computer's.
    QVERIFY(!form->computerNameCombo(0)->isEnabled());
    QVERIFY(!form->computerNameCombo(1)->isEnabled());
    QVERIFY(form->computerNameCombo(2)->isEnabled());
    QTest::mouseClick(form->defaultsButton(), Qt::LeftButton);
    form->humanNameEdit()->setText(QStringLiteral("主人"));
    form->computerNameCombo(1)->setEditText(QStringLiteral("changed"));
    form->computerNameCombo(2)->setEditText(QStringLiteral("電腦四"));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(h.t.state().players[2].Name, std::string("joiner1"));
    QCOMPARE(h.t.state().players[3].Name, std::string("joiner2"));
    QCOMPARE(h.t.state().players[4].Name, std::string("電腦四"));
    // Every joiner's table names the host's seats anew.
    QVERIFY(waitUntil(
        [&] {
            const auto& seats = h.joiners[0]->table->seats;
            return seats[0].name == QStringLiteral("主人") &&
                   seats[3].name == QStringLiteral("電腦四") &&
                   seats[1].name == QStringLiteral("joiner1");
        },
        kEventMs));
}

void TestHostWindow::theMenuOpensATable() {
    ManualTable t;
    t.form().DealRound();
    t.form().networkAction()->trigger();
    auto* form = qobject_cast<NetworkForm*>(t.commands().networkForm());
    QVERIFY(form != nullptr);
    QVERIFY(!t.form().isEnabled());
    QTest::mouseClick(form->openButton(), Qt::LeftButton);
    TableHost* host = t.form().tableHost();
    QVERIFY(host != nullptr);
    QVERIFY(form->codeLabel()->text().contains(host->code()));
    QCOMPARE(host->holder(1), TableHost::Holder::Host);
    // Asked again, the open table is shown, not a second one.
    form->close();
    t.form().networkAction()->trigger();
    form = qobject_cast<NetworkForm*>(t.commands().networkForm());
    QVERIFY(form != nullptr);
    QVERIFY(form->codeLabel()->text().contains(host->code()));
    QVERIFY(!form->openButton()->isVisibleTo(form));
}

void TestHostWindow::theMenuJoinsATable() {
    HostedTable other;
    QVERIFY(other.open());
    ManualTable t;
    t.form().show();
    t.form().DealRound();
    t.state().players[1].Name = "menu";
    t.form().networkAction()->trigger();
    auto* form = qobject_cast<NetworkForm*>(t.commands().networkForm());
    QVERIFY(form != nullptr);
    form->pages()->setCurrentIndex(1);
    form->addressEdit()->setText(QStringLiteral("127.0.0.1:%1").arg(other.host->port()));
    form->codeEdit()->setText(other.host->code().toLower());
    QVERIFY(form->joinButton()->isEnabled());
    QTest::mouseClick(form->joinButton(), Qt::LeftButton);
    JoinerWindow* joined = t.form().joinedWindow();
    QVERIFY(joined != nullptr);
    QVERIFY(!t.form().isVisible());
    QVERIFY(joined->isVisible());
    QVERIFY(waitUntil([&] { return joined->client().seat() == 4; }, kEventMs));
    QVERIFY(waitUntil([&] { return other.t.state().players[4].Name == "menu"; }, kEventMs));
    QCOMPARE(other.host->holder(4), TableHost::Holder::Person);
}

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
