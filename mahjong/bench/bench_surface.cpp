#include "mahjong/table/table_surface.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_OpeningDeal(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    TableSurface surface(ratio);
    Players players;
    players[1].Hand = {1, 4, 7, 10, EmptySlot};
    for (auto _ : state) {
        // Everything a deal paints: the cleared table, the centre with its rounded corners, the
        // four names, the top seat's backs, the eight side strips and the human's four faces.
        surface.paintOpeningTable(players);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}
BENCHMARK(BM_OpeningDeal)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RevealHands(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    TableSurface surface(ratio);
    Players players;
    for (int seat = 1; seat <= kSeats; ++seat)
        players[seat].Hand = {1, 4, 7, 10, 14};
    for (auto _ : state) {
        surface.RevealHands(players, 3);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}
BENCHMARK(BM_RevealHands)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Fonts and images need a GUI application; no window is shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
