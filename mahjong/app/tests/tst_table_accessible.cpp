// The table as a screen reader finds it, through Qt's accessibility interfaces: its children, with
// their roles, names and descriptions, after a deal, a draw, a discard and at each kind of round
// end, played from stacked walls with the pauses run by the test.
#include "common/announcer.h"
#include "common/testing/heard_events.h"
#include "mahjong/app/mainform.h"
#include "mahjong/app/testing/accessible_tree.h"
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/state/testing/wall_builder.h"
#include "mahjong/table/table_access.h"
#include "mahjong/table/table_view.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

using Phase = RoundFlow::Phase;
// Lets a WallBuilder be a column of the data tables that QFETCH reads back. The macro specialises
// a Qt template, so it has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(WallBuilder)

namespace {

// Plays one game through the real form from a wall fixed in advance, so a test can name the exact
// pieces it expects. Moves are given as short strings, which keeps a whole game on one line of a
// data row. A new Table is a new form and a new game.
class Table {
public:
    // The wall has to be stacked before DealRound, since the stack is meant for the next shuffle.
    // When the constructor returns the round is dealt and no move has been made.
    explicit Table(const WallBuilder& wall) {
        t_.state().Wall.stackNextShuffle(wall.build());
        t_.form().show();
        t_.form().DealRound();
    }

    MainForm& form() { return t_.form(); }
    // The interface belongs to Qt and goes with the table view, so it must not be used after this
    // Table is destroyed.
    QAccessibleInterface* table() {
        return QAccessible::queryAccessibleInterface(t_.form().tableView());
    }

    // "摸牌", "吃牌", "丟k"; then the round runs on to the human's next move or the round's end.
    bool play(const QString& move) {
        // The number after 丟 is the slot, counted from 1: "丟5" leaves "5" after mid(1) and
        // discards from slot 5, where a piece just drawn lies. False means a refused discard or an
        // unknown word. The two button moves return true without asking what the press did, so it
        // is the expected tree or text that shows whether they took effect.
        if (move == QStringLiteral("摸牌")) {
            t_.flow().pressButton(RoundFlow::Button::Draw);
        } else if (move == QStringLiteral("吃牌")) {
            t_.flow().pressButton(RoundFlow::Button::Take);
        } else if (move.startsWith(QStringLiteral("丟"))) {
            // A refused discard returns before the pauses are run, so the game stays where it was.
            if (!t_.flow().discardFromSlot(move.mid(1).toInt())) {
                return false;
            }
        } else {
            return false;
        }
        t_.runUpToClose();
        return true;
    }
    // Plays the moves in turn; the first that could not be made, or none.
    QString playAll(const QStringList& moves) {
        for (const QString& move : moves) {
            if (!play(move)) {
                return move;
            }
        }
        // Callers compare the result with QString(), so a failing test prints the very move that
        // stopped the game. Moves after that one are not tried.
        return {};
    }
    // Can stop in the middle of a computer's turn, which play() runs past.
    bool runUntil(Phase phase, int seat) { return t_.runUntil(phase, seat); }
    void run() { t_.runUpToClose(); }
    QStringList log() const { return t_.log(); }

    // Lists what lies under the table, not the table itself. A line reads "role name /
    // description", pieces inside a seat or the discard area are indented by two spaces, and " *"
    // ends the line of the piece just drawn or taken.
    QStringList tree() {
        QStringList out;
        describeAccessible(table(), 0, out);
        return out;
    }

private:
    ManualTable t_;
};

// The names heard in events of `type` for the object named `object`, in order.
QStringList heard(QAccessible::Event type, const QString& object) {
    // An empty `object` picks the events of the table's items, while "Pic1" and "List1" pick those
    // of the table and the log. Names pass through words() first, so the expected ones can be
    // written as plain text.
    QStringList names;
    for (const HeardEvent& h : heardEvents()) {
        if (h.type == type && h.object == object) {
            names << words(h.name);
        }
    }
    return names;
}

// The score texts in seat order, the human's first. They serve the rows where no one has won, the
// drawn game among them, since it leaves all four at 100. Rows that end in a win spell out their
// own scores.
const QStringList kOpeningNames = {"text Mirabo：100分", "text 電腦：100分",
                                   "text 電子計算機：100分", "text 終端機：100分"};

} // namespace

