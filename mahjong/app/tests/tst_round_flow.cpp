// Whole rounds played through the main window from stacked walls, with the pauses run by the
// test: the log, the tallies, the buttons, the leaderboard and the pixels of the table.
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/app/testing/move_log.h"
#include "mahjong/dialogs/topform.h"
#include "mahjong/state/testing/wall_builder.h"
#include "mahjong/table/pauses.h"
#include "mahjong/table/table_view.h"

#include <QAction>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <memory>
#include <numeric>

using namespace std::chrono_literals;
using Banner = TableSurface::Banner;
using Phase = RoundFlow::Phase;

struct BannerAt {
    Banner banner;
    QPoint at;
};
// A discard cell and the piece it shows face up; NoPiece for a cleared cell.
struct CellAt {
    QPoint at;
    PieceCode piece;
};
using Banners = QList<BannerAt>;
using Cells = QList<CellAt>;
using Ints = QList<int>;

// One way a round ends: the wall and the moves that lead there, and what the table, the log and
// the tallies show at the end.
struct RoundEnd {
    const char* name = "";
    WallBuilder wall{};
    QStringList moves{};
    QStringList log{};
    Ints scores{100, 100, 100, 100};
    Ints selfDrawn{0, 0, 0, 0};
    Ints wins{0, 0, 0, 0};
    Ints dealIns{0, 0, 0, 0};
    Banners banners{};
    int winner = 0; // 0: every hand revealed with four pieces
    Cells cells{};
    QPoint discardCell{};
    Ints slot5{};   // slot 5 of seats 1 to 4 at the end; empty: not checked
    int pChess = 0; // the wall's read position at the end; 0: not checked
    bool leaderboardBeforePause = false;
};
Q_DECLARE_METATYPE(Banners)
Q_DECLARE_METATYPE(Cells)
Q_DECLARE_METATYPE(WallBuilder)
Q_DECLARE_METATYPE(RoundEnd)

namespace {

// As quietWall, but seat 2 holds a pawn and takes the human's 兵, then gives back its lone 傌.
WallBuilder seatTwoTakesWall() {
    return WallBuilder()
        .seat(1, "硨象包卒")
        .seat(2, "仕仕傌兵")
        .seat(3, "相相炮炮")
        .seat(4, "士士車車")
        .draws("兵帥將");
}

// The human draws 兵 and gives it back: seats 3 and 4 both win on it, seat 2 does not.
WallBuilder tieBreakWall() {
    return WallBuilder()
        .seat(1, "硨象包卒")
        .seat(2, "士士象卒")
        .seat(3, "帥仕相兵")
        .seat(4, "馬車包兵")
        .draws("兵");
}

// The human gives back a 卒 nobody wants; seat 2 draws 士 and wins.
WallBuilder seatTwoSelfDrawnWall() {
    return WallBuilder()
        .seat(1, "硨象包卒")
        .seat(2, "帥仕相士")
        .seat(3, "傌傌炮炮")
        .seat(4, "馬馬車車")
        .draws("卒士");
}

// Seat 3 gives back the 硨 it draws, which both seat 4 (next to play) and the human need; the
// human, the lower seat, wins. Seats 2 and 3 hold two pairs and give back what they draw.
WallBuilder humanBeforeSeatFourWall() {
    return WallBuilder()
        .seat(1, "傌炮卒卒")
        .seat(2, "仕仕相相")
        .seat(3, "兵兵士士")
        .seat(4, "傌炮象象")
        .draws("將馬硨");
}

// Walls found by playing shuffled walls: in the first, the fifteenth and last draw is seat 4's
// and completes its hand; in the second, seat 3 draws the last piece and seat 4 takes seat 3's
// discard instead of drawing.
WallBuilder lastPieceSelfDrawnWall() {
    return WallBuilder()
        .seat(1, "兵兵士相")
        .seat(2, "車馬象仕")
        .seat(3, "炮仕兵卒")
        .seat(4, "卒兵卒包")
        .draws("相炮硨包士硨兵車象卒將傌帥馬卒傌");
}

WallBuilder takeAfterLastPieceWall() {
    return WallBuilder()
        .seat(1, "卒帥卒士")
        .seat(2, "卒仕硨炮")
        .seat(3, "兵馬車象")
        .seat(4, "馬兵傌將")
        .draws("包相相象兵士仕卒兵車傌包炮兵卒硨");
}

WallBuilder humanSelfDrawnWall() {
    return WallBuilder().seat(1, "硨傌炮兵").draws("兵");
}

// Where a seat's slot k (1 to 5) shows when the hands are revealed.
QPoint revealPlace(int seat, int k) {
    switch (seat) {
    case 1:
        return {190 + 51 * (k - 1), 420};
    case 2:
        return {582, 265 - 57 * (k - 1)};
    case 3:
        return {190 + 51 * (k - 1), 5};
    default:
        return {2, 140 + 57 * (k - 1)};
    }
}

// One table in a window, dealt from a stacked wall, with the pauses in the test's hand; and what
// the table shows, compared with a reference painted on a fresh surface.
class Table : public ManualTable {
public:
    explicit Table(const WallBuilder& wall) {
        state().Wall.stackNextShuffle(wall.build());
        form().show();
        form().DealRound();
    }

