// The joiner's table for the keyboard and a screen reader, against a real host on loopback: the
// window sits at seat 2, so the table it reads is turned (itself at the bottom, seat 1 at the
// left). Its items name its own pieces with their sides and only count the others'; Left, Right,
// the digits and Enter discard through the host; every move, each prompt and the round's end are
// said. Seat 1 is a joiner the test plays itself (it draws and gives the drawn piece back), so
// that every round is one stacked wall played the same way each time.
#include "common/announcer.h"
#include "common/testing/heard_events.h"
#include "mahjong/app/joiner_table_source.h"
#include "mahjong/app/joiner_window.h"
#include "mahjong/app/testing/accessible_tree.h"
#include "mahjong/app/testing/move_log.h"
#include "mahjong/net/tests/host_table.h"
#include "mahjong/net/tests/scripted_joiner.h"
#include "mahjong/net/tests/wait_until.h"
#include "mahjong/rules/testing/pieces_by_name.h"
#include "mahjong/state/testing/wall_builder.h"
#include "mahjong/table/table_access.h"
#include "mahjong/table/table_view.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSslSocket>
#include <QTest>

#include <memory>

namespace {

// Generous bounds on network events of a loaded machine; a pass never waits for them.
constexpr int kEventMs = 30000;

// Seat 1's first discard, 兵, wins the window's hand.
WallBuilder windowWinsOnTheFirstDiscard() {
    return WallBuilder()
        .seat(1, "象象包包")
        .seat(2, "硨傌炮兵")
        .seat(3, "仕仕相相")
        .seat(4, "士士車車")
        .draws("兵");
}

// A host with seat 1 held by a joiner the test plays and the window at seat 2.
class JoinedTable {
public:
    explicit JoinedTable(const WallBuilder& wall) : host(41), seat1(7) {
        // The first person to sit down has the host deal, from this wall.
        host.on([&] { host.state->Wall.stackNextShuffle(wall.build()); });
        seat1.play = false;
        window.show();
        window.activateWindow();
    }

    // Seat 1 sits down, then the window: the host gives seats in the order people come.
    bool seated() {
        if (!host.listening) {
            return false;
        }
        seat1.join(host.port, host.code, QStringLiteral("joiner1"));
        if (!waitUntil([&] { return seat1.client.seat() == 1; }, kEventMs)) {
            return false;
        }
        window.join(QStringLiteral("127.0.0.1"), host.port, host.code, QStringLiteral("window"));
        return waitUntil([&] { return window.client().seat() == 2; }, kEventMs) &&
               QTest::qWaitForWindowActive(&window);
    }

    // The host waits for seat 1 to draw or take.
    bool seat1Due() {
        return waitUntil([&] { return due(seat1) == protocol::Due::DrawOrTake; }, kEventMs);
    }

    // Seat 1 draws and discards the piece it drew.
    bool seat1DrawsAndGivesBack() {
        if (!seat1Due()) {
            return false;
        }
        seat1.client.send(protocol::Choose{.take = false});
        if (!waitUntil([&] { return due(seat1) == protocol::Due::Discard; }, kEventMs)) {
            return false;
        }
        seat1.client.send(protocol::Discard{.slot = 5});
        return waitUntil([&] { return due(seat1) != protocol::Due::Discard; }, kEventMs);
    }

    bool windowDue(protocol::Due what) {
        return waitUntil([&] { return window.table().due == what; }, kEventMs);
    }

    // The window's log equals the host's, and holds `lines` lines.
    bool logsAgree(qsizetype lines) {
        return waitUntil(
            [&] {
                return window.logLines().size() == lines && window.logLines() == host.hostLog();
            },
            kEventMs);
    }

    QStringList tree() {
        QStringList out;
        describeAccessible(QAccessible::queryAccessibleInterface(window.tableView()), 0, out);
        return out;
    }
    TableAccess& access() { return *window.tableAccess(); }
    QStringList said() { return access().announcer().history(); }