// QTest runs the private slots in the order declared and pairs a slot with its _data twin by name.
// The tests build their own Table, so no game carries over from one to the next. What does carry
// over is the list of heard events, so a test that reads it clears it first.
class TestTableAccessible : public QObject {
    Q_OBJECT

private slots:
    void tree_data();
    void tree();
    void tableSaysWhatIsAsked_data();
    void tableSaysWhatIsAsked();
    void computerSeatCountsItsFifthPiece();
    void childrenHaveTheirPlacesOnScreen();
    void pressActionDiscards();
    void focusFollowsTheKeyboardSelection();
    // Last: it switches Qt's accessibility on for the rest of the run.
    void screenReaderIsToldWhatChanges();
    void upAndDownReadTheTableItemByItem_data();
    void upAndDownReadTheTableItemByItem();
    void saysMovesPromptsAndTheEnd_data();
    void saysMovesPromptsAndTheEnd();
};

// The expected children stand in the table's own order: the human's pieces, the three computer
// seats, the discard area, four scores, any banners, the log, then the buttons on offer. Other
// tests index into this order: with four pieces in the human's hand the seats are children 4 to 6
// and the discard area is child 7, and a fifth piece moves them all up by one.
void TestTableAccessible::tree_data() {
    QTest::addColumn<WallBuilder>("wall");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QStringList>("children");

    // Nothing has been discarded yet, so 摸牌 is offered without 吃牌.
    QTest::newRow("after the deal")
        << quietWall() << QStringList{}
        << QStringList{"item 紅硨 / 你的第1張牌",           "item 黑象 / 你的第2張牌",
                       "item 黑包 / 你的第3張牌",           "item 黑卒 / 你的第4張牌",
                       "group 電腦 / 右方，100分，4張牌",   "group 電子計算機 / 上方，100分，4張牌",
                       "group 終端機 / 左方，100分，4張牌", "list 棄牌區 / 0張牌"} +
               kOpeningNames + QStringList{"list 出牌記錄", "button 摸牌"};

    // With a fifth piece in hand the human has to discard, so neither button is there.
    QTest::newRow("after a draw") << quietWall() << QStringList{"摸牌"}
                                  << QStringList{"item 紅硨 / 你的第1張牌",
                                                 "item 黑象 / 你的第2張牌",
                                                 "item 黑包 / 你的第3張牌",
                                                 "item 黑卒 / 你的第4張牌",
                                                 "item 紅兵 / 你的第5張牌 *",
                                                 "group 電腦 / 右方，100分，4張牌",
                                                 "group 電子計算機 / 上方，100分，4張牌",
                                                 "group 終端機 / 左方，100分，4張牌",
                                                 "list 棄牌區 / 0張牌"} +
                                         kOpeningNames + QStringList{"list 出牌記錄"};

    // The drawn piece fills the gap and the others keep their places: discarding slot 2 of 硨象包卒
    // plus 兵 leaves 硨兵包卒. After the human's discard and one from each computer seat, four pieces
    // lie in the area, and the last of them, 黑將, can be taken, so both buttons are offered.
    QTest::newRow("after a discard and the three computer turns")
        << quietWall() << QStringList{"摸牌", "丟2"}
        << QStringList{"item 紅硨 / 你的第1張牌",           "item 紅兵 / 你的第2張牌",
                       "item 黑包 / 你的第3張牌",           "item 黑卒 / 你的第4張牌",
                       "group 電腦 / 右方，100分，4張牌",   "group 電子計算機 / 上方，100分，4張牌",
                       "group 終端機 / 左方，100分，4張牌", "list 棄牌區 / 4張牌",
                       "  item 黑象 / Mirabo丟出",          "  item 紅帥 / 電腦丟出",
                       "  item 紅硨 / 電子計算機丟出",      "  item 黑將 / 終端機丟出"} +
               kOpeningNames + QStringList{"list 出牌記錄", "button 摸牌", "button 吃牌"};

    // A take moves the last discard into the hand: 黑將 leaves the area, which drops from four
    // pieces to three, and becomes the selected fifth piece.
    QTest::newRow("after a take") << quietWall() << QStringList{"摸牌", "丟5", "吃牌"}
                                  << QStringList{"item 紅硨 / 你的第1張牌",
                                                 "item 黑象 / 你的第2張牌",
                                                 "item 黑包 / 你的第3張牌",
                                                 "item 黑卒 / 你的第4張牌",
                                                 "item 黑將 / 你的第5張牌 *",
                                                 "group 電腦 / 右方，100分，4張牌",
                                                 "group 電子計算機 / 上方，100分，4張牌",
                                                 "group 終端機 / 左方，100分，4張牌",
                                                 "list 棄牌區 / 3張牌",
                                                 "  item 紅兵 / Mirabo丟出",
                                                 "  item 紅帥 / 電腦丟出",
                                                 "  item 紅硨 / 電子計算機丟出"} +
                                         kOpeningNames + QStringList{"list 出牌記錄"};

    // The drawn 兵 pairs with the one in hand beside 硨傌炮, which ends the round at once. The three
    // others pay 20 each, so the human goes from 100 to 160 and they fall to 80. The computer
    // hands are now open, with their pieces as children, and the fifth piece is no longer marked
    // as selected. The wall names one hand; the builder supplies the other three.
    QTest::newRow("human's self-drawn win")
        << WallBuilder().seat(1, "硨傌炮兵").draws("兵") << QStringList{"摸牌"}
        << QStringList{"item 紅硨 / 你的第1張牌",
                       "item 紅傌 / 你的第2張牌",
                       "item 紅炮 / 你的第3張牌",
                       "item 紅兵 / 你的第4張牌",
                       "item 紅兵 / 你的第5張牌",
                       "group 電腦 / 右方，80分，4張牌，亮牌",
                       "  item 紅帥 / 第1張牌",
                       "  item 紅仕 / 第2張牌",
                       "  item 紅仕 / 第3張牌",
                       "  item 紅相 / 第4張牌",
                       "group 電子計算機 / 上方，80分，4張牌，亮牌",
                       "  item 紅相 / 第1張牌",
                       "  item 紅硨 / 第2張牌",
                       "  item 紅傌 / 第3張牌",
                       "  item 紅炮 / 第4張牌",
                       "group 終端機 / 左方，80分，4張牌，亮牌",
                       "  item 紅兵 / 第1張牌",
                       "  item 紅兵 / 第2張牌",
                       "  item 紅兵 / 第3張牌",
                       "  item 黑將 / 第4張牌",
                       "list 棄牌區 / 0張牌",
                       "text Mirabo：160分",
                       "text 電腦：80分",
                       "text 電子計算機：80分",
                       "text 終端機：80分",
                       "alert 自摸：Mirabo",
                       "list 出牌記錄"};

    // The human gives back 兵; seat 3 wins on it (seat 2 holds no pair for it).
    QTest::newRow("win on the human's discard")
        << WallBuilder()
               .seat(1, "硨象包卒")
               .seat(2, "士士象卒")
               .seat(3, "帥仕相兵")
               .seat(4, "馬車包兵")
               .draws("兵")
        << QStringList{"摸牌", "丟5"}
        << QStringList{"item 紅硨 / 你的第1張牌",
                       "item 黑象 / 你的第2張牌",
                       "item 黑包 / 你的第3張牌",
                       "item 黑卒 / 你的第4張牌",
                       "group 電腦 / 右方，100分，4張牌，亮牌",
                       "  item 黑士 / 第1張牌",
                       "  item 黑士 / 第2張牌",
                       "  item 黑象 / 第3張牌",
                       "  item 黑卒 / 第4張牌",
                       "group 電子計算機 / 上方，110分，5張牌，亮牌",
                       "  item 紅帥 / 第1張牌",
                       "  item 紅仕 / 第2張牌",
                       "  item 紅相 / 第3張牌",
                       "  item 紅兵 / 第4張牌",
                       "  item 紅兵 / 第5張牌",
                       "group 終端機 / 左方，100分，4張牌，亮牌",
                       "  item 紅兵 / 第1張牌",
                       "  item 黑車 / 第2張牌",
                       "  item 黑馬 / 第3張牌",
                       "  item 黑包 / 第4張牌",
                       "list 棄牌區 / 0張牌",
                       "text Mirabo：90分",
                       "text 電腦：100分",
                       "text 電子計算機：110分",
                       "text 終端機：100分",
                       "alert 放槍：Mirabo",
                       "alert 胡：電子計算機",
                       "list 出牌記錄"};

    // The human draws 卒 and gives it back, then seat 2 draws 士 and wins with 帥仕相 and a pair of 士.
    // As the win came from the wall, the human's 卒 stays in the discard area; in the row above,
    // the winning discard went into the winner's hand and left the area empty.
    QTest::newRow("computer's self-drawn win")
        << WallBuilder()
               .seat(1, "硨象包卒")
               .seat(2, "帥仕相士")
               .seat(3, "傌傌炮炮")
               .seat(4, "馬馬車車")
               .draws("卒士")
        << QStringList{"摸牌", "丟5"}
        << QStringList{"item 紅硨 / 你的第1張牌",
                       "item 黑象 / 你的第2張牌",
                       "item 黑包 / 你的第3張牌",
                       "item 黑卒 / 你的第4張牌",
                       "group 電腦 / 右方，160分，5張牌，亮牌",
                       "  item 紅帥 / 第1張牌",
                       "  item 紅仕 / 第2張牌",
                       "  item 紅相 / 第3張牌",
                       "  item 黑士 / 第4張牌",
                       "  item 黑士 / 第5張牌",
                       "group 電子計算機 / 上方，80分，4張牌，亮牌",
                       "  item 紅傌 / 第1張牌",
                       "  item 紅傌 / 第2張牌",
                       "  item 紅炮 / 第3張牌",
                       "  item 紅炮 / 第4張牌",
                       "group 終端機 / 左方，80分，4張牌，亮牌",
                       "  item 黑車 / 第1張牌",
                       "  item 黑車 / 第2張牌",
                       "  item 黑馬 / 第3張牌",
                       "  item 黑馬 / 第4張牌",
                       "list 棄牌區 / 1張牌",
                       "  item 黑卒 / Mirabo丟出",
                       "text Mirabo：80分",
                       "text 電腦：160分",
                       "text 電子計算機：80分",
                       "text 終端機：80分",
                       "alert 自摸：電腦",
                       "list 出牌記錄"};

    // Starts with the hands as they end. The human discards the drawn piece from slot 5 in all
    // four turns, so the hand is still the one dealt. The discards, scores, banner and log are
    // appended below, in the order the table lists them.
    QStringList drawnGame = {"item 紅硨 / 你的第1張牌",
                             "item 黑象 / 你的第2張牌",
                             "item 黑包 / 你的第3張牌",
                             "item 黑卒 / 你的第4張牌",
                             "group 電腦 / 右方，100分，4張牌，亮牌",
                             "  item 紅仕 / 第1張牌",
                             "  item 紅仕 / 第2張牌",
                             "  item 紅傌 / 第3張牌",
                             "  item 紅傌 / 第4張牌",
                             "group 電子計算機 / 上方，100分，4張牌，亮牌",
                             "  item 紅相 / 第1張牌",
                             "  item 紅相 / 第2張牌",
                             "  item 紅炮 / 第3張牌",
                             "  item 紅炮 / 第4張牌",
                             "group 終端機 / 左方，100分，4張牌，亮牌",
                             "  item 黑士 / 第1張牌",
                             "  item 黑士 / 第2張牌",
                             "  item 黑車 / 第3張牌",
                             "  item 黑車 / 第4張牌",
                             "list 棄牌區 / 15張牌"};
    // In the order thrown. Entries 0, 4, 8 and 12 are the human's.
    const QStringList discards = {"紅兵", "紅帥", "紅硨", "黑將", "黑卒", "紅兵", "黑象", "黑馬",
                                  "紅兵", "黑卒", "黑包", "黑馬", "紅兵", "黑卒", "紅兵"};
    const QStringList seats = {"Mirabo", "電腦", "電子計算機", "終端機"};
    // Turns go round the four seats from the human, so i % 4 gives the thrower. The last piece has
    // i = 14, and 14 % 4 = 2 is 電子計算機; the round ends before 終端機 throws a fourth time.
    for (qsizetype i = 0; i < discards.size(); ++i) {
        drawnGame << QStringLiteral("  item %1 / %2丟出").arg(discards[i], seats[i % 4]);
    }
    // No one wins, so the scores are still the opening ones and a single 流局 banner follows them.
    drawnGame << kOpeningNames << QStringLiteral("alert 流局") << QStringLiteral("list 出牌記錄");
    // The last 丟5 runs the computer turns on until the round closes, with no further move from the
    // human.
    QTest::newRow("the wall runs out")
        << quietWall() << QStringList{"摸牌", "丟5", "摸牌", "丟5", "摸牌", "丟5", "摸牌", "丟5"}
        << drawnGame;
}