    // Plays one move as the user makes it ("摸牌", "吃牌", or "丟k" for the piece in cell k),
    // then lets the round run on up to the human's next move or the close of the round.
    bool play(const QString& move) {
        if (move == QStringLiteral("摸牌") || move == QStringLiteral("吃牌")) {
            QPushButton* button = form().button(
                move == QStringLiteral("摸牌") ? RoundFlow::Button::Draw : RoundFlow::Button::Take);
            if (!button->isVisible()) {
                return false;
            }
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (move.startsWith(QStringLiteral("丟"))) {
            release(cellCentre(move.mid(1).toInt()));
        } else {
            return false;
        }
        runUpToClose();
        return true;
    }

    void release(QPoint tablePos, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(form().tableView(), button, {}, form().tableView()->origin() + tablePos);
    }

    Ints scores() {
        return tally([](const PlayerRecord& p) { return int{p.Score}; });
    }
    Ints selfDrawn() {
        return tally([](const PlayerRecord& p) { return int{p.SelfDrawnCount}; });
    }
    Ints wins() {
        return tally([](const PlayerRecord& p) { return int{p.WinCount}; });
    }
    Ints dealIns() {
        return tally([](const PlayerRecord& p) { return int{p.DealInCount}; });
    }

    // What the table shows inside `rect` (table pixels).
    QImage region(QRect rect) const { return region(form().surface(), rect); }

    static QImage region(const TableSurface& surface, QRect rect) {
        const qreal dpr = surface.devicePixelRatio();
        return surface.image().copy(
            QRect((QPointF(rect.topLeft()) * dpr).toPoint(), (QSizeF(rect.size()) * dpr).toSize()));
    }

    // A fresh surface of the same density, cleared to `background`, on which the reference
    // for one cell is painted.
    template <typename PaintFn>
    bool shows(QRect rect, const QColor& background, PaintFn paint) const {
        TableSurface ref(form().surface().devicePixelRatio());
        ref.fillBox(rect.left(), rect.top(), rect.right(), rect.bottom(), background);
        paint(ref);
        return region(rect) == region(ref, rect);
    }

    bool showsPiece(QPoint at, PieceCode piece, TableSurface::Edge edge,
                    const QColor& background) const {
        return shows(QRect(at, TableSurface::kPieceSize), background,
                     [&](TableSurface& s) { s.Draw(at.x(), at.y(), piece, edge); });
    }
    bool showsCell(const CellAt& cell) const {
        if (cell.piece == NoPiece) {
            return shows(QRect(cell.at, QSize(51, 57)), TableSurface::CentreColour,
                         [](TableSurface&) {});
        }
        return showsPiece(cell.at, cell.piece, TableSurface::Edge::Below,
                          TableSurface::CentreColour);
    }
    bool showsBanner(const BannerAt& b) const {
        return shows(QRect(b.at, TableSurface::kBannerSize), TableSurface::TableColour,
                     [&](TableSurface& s) { s.drawBanner(b.at.x(), b.at.y(), b.banner); });
    }
    bool showsName(int seat) {
        const QPoint at = TableSurface::namePlace(seat);
        const std::string name = state().players[seat].Name;
        return shows(QRect(at, TableSurface::kNameField + QSize(1, 1)), TableSurface::TableColour,
                     [&](TableSurface& s) {
                         s.DrawShadowText(at.x(), at.y(), name, TableSurface::NameColour);
                     });
    }

    // Every hand face up at its reveal place, the winner's with five pieces.
    bool showsRevealedHands(int winner) {
        for (int seat = 1; seat <= kSeats; ++seat) {
            const Hand& hand = state().players[seat].Hand;
            for (int k = 1; k <= (seat == winner ? 5 : 4); ++k) {
                if (!showsPiece(revealPlace(seat, k), hand[static_cast<std::size_t>(k - 1)],
                                TableSurface::Edge::Below, TableSurface::TableColour)) {
                    qWarning("seat %d slot %d not revealed", seat, k);
                    return false;
                }
            }
        }
        return true;
    }

    QPoint discardCell() { return {state().DiscardX, state().DiscardY}; }

private:
    template <typename Fn> Ints tally(Fn fn) {
        Ints v;
        for (int seat = 1; seat <= kSeats; ++seat) {
            v << fn(state().players[seat]);
        }
        return v;
    }
};

// Counts the events of one type that reach `watched`.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type, int& count) : type_(type), count_(count) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) {
            ++count_;
        }
        return false;
    }

private:
    QEvent::Type type_;
    int& count_;
};

QStringList repeat(const QStringList& moves, int times) {
    QStringList all;
    for (int i = 0; i < times; ++i) {
        all << moves;
    }
    return all;
}

} // namespace

class TestRoundFlow : public QObject {
    Q_OBJECT

private slots:
    void roundEnds_data();
    void roundEnds();
    void handBandHitTest_data();
    void handBandHitTest();
    void secondClickOnAButtonDiscardsNothing_data();
    void secondClickOnAButtonDiscardsNothing();
    void humanTakeLandsInFreedCell();
    void computerTakeLandsInFreedCell();
    void takeFromTheBottomRowStaysInTheCentre_data();
    void takeFromTheBottomRowStaysInTheCentre();
    void computerFifthPieceShownThenPutAway_data();
    void computerFifthPieceShownThenPutAway();
    void newDealDuringPauseEndsTheCycle_data();
    void newDealDuringPauseEndsTheCycle();
    void dealPaintsOpeningTable();
    void leaderboardFromMenuDuringRoundEndBecomesEndOfRound_data();
    void leaderboardFromMenuDuringRoundEndBecomesEndOfRound();
    void leaderboardFromMenuReturnsToTheRound();
    void closeRequestIsRefused();
    void timerPacerRunsOnceUnlessStopped();
    void windowClosedDuringPauseEndsCleanly();
    void windowLayout();
    void buttonFacesShowTheirColour();
};

