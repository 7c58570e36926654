// The fixed figures of 象棋, each against a literal number: the two pauses,
// the client areas, the rectangles of the controls and the colours. A changed constant anywhere
// in the code fails here, whatever the other tests compare with.
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/state/testing/wall_builder.h"
#include "mahjong/table/table_view.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <functional>

namespace {

// What a figure is measured on: the main window's table, or one of its two dialogs.
enum class On { Table, Settings, Leaderboard };

// One figure: how to measure it on a freshly dealt table, and the number it must be.
struct Figure {
    // Doubles as the row's name in the test output. Only the pointer is held, so the text must
    // outlive the row, as the literals in the table below do.
    const char* name = "";
    // Runs on a table that figures() has already shown and dealt. Its result is compared with
    // expected as a QVariant, so both should hold the same type: int, QSize, QRect or QColor.
    std::function<QVariant(ManualTable&)> measure{};
    QVariant expected{};
};

// Asking for a dialog opens it, so a measure on Settings or Leaderboard needs no step of its own
// before it.
QWidget* windowOn(ManualTable& t, On on) {
    switch (on) {
    case On::Table:
        return &t.form();
    case On::Settings:
        t.commands().openSettings();
        return t.commands().settings();
    case On::Leaderboard:
        t.commands().showLeaderboard();
        return t.commands().leaderboard();
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return nullptr;
}

// The control of that object name in the window; the window itself for no name.
QWidget* controlNamed(ManualTable& t, On on, const char* name) {
    // The window has to be picked first because object names repeat between windows: Command1_0 is
    // a button on the table and another in the settings. The search below is recursive, so a
    // control nested in a frame is found too.
    QWidget* window = windowOn(t, on);
    return name ? window->findChild<QWidget*>(name) : window;
}

// The rectangle of a control in its parent; inside the table view, in table pixels.
std::function<QVariant(ManualTable&)> rect(On on, const char* name) {
    // Captured by value, because the function runs in figures(), long after rect() has returned.
    return [on, name](ManualTable& t) -> QVariant {
        QWidget* control = controlNamed(t, on, name);
        QRect r = control->geometry();
        // A child's geometry counts from the view's outer corner, while table pixels start inside
        // its frame. With a frame 2 pixels wide, a button at (402, 424) in the view is reported as
        // (400, 422). The view itself has another parent and is not shifted.
        if (control->parentWidget() == t.form().tableView()) {
            r.translate(-t.form().tableView()->contentsRect().topLeft());
        }
        return r;
    };
}

std::function<QVariant(ManualTable&)> clientArea(On on) {
    return [on](ManualTable& t) -> QVariant {
        QWidget* window = windowOn(t, on);
        // The main window's own size would include its menu bar, so its central widget is
        // measured. A dialog is measured whole.
        return on == On::Table ? t.form().centralWidget()->size() : window->size();
    };
}

std::function<QVariant(ManualTable&)> paletteColour(On on, const char* name,
                                                    QPalette::ColorRole role) {
    return [on, name, role](ManualTable& t) -> QVariant {
        // Reads the colour the control has been given, not a drawn pixel, so shading that the
        // style adds to a button's face does not enter the comparison.
        return controlNamed(t, on, name)->palette().color(role);
    };
}

std::function<QVariant(ManualTable&)> painted(On on, const char* name, QPoint at) {
    return [on, name, at](ManualTable& t) -> QVariant {
        QWidget* control = controlNamed(t, on, name);
        // Renders the control and its children, then reads one pixel counted from the control's
        // top left corner. The point must lie inside the control: (130, 45) is near the lower
        // right corner of the 137 by 49 Frame1.
        return QColor(control->grab().toImage().pixel(at));
    };
}

std::function<QVariant(ManualTable&)> tablePixel(QPoint at) {
    return [at](ManualTable& t) -> QVariant {
        const QImage& image = t.form().surface().image();
        // The surface's image may hold more than one pixel per table pixel. The point is scaled as
        // a QPointF and rounded last, so a fractional ratio works: at 1.5, (630, 100) reads image
        // pixel (945, 150).
        return QColor(image.pixel((QPointF(at) * image.devicePixelRatio()).toPoint()));
    };
}

// The colour of the name's letters: the brightest pixel in seat 1's name field.
QVariant nameLetters(ManualTable& t) {
    const QImage& image = t.form().surface().image();
    const qreal dpr = image.devicePixelRatio();
    // Smoothed letter edges mix with the darker table, so only the brightest pixel shows the full
    // letter colour. Lightness is the mean of the largest and smallest channel: about 230 for the
    // expected (240, 234, 221) against 131 for the table's (111, 167, 95).
    QColor brightest(Qt::black);
    for (int y = 465; y < 476; ++y) {
        for (int x = 120; x < 183; ++x) {
            const QColor c(image.pixel((QPointF(x, y) * dpr).toPoint()));
            if (c.lightness() > brightest.lightness()) {
                brightest = c;
            }
        }
    }
    return brightest;
}

// The wait the round asks for after the human's discard, when seat 2 has drawn.
QVariant movePause(ManualTable& t) {
    // figures() has already dealt one round. The stacked wall serves the next shuffle, so it must
    // be set before this second deal.
    t.state().Wall.stackNextShuffle(quietWall().build());
    t.form().DealRound();
    t.drawAndGiveBack();
    // Cast to int so that the QVariant holds the same type as the expected 200.
    return int(t.pacer().pendingWait().count());
}

// The wait between the human's self-drawn win and the leaderboard.
QVariant roundEndPause(ManualTable& t) {
    // Seat 1 is dealt four pieces and draws 兵 next: 硨傌炮 makes a triple and the two 兵 a pair, so
    // the first draw wins.
    t.state().Wall.stackNextShuffle(WallBuilder().seat(1, "硨傌炮兵").draws("兵").build());
    t.form().DealRound();
    t.flow().pressButton(RoundFlow::Button::Draw);
    // Runs the step left pending by the draw. The wait read afterwards belongs to the step that
    // follows it, the leaderboard.
    t.pacer().runNext();
    return int(t.pacer().pendingWait().count());
}

} // namespace

// Lets Figure travel as a test data column. The macro has to stand at global scope and before
// addColumn<Figure>() uses the type.
Q_DECLARE_METATYPE(Figure)

class TestFigures : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with figures() by the _data suffix and calls it first, then runs
    // figures() once for each row.
    void figures_data();
    void figures();
};