void TestTableAccessible::tree() {
    QFETCH(WallBuilder, wall);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, children);

    Table t(wall);
    // Checked before the tree, so a move that was refused is reported as such and not as a long
    // list of differing children.
    QCOMPARE(t.playAll(moves), QString());
    QAccessibleInterface* table = t.table();
    QVERIFY(table);
    // The tree starts at the children, so the table's own role and name need checks of their own.
    QCOMPARE(table->role(), QAccessible::Pane);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("牌桌"));
    QCOMPARE(t.tree(), children);
}

// The table's description follows the game: it asks for the human's next move while there is one,
// and gives the result once the round is over.
void TestTableAccessible::tableSaysWhatIsAsked_data() {
    QTest::addColumn<WallBuilder>("wall");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("description");

    QTest::newRow("deal") << quietWall() << QStringList{} << QStringLiteral("請摸牌");
    QTest::newRow("draw") << quietWall() << QStringList{"摸牌"} << QStringLiteral("請丟出一張牌");
    // Seat 4's 黑將 is the last discard here, so the prompt offers the take as well as the draw.
    QTest::newRow("back to the human")
        << quietWall() << QStringList{"摸牌", "丟5"} << QStringLiteral("請摸牌或吃牌");
    QTest::newRow("drawn game") << quietWall() << QStringList{"摸牌", "丟5", "摸牌", "丟5",
                                                              "摸牌", "丟5", "摸牌", "丟5"}
                                << QStringLiteral("流局");
    // The table has a banner each for the thrower and the winner, and the description joins the
    // two texts with a comma.
    QTest::newRow("win on a discard")
        << WallBuilder()
               .seat(1, "硨象包卒")
               .seat(2, "士士象卒")
               .seat(3, "帥仕相兵")
               .seat(4, "馬車包兵")
               .draws("兵")
        << QStringList{"摸牌", "丟5"} << QStringLiteral("放槍：Mirabo，胡：電子計算機");
}