void TestRoundFlow::roundEnds_data() {
    QTest::addColumn<RoundEnd>("end");
    const RoundEnd rows[] = {
        {.name = "human self-drawn win",
         .wall = humanSelfDrawnWall(),
         .moves = {"摸牌"},
         .log = {"Mirabo：自摸"},
         .scores = {160, 80, 80, 80},
         .selfDrawn = {1, 0, 0, 0},
         .banners = {{Banner::SelfDrawn, {255, 345}}},
         .winner = 1,
         .discardCell = {138, 152},
         .slot5 = {7, 33, 33, 33}},
        {.name = "win on the human's discard, lowest seat wins",
         .wall = tieBreakWall(),
         .moves = {"摸牌", "丟5"},
         .log = {"Mirabo：丟出兵", "Mirabo：放槍", "電子計算機：胡牌"},
         .scores = {90, 100, 110, 100},
         .wins = {0, 0, 1, 0},
         .dealIns = {1, 0, 0, 0},
         .banners = {{Banner::DealtIn, {255, 345}}, {Banner::Win, {255, 80}}},
         .winner = 3,
         .cells = {{{189, 152}, NoPiece}},
         .discardCell = {189, 152},
         // Seat 2 was offered the piece and keeps it; seat 4 after the winner is not written.
         .slot5 = {33, 7, 7, 33}},
        {.name = "the human wins on seat 3's discard before seat 4, who plays first",
         .wall = humanBeforeSeatFourWall(),
         .moves = {"摸牌", "丟5"},
         .log = {"Mirabo：丟出將", "電腦：丟出馬", "電子計算機：丟出硨", "電子計算機：放槍",
                 "Mirabo：胡牌"},
         .scores = {110, 100, 90, 100},
         .wins = {1, 0, 0, 0},
         .dealIns = {0, 0, 1, 0},
         .banners = {{Banner::DealtIn, {255, 80}}, {Banner::Win, {255, 345}}},
         .winner = 1,
         .cells = {{{189, 152}, 8}, {{240, 152}, 12}, {{291, 152}, NoPiece}},
         .discardCell = {291, 152},
         // Seat 4, which would also win with 硨, still holds seat 2's 馬: it was never asked.
         .slot5 = {4, 33, 33, 12}},
        {.name = "computer self-drawn win",
         .wall = seatTwoSelfDrawnWall(),
         .moves = {"摸牌", "丟5"},
         .log = {"Mirabo：丟出卒", "電腦：自摸"},
         .scores = {80, 160, 80, 80},
         .selfDrawn = {0, 1, 0, 0},
         .banners = {{Banner::SelfDrawn, {450, 210}}},
         .winner = 2,
         .cells = {{{189, 152}, 14}},
         .discardCell = {240, 152},
         .leaderboardBeforePause = true},
        {.name = "wall runs out in a computer's draw",
         .wall = quietWall(),
         .moves = repeat({"摸牌", "丟5"}, 4),
         .log = {"Mirabo：丟出兵", "電腦：丟出帥", "電子計算機：丟出硨", "終端機：丟出將",
                 "Mirabo：丟出卒", "電腦：丟出兵", "電子計算機：丟出象", "終端機：丟出馬",
                 "Mirabo：丟出兵", "電腦：丟出卒", "電子計算機：丟出包", "終端機：丟出馬",
                 "Mirabo：丟出兵", "電腦：丟出卒", "電子計算機：丟出兵"},
         .banners = {{Banner::Drawn, {255, 345}}},
         .cells = {{{189, 152}, 7}, {{189, 212}, 7}, {{393, 272}, 7}},
         // Seat 4 stepped on past the last cell before it found the wall empty.
         .discardCell = {189, 332},
         .pChess = 33},
        {.name = "wall runs out in the empty-wall test",
         .wall = quietWall(),
         .moves = {"摸牌", "丟5", "吃牌", "丟5", "摸牌", "丟5", "摸牌", "丟5"},
         .log = {"Mirabo：丟出兵", "電腦：丟出帥", "電子計算機：丟出硨", "終端機：丟出將",
                 "Mirabo：吃牌→將", "Mirabo：丟出將", "電腦：丟出卒", "電子計算機：丟出兵",
                 "終端機：丟出象", "Mirabo：丟出馬", "電腦：丟出兵", "電子計算機：丟出卒",
                 "終端機：丟出包", "Mirabo：丟出馬", "電腦：丟出兵", "電子計算機：丟出卒",
                 "終端機：丟出兵"},
         .banners = {{Banner::Drawn, {255, 345}}},
         .cells = {{{342, 152}, 8}, {{393, 272}, 7}},
         .discardCell = {393, 272},
         .pChess = 33},
        {.name = "seat 4 wins with the last piece the wall hands out",
         .wall = lastPieceSelfDrawnWall(),
         .moves = {"摸牌", "丟5", "吃牌", "丟5", "摸牌", "丟5", "摸牌", "丟5"},
         .log = {"Mirabo：丟出相", "電腦：丟出仕", "電子計算機：丟出仕", "終端機：丟出兵",
                 "Mirabo：吃牌→兵", "Mirabo：丟出兵", "電腦：丟出馬", "電子計算機：丟出兵",
                 "終端機：丟出兵", "Mirabo：丟出車", "電腦：丟出士", "電子計算機：丟出炮",
                 "終端機：丟出將", "Mirabo：丟出傌", "電腦：丟出炮", "電子計算機：丟出馬",
                 "終端機：自摸"},
         .scores = {80, 80, 80, 160},
         .selfDrawn = {0, 0, 0, 1},
         .banners = {{Banner::SelfDrawn, {56, 210}}},
         .winner = 4,
         // Seat 4 stepped on to an empty cell before it drew.
         .cells = {{{342, 272}, 12}, {{393, 272}, NoPiece}},
         .discardCell = {393, 272},
         .slot5 = {12, 12, 33, 14},
         // Position 31 was handed out; the wall has not been found empty.
         .pChess = 32,
         .leaderboardBeforePause = true},
        {.name = "seat 4 takes after the wall's last piece, then the wall test ends the round",
         .wall = takeAfterLastPieceWall(),
         .moves = repeat({"摸牌", "丟5"}, 4),
         .log = {"Mirabo：丟出包", "電腦：丟出卒", "電子計算機：丟出相", "終端機：丟出馬",
                 "Mirabo：丟出兵", "電腦：丟出士", "電子計算機：丟出仕", "終端機：丟出兵",
                 "Mirabo：丟出兵", "電腦：丟出炮", "電子計算機：丟出兵", "終端機：丟出包",
                 "Mirabo：丟出炮", "電腦：丟出兵", "電子計算機：丟出卒", "終端機：吃牌→卒",
                 "終端機：丟出傌"},
         .banners = {{Banner::Drawn, {255, 345}}},
         // Seat 4's discard lies where the piece it took lay, and was offered to every seat.
         .cells = {{{393, 272}, 5}},
         .discardCell = {393, 272},
         .slot5 = {5, 5, 5, 33},
         .pChess = 33},
    };
    for (const RoundEnd& row : rows) {
        QTest::newRow(row.name) << row;
    }
}

