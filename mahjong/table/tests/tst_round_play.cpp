// Whole rounds of the round flow below the main window: the game state, the table surface and
// the flow, stepped through a manual pacer, the human's moves made through the flow itself.
// After every move of the human and at every round's end each of the 32 pieces is in exactly
// one place and the discards lie in successive cells, the log reads in the order of play, and
// the scores move as the scoring table says.
#include "mahjong/rules/testing/pieces_by_name.h"
#include "mahjong/state/game_state.h"
#include "mahjong/state/testing/wall_builder.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"

#include <QTest>

#include <array>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

using Button = RoundFlow::Button;
using Banner = TableSurface::Banner;

struct Line {
    int seat;
    QString move;
};

// How the human plays: 吃牌 when offered and the coin says so, then a discard from a slot.
struct HumanPolicy {
    virtual ~HumanPolicy() = default;
    virtual bool take() = 0;
    virtual int discardSlot() = 0;
};

// Always 摸牌, always gives back the drawn piece.
struct GiveBackDrawn : HumanPolicy {
    bool take() override { return false; }
    int discardSlot() override { return 5; }
};

// Takes half of the offers and discards from any slot, from its own stream.
struct RandomHuman : HumanPolicy {
    explicit RandomHuman(std::uint64_t seed) : random(seed) {}
    bool take() override { return random.pick(2) == 1; }
    int discardSlot() override { return random.pick(5); }
    RandomStream random;
};

struct Round {
    explicit Round(std::uint64_t seed) : state(RandomStream(seed)) {
        auto manual = std::make_unique<ManualPacer>();
        pacer = manual.get();
        flow = std::make_unique<RoundFlow>(state, surface, std::move(manual));
        QObject::connect(flow.get(), &RoundFlow::logCleared, [this] { log.clear(); });
        QObject::connect(flow.get(), &RoundFlow::lineLogged,
                         [this](const QString& name, const QString& move) {
                             log.push_back({seatNamed(name), move});
                         });
    }

    int seatNamed(const QString& name) const {
        for (int seat = 1; seat <= kSeats; ++seat) {
            if (QString::fromStdString(state.players[seat].Name) == name) {
                return seat;
            }
        }
        return 0;
    }

    // Each kind of piece where it lies: in the hands (the fifth slot only while its seat holds
    // five: the human awaiting its discard, or the winner of a finished round), face up in the
    // discard area, or in the wall from pChess on. Position 32 is never handed out, so an empty
    // wall still holds it.
    std::array<int, 15> whereThePiecesAre() const {
        std::array<int, 15> count{};
        const auto add = [&count](PieceCode p) {
            ++count[static_cast<std::size_t>(isPiece(p) ? p : 0)];
        };
        const TableContents& on = flow->contents();
        for (int seat = 1; seat <= kSeats; ++seat) {
            const bool holdsFive =
                on.revealed ? on.winner == seat : seat == kHumanSeat && state.HumanMayDiscard;
            const Hand& hand = state.players[seat].Hand;
            for (int slot = 0; slot < (holdsFive ? 5 : 4); ++slot) {
                add(hand[static_cast<std::size_t>(slot)]);
            }
        }
        for (const TableContents::Discard& d : on.discards) {
            add(d.piece);
        }
        for (int position = std::min<int>(state.Wall.pChess, Chess::kPositions);
             position <= Chess::kPositions; ++position) {
            add(state.Wall.at(position));
        }
        return count;
    }

    // Plays one round to its close with `human`'s moves; false (with `fault` set) when a check
    // fails on the way.
    bool play(HumanPolicy& human) {
        state.NextRoundPending = false; // as the leaderboard's button leaves it
        flow->DealRound();
        for (int steps = 0; steps < 1000; ++steps) {
            if (pacer->isPending()) {
                pacer->runNext();
            } else if (state.NextRoundPending) {
                return checkPieces("at the round's end") && checkCells("at the round's end");
            } else if (flow->drawShown() || flow->takeShown()) {
                if (!checkPieces("before the human's draw") ||
                    !checkCells("before the human's draw") ||
                    !checkCurrentCell("before the human's draw")) {
                    return false;
                }
                flow->pressButton(flow->takeShown() && human.take() ? Button::Take : Button::Draw);
            } else if (state.HumanMayDiscard) {
                if (!checkPieces("before the human's discard") ||
                    !checkCells("before the human's discard") ||
                    !checkCurrentCell("before the human's discard")) {
                    return false;
                }
                if (!flow->discardFromSlot(human.discardSlot())) {
                    fault = "a discard from a held slot was refused";
                    return false;
                }
            } else {
                fault = "the round waits for nothing";
                return false;
            }
        }
        fault = "the round did not end";
        return false;
    }

    bool checkPieces(const char* when) {
        const std::array<int, 15> count = whereThePiecesAre();
        const std::array<int, 15> set = {0, 1, 2, 2, 2, 2, 2, 5, 1, 2, 2, 2, 2, 2, 5};
        if (count != set || std::accumulate(count.begin(), count.end(), 0) != 32) {
            fault = std::string("pieces lost or doubled ") + when;
            return false;
        }
        return true;
    }

