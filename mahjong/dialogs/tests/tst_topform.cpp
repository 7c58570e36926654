// The leaderboard: its order by every tally, ties included, and its one way out.
#include "common/shown_text.h"
#include "common/testing/heard_events.h"
#include "mahjong/dialogs/topform.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using Seats = QList<int>;
using Tallies = QList<int>;

namespace {

// A main window, the host and the state the leaderboard works on.
struct Board {
    // The pending flag goes into the state before the form is built, so the form finds it already
    // set. The fixed seed gives each test the same starting state.
    explicit Board(bool pending) : state(RandomStream(1)), host(&main) {
        state.NextRoundPending = pending;
        main.show();
        // The callback captures this and reads form, which is assigned only once the constructor
        // returns. That works because the callback is run later, by a click on the button. It
        // samples visibility at the moment of the deal, so a test can tell whether the form was
        // still up.
        form = new TopForm(state, host, [this] {
            ++deals;
            dealtWhileShowing = form->isVisible();
        });
        host.open(form);
    }
    // The form holds on to the state and the host, so it has to go before the members are
    // destroyed. If it is already gone the QPointer is null, and deleting null does nothing.
    ~Board() { delete form.data(); }

    // Reads the displayed order back as seat numbers by matching the first column against each
    // player's name, wrapped the same way as the form wraps it. The names must differ: two players
    // sharing one would each be added for both rows, and the list would come out too long.
    Seats rows() const {
        Seats seats;
        for (int i = 0; i < form->standingsList()->topLevelItemCount(); ++i) {
            const QString name = form->standingsList()->topLevelItem(i)->text(0);
            for (int s = 1; s <= kSeats; ++s) {
                if (shown_text::isolated(QString::fromStdString(state.players[s].Name)) == name) {
                    seats << s;
                }
            }
        }
        return seats;
    }