    HostTable host;
    ScriptedJoiner seat1;
    JoinerWindow window;

private:
    static protocol::Due due(const ScriptedJoiner& j) {
        return j.table ? j.table->due : protocol::Due::Nothing;
    }
};

// A key as the user presses it: to the widget that has the focus.
void pressKey(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
}

protocol::Table tableAt(int yourSeat) {
    protocol::Table t;
    t.yourSeat = yourSeat;
    return t;
}

} // namespace

class TestJoinerAccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void contentsAreTurnedToTheWindowsSeat_data();
    void contentsAreTurnedToTheWindowsSeat();
    void itemsNameTheOwnHandAndCountTheOthers();
    void keyboardDiscardsThroughTheHost();
    void saysMovesPromptsAndTheEnd();
    void theTablesEndEndsWhatIsAsked();
    void eachLineIsSaidOnceAcrossRejoins_data();
    void eachLineIsSaidOnceAcrossRejoins();
};

void TestJoinerAccess::initTestCase() {
    QVERIFY2(QSslSocket::supportsSsl(), "Qt's OpenSSL backend is missing");
    QVERIFY(listenAsScreenReader());
}

struct ContentsCase {
    const char* name;
    int yourSeat;
    protocol::Table table; // yourSeat set from the row
    // Expected, in the window's places.
    std::vector<int> discardSeats;
    std::array<bool, 5> fifthShown;
    int winner;
    std::vector<int> resultSeats;
};
Q_DECLARE_METATYPE(ContentsCase)

void TestJoinerAccess::contentsAreTurnedToTheWindowsSeat_data() {
    QTest::addColumn<ContentsCase>("c");
    // Seat 3 holds its fifth piece; seats 1 and 4 have discarded, in that order.
    protocol::Table running;
    running.seats[2].held = 5;
    running.discards = {{.seat = 1, .piece = 7, .x = 10, .y = 20},
                        {.seat = 4, .piece = 14, .x = 30, .y = 40}};
    // Seat 4 dealt in to seat 2; the hands are face up, the winner's five with them.
    protocol::Table won;
    won.revealed = true;
    won.winner = 2;
    won.seats[1].held = 5;
    won.results = {{.banner = 0, .seat = 4}, {.banner = 1, .seat = 2}};
    protocol::Table drawn;
    drawn.revealed = true;
    drawn.results = {{.banner = 3, .seat = 0}};
    const ContentsCase cases[] = {
        {.name = "running, seat 1",
         .yourSeat = 1,
         .table = running,
         .discardSeats = {1, 4},
         .fifthShown = {false, false, false, true, false},
         .winner = 0,
         .resultSeats = {}},
        {.name = "running, seat 2",
         .yourSeat = 2,
         .table = running,
         .discardSeats = {4, 3},
         .fifthShown = {false, false, true, false, false},
         .winner = 0,
         .resultSeats = {}},
        {.name = "running, seat 3",
         .yourSeat = 3,
         .table = running,
         .discardSeats = {3, 2},
         .fifthShown = {false, true, false, false, false},
         .winner = 0,
         .resultSeats = {}},
        {.name = "running, seat 4",
         .yourSeat = 4,
         .table = running,
         .discardSeats = {2, 1},
         .fifthShown = {false, false, false, false, true},
         .winner = 0,
         .resultSeats = {}},
        {.name = "won, seat 2 (the winner at the bottom)",
         .yourSeat = 2,
         .table = won,
         .discardSeats = {},
         .fifthShown = {},
         .winner = 1,
         .resultSeats = {3, 1}},
        {.name = "won, seat 3",
         .yourSeat = 3,
         .table = won,
         .discardSeats = {},
         .fifthShown = {},
         .winner = 4,
         .resultSeats = {2, 4}},
        {.name = "drawn game belongs to nobody",
         .yourSeat = 3,
         .table = drawn,
         .discardSeats = {},
         .fifthShown = {},
         .winner = 0,
         .resultSeats = {0}},
    };
    for (const ContentsCase& c : cases) {
        QTest::newRow(c.name) << c;
    }
}