    // The discards fill the cells of the discard area in order, five to a row, 51 pixels apart
    // and rows 60 apart from (189, 152): a taken discard frees its cell for the next one.
    bool checkCells(const char* when) {
        const std::vector<TableContents::Discard>& discards = flow->contents().discards;
        for (std::size_t i = 0; i < discards.size(); ++i) {
            const int n = static_cast<int>(i);
            if (discards[i].cell != QPoint(189 + 51 * (n % 5), 152 + 60 * (n / 5))) {
                fault = std::string("a discard out of its cell ") + when;
                return false;
            }
        }
        return true;
    }

    // While the round waits for the human, the next discard comes into the first free cell: one
    // step on from the current cell (51 pixels right, or the next row's first cell after the
    // fifth) is the cell after the last discard, also after a take stepped the current cell back.
    bool checkCurrentCell(const char* when) {
        const int n = static_cast<int>(flow->contents().discards.size());
        QPoint next(state.DiscardX + 51, state.DiscardY);
        if (next.x() > 393) {
            next = QPoint(189, next.y() + 60);
        }
        if (next != QPoint(189 + 51 * (n % 5), 152 + 60 * (n / 5))) {
            fault = std::string("the next discard would not come into the first free cell ") + when;
            return false;
        }
        return true;
    }

    GameState state;
    TableSurface surface;
    ManualPacer* pacer = nullptr;
    std::unique_ptr<RoundFlow> flow;
    std::vector<Line> log;
    std::string fault;
};

QString namesOf(const Hand& hand) {
    return QString::fromStdString(pieces_by_name::namesOf(hand));
}

QStringList linesOf(const std::vector<Line>& log) {
    QStringList out;
    for (const Line& l : log) {
        out << QStringLiteral("%1 %2").arg(l.seat).arg(l.move);
    }
    return out;
}

// The log read against the order of play: the seats move in turn 1, 2, 3, 4; a take is of the
// discard just made, by the next seat; 自摸 ends the round at the seat whose move it is, 放槍 and
// 胡牌 follow the discard won on. Returns what is out of order, or nothing.
std::optional<QString> outOfOrder(const std::vector<Line>& log) {
    int mover = 1;
    std::optional<Line> lastDiscard;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const Line& l = log[i];
        const bool last = i + 1 == log.size();
        const QString at = QStringLiteral("line %1 (%2 %3)").arg(i + 1).arg(l.seat).arg(l.move);
        if (l.move.startsWith(QStringLiteral("丟出"))) {
            if (l.seat != mover) {
                return at + QStringLiteral(": not this seat's turn");
            }
            lastDiscard = Line{l.seat, l.move.mid(2)};
            mover = l.seat % kSeats + 1;
        } else if (l.move.startsWith(QStringLiteral("吃牌→"))) {
            if (!lastDiscard || l.seat != mover || l.move.mid(3) != lastDiscard->move) {
                return at + QStringLiteral(": not the discard just made, by the next seat");
            }
        } else if (l.move == QStringLiteral("自摸")) {
            if (l.seat != mover || !last) {
                return at + QStringLiteral(": a self-drawn win out of turn or before the end");
            }
        } else if (l.move == QStringLiteral("放槍")) {
            if (!lastDiscard || l.seat != lastDiscard->seat || i + 2 != log.size() ||
                log[i + 1].move != QStringLiteral("胡牌") || log[i + 1].seat == l.seat ||
                !log[i - 1].move.startsWith(QStringLiteral("丟出"))) {
                return at + QStringLiteral(": a deal-in not right after its discard and a win");
            }
            return std::nullopt;
        } else {
            return at + QStringLiteral(": no such move");
        }
    }
    return std::nullopt;
}

struct Tallies {
    std::array<int, 5> score{}, selfDrawn{}, wins{}, dealIns{};
};

Tallies talliesOf(const Players& players) {
    Tallies t;
    for (int seat = 1; seat <= kSeats; ++seat) {
        const PlayerRecord& p = players[seat];
        const auto s = static_cast<std::size_t>(seat);
        t.score[s] = p.Score;
        t.selfDrawn[s] = p.SelfDrawnCount;
        t.wins[s] = p.WinCount;
        t.dealIns[s] = p.DealInCount;
    }
    return t;
}

} // namespace

class TestRoundPlay : public QObject {
    Q_OBJECT

private slots:
    void aQuietWallRunsDryInTurnOrder();
    void roundsAfterRoundsKeepThePiecesTheLogAndTheScores();
};