void TestTableAccessible::tableSaysWhatIsAsked() {
    QFETCH(WallBuilder, wall);
    QFETCH(QStringList, moves);
    QFETCH(QString, description);

    Table t(wall);
    QCOMPARE(t.playAll(moves), QString());
    QCOMPARE(words(t.table()->text(QAccessible::Description)), description);
}

void TestTableAccessible::computerSeatCountsItsFifthPiece() {
    Table t(quietWall());
    QVERIFY(t.play(QStringLiteral("摸牌")));
    // Goes to the flow directly, because play() would run the pauses through to the human's next
    // move and past the moment wanted here.
    t.form().flow().discardFromSlot(5);
    // Stops once seat 3 has drawn and before it discards, while it holds five pieces.
    QVERIFY(t.runUntil(Phase::ComputerDrawn, 3));
    QAccessibleInterface* table = t.table();
    // The human is back to four pieces, so child 4 is seat 2, which has already discarded, and
    // child 5 is seat 3.
    QCOMPARE(table->child(4)->text(QAccessible::Description), QStringLiteral("右方，100分，4張牌"));
    QCOMPARE(table->child(5)->text(QAccessible::Description), QStringLiteral("上方，100分，5張牌"));
    QCOMPARE(words(table->text(QAccessible::Description)), QStringLiteral("輪到電子計算機"));
}