void TestJoinerAccess::contentsAreTurnedToTheWindowsSeat() {
    QFETCH(ContentsCase, c);
    protocol::Table table = c.table;
    table.yourSeat = c.yourSeat;
    const TableContents contents = joinerContents(table);
    std::vector<int> discardSeats;
    for (const TableContents::Discard& d : contents.discards) {
        discardSeats.push_back(d.seat);
    }
    QCOMPARE(discardSeats, c.discardSeats);
    // The cells and pieces stay as sent.
    for (std::size_t i = 0; i < contents.discards.size(); ++i) {
        QCOMPARE(contents.discards[i].piece, table.discards[i].piece);
        QCOMPARE(contents.discards[i].cell, QPoint(table.discards[i].x, table.discards[i].y));
    }
    for (int seat = 1; seat <= 4; ++seat) {
        QCOMPARE(contents.fifthShown[std::size_t(seat)], c.fifthShown[std::size_t(seat)]);
    }
    QCOMPARE(contents.revealed, table.revealed);
    QCOMPARE(contents.winner, c.winner);
    std::vector<int> resultSeats;
    for (const TableContents::Result& r : contents.results) {
        resultSeats.push_back(r.seat);
    }
    QCOMPARE(resultSeats, c.resultSeats);
    // A table before the host has seated the window holds nothing.
    QVERIFY(joinerContents(tableAt(0)).discards.empty());
}

void TestJoinerAccess::itemsNameTheOwnHandAndCountTheOthers() {
    JoinedTable t(quietWall());
    QVERIFY(t.seated());
    QVERIFY(t.seat1DrawsAndGivesBack());
    QVERIFY(t.windowDue(protocol::Due::DrawOrTake));
    QVERIFY(t.logsAgree(1));
    // The window's own pieces with their sides; the others as counts, turned to the window's
    // seat: seat 3 at the right, 4 at the top, 1 at the left.
    const QStringList own = {"item 紅仕 / 你的第1張牌", "item 紅仕 / 你的第2張牌",
                             "item 紅傌 / 你的第3張牌", "item 紅傌 / 你的第4張牌"};
    const QStringList seats = {"group 電子計算機 / 右方，100分，4張牌",
                               "group 終端機 / 上方，100分，4張牌",
                               "group joiner1 / 左方，100分，4張牌"};
    const QStringList names = {"text window：100分", "text 電子計算機：100分", "text 終端機：100分",
                               "text joiner1：100分"};
    const QStringList discards = {"list 棄牌區 / 1張牌", "  item 紅兵 / joiner1丟出"};
    QCOMPARE(t.tree(), own + seats + discards + names +
                           QStringList({"list 出牌記錄", "button 摸牌", "button 吃牌"}));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(t.window.tableView());
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("牌桌"));
    QCOMPARE(table->text(QAccessible::Description), QStringLiteral("請摸牌或吃牌"));

    // 摸牌: the fifth piece comes, selected; seat 3 at the right draws next, unseen.
    QTest::mouseClick(t.window.drawButton(), Qt::LeftButton);
    QVERIFY(t.windowDue(protocol::Due::Discard));
    QCOMPARE(t.tree(), own + QStringList("item 紅帥 / 你的第5張牌 *") + seats + discards + names +
                           QStringList("list 出牌記錄"));
    QCOMPARE(table->text(QAccessible::Description), QStringLiteral("請丟出一張牌"));

    // The seat at the right, as each table the host sends shows it: it counts five while its
    // fifth piece lies on the table.
    QStringList right;
    connect(&t.access().source(), &TableSource::tableChanged, this, [&] {
        for (const TableItem& item : t.access().items()) {
            if (item.kind == TableItem::Kind::Seat && item.a == 2 &&
                (right.isEmpty() || right.last() != item.description)) {
                right << item.description;
            }
        }
    });
    QVERIFY(t.access().discard(5));
    QVERIFY(t.logsAgree(4));
    QCOMPARE(right,
             (QStringList{"右方，100分，4張牌", "右方，100分，5張牌", "右方，100分，4張牌"}));
    QVERIFY(t.tree().contains("  item 紅硨 / 電子計算機丟出"));
    // Seat 1's turn, once the host's table that says so has come.
    QVERIFY(waitUntil([&] { return t.window.table().turnSeat == 1; }, kEventMs));
    QCOMPARE(table->text(QAccessible::Description), QStringLiteral("輪到joiner1"));
}

