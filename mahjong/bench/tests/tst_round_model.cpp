// The headless round of the strength measurement plays by the table's rules: seeded rounds
// played through the round flow (headless, its pauses stepped) and through the model give the
// same move logs, results, tallies and points, and leave the random stream in the same place.
#include "mahjong/bench/round_model.h"
#include "mahjong/computer/level_play.h"
#include "mahjong/table/round_flow.h"

#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(ComputerLevel)

namespace {

using Lines = std::vector<RoundModel::Line>;

// The round flow with its pauses in the test's hand, the human's seat played by `human`.
class FlowTable {
public:
    // The raw pointer is taken before the move gives the pacer to the flow, because the local
    // pointer is empty afterwards and playRound still has to step the pauses.
    FlowTable(std::uint64_t seed, ComputerLevel computers, ComputerLevel human)
        : state_(RandomStream(seed)), human_(human) {
        auto pacer = std::make_unique<ManualPacer>();
        pacer_ = pacer.get();
        flow_ = std::make_unique<RoundFlow>(state_, surface_, std::move(pacer));
        flow_->setComputerLevel(computers);
        QObject::connect(flow_.get(), &RoundFlow::lineLogged, flow_.get(),
                         [this](const QString& name, const QString& move) {
                             lines_.push_back({seatNamed(name), move.toStdString()});
                         });
    }

    GameState& state() { return state_; }

    // One round from the deal to its end; false if it does not end.
    bool playRound(Lines& lines) {
        // lines_ gathers moves through the signal for as long as the table lives, so it is emptied
        // for each round. A NextRoundPending left set from the last round would end the loop
        // before its first step.
        lines_.clear();
        state_.NextRoundPending = false;
        flow_->DealRound();
        // The step limit turns a round that hangs into a false return, which the test's QVERIFY
        // reports.
        for (int step = 0; step < 2000 && !state_.NextRoundPending; ++step) {
            if (pacer_->runNext()) {
                continue;
            }
            // The human acts only once runNext has returned false. A due discard comes first, then
            // a take if one is shown, else a draw. computerTakes is handed the shared random
            // stream, so it is asked only while a take is shown; an extra call could shift the
            // draws that follow.
            if (state_.HumanMayDiscard) {
                flow_->discardFromSlot(
                    humanDiscardSlot(human_, flow_->seatView(kHumanSeat), state_.random));
            } else if (flow_->takeShown() &&
                       computerTakes(human_, flow_->seatView(kHumanSeat), state_.random)) {
                flow_->pressButton(RoundFlow::Button::Take);
            } else {
                flow_->pressButton(RoundFlow::Button::Draw);
            }
        }
        lines = lines_;
        return state_.NextRoundPending;
    }

private:
    // Gives the first seat whose name matches, or 0, which is outside the seat range, when none
    // does.
    int seatNamed(const QString& name) const {
        for (int seat = 1; seat <= kSeats; ++seat) {
            if (QString::fromStdString(state_.players[seat].Name) == name) {
                return seat;
            }
        }
        return 0;
    }

    // state_ and surface_ are declared ahead of flow_, so they are built before the flow that is
    // given them and destroyed after it.
    GameState state_;
    TableSurface surface_;
    ManualPacer* pacer_ = nullptr;
    std::unique_ptr<RoundFlow> flow_;
    ComputerLevel human_;
    Lines lines_;
};

// Joins a log into one string, so that a failed QCOMPARE prints both move lists; seat 3 with the
// move 吃牌 gives 3:吃牌.
QString shown(const Lines& lines) {
    QStringList out;
    for (const RoundModel::Line& l : lines) {
        out << QStringLiteral("%1:%2").arg(l.seat).arg(QString::fromStdString(l.move));
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestRoundModel : public QObject {
    Q_OBJECT

private slots:
    void playsAsTheRoundFlow_data();
    void playsAsTheRoundFlow();
};

void TestRoundModel::playsAsTheRoundFlow_data() {
    QTest::addColumn<ComputerLevel>("computers");
    QTest::addColumn<ComputerLevel>("human");
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("rounds");
    QTest::newRow("普通 everywhere") << ComputerLevel::Normal << ComputerLevel::Normal << 1 << 300;
    QTest::newRow("普通 everywhere, another seed")
        << ComputerLevel::Normal << ComputerLevel::Normal << 20240601 << 300;
    QTest::newRow("進階 computers") << ComputerLevel::Advanced << ComputerLevel::Normal << 7 << 60;
    QTest::newRow("高手 computers, 進階 human")
        << ComputerLevel::Expert << ComputerLevel::Advanced << 11 << 40;
    QTest::newRow("高手 human") << ComputerLevel::Normal << ComputerLevel::Expert << 13 << 40;
}

void TestRoundModel::playsAsTheRoundFlow() {
    QFETCH(ComputerLevel, computers);
    QFETCH(ComputerLevel, human);
    QFETCH(int, seed);
    QFETCH(int, rounds);
    // Both sides start from the same seed and keep their state across rounds, so points, tallies
    // and random draws carry over, and a round is comparable only if those before it matched.
    FlowTable table(static_cast<std::uint64_t>(seed), computers, human);
    GameState modelState(RandomStream(static_cast<std::uint64_t>(seed)));
    RoundModel model(modelState);
    // Counted afresh for each data row, so each row has to reach all three endings and a take by
    // itself.
    int takes = 0;
    int selfDrawn = 0;
    int discardWins = 0;
    int drawn = 0;
    for (int round = 0; round < rounds; ++round) {
        Lines flowLines;
        QVERIFY(table.playRound(flowLines));
        const RoundModel::Result r = model.play({human, computers, computers, computers});
        QCOMPARE(r.illegalMoves, 0);
        // Compared ahead of the points, so a failure shows the moves that differ and not just
        // their result.
        QCOMPARE(shown(r.log), shown(flowLines));
        const GameState& f = table.state();
        for (int seat = 1; seat <= kSeats; ++seat) {
            const PlayerRecord& a = f.players[seat];
            const PlayerRecord& b = modelState.players[seat];
            QCOMPARE(b.Score, a.Score);
            QCOMPARE(b.SelfDrawnCount, a.SelfDrawnCount);
            QCOMPARE(b.WinCount, a.WinCount);
            QCOMPARE(b.DealInCount, a.DealInCount);
            QCOMPARE(b.Hand, a.Hand);
        }
        QCOMPARE(modelState.Wall.pChess, f.Wall.pChess);
        QCOMPARE(modelState.Wall.Now, f.Wall.Now);
        // Copies are advanced, so the check uses up no number from the streams the next round
        // plays with.
        RandomStream a = f.random;
        RandomStream b = modelState.random;
        QCOMPARE(b.next(), a.next());
        for (const RoundModel::Line& l : r.log) {
            takes += l.move.starts_with("吃牌");
        }
        selfDrawn += r.end == RoundModel::End::SelfDrawn;
        discardWins += r.end == RoundModel::End::DiscardWin;
        drawn += r.end == RoundModel::End::Drawn;
    }
    // The rounds went every way a round can end, with takes among the moves.
    QVERIFY(takes > 0);
    QVERIFY(selfDrawn > 0);
    QVERIFY(discardWins > 0);
    QVERIFY(drawn > 0);
}

QTEST_MAIN(TestRoundModel)
#include "tst_round_model.moc"