void TestRoundFlow::roundEnds() {
    QFETCH(RoundEnd, end);
    const auto& [name, wall, moves, log, scores, selfDrawn, wins, dealIns, banners, winner, cells,
                 discardCell, slot5, pChess, leaderboardBeforePause] = end;

    Table t(wall);
    for (const QString& move : moves) {
        QVERIFY2(t.play(move), qPrintable(move));
    }

    // The round has ended; the leaderboard waits for the round-end pause.
    QCOMPARE(t.flow().phase(), Phase::CloseRound);
    QCOMPARE(t.pacer().pendingWait(), pauses::kRoundEnd);
    QCOMPARE(t.form().leaderboard() != nullptr, leaderboardBeforePause);
    QVERIFY(!t.form().drawButton()->isVisible());
    QVERIFY(!t.form().takeButton()->isVisible());
    QVERIFY(!t.state().RoundOver);
    QVERIFY(!t.state().HumanMayDiscard);

    QCOMPARE(t.log(), log);
    QCOMPARE(t.form().moveLog()->currentRow(), log.size() - 1);
    QCOMPARE(t.scores(), scores);
    QCOMPARE(std::accumulate(scores.begin(), scores.end(), 0), 400);
    QCOMPARE(t.selfDrawn(), selfDrawn);
    QCOMPARE(t.wins(), wins);
    QCOMPARE(t.dealIns(), dealIns);
    for (const BannerAt& b : banners) {
        QVERIFY2(t.showsBanner(b),
                 qPrintable(QStringLiteral("banner at %1, %2").arg(b.at.x()).arg(b.at.y())));
    }
    QVERIFY(t.showsRevealedHands(winner));
    for (const CellAt& c : cells) {
        QVERIFY2(t.showsCell(c),
                 qPrintable(QStringLiteral("cell %1, %2").arg(c.at.x()).arg(c.at.y())));
    }
    QCOMPARE(t.discardCell(), discardCell);
    for (int seat = 1; seat <= slot5.size(); ++seat) {
        QCOMPARE(int{t.state().players[seat].Hand[4]}, slot5[seat - 1]);
    }
    if (pChess != 0) {
        QCOMPARE(int{t.state().Wall.pChess}, pChess);
    }

    TopForm* before = t.form().leaderboard();
    QVERIFY(t.pacer().runNext());
    QVERIFY(!t.pacer().isPending());
    TopForm* board = t.form().leaderboard();
    QVERIFY(board);
    if (before) {
        QCOMPARE(board, before); // opened by the win, brought up again by the round end
    }
    QVERIFY(t.state().NextRoundPending);
    QVERIFY(!t.form().isEnabled());
    QVERIFY(board->isVisible());
    QVERIFY(board->isEnabled());
    QCOMPARE(board->windowHandle()->transientParent(), t.form().windowHandle());
    QCOMPARE(board->closeButton()->text(), QStringLiteral("下一局"));

    // 下一局 deals the next round while the leaderboard still shows, then closes it.
    QTest::mouseClick(board->closeButton(), Qt::LeftButton);
    QVERIFY(!t.state().NextRoundPending);
    QVERIFY(t.form().isEnabled());
    QVERIFY(!t.form().leaderboard());
    QVERIFY(t.log().isEmpty());
    QVERIFY(t.form().drawButton()->isVisible());
    QVERIFY(!t.form().takeButton()->isVisible());
    QCOMPARE(int{t.state().Wall.pChess}, 17);
    QCOMPARE(t.scores(), scores);
    QCOMPARE(t.selfDrawn(), selfDrawn);
}

void TestRoundFlow::handBandHitTest_data() {
    QTest::addColumn<bool>("drawFirst");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("line"); // empty: nothing is discarded

    // After 摸牌 the cells hold 硨 象 包 卒 and the drawn 兵.
    const auto L = Qt::LeftButton;
    QTest::newRow("edge x 190") << true << L << QPoint(190, 450) << QString();
    QTest::newRow("edge x 241") << true << L << QPoint(241, 450) << QString();
    QTest::newRow("edge x 292") << true << L << QPoint(292, 450) << QString();
    QTest::newRow("edge x 343") << true << L << QPoint(343, 450) << QString();
    QTest::newRow("edge x 394") << true << L << QPoint(394, 450) << QString();
    QTest::newRow("edge x 445") << true << L << QPoint(445, 450) << QString();
    QTest::newRow("edge y 420") << true << L << QPoint(310, 420) << QString();
    QTest::newRow("edge y 513") << true << L << QPoint(310, 513) << QString();
    QTest::newRow("right button") << true << Qt::RightButton << QPoint(310, 450) << QString();
    QTest::newRow("before the draw") << false << L << QPoint(310, 450) << QString();
    QTest::newRow("first cell, top left") << true << L << QPoint(191, 421) << "Mirabo：丟出硨";
    QTest::newRow("under the third piece") << true << L << QPoint(310, 500) << "Mirabo：丟出包";
    QTest::newRow("fifth cell, bottom right") << true << L << QPoint(444, 512) << "Mirabo：丟出兵";
}

void TestRoundFlow::handBandHitTest() {
    QFETCH(bool, drawFirst);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, at);
    QFETCH(QString, line);

    Table t(quietWall());
    if (drawFirst) {
        QVERIFY(t.play(QStringLiteral("摸牌")));
        QVERIFY(t.state().HumanMayDiscard);
    }
    t.release(at, button);
    if (line.isEmpty()) {
        QVERIFY(t.log().isEmpty());
        QCOMPARE(t.state().HumanMayDiscard, drawFirst);
        QVERIFY(!t.pacer().isPending());
    } else {
        QCOMPARE(t.log().value(0), line);
        QVERIFY(!t.state().HumanMayDiscard);
    }
}

// How the pointer meets the fifth place, where the buttons lie, after a button was pressed.
enum class SecondClick {
    DoubleClick,        // a double-click on the button, the new piece not shown yet at the second
    DoubleClickOnPiece, // the same, but the piece is shown and awaits a discard at the second
    PressBeforeDraw,    // a press on the fifth place, then the button by keyboard, then a release
};
Q_DECLARE_METATYPE(SecondClick)

