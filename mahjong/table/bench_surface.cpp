/*
 * Times two painting jobs on an off-screen TableSurface: the opening picture of a deal and the
 * reveal of all hands. Each benchmark builds its surface and players once and repaints the same
 * picture in the timed loop, so construction is not measured. Both run at ratios 1 and 2, and main
 * sets up the Qt application that they need before any of them starts.
 */
#include "mahjong/table/table_surface.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Everything a deal paints: the cleared table, the centre with its rounded corners, the four
// names, the top seat's backs, the eight side strips and the human's four faces.
void PaintOpening(TableSurface& surface, const Players& players) {
    const QColor table = TableSurface::TableColour;
    surface.Clear();
    surface.FillBox(186, 149, 446, 331, TableSurface::CentreColour);
    // The same corners as the box just filled. The lines and points in the table's colour cut into
    // it, so they must come after the fill.
    const int l = 186, t = 149, r = 446, b = 331;
    surface.Line(l, t, l + 4, t, table);
    surface.Line(l, t, l, t + 4, table);
    surface.Point(l + 1, t + 1, table);
    surface.Line(r - 4, t, r, t, table);
    surface.Line(r, t, r, t + 4, table);
    surface.Point(r - 1, t + 1, table);
    surface.Line(l, b - 4, l, b, table);
    surface.Line(l, b, l + 4, b, table);
    surface.Point(l + 1, b - 1, table);
    surface.Line(r - 4, b, r, b, table);
    surface.Line(r, b - 4, r, b, table);
    surface.Point(r - 1, b - 1, table);
    for (int seat = 1; seat <= kSeats; ++seat) {
        const QPoint at = TableSurface::NamePlace(seat);
        surface.DrawShadowText(at.x(), at.y(), players[seat].Name, TableSurface::NameColour);
    }
    for (int k = 0; k < 4; ++k)
        surface.DrawBack(250 + 51 * k, 5, 1);
    for (int k = 0; k < 4; ++k)
        surface.DrawStrip(10, 140 + 25 * k, 4);
    for (int k = 0; k < 4; ++k)
        surface.DrawStrip(605, 190 + 25 * k, 2);
    // The faces are the codes 1, 4, 7 and 10, at x = 190, 241, 292 and 343.
    for (int k = 0; k < 4; ++k)
        surface.Draw(190 + 51 * k, 420, static_cast<PieceCode>(1 + 3 * k), 1);
}

void BM_OpeningDeal(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    TableSurface surface(ratio);
    const Players players;
    for (auto _ : state) {
        PaintOpening(surface, players);
        // Makes the image pointer count as used, so that the compiler does not drop the work
        // behind it.
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}
BENCHMARK(BM_OpeningDeal)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RevealHands(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    TableSurface surface(ratio);
    Players players;
    // The hands are filled before timing starts, five pieces for each seat, so no slot is empty.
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
    // Qt picks its platform while the application is constructed, so the variable has to be set
    // before this. The 0 keeps a value already present in the environment.
    QGuiApplication app(argc, argv);
    // Takes the benchmark library's own flags out of argv before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
