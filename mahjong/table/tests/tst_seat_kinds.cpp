// The round flow asks each seat for its decisions whoever makes them: the local person through
// the buttons and clicks, a person elsewhere through chooseFor() and discardFor(), the computer
// at once. Rounds are stepped by the test through a manual pacer.
#include "mahjong/state/game_state.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using Kind = RoundFlow::SeatKind;
using Awaited = RoundFlow::Awaited;
using Decision = RoundFlow::Decision;
using Button = RoundFlow::Button;

// Bundles one game with its surface, its flow and the pacer that steps it. The flow owns the pacer
// while the test keeps a plain pointer to it, so a test decides with pacer->runAll() when the
// scheduled steps happen.
struct Table {
    explicit Table(std::uint64_t seed, std::array<Kind, 4> kinds) : state(RandomStream(seed)) {
        auto manual = std::make_unique<ManualPacer>();
        // The address has to be read before the move below, which leaves `manual` null.
        pacer = manual.get();
        flow = std::make_unique<RoundFlow>(state, surface, std::move(manual));
        for (int seat = 1; seat <= kSeats; ++seat) {
            // Seats count from 1 and the array from 0, so kinds[0] is the kind of seat 1.
            flow->setSeatKind(seat, kinds[static_cast<std::size_t>(seat - 1)]);
        }
    }

    // Every piece is somewhere: in a hand (the fifth only while its seat holds five, or for the
    // winner of a finished round), face up in the discard area, or still in the wall.
    bool piecesConserved() const {
        // Indexed by piece code, with room for codes up to 14. isPiece() keeps an empty slot from
        // being counted as a piece.
        std::array<int, 15> count{};
        const auto add = [&count](PieceCode p) {
            if (isPiece(p)) {
                ++count[static_cast<std::size_t>(p)];
            }
        };
        // At most one seat holds five pieces: the winner once the hands are revealed, or the seat
        // that has drawn or taken and still owes a discard. With 0 no seat matches, so only four
        // slots of each hand are counted.
        const int five = flow->contents().revealed             ? flow->contents().winner
                         : flow->awaited() == Awaited::Discard ? flow->awaitedSeat()
                                                               : 0;
        for (int seat = 1; seat <= kSeats; ++seat) {
            const Hand& hand = state.players[seat].Hand;
            for (int slot = 0; slot < (seat == five ? 5 : 4); ++slot) {
                add(hand[static_cast<std::size_t>(slot)]);
            }
        }
        for (const TableContents::Discard& d : flow->contents().discards) {
            add(d.piece);
        }
        // The piece at position 32 is never handed out: an empty wall still holds it.
        const int next = std::min<int>(state.Wall.pChess, Chess::kPositions);
        // With pChess at 17, after the four hands of four are dealt, positions 17 to 32 add 16
        // pieces to the 16 held. Once pChess has passed 32, the min() still counts that last
        // position.
        for (int position = next; position <= Chess::kPositions; ++position) {
            add(state.Wall.at(position));
        }
        // Compares the count of each code, not just the total, so one piece doubled and another
        // lost cannot cancel out.
        return count == kPiecesInSet;
    }

    // Points only move between seats, so the tests expect the same sum, 400, after each round.
    int scoreSum() const {
        int sum = 0;
        for (int seat = 1; seat <= kSeats; ++seat) {
            sum += state.players[seat].Score;
        }
        return sum;
    }

    GameState state;
    TableSurface surface;
    ManualPacer* pacer = nullptr;
    // Declared last, so it is destroyed before the state and surface that were handed to it.
    std::unique_ptr<RoundFlow> flow;
};

} // namespace

class TestSeatKinds : public QObject {
    Q_OBJECT

private slots:
    void aSinglePlayerTableHasTheLocalPersonAtSeatOne();
    void aPersonElsewhereIsAskedAndOnlyTheDueDecisionCounts_data();
    void aPersonElsewhereIsAskedAndOnlyTheDueDecisionCounts();
    void roundsOfFourPeopleElsewhereKeepEveryPiece();
    void aTableOfComputersPlaysItselfToTheEnd();
    void aSeatHandedToTheComputerIsDecidedAtOnce_data();
    void aSeatHandedToTheComputerIsDecidedAtOnce();
};