void TestFigures::figures_data() {
    // The column's name and type must match those in QFETCH.
    QTest::addColumn<Figure>("figure");
    using enum On;
    // Shared by the settings rows only. List1 on the table has the same numbers written out in its
    // own row, so changing one does not move the other.
    const QColor dialogBack(232, 233, 211);
    const QColor dialogButton(218, 220, 186);
    // clang-format off
    const Figure rows[] = {
        {.name = "pause between a computer's moves", .measure = movePause, .expected = 200},
        {.name = "pause before the leaderboard", .measure = roundEndPause, .expected = 600},

        {.name = "MainForm client area", .measure = clientArea(Table), .expected = QSize(640, 488)},
        {.name = "Pic1", .measure = rect(Table, "Pic1"), .expected = QRect(0, 0, 641, 489)},
        {.name = "Pic1 drawing area", .measure = [](ManualTable& t) -> QVariant { return t.form().tableView()->contentsRect().size(); }, .expected = QSize(637, 485)},
        {.name = "List1", .measure = rect(Table, "List1"), .expected = QRect(464, 360, 161, 112)},
        {.name = "Command1(1) 吃牌", .measure = rect(Table, "Command1_1"), .expected = QRect(400, 422, 49, 25)},
        {.name = "Command1(0) 摸牌", .measure = rect(Table, "Command1_0"), .expected = QRect(400, 450, 49, 25)},
        {.name = "TableColour", .measure = tablePixel({630, 100}), .expected = QColor(111, 167, 95)},
        {.name = "CentreColour", .measure = tablePixel({300, 250}), .expected = QColor(103, 159, 87)},
        {.name = "NameColour", .measure = nameLetters, .expected = QColor(240, 234, 221)},
        {.name = "List1 background", .measure = paletteColour(Table, "List1", QPalette::Base), .expected = QColor(232, 233, 211)},
        {.name = "Command1(0) face", .measure = paletteColour(Table, "Command1_0", QPalette::Button), .expected = QColor(224, 224, 224)},
        {.name = "Command1(1) face", .measure = paletteColour(Table, "Command1_1", QPalette::Button), .expected = QColor(224, 224, 224)},

        {.name = "SetForm client area", .measure = clientArea(Settings), .expected = QSize(378, 153)},
        {.name = "SetForm Frame1", .measure = rect(Settings, "Frame1"), .expected = QRect(8, 8, 137, 49)},
        {.name = "SetForm Text1", .measure = rect(Settings, "Text1"), .expected = QRect(16, 16, 105, 25)},
        {.name = "SetForm Image1", .measure = rect(Settings, "Image1"), .expected = QRect(160, 8, 201, 50)},
        {.name = "SetForm Frame2", .measure = rect(Settings, "Frame2"), .expected = QRect(8, 64, 361, 49)},
        {.name = "SetForm Combo1(0)", .measure = rect(Settings, "Combo1_0"), .expected = QRect(16, 16, 105, 24)},
        {.name = "SetForm Combo1(1)", .measure = rect(Settings, "Combo1_1"), .expected = QRect(128, 16, 105, 24)},
        {.name = "SetForm Combo1(2)", .measure = rect(Settings, "Combo1_2"), .expected = QRect(240, 16, 105, 24)},
        {.name = "SetForm Command1(0) 確定", .measure = rect(Settings, "Command1_0"), .expected = QRect(136, 120, 73, 25)},
        {.name = "SetForm Command1(1) 取消", .measure = rect(Settings, "Command1_1"), .expected = QRect(216, 120, 73, 25)},
        {.name = "SetForm Command2 預設", .measure = rect(Settings, "Command2"), .expected = QRect(296, 120, 73, 25)},
        {.name = "SetForm background", .measure = painted(Settings, nullptr, {2, 2}), .expected = dialogBack},
        {.name = "SetForm Frame1 background", .measure = painted(Settings, "Frame1", {130, 45}), .expected = dialogBack},
        {.name = "SetForm Frame2 background", .measure = painted(Settings, "Frame2", {355, 45}), .expected = dialogBack},
        {.name = "SetForm Command1(0) face", .measure = paletteColour(Settings, "Command1_0", QPalette::Button), .expected = dialogButton},
        {.name = "SetForm Command1(1) face", .measure = paletteColour(Settings, "Command1_1", QPalette::Button), .expected = dialogButton},
        {.name = "SetForm Command2 face", .measure = paletteColour(Settings, "Command2", QPalette::Button), .expected = dialogButton},

        {.name = "TopForm client area", .measure = clientArea(Leaderboard), .expected = QSize(259, 175)},
        {.name = "TopForm ListView1", .measure = rect(Leaderboard, "ListView1"), .expected = QRect(6, 8, 246, 81)},
        {.name = "TopForm Frame1", .measure = rect(Leaderboard, "Frame1"), .expected = QRect(6, 88, 137, 81)},
        {.name = "TopForm Option1(0)", .measure = rect(Leaderboard, "Option1_0"), .expected = QRect(8, 12, 105, 17)},
        {.name = "TopForm Option1(1)", .measure = rect(Leaderboard, "Option1_1"), .expected = QRect(8, 28, 105, 17)},
        {.name = "TopForm Option1(2)", .measure = rect(Leaderboard, "Option1_2"), .expected = QRect(8, 44, 105, 17)},
        {.name = "TopForm Option1(3)", .measure = rect(Leaderboard, "Option1_3"), .expected = QRect(8, 60, 105, 17)},
        {.name = "TopForm Command1", .measure = rect(Leaderboard, "Command1"), .expected = QRect(152, 136, 97, 33)},
    };
    // clang-format on
    for (const Figure& row : rows) {
        // The row is copied into the test data, so the local array may end with this function.
        // With one row per figure, a wrong figure is reported by name and the others are still
        // measured.
        QTest::newRow(row.name) << row;
    }
}

void TestFigures::figures() {
    QFETCH(Figure, figure);
    // A new table for each row, because measures change it: some open a dialog, others play part
    // of a round.
    ManualTable t;
    t.form().show();
    t.form().DealRound();
    QCOMPARE(figure.measure(t), figure.expected);
}

QTEST_MAIN(TestFigures)
#include "tst_figures.moc"