void TestRoundFlow::secondClickOnAButtonDiscardsNothing_data() {
    QTest::addColumn<RoundFlow::Button>("button");
    QTest::addColumn<SecondClick>("how");
    QTest::newRow("double-click 摸牌") << RoundFlow::Button::Draw << SecondClick::DoubleClick;
    QTest::newRow("double-click 摸牌, piece shown")
        << RoundFlow::Button::Draw << SecondClick::DoubleClickOnPiece;
    QTest::newRow("double-click 吃牌") << RoundFlow::Button::Take << SecondClick::DoubleClick;
    QTest::newRow("double-click 吃牌, piece shown")
        << RoundFlow::Button::Take << SecondClick::DoubleClickOnPiece;
    QTest::newRow("press, 摸牌 by keyboard, release")
        << RoundFlow::Button::Draw << SecondClick::PressBeforeDraw;
}

void TestRoundFlow::secondClickOnAButtonDiscardsNothing() {
    QFETCH(RoundFlow::Button, button);
    const int takeLines = button == RoundFlow::Button::Take ? 1 : 0;
    QFETCH(SecondClick, how);
    Table t(quietWall());
    if (button == RoundFlow::Button::Take) {
        QVERIFY(t.play("摸牌"));
        QVERIFY(t.play("丟5"));
    }
    QPushButton* pressed = t.form().button(button);
    QVERIFY(pressed->isVisible());
    const QStringList logBefore = t.log();
    const Hand handBefore = t.state().players[kHumanSeat].Hand;

    // Mouse events through the window, as the window system delivers them: each goes to the
    // widget under the pointer, and two clicks close in time make a double-click.
    QWindow* window = t.form().windowHandle();
    const QPoint at = pressed->mapTo(&t.form(), pressed->rect().center());
    int time = QTest::lastMouseTimestamp + 10 * QTest::mouseDoubleClickInterval;
    const auto send = [&](QEvent::Type type) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        time += 20;
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), held, Qt::LeftButton, type, {},
                            time);
    };
    int doubleClicks = 0;
    EventCounter counter(t.form().tableView(), QEvent::MouseButtonDblClick, doubleClicks);

    if (how == SecondClick::PressBeforeDraw) {
        const QPoint below = t.form().tableView()->mapTo(&t.form(), t.form().tableView()->origin() +
                                                                        QPoint(420, 480));
        QTest::mousePress(window, Qt::LeftButton, {}, below);
        t.flow().pressButton(RoundFlow::Button::Draw);
        t.pacer().runAll();
        QVERIFY(t.state().HumanMayDiscard);
        QTest::mouseRelease(window, Qt::LeftButton, {}, below);
    } else {
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        QVERIFY(!pressed->isVisible());
        if (how == SecondClick::DoubleClickOnPiece) {
            t.pacer().runAll();
            QVERIFY(t.state().HumanMayDiscard);
        }
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        QCOMPARE(doubleClicks, 1);
        t.pacer().runAll();
    }

    // The piece was drawn or taken and nothing was discarded: a discard is still awaited.
    QVERIFY(t.state().HumanMayDiscard);
    const Hand& hand = t.state().players[kHumanSeat].Hand;
    QVERIFY(std::equal(hand.begin(), hand.begin() + 4, handBefore.begin()));
    QCOMPARE(t.log().size(), logBefore.size() + takeLines);
    // A click of its own still discards.
    t.release(cellCentre(5));
    QVERIFY(t.log().size() > logBefore.size() + takeLines);
    QVERIFY(t.log().value(logBefore.size() + takeLines).contains(QStringLiteral("丟出")));
}

void TestRoundFlow::humanTakeLandsInFreedCell() {
    Table t(quietWall());
    QVERIFY(t.play("摸牌"));
    QVERIFY(t.play("丟5"));
    // Seat 4 gave back 將 into the fourth cell; both buttons are offered.
    QVERIFY(t.form().drawButton()->isVisible());
    QVERIFY(t.form().takeButton()->isVisible());
    QVERIFY(t.showsCell({{342, 152}, 8}));
    QCOMPARE(int{t.state().Wall.pChess}, 21);

    QTest::mouseClick(t.form().takeButton(), Qt::LeftButton);
    QCOMPARE(t.log().last(), QStringLiteral("Mirabo：吃牌→將"));
    QVERIFY(t.showsCell({{342, 152}, NoPiece}));
    QVERIFY(t.showsPiece({394, 420}, 8, TableSurface::Edge::Above, TableSurface::TableColour));
    QCOMPARE(t.discardCell(), QPoint(291, 152));
    QCOMPARE(int{t.state().Wall.pChess}, 21); // nothing drawn
    QCOMPARE(t.pacer().pendingWait(), pauses::kEventTurn);
    t.runUpToClose();
    QVERIFY(t.state().HumanMayDiscard);

    QVERIFY(t.play("丟5"));
    QCOMPARE(t.log().mid(5, 2), (QStringList{"Mirabo：丟出將", "電腦：丟出卒"}));
    QVERIFY(t.showsCell({{342, 152}, 8}));
    QVERIFY(t.showsCell({{393, 152}, 14}));
    // The fifth place is empty again and the kept four stand where they were.
    QVERIFY(t.shows(QRect(394, 420, 51, 57), TableSurface::TableColour, [](TableSurface&) {}));
    QVERIFY(t.showsPiece({190, 420}, 4, TableSurface::Edge::Above, TableSurface::TableColour));
}