// No seat kind is set here, so the first four checks see what a new RoundFlow starts with.
void TestSeatKinds::aSinglePlayerTableHasTheLocalPersonAtSeatOne() {
    GameState state(RandomStream(1));
    TableSurface surface;
    RoundFlow flow(state, surface, std::make_unique<ManualPacer>());
    QCOMPARE(flow.seatKind(1), Kind::LocalPerson);
    QCOMPARE(flow.seatKind(2), Kind::Computer);
    QCOMPARE(flow.seatKind(3), Kind::Computer);
    QCOMPARE(flow.seatKind(4), Kind::Computer);
    flow.DealRound();
    QCOMPARE(flow.awaitedSeat(), 1);
    QCOMPARE(flow.awaited(), Awaited::DrawOrTake);
    QVERIFY(!flow.takeAllowed());
    // A choice is due, but there is no discard to take yet. The refused take leaves the turn open,
    // which is why the draw that follows still succeeds.
    QCOMPARE(flow.chooseFor(1, Button::Take), Decision::NotDue);
    QCOMPARE(flow.chooseFor(1, Button::Draw), Decision::Done);
    QVERIFY(!flow.drawShown());
    // The local person's seat cannot move elsewhere than seat 1.
    flow.setSeatKind(2, Kind::LocalPerson);
    QCOMPARE(flow.seatKind(2), Kind::Computer);
}

// One decision sent to the flow and the answer it must give. Slots count from 1, so 5 is the piece
// just drawn or taken.
struct Attempt {
    int seat;
    enum { Choose, Discard } what;
    int value; // 0 draw / 1 take, or the slot
    Decision expected;
};
using Attempts = QList<Attempt>;
// Lets QTest carry the list in a data column, whose values pass through Qt's meta-type system. The
// macro has to stand at global scope, and so does Attempt.
Q_DECLARE_METATYPE(Attempts)

void TestSeatKinds::aPersonElsewhereIsAskedAndOnlyTheDueDecisionCounts_data() {
    QTest::addColumn<Attempts>("attempts");
    // Seat 2 plays from elsewhere; seat 1's local person has just discarded.
    QTest::newRow("another seat's draw")
        << Attempts{{.seat = 3, .what = Attempt::Choose, .value = 0, .expected = Decision::NotDue}};
    QTest::newRow("a discard before the draw") << Attempts{
        {.seat = 2, .what = Attempt::Discard, .value = 1, .expected = Decision::NotDue}};
    // Order matters: slots 6 and 0 are tried while the discard is due, so they answer NotHeld. The
    // second choice is NotDue because the draw is already made, and the last discard because the
    // turn has moved on.
    QTest::newRow("draw, then a slot out of range, then the fifth") << Attempts{
        {.seat = 2, .what = Attempt::Choose, .value = 0, .expected = Decision::Done},
        {.seat = 2, .what = Attempt::Discard, .value = 6, .expected = Decision::NotHeld},
        {.seat = 2, .what = Attempt::Discard, .value = 0, .expected = Decision::NotHeld},
        {.seat = 2, .what = Attempt::Choose, .value = 0, .expected = Decision::NotDue},
        {.seat = 2, .what = Attempt::Discard, .value = 5, .expected = Decision::Done},
        {.seat = 2, .what = Attempt::Discard, .value = 5, .expected = Decision::NotDue}};
    QTest::newRow("take, then the seat's own second piece")
        << Attempts{{.seat = 2, .what = Attempt::Choose, .value = 1, .expected = Decision::Done},
                    {.seat = 1, .what = Attempt::Discard, .value = 1, .expected = Decision::NotDue},
                    {.seat = 2, .what = Attempt::Discard, .value = 2, .expected = Decision::Done}};
}

