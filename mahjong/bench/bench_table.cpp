// Costs of the table's own work, through the main window as the user plays it: painting a whole
// deal, and one discard click up to the end of the turn cycle with the pauses taken at once.
// The surface's density follows the screen: QT_SCALE_FACTOR=2 measures the 2x table. A turn
// with names of 1 MB costs what one with short names does.
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/dialogs/topform.h"
#include "mahjong/table/table_view.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPushButton>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace {

void BM_DealRound(benchmark::State& st) {
    ManualTable t(7);
    for (auto _ : st) {
        t.form().DealRound();
        benchmark::DoNotOptimize(t.form().surface().image().constBits());
    }
    st.counters["ratio"] = t.form().surface().devicePixelRatio();
}
BENCHMARK(BM_DealRound)->Unit(benchmark::kMicrosecond);

// From the human's click on the drawn piece to the end of the cycle: the discard, the three
// computer turns and the wall test. The deal and the draw before it are outside the timing.
void BM_TurnCycle(benchmark::State& st) {
    ManualTable t(7);
    RoundFlow& flow = t.flow();
    std::int64_t cycles = 0;
    for (auto _ : st) {
        st.PauseTiming();
        if (t.state().NextRoundPending || !flow.drawShown()) {
            t.state().NextRoundPending = false;
            t.form().DealRound();
        }
        flow.pressButton(RoundFlow::Button::Draw);
        t.pacer().runAll();
        const bool discard = t.state().HumanMayDiscard;
        st.ResumeTiming();
        if (discard) {
            t.discard();
            t.pacer().runAll();
            ++cycles;
        }
    }
    st.counters["cycles"] = static_cast<double>(cycles);
}
BENCHMARK(BM_TurnCycle)->Unit(benchmark::kMicrosecond);

// Counts the paint events of a widget and the pixels they cover.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<std::int64_t>(r.width()) * r.height();
        }
        return QObject::eventFilter(watched, event);
    }
    std::int64_t paints = 0;
    std::int64_t pixels = 0;
};

// A whole round as the window shows it, from the deal to the close: every move of the play, each
// followed by the repaint of the table view that it asks for, as the event loop would run it
// between the steps. The human draws from the wall and discards the piece drawn.
void BM_RoundShown(benchmark::State& st) {
    ManualTable t(7);
    MainForm& form = t.form();
    RoundFlow& flow = t.flow();
    form.show();
    while (!form.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    PaintCounter counter;
    form.tableView()->installEventFilter(&counter);
    // What the event loop does when the window's next frame is due: paint what is dirty.
    auto flush = [&form] {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&form, &request);
    };
    flush();
    std::int64_t rounds = 0;
    counter.paints = counter.pixels = 0;
    for (auto _ : st) {
        t.state().NextRoundPending = false;
        form.DealRound();
        flush();
        while (!t.state().NextRoundPending) {
            if (flow.drawShown()) {
                flow.pressButton(RoundFlow::Button::Draw);
            } else if (t.state().HumanMayDiscard) {
                t.discard();
            } else if (!t.pacer().runNext()) {
                break;
            }
            flush();
        }
        ++rounds;
    }
    st.counters["paints/round"] = static_cast<double>(counter.paints) / static_cast<double>(rounds);
    st.counters["Mpixels/round"] =
        static_cast<double>(counter.pixels) / static_cast<double>(rounds) / 1e6;
}
BENCHMARK(BM_RoundShown)->Unit(benchmark::kMicrosecond);

// The same click in the main window, up to the move log and the table on the screen, with the
// names of a fresh start (0) or four names of 1 MB each (1): a name of any length must cost no
// more than a short one.
void BM_TurnCycleInWindow(benchmark::State& st) {
    ManualTable t(7);
    MainForm& form = t.form();
    ManualPacer* pacer = &t.pacer();
    if (st.range(0) != 0) {
        for (int seat = 1; seat <= kSeats; ++seat) {
            form.state().players[seat].Name =
                std::to_string(seat) + std::string(std::size_t{1} << 20, 'n');
        }
    }
    form.show();
    form.DealRound();
    QCoreApplication::processEvents();
    std::int64_t cycles = 0;
    for (auto _ : st) {
        st.PauseTiming();
        if (TopForm* board = form.leaderboard()) {
            board->closeButton()->click();
        }
        if (!form.flow().drawShown()) {
            form.DealRound();
        }
        form.flow().pressButton(RoundFlow::Button::Draw);
        pacer->runAll();
        QCoreApplication::processEvents();
        const bool discard = form.state().HumanMayDiscard;
        st.ResumeTiming();
        if (discard) {
            t.discard();
            pacer->runAll();
            QCoreApplication::processEvents();
            ++cycles;
        }
    }
    st.counters["cycles"] = static_cast<double>(cycles);
}
BENCHMARK(BM_TurnCycleInWindow)
    ->ArgName("hugeNames")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

} // namespace