void TestTableAccessible::childrenHaveTheirPlacesOnScreen() {
    Table t(quietWall());
    QVERIFY(t.play(QStringLiteral("摸牌")));
    QVERIFY(t.play(QStringLiteral("丟5")));
    TableView* view = t.form().tableView();
    // Takes table coordinates to the screen. The table need not start at the view's corner, so
    // origin() is added before the mapping; without it the expected places would be off by that
    // margin.
    const auto onScreen = [view](int x, int y, int w, int h) {
        return QRect(view->mapToGlobal(view->origin() + QPoint(x, y)), QSize(w, h));
    };
    QAccessibleInterface* table = t.table();
    // The human's pieces are 51 wide and touch: the fourth starts at 190 + 3 × 51 = 343.
    QCOMPARE(table->child(0)->rect(), onScreen(190, 420, 51, 57));
    QCOMPARE(table->child(3)->rect(), onScreen(343, 420, 51, 57));
    // Seat 2's four strips, seat 3's four backs.
    QCOMPARE(table->child(4)->rect(), onScreen(605, 190, 21, 123));
    // Four backs side by side, 4 × 51 = 204 wide.
    QCOMPARE(table->child(5)->rect(), onScreen(250, 5, 204, 57));
    QAccessibleInterface* area = table->child(7);
    // The area reaches 3 pixels past its first piece to the left and above: 186 + 3 = 189 and 149
    // + 3 = 152. Its fourth piece starts at 189 + 3 × 51 = 342.
    QCOMPARE(area->rect(), onScreen(186, 149, 261, 183));
    QCOMPARE(area->child(0)->rect(), onScreen(189, 152, 51, 57));
    QCOMPARE(area->child(3)->rect(), onScreen(342, 152, 51, 57));
    // The point, (250, 162) on the table, lies on a discarded piece, yet the table answers with
    // the area. childAt goes down one level, and the area has to be asked in turn for the piece.
    QCOMPARE(table->childAt(onScreen(240, 152, 1, 1).center().x() + 10,
                            onScreen(240, 152, 1, 1).center().y() + 10),
             area);
    // The second discard covers x from 240 to 290, so 250 falls on child 1.
    QCOMPARE(area->childAt(onScreen(250, 160, 1, 1).x(), onScreen(250, 160, 1, 1).y()),
             area->child(1));
    QCOMPARE(table->childAt(onScreen(200, 430, 1, 1).x(), onScreen(200, 430, 1, 1).y()),
             table->child(0));
}