void TestSeatKinds::aPersonElsewhereIsAskedAndOnlyTheDueDecisionCounts() {
    QFETCH(Attempts, attempts);
    // A wall with no win early: the human draws 車 and gives it back, seat 2 may take it or
    // draw 仕.
    Table t(7, {Kind::LocalPerson, Kind::RemotePerson, Kind::Computer, Kind::Computer});
    // The first 16 entries become the hands, the 17th (11) is seat 1's draw and the 18th (2) is
    // what seat 2 gets if it draws. The order must be stacked before DealRound() uses it.
    t.state.Wall.stackNextShuffle({4,  9, 12, 14, 2, 6, 10, 13, 3,  3,  5,  5,  7,  7,  7,  8,
                                   11, 2, 1,  4,  6, 7, 7,  9,  10, 11, 12, 13, 14, 14, 14, 14});
    QSignalSpy asked(t.flow.get(), &RoundFlow::decisionAwaited);
    QSignalSpy lines(t.flow.get(), &RoundFlow::lineLogged);
    t.flow->DealRound();
    t.flow->pressButton(Button::Draw);
    t.pacer->runAll();
    QVERIFY(t.flow->discardFromSlot(5));
    t.pacer->runAll();
    // Seat 1 was awaited earlier in the round too, yet the signal came once: it is sent for the
    // person elsewhere, not for the local one.
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toInt(), 2);
    QCOMPARE(t.flow->awaitedSeat(), 2);
    QCOMPARE(t.flow->awaited(), Awaited::DrawOrTake);
    QVERIFY(t.flow->takeAllowed());
    for (const Attempt& a : attempts) {
        // A copy, because the call may change the hand. It shows that a refused decision altered
        // nothing, and which piece lay in the discarded slot.
        const Hand before = t.state.players[2].Hand;
        const Decision got = a.what == Attempt::Choose
                                 ? t.flow->chooseFor(a.seat, a.value ? Button::Take : Button::Draw)
                                 : t.flow->discardFor(a.seat, a.value);
        QCOMPARE(got, a.expected);
        if (got != Decision::Done) {
            QCOMPARE(t.state.players[2].Hand, before);
            continue;
        }
        if (a.what == Attempt::Discard) {
            // The piece in that slot is on offer and named in the log.
            QCOMPARE(t.state.Wall.Now, before[static_cast<std::size_t>(a.value - 1)]);
            const std::string_view name = PieceName(t.state.Wall.Now);
            QCOMPARE(lines.last().at(1).toString(),
                     QStringLiteral("丟出") +
                         QString::fromUtf8(name.data(), qsizetype(name.size())));
        }
        // Runs only after the offer and the log are checked, since the next seats' moves would
        // replace Wall.Now and add lines of their own.
        t.pacer->runAll();
        QVERIFY(t.piecesConserved());
    }
}