void TestRoundFlow::computerTakeLandsInFreedCell() {
    Table t(seatTwoTakesWall());
    QVERIFY(t.play("摸牌"));
    t.pacer().clearWaits();
    QVERIFY(t.play("丟5"));

    QCOMPARE(t.log(), (QStringList{"Mirabo：丟出兵", "電腦：吃牌→兵", "電腦：丟出傌",
                                   "電子計算機：丟出帥", "終端機：丟出將"}));
    // Seat 2's discard went into the cell of the piece it took; the others drew and moved on.
    QVERIFY(t.showsCell({{189, 152}, 5}));
    QVERIFY(t.showsCell({{240, 152}, 1}));
    QVERIFY(t.showsCell({{291, 152}, 8}));
    QCOMPARE(t.discardCell(), QPoint(291, 152));
    const Hand& two = t.state().players[2].Hand;
    QCOMPARE(QList<int>(two.begin(), two.begin() + 4), (Ints{2, 2, 7, 7}));
    // A take waits four times, a draw three.
    QCOMPARE(t.pacer().waits(), std::vector<std::chrono::milliseconds>(10, pauses::kMove));
    // Every fifth piece was put away again.
    QVERIFY(t.shows(QRect(605, 132, 21, 48), TableSurface::TableColour, [](TableSurface&) {}));
    QVERIFY(t.shows(QRect(10, 270, 21, 48), TableSurface::TableColour, [](TableSurface&) {}));
    QVERIFY(t.form().drawButton()->isVisible());
    QVERIFY(t.form().takeButton()->isVisible());
}

void TestRoundFlow::takeFromTheBottomRowStaysInTheCentre_data() {
    QTest::addColumn<bool>("human"); // the human takes seat 4's discard, else seat 2 the human's
    QTest::addColumn<int>("x");      // the bottom-row cell of the piece taken
    QTest::newRow("human, first cell") << true << 189;
    QTest::newRow("human, middle cell") << true << 291;
    QTest::newRow("human, last cell") << true << 393;
    QTest::newRow("seat 2, first cell") << false << 189;
    QTest::newRow("seat 2, last cell") << false << 393;
}

// Clearing the taken piece's cell (51 x 60 from its corner) stays inside the centre area: the
// table's row 332 below it and the rounded corners keep the table's colour.
void TestRoundFlow::takeFromTheBottomRowStaysInTheCentre() {
    QFETCH(bool, human);
    QFETCH(int, x);

    Table t(human ? quietWall() : seatTwoTakesWall());
    QVERIFY(t.play("摸牌"));
    // Put the discard cell where the piece to be taken will land: the human's discard is the
    // next step, seat 4's the fourth.
    const int target = 10 + (x - 189) / 51;
    const int before = target - (human ? 4 : 1);
    t.state().DiscardX = static_cast<std::int16_t>(189 + 51 * (before % 5));
    t.state().DiscardY = static_cast<std::int16_t>(152 + 60 * (before / 5));
    QVERIFY(t.play("丟5"));
    if (human) {
        QCOMPARE(t.discardCell(), QPoint(x, 272));
        QVERIFY(t.play("吃牌"));
        QVERIFY(t.showsCell({{x, 272}, NoPiece}));
    } else {
        QCOMPARE(t.log().at(1), QStringLiteral("電腦：吃牌→兵"));
    }

    const QImage table = t.region(QRect(0, 0, 637, 485));
    const QRgb cloth = TableSurface::TableColour.rgb();
    for (int px = x; px <= x + 51; ++px) {
        QCOMPARE(table.pixel(px, 332), cloth);
    }
    // The bottom corners: the last row's five pixels at each end, the side columns above them
    // and the points inside.
    const QList<QPoint> corners = {{186, 331}, {187, 331}, {188, 331}, {189, 331},
                                   {190, 331}, {442, 331}, {443, 331}, {444, 331},
                                   {445, 331}, {446, 331}, {186, 327}, {186, 330},
                                   {446, 327}, {446, 330}, {187, 330}, {445, 330}};
    for (const QPoint& corner : corners) {
        QVERIFY2(table.pixel(corner) == cloth,
                 qPrintable(QStringLiteral("(%1, %2)").arg(corner.x()).arg(corner.y())));
    }
}

void TestRoundFlow::computerFifthPieceShownThenPutAway_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<QRect>("place");
    QTest::newRow("right seat, a strip above the four") << 2 << QRect(605, 132, 21, 48);
    QTest::newRow("top seat, a back left of the four") << 3 << QRect(190, 5, 51, 57);
    QTest::newRow("left seat, a strip below the four") << 4 << QRect(10, 270, 21, 48);
}

void TestRoundFlow::computerFifthPieceShownThenPutAway() {
    QFETCH(int, seat);
    QFETCH(QRect, place);

    Table t(quietWall());
    QVERIFY(t.play("摸牌"));
    t.release(cellCentre(5));
    QVERIFY(t.runUntil(Phase::ComputerDrawn, seat));
    QVERIFY(t.shows(place, TableSurface::TableColour, [&](TableSurface& s) {
        if (seat == 3) {
            s.DrawBack(place.x(), place.y(), TableSurface::Edge::Above);
        } else {
            s.drawStrip(place.x(), place.y(), seat);
        }
    }));
    QVERIFY(t.runUntil(Phase::ComputerDiscarded, seat));
    QVERIFY(t.shows(place, TableSurface::TableColour, [](TableSurface&) {}));
}

void TestRoundFlow::newDealDuringPauseEndsTheCycle_data() {
    QTest::addColumn<WallBuilder>("wall");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<RoundFlow::Phase>("phase");
    QTest::addColumn<int>("seat");
    QTest::addColumn<bool>("fromLeaderboard"); // 下一局 of the open leaderboard, else 開新棋局

    const QStringList cycle{"摸牌", "丟5"};
    QTest::newRow("human's draw") << quietWall() << QStringList{"摸牌"} << Phase::HumanDrawn << 1
                                  << false;
    QTest::newRow("computer takes")
        << seatTwoTakesWall() << cycle << Phase::ComputerTakes << 2 << false;
    QTest::newRow("computer's fifth piece shown")
        << quietWall() << cycle << Phase::ComputerDrawn << 2 << false;
    QTest::newRow("computer's discard chosen")
        << quietWall() << cycle << Phase::ComputerDiscarded << 3 << false;
    QTest::newRow("computer's discard on the table")
        << quietWall() << cycle << Phase::DiscardShown << 4 << false;
    QTest::newRow("round-end pause after a drawn game")
        << quietWall() << repeat(cycle, 4) << Phase::CloseRound << 4 << false;
    QTest::newRow("round-end pause after the human's win")
        << humanSelfDrawnWall() << QStringList{"摸牌"} << Phase::CloseRound << 1 << false;
    QTest::newRow("round-end pause after a computer's win")
        << seatTwoSelfDrawnWall() << cycle << Phase::CloseRound << 2 << true;
}