void TestTableAccessible::pressActionDiscards() {
    Table t(quietWall());
    // Fetched before the draw and used after it, so the item has to stay valid while the hand
    // changes and answer from the state of the moment.
    QAccessibleInterface* second = t.table()->child(1);
    QVERIFY(second->actionInterface());
    QVERIFY(second->actionInterface()->actionNames().isEmpty()); // nothing to discard yet
    QVERIFY(t.play(QStringLiteral("摸牌")));
    QCOMPARE(second->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    // Slot 2 of the hand is 黑象. The pauses are not run afterwards, so it is the human's own
    // discard that is looked for as the log's first line.
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // value(0) gives an empty string if nothing was logged, so a press that did nothing fails the
    // comparison instead of reading past the end. The log names the piece without its colour.
    QCOMPARE(t.log().value(0), QStringLiteral("Mirabo：丟出象"));
}

void TestTableAccessible::focusFollowsTheKeyboardSelection() {
    Table t(quietWall());
    t.form().activateWindow();
    // A widget has the keyboard focus only in an active window, so the checks below must wait for
    // that.
    QVERIFY(QTest::qWaitForWindowActive(&t.form()));
    QVERIFY(t.form().tableView()->hasFocus());
    QAccessibleInterface* table = t.table();
    // Before the draw no piece is selected, and the table itself holds the focus. From the draw
    // on, focusChild() gives the selected piece.
    QVERIFY(table->state().focused);
    QVERIFY(t.play(QStringLiteral("摸牌")));
    QAccessibleInterface* focus = table->focusChild();
    QVERIFY(focus);
    QCOMPARE(focus->text(QAccessible::Name), QStringLiteral("紅兵"));
    QVERIFY(focus->state().focused);
    // The selection moves from the drawn piece in slot 5 to slot 4. focusChild() is then asked
    // again, since the earlier pointer still stands for the piece that was left.
    QTest::keyClick(t.form().tableView(), Qt::Key_Left);
    focus = table->focusChild();
    QCOMPARE(focus->text(QAccessible::Name), QStringLiteral("黑卒"));
    QCOMPARE(focus->text(QAccessible::Description), QStringLiteral("你的第4張牌"));
    QVERIFY(focus->state().selected);
    // The hand has five pieces here, so child 4 is the drawn piece and not a seat.
    QVERIFY(!table->child(4)->state().selected);
}

void TestTableAccessible::screenReaderIsToldWhatChanges() {
    // No screen reader here: switch Qt's accessibility on as one would, and listen to it.
    QVERIFY(listenAsScreenReader());

    // The human gives back 兵 and seat 3 wins on it.
    Table t(WallBuilder()
                .seat(1, "硨象包卒")
                .seat(2, "士士象卒")
                .seat(3, "帥仕相兵")
                .seat(4, "馬車包兵")
                .draws("兵"));
    t.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.form()));
    // Cleared after the deal and the activation, so the exact lists below start with the draw.
    heardEvents().clear();
    // Played by key, as the focus events under test come with the keyboard selection.
    QTest::keyClick(t.form().tableView(), MainForm::kDrawKey);
    t.run();
    // The focus goes to the drawn piece, then with the selection to the third.
    QTest::keyClick(t.form().tableView(), Qt::Key_3);
    QCOMPARE(heard(QAccessible::Focus, QStringLiteral("Pic1")), (QStringList{"紅兵", "黑包"}));
    // The selected state: the drawn piece's, then the drawn piece's lost and the third's gained.
    QCOMPARE(heard(QAccessible::Selection, QStringLiteral("Pic1")),
             (QStringList{"紅兵", "紅兵", "黑包"}));
    // Back to the drawn 兵 in slot 5, then Return discards it. Seat 3 wins on it, so no computer
    // discards and the log has just three lines.
    QTest::keyClick(t.form().tableView(), Qt::Key_5);
    QTest::keyClick(t.form().tableView(), Qt::Key_Return);
    t.run();

    // Every line of the log is selected as it comes.
    const QStringList lines = {"Mirabo：丟出兵", "Mirabo：放槍", "電子計算機：胡牌"};
    QCOMPARE(t.log(), lines);
    QCOMPARE(heard(QAccessible::SelectionAdd, QStringLiteral("List1")), lines);
    // The round's end: the banners come onto the table, and its description says the result.
    // Items have no object of their own.
    const QStringList created = heard(QAccessible::ObjectCreated, QString());
    QCOMPARE(created.first(), QStringLiteral("紅兵")); // the drawn piece
    // The two banners must be the last items created; what may have been created between them and
    // the drawn piece is left open.
    QCOMPARE(created.mid(created.size() - 2), (QStringList{"放槍：Mirabo", "胡：電子計算機"}));
    // A screen reader keeps what it has read: the new scores and the opened hands are told.
    const QStringList renamed = heard(QAccessible::NameChanged, QString());
    // The thrower falls from 100 to 90 and the winner rises to 110. 電腦 keeps its 100, so a change
    // of name for it would make a screen reader repeat what has not changed.
    QVERIFY2(renamed.contains(QStringLiteral("Mirabo：90分")), qPrintable(renamed.join(u',')));
    QVERIFY(renamed.contains(QStringLiteral("電子計算機：110分")));
    QVERIFY(!renamed.contains(QStringLiteral("電腦：100分")));
    // The items and the table report through different objects: an empty name stands for the
    // items, "Pic1" for the table with its result text.
    QVERIFY(!heard(QAccessible::DescriptionChanged, QString()).isEmpty());
    QVERIFY(!heard(QAccessible::DescriptionChanged, QStringLiteral("Pic1")).isEmpty());
    QCOMPARE(words(t.table()->text(QAccessible::Description)),
             QStringLiteral("放槍：Mirabo，胡：電子計算機"));
    // The log's new lines never draw a screen reader's focus away from the table, and its lines
    // are read without the isolates around the names.
    QVERIFY(heard(QAccessible::Focus, QStringLiteral("List1")).isEmpty());
    QAccessibleInterface* log =
        QAccessible::queryAccessibleInterface(t.form().findChild<QListWidget*>("List1"));
    QCOMPARE(log->child(0)->text(QAccessible::Name), QStringLiteral("Mirabo：丟出兵"));
}