void TestJoinerAccess::keyboardDiscardsThroughTheHost() {
    JoinedTable t(quietWall());
    QVERIFY(t.seated());
    QVERIFY(t.seat1DrawsAndGivesBack());
    QVERIFY(t.windowDue(protocol::Due::DrawOrTake));
    // The table has the keyboard; Tab goes on to the buttons on it, then to the log.
    QCOMPARE(QApplication::focusWidget(), t.window.tableView());
    const struct {
        Qt::Key key;
        QWidget* focus;
    } tabs[] = {
        {.key = Qt::Key_Tab, .focus = t.window.drawButton()},
        {.key = Qt::Key_Tab, .focus = t.window.takeButton()},
        {.key = Qt::Key_Tab, .focus = t.window.moveLog()},
        {.key = Qt::Key_Backtab, .focus = t.window.takeButton()},
        {.key = Qt::Key_Backtab, .focus = t.window.drawButton()},
        {.key = Qt::Key_Backtab, .focus = t.window.tableView()},
    };
    for (const auto& tab : tabs) {
        pressKey(tab.key);
        QCOMPARE(QApplication::focusWidget(), tab.focus);
    }

    // M draws, and the table has the keyboard for the discard.
    pressKey(Qt::Key_M);
    QVERIFY(t.windowDue(protocol::Due::Discard));
    QCOMPARE(QApplication::focusWidget(), t.window.tableView());
    QCOMPARE(t.access().selectedSlot(), 5);
    // The selection moves; a digit selects and discards nothing.
    const struct {
        Qt::Key key;
        int selected;
    } steps[] = {
        {.key = Qt::Key_Left, .selected = 4}, {.key = Qt::Key_2, .selected = 2},
        {.key = Qt::Key_Left, .selected = 1}, {.key = Qt::Key_Left, .selected = 1},
        {.key = Qt::Key_5, .selected = 5},    {.key = Qt::Key_Right, .selected = 5},
        {.key = Qt::Key_Left, .selected = 4}, {.key = Qt::Key_Right, .selected = 5},
    };
    for (const auto& step : steps) {
        pressKey(step.key);
        QCOMPARE(t.access().selectedSlot(), step.selected);
    }
    QCOMPARE(t.window.table().due, protocol::Due::Discard);
    QCOMPARE(t.host.awaitedSeat(), 2);
    QVERIFY(t.window.tableView()->ring().isValid());

    // Enter discards the selected piece: the host applies it, and the turn goes round.
    pressKey(Qt::Key_Return);
    QVERIFY(t.logsAgree(4));
    QCOMPARE(t.window.logLines().at(1), QStringLiteral("window：丟出帥"));
    // The four pieces kept; slot 5 holds whatever piece was last offered to the seat.
    Hand held = t.host.on([&] { return t.host.state->players[2].Hand; });
    held[4] = EmptySlot;
    QCOMPARE(QString::fromStdString(pieces_by_name::namesOf(held)), QStringLiteral("仕仕傌傌·"));
    QVERIFY(t.seat1DrawsAndGivesBack());
    QVERIFY(t.windowDue(protocol::Due::DrawOrTake));

    // C takes seat 1's 卒; Space discards the piece taken.
    pressKey(Qt::Key_C);
    QVERIFY(t.windowDue(protocol::Due::Discard));
    QCOMPARE(QApplication::focusWidget(), t.window.tableView());
    QCOMPARE(t.access().selectedSlot(), 5);
    pressKey(Qt::Key_Space);
    QVERIFY(t.windowDue(protocol::Due::Nothing));
    QVERIFY(t.seat1Due());
    QVERIFY(t.logsAgree(t.host.hostLog().size()));
    QCOMPARE(t.window.logLines().mid(5, 2), (QStringList{"window：吃牌→卒", "window：丟出卒"}));
    QVERIFY(t.host.piecesConserved());
}