void TestRoundFlow::newDealDuringPauseEndsTheCycle() {
    QFETCH(WallBuilder, wall);
    QFETCH(QStringList, moves);
    QFETCH(RoundFlow::Phase, phase);
    QFETCH(int, seat);
    QFETCH(bool, fromLeaderboard);

    Table t(wall);
    for (int i = 0; i + 1 < moves.size(); ++i) {
        QVERIFY(t.play(moves[i]));
    }
    // The last move is made by hand and the round stopped at the wanted step.
    const QString last = moves.last();
    if (last.startsWith(QStringLiteral("丟"))) {
        t.release(cellCentre(last.mid(1).toInt()));
    } else {
        QTest::mouseClick(t.form().drawButton(), Qt::LeftButton);
    }
    QVERIFY(t.runUntil(phase, seat));

    if (fromLeaderboard) {
        QVERIFY(t.form().leaderboard());
        QTest::mouseClick(t.form().leaderboard()->closeButton(), Qt::LeftButton);
    } else {
        QVERIFY(t.form().isEnabled()); // the menu is live during the pause
        t.form().newGameAction()->trigger();
    }

    const QImage dealt = t.form().surface().image().copy();
    QVERIFY(!t.pacer().isPending());
    QCOMPARE(t.flow().phase(), Phase::Idle);
    QCOMPARE(t.pacer().runAll(), 0);
    QCOMPARE(t.form().surface().image(), dealt);
    QVERIFY(t.log().isEmpty());
    QVERIFY(t.form().drawButton()->isVisible());
    QVERIFY(!t.form().takeButton()->isVisible());
    QVERIFY(!t.state().NextRoundPending);
    QVERIFY(!t.state().RoundOver);
    QVERIFY(!t.form().leaderboard());
    QVERIFY(t.form().isEnabled());
    QCOMPARE(int{t.state().Wall.pChess}, 17);
    for (int s = 1; s <= kSeats; ++s) {
        QCOMPARE(t.state().players[s].Hand[4], EmptySlot);
    }
    const Ints after = t.scores();
    QCOMPARE(std::accumulate(after.begin(), after.end(), 0), 400);
}

void TestRoundFlow::dealPaintsOpeningTable() {
    Table t(quietWall());
    t.state().players[1].Score = 130; // a deal leaves scores alone
    t.state().players[2].Score = 70;
    t.state().players[3].Name = "甲乙丙丁戊己"; // cut to five characters on the table
    t.form().newGameAction()->trigger();

    QCOMPARE(t.scores(), (Ints{130, 70, 100, 100}));
    for (int seat = 1; seat <= kSeats; ++seat) {
        QVERIFY2(t.showsName(seat), qPrintable(QString::number(seat)));
    }
    for (int k = 0; k < 4; ++k) {
        const QPoint back(250 + 51 * k, 5);
        QVERIFY(t.shows(
            QRect(back, TableSurface::kPieceSize), TableSurface::TableColour,
            [&](TableSurface& s) { s.DrawBack(back.x(), back.y(), TableSurface::Edge::Above); }));
    }
    // The side strips overlap one another, each painted over the one above it.
    QVERIFY(t.shows(QRect(10, 140, 21, 123), TableSurface::TableColour, [](TableSurface& s) {
        for (int k = 0; k < 4; ++k) {
            s.drawStrip(10, 140 + 25 * k, 4);
        }
    }));
    QVERIFY(t.shows(QRect(605, 190, 21, 123), TableSurface::TableColour, [](TableSurface& s) {
        for (int k = 0; k < 4; ++k) {
            s.drawStrip(605, 190 + 25 * k, 2);
        }
    }));
    const Hand& hand = t.state().players[1].Hand;
    for (int k = 0; k < 4; ++k) {
        QVERIFY(t.showsPiece({190 + 51 * k, 420}, hand[static_cast<std::size_t>(k)],
                             TableSurface::Edge::Above, TableSurface::TableColour));
    }
    const QImage& img = t.form().surface().image();
    const auto at = [&](int x, int y) {
        const qreal dpr = img.devicePixelRatio();
        return QColor(img.pixel(int(x * dpr), int(y * dpr)));
    };
    QCOMPARE(at(300, 240), TableSurface::CentreColour);
    QCOMPARE(at(446, 331), TableSurface::TableColour);
    QCOMPARE(at(186, 149), TableSurface::TableColour);
    QCOMPARE(at(187, 150), TableSurface::TableColour);
    QCOMPARE(at(188, 151), TableSurface::CentreColour);
    QCOMPARE(at(445, 330), TableSurface::TableColour);
    QCOMPARE(at(185, 240), TableSurface::TableColour);
    QVERIFY(t.form().moveLog()->isVisible());
    QVERIFY(t.form().drawButton()->isVisible());
    QVERIFY(!t.form().takeButton()->isVisible());
}

void TestRoundFlow::leaderboardFromMenuDuringRoundEndBecomesEndOfRound_data() {
    QTest::addColumn<WallBuilder>("wall");
    QTest::addColumn<RoundFlow::Phase>("phase");
    QTest::addColumn<int>("seat");
    QTest::addColumn<QString>("leader");
    // Opened before seat 2 wins: the rows change under it.
    QTest::newRow("computer's pause before its win")
        << seatTwoSelfDrawnWall() << Phase::ComputerDrawn << 2 << QStringLiteral("電腦");
    QTest::newRow("round-end pause after a discard win")
        << tieBreakWall() << Phase::CloseRound << 1 << QStringLiteral("電子計算機");
}