// The reading order goes into each group before passing on: a seat, then its pieces if the hand is
// open, then the next seat. A key press gives one focus event even when the reading cannot move,
// so `read` has as many entries as `keys`.
void TestTableAccessible::upAndDownReadTheTableItemByItem_data() {
    QTest::addColumn<WallBuilder>("wall");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("keys"); // d: Down, u: Up
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QString>("last"); // the description of the item read last

    // Reads down to 電子計算機 and two items back. With no piece selected, the first Down begins at the
    // first piece.
    QTest::newRow("the seats after a turn cycle")
        << quietWall() << QStringList{"摸牌", "丟2"} << "dddddduu"
        << QStringList{"紅硨", "紅兵", "黑包", "黑卒", "電腦", "電子計算機", "電腦", "黑卒"}
        << "你的第4張牌";
    // The discard area is read as an item of its own before the pieces in it.
    QTest::newRow("every discard, oldest first, and who threw it")
        << quietWall() << QStringList{"摸牌", "丟2"} << "dddddddddddd"
        << QStringList{"紅硨",   "紅兵",   "黑包", "黑卒", "電腦", "電子計算機",
                       "終端機", "棄牌區", "黑象", "紅帥", "紅硨", "黑將"}
        << "終端機丟出";
    // The open hand of 電腦 comes right after the seat, so its 紅帥 is read before the next seat.
    QTest::newRow("a revealed hand after the round")
        << WallBuilder().seat(1, "硨傌炮兵").draws("兵") << QStringList{"摸牌"} << "ddddddd"
        << QStringList{"紅硨", "紅傌", "紅炮", "紅兵", "紅兵", "電腦", "紅帥"} << "第1張牌";
    // The last item is the fourth score, so the log and the buttons are not part of this reading.
    // Down at the end reads the same item again, and Up then goes to the score before it. A score
    // has no description, hence the empty text.
    QTest::newRow("Up first starts at the last item, Down stops there")
        << quietWall() << QStringList{} << "udu"
        << QStringList{"終端機：100分", "終端機：100分", "電子計算機：100分"} << "";
    // The second and third presses cannot move, but the first piece is still read out each time.
    QTest::newRow("Up stops at the first item")
        << quietWall() << QStringList{} << "duu" << QStringList{"紅硨", "紅硨", "紅硨"}
        << "你的第1張牌";
}