void TestJoinerAccess::saysMovesPromptsAndTheEnd() {
    {
        JoinedTable t(quietWall());
        QVERIFY(t.seated());
        QVERIFY(t.seat1DrawsAndGivesBack());
        QVERIFY(t.windowDue(protocol::Due::DrawOrTake));
        QTest::mouseClick(t.window.drawButton(), Qt::LeftButton);
        QVERIFY(t.windowDue(protocol::Due::Discard));
        QVERIFY(t.access().discard(5));
        QVERIFY(t.logsAgree(4));
        QVERIFY(t.seat1DrawsAndGivesBack());
        QVERIFY(t.windowDue(protocol::Due::DrawOrTake));
        QCOMPARE(t.said(), (QStringList{"joiner1：丟出紅兵", "請摸牌或吃牌", "請丟出一張牌",
                                        "window：丟出紅帥", "電子計算機：丟出紅硨",
                                        "終端機：丟出黑將", "joiner1：丟出黑卒", "請摸牌或吃牌"}));
    }
    {
        JoinedTable t(windowWinsOnTheFirstDiscard());
        QVERIFY(t.seated());
        // The round's end is said before its leaderboard opens.
        bool boardOpenAtTheEnd = true;
        connect(&t.access().announcer(), &Announcer::presented, this, [&](const QString& text) {
            if (text.startsWith(QStringLiteral("本局結束"))) {
                boardOpenAtTheEnd = t.window.commands().leaderboard() != nullptr;
            }
        });
        QVERIFY(t.seat1DrawsAndGivesBack());
        QVERIFY(t.windowDue(protocol::Due::NextRound));
        QVERIFY(t.logsAgree(3));
        QCOMPARE(t.said(),
                 (QStringList{"joiner1：丟出紅兵", "joiner1：放槍", "window：胡牌",
                              "本局結束：joiner1放槍給window，window胡牌。window 110分，電子計算機 "
                              "100分，終端機 100分，joiner1 90分。"}));
        QVERIFY(t.window.commands().leaderboard() != nullptr);
        QVERIFY(!boardOpenAtTheEnd);
        // The hands lie face up, each seat's pieces named.
        const QStringList tree = t.tree();
        QCOMPARE(tree.mid(0, 5), (QStringList{"item 紅硨 / 你的第1張牌", "item 紅傌 / 你的第2張牌",
                                              "item 紅炮 / 你的第3張牌", "item 紅兵 / 你的第4張牌",
                                              "item 紅兵 / 你的第5張牌"}));
        QCOMPARE(tree.mid(5, 5), (QStringList{"group 電子計算機 / 右方，100分，4張牌，亮牌",
                                              "  item 紅仕 / 第1張牌", "  item 紅仕 / 第2張牌",
                                              "  item 紅相 / 第3張牌", "  item 紅相 / 第4張牌"}));
        QVERIFY(tree.contains("group joiner1 / 左方，90分，4張牌，亮牌"));
        QVERIFY(tree.contains("alert 放槍：joiner1"));
        QVERIFY(tree.contains("alert 胡：window"));
        QCOMPARE(QAccessible::queryAccessibleInterface(t.window.tableView())
                     ->text(QAccessible::Description),
                 QStringLiteral("放槍：joiner1，胡：window"));
    }
}