    // Members are built in this order whatever the initializer list says: host takes the address
    // of main, so main has to come first.
    QWidget main;
    GameState state;
    DialogHost host;
    // Becomes null by itself if the form is deleted elsewhere, which keeps the destructor from
    // deleting it twice.
    QPointer<TopForm> form;
    int deals = 0;
    bool dealtWhileShowing = false;
};

// Returns a reference into the player's record, so one data-driven test can write whichever tally
// its row names.
std::int16_t& tallyField(PlayerRecord& p, TopForm::Tally tally) {
    switch (tally) {
    case TopForm::Tally::SelfDrawn:
        return p.SelfDrawnCount;
    case TopForm::Tally::Win:
        return p.WinCount;
    case TopForm::Tally::DealIn:
        return p.DealInCount;
    case TopForm::Tally::Score:
        break;
    }
    return p.Score;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
// supplies the rows for the slot of the same name, which then runs once per row.
class TestTopForm : public QObject {
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void rowsShowEveryTally();
    void button_data();
    void button();
    void onlyTheButtonCloses();
    void layout();
    void readAndChosenByKeys();
    void readAsATable();
};

// Rows are listed from the top of the board down, largest tally first. Ties follow neither seat
// order nor its reverse, so the expected lists pin the exact result, and replacing the sort with a
// stable one would break several of them.
void TestTopForm::order_data() {
    QTest::addColumn<TopForm::Tally>("option");
    QTest::addColumn<Tallies>("tally"); // seats 1 to 4
    QTest::addColumn<Seats>("rows");

    // Seats 3 and 4 tie at 100 yet come out as 4, 3, with seat 2 and its 80 last. A stable
    // descending sort would give 1, 3, 4, 2.
    QTest::newRow("scores, a tie moved past")
        << TopForm::Tally::Score << Tallies{120, 80, 100, 100} << Seats{1, 4, 3, 2};
    QTest::newRow("self-drawn 1 2 2 0")
        << TopForm::Tally::SelfDrawn << Tallies{1, 2, 2, 0} << Seats{3, 2, 1, 4};
    QTest::newRow("wins 1 1 2 2") << TopForm::Tally::Win << Tallies{1, 1, 2, 2}
                                  << Seats{4, 3, 2, 1};
    // Here the tie at 5 does keep seat order, 1 before 3, so ties are not simply reversed either.
    QTest::newRow("deal-ins 5 3 5 1, most first")
        << TopForm::Tally::DealIn << Tallies{5, 3, 5, 1} << Seats{1, 3, 2, 4};
    QTest::newRow("all scores equal")
        << TopForm::Tally::Score << Tallies{100, 100, 100, 100} << Seats{1, 2, 3, 4};
    QTest::newRow("all deal-ins equal")
        << TopForm::Tally::DealIn << Tallies{0, 0, 0, 0} << Seats{1, 2, 3, 4};
    QTest::newRow("negative scores")
        << TopForm::Tally::Score << Tallies{-20, 60, -40, 400} << Seats{4, 2, 1, 3};
}

// Checks the bare ordering function first and then the whole dialog against the same expected
// seats, so a failure shows which of the two is wrong.
void TestTopForm::order() {
    QFETCH(TopForm::Tally, option);
    QFETCH(Tallies, tally);
    QFETCH(Seats, rows);

    std::array<std::int16_t, 4> t{};
    for (int s = 0; s < 4; ++s) {
        t[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(tally[s]);
    }
    const std::array<int, 4> order = TopForm::order(t);
    QCOMPARE(Seats(order.begin(), order.end()), rows);

    // The same through the dialog: the rows follow a click on the option.
    Board b(false);
    // Players are indexed from 1 and the tallies from 0, so seat 1 takes tally[0] and seat 4 takes
    // tally[3].
    for (int s = 1; s <= kSeats; ++s) {
        tallyField(b.state.players[s], option) = static_cast<std::int16_t>(tally[s - 1]);
    }
    // The form was built before the tallies were written, so it has to reload them from the state.
    b.form->refresh();
    QTest::mouseClick(b.form->tallyOption(option), Qt::LeftButton);
    QVERIFY(b.form->tallyOption(option)->isChecked());
    QCOMPARE(b.rows(), rows);
}

void TestTopForm::rowsShowEveryTally() {
    GameState state(RandomStream(1));
    PlayerRecord& p = state.players[2];
    p.Name = "一個很長很長的電腦名字";
    p.SelfDrawnCount = 3;
    p.WinCount = 2;
    p.DealInCount = 1;
    p.Score = 140;
    // With the other two seats left at their starting score of 100, seat 2 with 140 heads the list
    // and seat 1 with -40 ends it, at row 3. The form is built after these writes and needs no
    // refresh.
    state.players[1].Score = -40;
    QWidget main;
    DialogHost host(&main);
    TopForm form(state, host, [] {});

    // Loaded ordered by score.
    QVERIFY(form.tallyOption(TopForm::Tally::Score)->isChecked());
    QTreeWidgetItem* top = form.standingsList()->topLevelItem(0);
    // Whole, inside a first-strong isolate.
    QCOMPARE(top->text(0), u'\u2068' + QString::fromStdString(p.Name) + u'\u2069');
    QCOMPARE(top->text(1), QStringLiteral("3"));
    QCOMPARE(top->text(2), QStringLiteral("2"));
    QCOMPARE(top->text(3), QStringLiteral("1"));
    QCOMPARE(top->text(4), QStringLiteral("140"));
    QCOMPARE(form.standingsList()->topLevelItem(3)->text(4), QStringLiteral("-40"));
}

void TestTopForm::button_data() {
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("deals");
    QTest::newRow("end of a round") << true << QStringLiteral("下一局") << 1;
    QTest::newRow("from the menu") << false << QStringLiteral("確定") << 0;
}

// Follows one click through its effects: the deal callback runs only if a round was pending, the
// form leaves the host, the main window is enabled again and the pending flag ends up false.
void TestTopForm::button() {
    QFETCH(bool, pending);
    QFETCH(QString, caption);
    QFETCH(int, deals);

    Board b(pending);
    QCOMPARE(b.form->closeButton()->text(), caption);
    QVERIFY(!b.main.isEnabled());
    QTest::mouseClick(b.form->closeButton(), Qt::LeftButton);
    QCOMPARE(b.deals, deals);
    // The deal has to happen while the form is still visible. Without a pending round the callback
    // does not run, and the flag keeps its initial false.
    QCOMPARE(b.dealtWhileShowing, pending);
    QVERIFY(!b.form->isVisible());
    QVERIFY(!b.host.isOpen(b.form));
    QVERIFY(b.main.isEnabled());
    QVERIFY(!b.state.NextRoundPending);
}

void TestTopForm::onlyTheButtonCloses() {
    Board b(true);
    // close() returns false when the widget refuses the close event. Escape is tried separately,
    // since refusing one does not prove that the other is refused.
    QVERIFY(!b.form->close());
    QTest::keyClick(b.form, Qt::Key_Escape);
    QVERIFY(b.form->isVisible());
    QVERIFY(b.host.isOpen(b.form));
    QVERIFY(!b.main.isEnabled());
    QCOMPARE(b.deals, 0);
    QVERIFY(!(b.form->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(b.form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(b.form->windowFlags() & Qt::WindowMaximizeButtonHint));
}

void TestTopForm::layout() {
    Board b(false);
    TopForm& f = *b.form;
    QCOMPARE(f.windowTitle(), QStringLiteral("排行榜"));
    QCOMPARE(f.size(), QSize(259, 175));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QCOMPARE(f.standingsList()->geometry(), QRect(6, 8, 246, 81));
    QCOMPARE(f.closeButton()->geometry(), QRect(152, 136, 97, 33));
    QHeaderView* header = f.standingsList()->header();
    QVERIFY(!header->stretchLastSection());
    // Sorting by the view itself would reorder the rows on its own terms and override the order
    // the form computes, ties included.
    QVERIFY(!f.standingsList()->isSortingEnabled());
    QVERIFY(!f.standingsList()->rootIsDecorated());
    const QStringList headers = {"名字", "自摸", "胡", "放槍", "分數"};
    for (int c = 0; c < headers.size(); ++c) {
        QCOMPARE(f.standingsList()->headerItem()->text(c), headers[c]);
        QCOMPARE(header->sectionSize(c), TopForm::kColumnWidths[static_cast<std::size_t>(c)]);
    }
    const QStringList options = {"以自摸次數排序", "以胡牌次數排序", "以放槍次數排序",
                                 "以分數排序"};
    const std::array<TopForm::Tally, 4> tallies = {TopForm::Tally::SelfDrawn, TopForm::Tally::Win,
                                                   TopForm::Tally::DealIn, TopForm::Tally::Score};
    for (int k = 0; k < 4; ++k) {
        QRadioButton* option = f.tallyOption(tallies[static_cast<std::size_t>(k)]);
        QCOMPARE(option->text(), options[k]);
        // Options sit 16 pixels apart, at y 12, 28, 44 and 60. The geometry is relative to the
        // option's parent widget.
        QCOMPARE(option->geometry(), QRect(8, 12 + 16 * k, 105, 17));
    }
}

void TestTopForm::readAndChosenByKeys() {
    Board b(true);
    b.state.players[2].DealInCount = 3;
    b.form->refresh();
    b.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(b.form));
    QCOMPARE(QApplication::focusWidget(), b.form->closeButton());

    // Tab reaches the chosen order only, never another option.
    QRadioButton* score = b.form->tallyOption(TopForm::Tally::Score);
    QWidget* reached = nullptr;
    // Presses Tab until a radio button has focus, at most four times so that a broken focus chain
    // fails instead of looping forever.
    for (int i = 0; i < 4 && !qobject_cast<QRadioButton*>(reached); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget();
    }
    QCOMPARE(reached, score);
    QTest::keyClick(score, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), b.form->closeButton());

    // An arrow moves to the next order and chooses it.
    score->setFocus(Qt::TabFocusReason);
    QTest::keyClick(score, Qt::Key_Up);
    QRadioButton* dealIns = b.form->tallyOption(TopForm::Tally::DealIn);
    QVERIFY(dealIns->hasFocus());
    QVERIFY(dealIns->isChecked());
    // Seat 2 leads with 3 deal-ins; the others tie at 0 and stay in seat order.
    QCOMPARE(b.rows(), (Seats{2, 1, 3, 4}));
    // The place in the Tab chain moves with the choice: the newly checked option gains Tab focus
    // and the old one loses it.
    QCOMPARE(dealIns->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    QCOMPARE(score->focusPolicy() & Qt::TabFocus, 0);

    // A named table whose cells say their column, the names without isolates.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(b.form->standingsList());
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("名次"));
    // Its children: the five column headers, then the rows' cells (once the rows are laid out,
    // as they are before the first paint).
    b.form->standingsList()->doItemsLayout();
    QStringList read;
    // Ten children cover the five headers and the first row, which is seat 2 now that deal-ins
    // decide the order.
    for (int i = 0; i < list->childCount() && i < 10; ++i) {
        read << list->child(i)->text(QAccessible::Name);
    }
    QCOMPARE(read, (QStringList{"名字", "自摸", "胡", "放槍", "分數", "名字 電腦", "自摸 0", "胡 0",
                                "放槍 3", "分數 100"}));
}

// A table to a screen reader, not a tree: its size, its column headers, each cell by its place
// with its header, and a row's cell as the keyboard moves to the row.
void TestTopForm::readAsATable() {
    QVERIFY(listenAsScreenReader());
    Board b(false);
    // Four different scores, 120, 110, 100 and 90, put seats 3, 1, 2 and 4 in rows 0 to 3 without
    // touching the tie rule. Seat 2 keeps its starting 100, so its 3 deal-ins show up in row 2.
    b.state.players[2].DealInCount = 3;
    b.state.players[3].Score = 120;
    b.state.players[1].Score = 110;
    b.state.players[4].Score = 90;
    b.form->refresh();
    b.form->standingsList()->doItemsLayout();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(b.form->standingsList());
    QCOMPARE(list->role(), QAccessible::Table);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("名次"));
    QAccessibleTableInterface* table = list->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->columnCount(), 5);
    // Five column headers plus four rows of five cells.
    QCOMPARE(list->childCount(), 25);

    struct Cell {
        int row;
        int column;
        const char* name;
    };
    const Cell cells[] = {
        {.row = 0, .column = 0, .name = "名字 電子計算機"},
        {.row = 0, .column = 4, .name = "分數 120"},
        {.row = 1, .column = 0, .name = "名字 Mirabo"},
        {.row = 1, .column = 1, .name = "自摸 0"},
        {.row = 2, .column = 3, .name = "放槍 3"},
        {.row = 3, .column = 0, .name = "名字 終端機"},
        {.row = 3, .column = 4, .name = "分數 90"},
    };
    for (const Cell& c : cells) {
        QAccessibleInterface* cell = table->cellAt(c.row, c.column);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QString::fromUtf8(c.name));
        // The same object as the child the view's events name.
        QCOMPARE(list->child((c.row + 1) * 5 + c.column), cell);
        // The headers take the first five child indexes, hence the row + 1. Row 2, column 3 is
        // child 3 * 5 + 3 = 18.
        QCOMPARE(list->indexOfChild(cell), (c.row + 1) * 5 + c.column);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QVERIFY(place);
        QCOMPARE(place->rowIndex(), c.row);
        QCOMPARE(place->columnIndex(), c.column);
        QCOMPARE(place->table(), list);
        const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.front()->role(), QAccessible::ColumnHeader);
        QCOMPARE(headers.front(), list->child(c.column));
        QVERIFY(QString::fromUtf8(c.name).startsWith(headers.front()->text(QAccessible::Name)));
        QVERIFY(!cell->rect().isEmpty());
    }
    const QStringList headers{"名字", "自摸", "胡", "放槍", "分數"};
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(table->columnDescription(c), headers[c]);
    }

    b.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(b.form));
    b.form->standingsList()->setFocus(Qt::TabFocusReason);
    // Dropping what was heard so far means that the focus event found below must come from the
    // Down key, not from the list gaining focus.
    heardEvents().clear();
    QTest::keyClick(b.form->standingsList(), Qt::Key_Down);
    // The row is read from the view, not assumed. It is -1 when there is no current item, which
    // the next check catches before the row is used.
    const int row = b.form->standingsList()->currentIndex().row();
    QVERIFY(row >= 0);
    const HeardEvent focus{QAccessible::Focus, QStringLiteral("ListView1"),
                           table->cellAt(row, 0)->text(QAccessible::Name)};
    QVERIFY2(heardEvents().contains(focus), QTest::toString(focus));
    QVERIFY(table->isRowSelected(row));
    QCOMPARE(table->selectedRowCount(), 1);
}

// Supplies main() with a QApplication, which the widgets need. Because the test class is declared
// in a .cpp, its generated moc code has to be included at the end.
QTEST_MAIN(TestTopForm)
#include "tst_topform.moc"