// The quiet wall: nobody takes or wins, every seat gives back what it drew, and the fourth seat
// finds the wall empty after fifteen draws. The whole log, line by line.
void TestRoundPlay::aQuietWallRunsDryInTurnOrder() {
    Round r(1);
    r.state.Wall.stackNextShuffle(quietWall().build());
    GiveBackDrawn human;
    QVERIFY2(r.play(human), r.fault.c_str());
    QCOMPARE(linesOf(r.log),
             (QStringList{"1 丟出兵", "2 丟出帥", "3 丟出硨", "4 丟出將", "1 丟出卒", "2 丟出兵",
                          "3 丟出象", "4 丟出馬", "1 丟出兵", "2 丟出卒", "3 丟出包", "4 丟出馬",
                          "1 丟出兵", "2 丟出卒", "3 丟出兵"}));
    QCOMPARE(int(r.flow->contents().results.size()), 1);
    QCOMPARE(r.flow->contents().results[0].banner, Banner::Drawn);
    QCOMPARE(int(r.flow->contents().discards.size()), 15);
    QCOMPARE(int(r.state.Wall.pChess), 33);
    // The hands are the dealt ones again, and everyone keeps the 100 points a run starts with.
    QCOMPARE(namesOf(r.state.players[1].Hand).left(4), QStringLiteral("硨象包卒"));
    QCOMPARE(namesOf(r.state.players[3].Hand).left(4), QStringLiteral("相相炮炮"));
    for (int seat = 1; seat <= kSeats; ++seat) {
        QCOMPARE(int(r.state.players[seat].Score), 100);
    }
}

// Fifty rounds on each of four seeds, the human taking half of the offers and discarding from
// any slot: every round ends, every check holds at each of the human's moves, and each round's
// end is scored exactly as its banners say: a self-drawn win +60 and -20 for each other seat,
// a win on a discard +10 and -10 for the discarder, a drawn game nothing. The four scores, 100
// each at the start, always sum to 400.
void TestRoundPlay::roundsAfterRoundsKeepThePiecesTheLogAndTheScores() {
    int selfDrawn = 0, discardWins = 0, drawn = 0;
    for (std::uint64_t seed : {3u, 17u, 2024u, 99991u}) {
        Round r(seed);
        RandomHuman human(seed + 1);
        for (int round = 1; round <= 50; ++round) {
            const QString where = QStringLiteral("seed %1 round %2").arg(seed).arg(round);
            const Tallies before = talliesOf(r.state.players);
            QVERIFY2(r.play(human), qPrintable(where + ": " + QString::fromStdString(r.fault)));
            if (const std::optional<QString> fault = outOfOrder(r.log)) {
                QFAIL(qPrintable(where + ": " + *fault + "\n" + linesOf(r.log).join('\n')));
            }

            Tallies expected = before;
            const std::vector<TableContents::Result>& results = r.flow->contents().results;
            QVERIFY2(!results.empty(), qPrintable(where));
            const QString lastMove = r.log.empty() ? QString() : r.log.back().move;
            if (results[0].banner == Banner::SelfDrawn) {
                ++selfDrawn;
                const auto w = static_cast<std::size_t>(results[0].seat);
                QCOMPARE(int(results.size()), 1);
                QCOMPARE(lastMove, QStringLiteral("自摸"));
                QCOMPARE(r.log.back().seat, results[0].seat);
                for (int seat = 1; seat <= kSeats; ++seat) {
                    expected.score[static_cast<std::size_t>(seat)] +=
                        seat == results[0].seat ? 60 : -20;
                }
                ++expected.selfDrawn[w];
            } else if (results[0].banner == Banner::DealtIn) {
                ++discardWins;
                QCOMPARE(int(results.size()), 2);
                QCOMPARE(results[1].banner, Banner::Win);
                QCOMPARE(lastMove, QStringLiteral("胡牌"));
                QCOMPARE(r.log.back().seat, results[1].seat);
                const auto d = static_cast<std::size_t>(results[0].seat);
                const auto w = static_cast<std::size_t>(results[1].seat);
                expected.score[w] += 10;
                expected.score[d] -= 10;
                ++expected.wins[w];
                ++expected.dealIns[d];
            } else {
                ++drawn;
                QCOMPARE(int(results.size()), 1);
                QCOMPARE(results[0].banner, Banner::Drawn);
                QVERIFY(lastMove.startsWith(QStringLiteral("丟出")));
                QCOMPARE(int(r.state.Wall.pChess), 33);
            }
            const Tallies after = talliesOf(r.state.players);
            QCOMPARE(after.score, expected.score);
            QCOMPARE(after.selfDrawn, expected.selfDrawn);
            QCOMPARE(after.wins, expected.wins);
            QCOMPARE(after.dealIns, expected.dealIns);
            QCOMPARE(std::accumulate(after.score.begin(), after.score.end(), 0), 400);
        }
    }
    // The rounds reach every ending, so each check above was met.
    QVERIFY2(selfDrawn > 0 && discardWins > 0 && drawn > 0,
             qPrintable(QStringLiteral("self-drawn %1, on a discard %2, drawn %3")
                            .arg(selfDrawn)
                            .arg(discardWins)
                            .arg(drawn)));
}

QTEST_MAIN(TestRoundPlay)
#include "tst_round_play.moc"