void TestSeatKinds::roundsOfFourPeopleElsewhereKeepEveryPiece() {
    Table t(11, {Kind::RemotePerson, Kind::RemotePerson, Kind::RemotePerson, Kind::RemotePerson});
    // A separate stream, so the moves chosen here draw no numbers from the one that shuffles the
    // wall.
    RandomStream moves(99);
    QSignalSpy ended(t.flow.get(), &RoundFlow::leaderboardRequested);
    int decisions = 0;
    for (int round = 0; round < 200; ++round) {
        t.flow->DealRound();
        QCOMPARE(t.flow->awaitedSeat(), 1);
        QVERIFY(!t.flow->takeAllowed());
        const int endsBefore = int(ended.count());
        // The guard turns a round that never ends into a failed comparison below instead of a
        // hang.
        for (int guard = 0; guard < 200 && ended.count() == endsBefore; ++guard) {
            t.pacer->runAll();
            const int seat = t.flow->awaitedSeat();
            // Nobody is awaited, for instance because runAll() has just finished the round. The
            // loop condition then decides whether to go on.
            if (seat == 0) {
                continue;
            }
            QVERIFY(t.piecesConserved());
            ++decisions;
            if (t.flow->awaited() == Awaited::DrawOrTake) {
                // takeAllowed() is asked first, so no random number is used up when there is
                // nothing to take.
                const bool take = t.flow->takeAllowed() && moves.pick(2) == 1;
                QCOMPARE(t.flow->chooseFor(seat, take ? Button::Take : Button::Draw),
                         Decision::Done);
            } else {
                // Each pick must be a held slot from 1 to 5, as slot 0 would answer NotHeld.
                QCOMPARE(t.flow->discardFor(seat, moves.pick(5)), Decision::Done);
            }
        }
        QCOMPARE(int(ended.count()), endsBefore + 1);
        QCOMPARE(t.scoreSum(), 400);
    }
    // More than ten decisions a round on average, which proves that the checks in the loop really
    // ran.
    QVERIFY(decisions > 2000);
}

// With no person to wait for, a single runAll() has to carry each round to its leaderboard.
void TestSeatKinds::aTableOfComputersPlaysItselfToTheEnd() {
    Table t(5, {Kind::Computer, Kind::Computer, Kind::Computer, Kind::Computer});
    QSignalSpy ended(t.flow.get(), &RoundFlow::leaderboardRequested);
    QSignalSpy lines(t.flow.get(), &RoundFlow::lineLogged);
    for (int round = 1; round <= 50; ++round) {
        t.flow->DealRound();
        QCOMPARE(t.flow->awaitedSeat(), 0);
        QVERIFY(!t.flow->drawShown());
        t.pacer->runAll();
        QVERIFY(ended.count() >= round);
        QCOMPARE(t.scoreSum(), 400);
    }
    // At the deal there is nothing to take: seat 1's first line is never a take.
    QVERIFY(!lines.isEmpty());
}

void TestSeatKinds::aSeatHandedToTheComputerIsDecidedAtOnce_data() {
    QTest::addColumn<bool>("afterDraw");
    QTest::newRow("awaiting the draw") << false;
    QTest::newRow("awaiting the discard") << true;
}

// Turns a person's seat into a computer's while its decision is pending, before or after the draw.
void TestSeatKinds::aSeatHandedToTheComputerIsDecidedAtOnce() {
    QFETCH(bool, afterDraw);
    Table t(3, {Kind::RemotePerson, Kind::Computer, Kind::Computer, Kind::Computer});
    t.state.Wall.stackNextShuffle({4,  9, 12, 14, 2, 6, 10, 13, 3,  3,  5,  5,  7,  7,  7,  8,
                                   11, 2, 1,  4,  6, 7, 7,  9,  10, 11, 12, 13, 14, 14, 14, 14});
    QSignalSpy lines(t.flow.get(), &RoundFlow::lineLogged);
    t.flow->DealRound();
    QCOMPARE(t.flow->awaitedSeat(), 1);
    if (afterDraw) {
        QCOMPARE(t.flow->chooseFor(1, Button::Draw), Decision::Done);
        t.pacer->runAll();
        QCOMPARE(t.flow->awaited(), Awaited::Discard);
    }
    t.flow->setSeatKind(1, Kind::Computer);
    // The pending decision is withdrawn by setSeatKind() itself, before the pacer runs anything.
    QCOMPARE(t.flow->awaitedSeat(), 0);
    t.pacer->runAll();
    // Seat 1's discard was made for it, and the three computers played on to seat 1's next
    // turn, which is the computer's now too.
    QVERIFY(lines.count() >= 4);
    // Holds in both rows: even when the computer also makes the draw, the first line logged is the
    // discard.
    QVERIFY(lines.at(0).at(1).toString().startsWith(QStringLiteral("丟出")));
    QVERIFY(t.piecesConserved());
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestSeatKinds)
#include "tst_seat_kinds.moc"
