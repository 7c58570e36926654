// Fair by construction: what the round flow hands a computer seat is its own view, so two rounds
// that differ only in what the seat cannot see (the other hands) give it the same view and,
// for the same random draws, the same decisions at every level.
#include "mahjong/bench/round_model.h"
#include "mahjong/computer/level_play.h"
#include "mahjong/table/round_flow.h"

#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(ComputerLevel)

class TestFairView : public QObject {
    Q_OBJECT

private slots:
    void hiddenPiecesChangeNoDecision_data();
    void hiddenPiecesChangeNoDecision();
};

void TestFairView::hiddenPiecesChangeNoDecision_data() {
    QTest::addColumn<ComputerLevel>("level");
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("decision"); // the computer discard at which the hands are changed
    for (const ComputerLevel level : kComputerLevels) {
        for (const int decision : {1, 4, 7}) {
            const QByteArray name =
                QByteArray(levelName(level).data()) + " discard " + QByteArray::number(decision);
            QTest::newRow(name.constData()) << level << 31 << decision;
        }
    }
}

void TestFairView::hiddenPiecesChangeNoDecision() {
    QFETCH(ComputerLevel, level);
    QFETCH(int, seed);
    QFETCH(int, decision);
    GameState state{RandomStream(static_cast<std::uint64_t>(seed))};
    TableSurface surface;
    auto owned = std::make_unique<ManualPacer>();
    ManualPacer* pacer = owned.get();
    RoundFlow flow(state, surface, std::move(owned));
    flow.setComputerLevel(level);

    // Play, the human drawing and giving back as 普通 would, until a computer seat is about to
    // choose its discard for the `decision`-th time; a new round when one ends first.
    int seen = 0;
    flow.DealRound();
    for (int step = 0; step < 5000; ++step) {
        if (state.NextRoundPending) {
            state.NextRoundPending = false;
            flow.DealRound();
        }
        if (pacer->isPending()) {
            if (flow.phase() == RoundFlow::Phase::ComputerDrawn &&
                !IsWinningHand(state.players[flow.turnSeat()].Hand) && ++seen == decision) {
                break;
            }
            pacer->runNext();
        } else if (state.HumanMayDiscard) {
            flow.discardFromSlot(
                humanDiscardSlot(ComputerLevel::Normal, flow.seatView(kHumanSeat), state.random));
        } else {
            flow.pressButton(RoundFlow::Button::Draw);
        }
    }
    QCOMPARE(seen, decision);
    const int seat = flow.turnSeat();
    Hand sorted = state.players[seat].Hand;
    SortHand(sorted);
    state.players[seat].Hand = sorted;

    std::array<SeatView, kSeats> before;
    for (int s = 1; s <= kSeats; ++s) {
        before[static_cast<std::size_t>(s - 1)] = flow.seatView(s);
    }

    // Two other seats exchange a hidden piece each: one neither of them was seen to take.
    const SeatView::Account account = before[static_cast<std::size_t>(seat - 1)].account();
    int x = 0;
    int y = 0;
    for (int p = 1; p <= kSeats && x == 0; ++p) {
        for (int q = p + 1; q <= kSeats && x == 0; ++q) {
            if (p == seat || q == seat) {
                continue;
            }
            Hand& hp = state.players[p].Hand;
            Hand& hq = state.players[q].Hand;
            for (std::size_t i = 0; i < 4 && x == 0; ++i) {
                for (std::size_t j = 0; j < 4 && x == 0; ++j) {
                    const auto& heldP = account.knownHeld[static_cast<std::size_t>(p - 1)];
                    const auto& heldQ = account.knownHeld[static_cast<std::size_t>(q - 1)];
                    if (hp[i] != hq[j] && heldP[static_cast<std::size_t>(hp[i])] == 0 &&
                        heldQ[static_cast<std::size_t>(hq[j])] == 0) {
                        std::swap(hp[i], hq[j]);
                        x = p;
                        y = q;
                    }
                }
            }
        }
    }
    QVERIFY(x != 0);
    for (const int s : {x, y}) {
        // Four ascending, the fifth slot apart, as the table keeps a hand.
        Hand& h = state.players[s].Hand;
        const PieceCode fifth = h[4];
        h[4] = EmptySlot;
        SortHand(h);
        h[4] = fifth;
    }
    // The seats that hold the exchanged pieces see it; the others see nothing change.
    const int other = 10 - seat - x - y;
    QVERIFY(!(flow.seatView(x) == before[static_cast<std::size_t>(x - 1)]));
    QVERIFY(!(flow.seatView(y) == before[static_cast<std::size_t>(y - 1)]));
    QVERIFY(flow.seatView(seat) == before[static_cast<std::size_t>(seat - 1)]);
    QVERIFY(flow.seatView(other) == before[static_cast<std::size_t>(other - 1)]);

    // The same decisions for the same draws: the discard of the seat about to choose, and the
    // take or draw of the untouched seat.
    RandomStream a(99);
    RandomStream b(99);
    QCOMPARE(computerDiscard(level, flow.seatView(seat), b),
             computerDiscard(level, before[static_cast<std::size_t>(seat - 1)], a));
    QCOMPARE(computerTakes(level, flow.seatView(other), b),
             computerTakes(level, before[static_cast<std::size_t>(other - 1)], a));
    QCOMPARE(b.next(), a.next());
}

QTEST_MAIN(TestFairView)
#include "tst_fair_view.moc"
