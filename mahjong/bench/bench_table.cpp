// Costs of the table's own work: painting a whole deal, and one discard click up to the end of
// the turn cycle with the pauses taken at once.
#include "mahjong/state/game_state.h"
#include "mahjong/table/pacer.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"
#include "mahjong/table/table_view.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace {

struct Table {
    explicit Table(qreal ratio) : state(RandomStream(7)), surface(ratio) {
        auto manual = std::make_unique<ManualPacer>();
        pacer = manual.get();
        flow = std::make_unique<RoundFlow>(state, surface, std::move(manual));
    }
    GameState state;
    TableSurface surface;
    ManualPacer* pacer = nullptr;
    std::unique_ptr<RoundFlow> flow;
};

void BM_DealRound(benchmark::State& st) {
    Table t(static_cast<qreal>(st.range(0)));
    for (auto _ : st) {
        t.flow->DealRound();
        benchmark::DoNotOptimize(t.surface.image().constBits());
    }
}
BENCHMARK(BM_DealRound)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// From the human's click on the drawn piece to the end of the cycle: the discard, the three
// computer turns and the wall test. The deal and the draw before it are outside the timing.
void BM_TurnCycle(benchmark::State& st) {
    Table t(1.0);
    std::int64_t cycles = 0;
    for (auto _ : st) {
        st.PauseTiming();
        if (t.state.NextRoundPending || !t.flow->drawShown()) {
            t.state.NextRoundPending = false;
            t.flow->DealRound();
        }
        t.flow->PressButton(RoundFlow::Button::Draw);
        t.pacer->runAll();
        const bool discard = t.state.HumanMayDiscard;
        st.ResumeTiming();
        if (discard) {
            t.flow->TablePressed(Qt::LeftButton);
            t.flow->TableReleased(Qt::LeftButton, QPointF(420, 450));
            t.pacer->runAll();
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
// between the steps. The human draws from the wall and discards the piece drawn. At the screen's
// scale factor (QT_SCALE_FACTOR=2 measures a dense screen).
void BM_RoundShown(benchmark::State& st) {
    Table t(qApp->devicePixelRatio());
    TableView view(t.surface);
    view.setFixedSize(641, 489);
    view.show();
    while (!view.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    PaintCounter counter;
    view.installEventFilter(&counter);
    // What the event loop does when the window's next frame is due: paint what is dirty.
    auto flush = [&view] {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&view, &request);
    };
    flush();
    std::int64_t rounds = 0;
    counter.paints = counter.pixels = 0;
    for (auto _ : st) {
        t.state.NextRoundPending = false;
        t.flow->DealRound();
        flush();
        while (!t.state.NextRoundPending) {
            if (t.flow->drawShown()) {
                t.flow->PressButton(RoundFlow::Button::Draw);
            } else if (t.state.HumanMayDiscard) {
                t.flow->TableReleased(Qt::LeftButton, QPointF(420, 450));
            } else if (!t.pacer->runNext()) {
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