void TestTableAccessible::upAndDownReadTheTableItemByItem() {
    QFETCH(WallBuilder, wall);
    QFETCH(QStringList, moves);
    QFETCH(QString, keys);
    QFETCH(QStringList, read);
    QFETCH(QString, last);

    // Asked for in every row, so that a row run alone also hears events.
    QVERIFY(listenAsScreenReader());
    Table t(wall);
    t.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.form()));
    QCOMPARE(t.playAll(moves), QString());
    t.form().tableView()->setFocus(Qt::TabFocusReason);
    // Cleared once the moves are played and the table has the focus, so the list holds just what
    // the keys caused.
    heardEvents().clear();
    for (const QChar k : keys) {
        QTest::keyClick(t.form().tableView(), k == u'd' ? Qt::Key_Down : Qt::Key_Up);
    }
    // Items have no object of their own.
    QCOMPARE(heard(QAccessible::Focus, QString()), read);
    // The last event heard must agree with where the table says the focus is now.
    QAccessibleInterface* focus = t.table()->focusChild();
    QVERIFY(focus);
    QCOMPARE(words(focus->text(QAccessible::Name)), read.last());
    QCOMPARE(words(focus->text(QAccessible::Description)), last);
    QVERIFY(focus->state().focused);
}

// The announcements run from the deal to the last move, so all rows begin with the prompt to draw.
// Here the pieces are named with their colour, unlike in the log.
void TestTableAccessible::saysMovesPromptsAndTheEnd_data() {
    QTest::addColumn<WallBuilder>("wall");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QStringList>("said");

    QTest::newRow("deal") << quietWall() << QStringList{} << QStringList{"請摸牌"};
    QTest::newRow("a draw, a discard and the three computer turns")
        << quietWall() << QStringList{"摸牌", "丟2"}
        << QStringList{"請摸牌",         "請丟出一張牌",         "Mirabo：丟出黑象",
                       "電腦：丟出紅帥", "電子計算機：丟出紅硨", "終端機：丟出黑將",
                       "請摸牌或吃牌"};
    // A take is announced with the piece taken and is followed by the prompt to discard, as a draw
    // is.
    QTest::newRow("a take") << quietWall() << QStringList{"摸牌", "丟5", "吃牌"}
                            << QStringList{
                                   "請摸牌",         "請丟出一張牌",         "Mirabo：丟出紅兵",
                                   "電腦：丟出紅帥", "電子計算機：丟出紅硨", "終端機：丟出黑將",
                                   "請摸牌或吃牌",   "Mirabo：吃牌黑將",     "請丟出一張牌"};
    // A winning draw is not followed by the prompt to discard. The win is said first, then one
    // sentence with the result and all four scores in seat order.
    QTest::newRow("human's self-drawn win")
        << WallBuilder().seat(1, "硨傌炮兵").draws("兵") << QStringList{"摸牌"}
        << QStringList{"請摸牌", "Mirabo：自摸",
                       "本局結束：Mirabo自摸。Mirabo 160分，電腦 80分，電子計算機 80分，終端機 "
                       "80分。"};
    // The discard is said before its consequences: thrower, winner, then a summary that names
    // both.
    QTest::newRow("win on the human's discard")
        << WallBuilder()
               .seat(1, "硨象包卒")
               .seat(2, "士士象卒")
               .seat(3, "帥仕相兵")
               .seat(4, "馬車包兵")
               .draws("兵")
        << QStringList{"摸牌", "丟5"}
        << QStringList{"請摸牌",
                       "請丟出一張牌",
                       "Mirabo：丟出紅兵",
                       "Mirabo：放槍",
                       "電子計算機：胡牌",
                       "本局結束：Mirabo放槍給電子計算機，電子計算機胡牌。Mirabo 90分，電腦 "
                       "100分，電子計算機 110分，終端機 100分。"};
    QTest::newRow("computer's self-drawn win")
        << WallBuilder()
               .seat(1, "硨象包卒")
               .seat(2, "帥仕相士")
               .seat(3, "傌傌炮炮")
               .seat(4, "馬馬車車")
               .draws("卒士")
        << QStringList{"摸牌", "丟5"}
        << QStringList{"請摸牌", "請丟出一張牌", "Mirabo：丟出黑卒", "電腦：自摸",
                       "本局結束：電腦自摸。Mirabo 80分，電腦 160分，電子計算機 80分，終端機 "
                       "80分。"};
}

void TestTableAccessible::saysMovesPromptsAndTheEnd() {
    QFETCH(WallBuilder, wall);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, said);

    Table t(wall);
    // The announcer belongs to the form's table view, so the reference is good as long as `t`
    // lives. The history already holds the prompt from the deal made in the constructor, which is
    // why it is the first entry expected.
    Announcer& announcer = t.form().tableView()->findChild<TableAccess*>()->announcer();
    QCOMPARE(t.playAll(moves), QString());
    QCOMPARE(announcer.history(), said);
}

// The class with Q_OBJECT is declared in this .cpp, so the generated .moc has to be included after
// it; without that its meta-object would be missing at link time.
QTEST_MAIN(TestTableAccessible)
#include "tst_table_accessible.moc"