void TestRoundFlow::leaderboardFromMenuDuringRoundEndBecomesEndOfRound() {
    QFETCH(WallBuilder, wall);
    QFETCH(RoundFlow::Phase, phase);
    QFETCH(int, seat);
    QFETCH(QString, leader);

    Table t(wall);
    QVERIFY(t.play("摸牌"));
    t.release(cellCentre(5));
    QVERIFY(t.runUntil(phase, seat));

    t.form().gameTopAction()->trigger();
    TopForm* board = t.form().leaderboard();
    QVERIFY(board);
    QCOMPARE(board->closeButton()->text(), QStringLiteral("確定"));
    QVERIFY(!t.form().isEnabled());

    QCOMPARE(t.pacer().runAll(), phase == Phase::CloseRound ? 1 : 2);
    QCOMPARE(t.form().leaderboard(), board);
    QCOMPARE(board->closeButton()->text(), QStringLiteral("下一局"));
    QCOMPARE(words(board->standingsList()->topLevelItem(0)->text(0)), leader);
    QVERIFY(t.state().NextRoundPending);
}

void TestRoundFlow::leaderboardFromMenuReturnsToTheRound() {
    Table t(quietWall());
    QVERIFY(t.play("摸牌"));
    const QStringList log = t.log();
    const Hand hand = t.state().players[1].Hand;

    t.form().gameTopAction()->trigger();
    TopForm* board = t.form().leaderboard();
    QVERIFY(board);
    QCOMPARE(board->closeButton()->text(), QStringLiteral("確定"));
    QVERIFY(!t.form().isEnabled());
    QTest::mouseClick(board->closeButton(), Qt::LeftButton);

    QVERIFY(!t.form().leaderboard());
    QVERIFY(t.form().isEnabled());
    QVERIFY(!t.state().NextRoundPending);
    QCOMPARE(t.state().players[1].Hand, hand);
    QCOMPARE(t.log(), log);
    QVERIFY(t.state().HumanMayDiscard);
}

void TestRoundFlow::closeRequestIsRefused() {
    Table t(quietWall());
    QVERIFY(!t.form().close());
    QVERIFY(t.form().isVisible());
    QVERIFY(!t.form().isEnabled());
    QVERIFY(t.state().Quitting);
    // The main window on its own answers the request with the quit window.
    QVERIFY(t.form().commands().quitWindow());
    QCOMPARE(t.form().dialogs().openCount(), 1);
}

void TestRoundFlow::timerPacerRunsOnceUnlessStopped() {
    TimerPacer pacer;
    int runs = 0;
    pacer.setStep([&runs] { ++runs; });
    pacer.start(0ms);
    QVERIFY(pacer.isPending());
    QCOMPARE(runs, 0); // never inside start()
    QTRY_COMPARE(runs, 1);
    QVERIFY(!pacer.isPending());

    pacer.start(0ms);
    pacer.stop();
    QVERIFY(!pacer.isPending());
    QCoreApplication::processEvents(); // a zero-length timer would be due by now
    QCOMPARE(runs, 1);
}

void TestRoundFlow::windowClosedDuringPauseEndsCleanly() {
    // The real timer: the window goes away while a computer's pause is still running.
    auto form = std::make_unique<MainForm>(RandomStream(3));
    form->state().Wall.stackNextShuffle(quietWall().build());
    form->show();
    form->DealRound();
    QTest::mouseClick(form->drawButton(), Qt::LeftButton);
    QTRY_VERIFY(form->state().HumanMayDiscard);
    QTest::mouseClick(form->tableView(), Qt::LeftButton, {},
                      form->tableView()->origin() + cellCentre(5));
    QCOMPARE(form->flow().phase(), Phase::ComputerDrawn);
    form.reset(); // takes its timer along: nothing is left to fire on the deleted round
    QCoreApplication::processEvents();
}

void TestRoundFlow::windowLayout() {
    Table t(quietWall());
    MainForm& f = t.form();
    QCOMPARE(f.windowTitle(), QStringLiteral("Torvella v1.0"));
    QVERIFY(!f.windowIcon().isNull());
    QCOMPARE(f.centralWidget()->size(), MainForm::kClientSize);
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QCOMPARE(f.tableView()->geometry(), QRect(0, 0, 641, 489));
    QCOMPARE(f.tableView()->contentsRect().size(), TableSurface::kSize);
    const QPoint o = f.tableView()->origin();
    QCOMPARE(f.moveLog()->geometry(), QRect(o + QPoint(464, 360), QSize(161, 112)));
    QCOMPARE(f.drawButton()->geometry(), QRect(o + QPoint(400, 450), QSize(49, 25)));
    QCOMPARE(f.takeButton()->geometry(), QRect(o + QPoint(400, 422), QSize(49, 25)));
    QCOMPARE(f.drawButton()->text(), QStringLiteral("摸牌"));
    QCOMPARE(f.takeButton()->text(), QStringLiteral("吃牌"));

    const QList<QPair<QString, QString>> items = {
        {"NewGame", "開新棋局(&N)"}, {"Set", "遊戲設定(&S)"},   {"GameTop", "排行榜(&T)"},
        {"Quit", "結束(&X)"},        {"Help1", "輔助說明(&H)"}, {"About", "關於Torvella(&A)"}};
    for (const auto& [name, caption] : items) {
        auto* action = f.findChild<QAction*>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
    }
    const QList<QAction*> menus = f.menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("棋局(&G)"));
    QCOMPARE(menus[1]->text(), QStringLiteral("說明(&H)"));
    QCOMPARE(f.newGameAction(), f.findChild<QAction*>("NewGame"));
    QCOMPARE(f.aboutAction(), f.findChild<QAction*>("About"));
}

void TestRoundFlow::buttonFacesShowTheirColour() {
    Table t(quietWall());
    QVERIFY(t.play("摸牌"));
    QVERIFY(t.play("丟5"));
    for (QPushButton* button : {t.form().drawButton(), t.form().takeButton()}) {
        QVERIFY(button->isVisible());
        const QImage face = button->grab().toImage();
        const int w = face.width();
        const int h = face.height();
        // Flat: left and right of the caption and above it, the face is the one colour.
        for (const QPoint p : {QPoint(2, h / 2), QPoint(w - 3, h / 2), QPoint(w / 2, 2),
                               QPoint(2, 2), QPoint(w - 3, h - 3)}) {
            QCOMPARE(QColor(face.pixel(p)), QColor(224, 224, 224));
        }
    }
}

QTEST_MAIN(TestRoundFlow)
#include "tst_round_flow.moc"
