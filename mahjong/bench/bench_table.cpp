// Costs of the table's own work: painting a whole deal, and one discard click up to the end of
// the turn cycle with the pauses taken at once.
#include "mahjong/state/game_state.h"
#include "mahjong/table/pacer.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"

#include <QGuiApplication>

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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