void TestJoinerAccess::theTablesEndEndsWhatIsAsked() {
    JoinedTable t(quietWall());
    QVERIFY(t.seated());
    QVERIFY(t.seat1DrawsAndGivesBack());
    QVERIFY(t.windowDue(protocol::Due::DrawOrTake));
    QTest::mouseClick(t.window.drawButton(), Qt::LeftButton);
    QVERIFY(t.windowDue(protocol::Due::Discard));
    QCOMPARE(t.access().status(), QStringLiteral("請丟出一張牌"));
    t.host.on([&] { t.host.host->endTable(QStringLiteral("主機已結束這張桌子。")); });
    QVERIFY(waitUntil([&] { return t.window.ended(); }, kEventMs));
    // Nothing is asked any more, and the keys discard nothing.
    QVERIFY(waitUntil([&] { return !t.access().status().startsWith(u'請'); }, kEventMs));
    QCOMPARE(t.access().selectedSlot(), 0);
    QVERIFY(!t.access().discard(5));
}

struct ReplayCase {
    const char* name;
    // What the host sends, in order: W a Welcome, C the log cleared, a letter a line of that
    // seat's name, T a table.
    const char* sent;
    QStringList said;
    int cleared; // times the table was told of a new round's log
};
Q_DECLARE_METATYPE(ReplayCase)

void TestJoinerAccess::eachLineIsSaidOnceAcrossRejoins_data() {
    QTest::addColumn<ReplayCase>("c");
    const ReplayCase cases[] = {
        {.name = "the round so far at the first join",
         .sent = "WCabT",
         .said = {"a：丟出紅炮", "b：丟出紅炮"},
         .cleared = 0},
        {.name = "a new deal, then its moves",
         .sent = "WCaTCbT",
         .said = {"a：丟出紅炮", "b：丟出紅炮"},
         .cleared = 1},
        {.name = "seated again in the same round: only what is new",
         .sent = "WCabTWCabcT",
         .said = {"a：丟出紅炮", "b：丟出紅炮", "c：丟出紅炮"},
         .cleared = 0},
        {.name = "seated again with nothing new",
         .sent = "WCaTWCaT",
         .said = {"a：丟出紅炮"},
         .cleared = 0},
        {.name = "seated again in another round",
         .sent = "WCabTWCxT",
         .said = {"a：丟出紅炮", "b：丟出紅炮", "x：丟出紅炮"},
         .cleared = 1},
        {.name = "another round that began with the same move",
         .sent = "WCabTWCayT",
         .said = {"a：丟出紅炮", "b：丟出紅炮", "a：丟出紅炮", "y：丟出紅炮"},
         .cleared = 1},
        {.name = "another round, shorter than the one left",
         .sent = "WCabTWCaT",
         .said = {"a：丟出紅炮", "b：丟出紅炮", "a：丟出紅炮"},
         .cleared = 1},
        {.name = "another round with no move yet",
         .sent = "WCaTWCT",
         .said = {"a：丟出紅炮"},
         .cleared = 1},
    };
    for (const ReplayCase& c : cases) {
        QTest::newRow(c.name) << c;
    }
}

void TestJoinerAccess::eachLineIsSaidOnceAcrossRejoins() {
    QFETCH(ReplayCase, c);
    // The messages are handed to the window as its client hands on what a host sends.
    JoinerWindow w;
    TableAccess& access = *w.tableAccess();
    int cleared = 0;
    connect(&access.source(), &TableSource::logCleared, this, [&] { ++cleared; });
    protocol::Table table;
    table.yourSeat = 2;
    for (const char* k = c.sent; *k != 0; ++k) {
        switch (*k) {
        case 'W':
            emit w.client().received(protocol::Welcome{.seat = 2, .token = {}});
            break;
        case 'C':
            emit w.client().received(protocol::LogCleared{});
            break;
        case 'T':
            emit w.client().received(table);
            break;
        default:
            emit w.client().received(
                protocol::Line{.name = QString(QChar(*k)), .move = QStringLiteral("丟出炮")});
            break;
        }
    }
    QCOMPARE(access.announcer().history(), c.said);
    QCOMPARE(cleared, c.cleared);
}

QTEST_MAIN(TestJoinerAccess)
#include "tst_joiner_access.moc"
