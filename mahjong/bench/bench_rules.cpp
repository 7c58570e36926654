// Costs of the rules core: the winning test, a shuffle and a computer's discard choice.
#include "mahjong/computer/decisions.h"
#include "mahjong/rules/hand.h"
#include "mahjong/rules/hand_multisets.h"
#include "mahjong/state/chess.h"

#include <benchmark/benchmark.h>

namespace {

void BM_IsWinningHandAllMultisets(benchmark::State& state) {
    const auto hands = allHandMultisets();
    for (auto _ : state) {
        int winning = 0;
        for (const Hand& h : hands) {
            winning += IsWinningHand(h);
        }
        benchmark::DoNotOptimize(winning);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hands.size()));
}
BENCHMARK(BM_IsWinningHandAllMultisets);

void BM_RndChess(benchmark::State& state) {
    RandomStream random(1);
    Chess wall;
    for (auto _ : state) {
        wall.RndChess(random);
        benchmark::DoNotOptimize(wall.at(1));
    }
}
BENCHMARK(BM_RndChess);

void BM_ChooseDiscard(benchmark::State& state) {
    // Hands with no, some and one loose piece, so the retry loop is exercised.
    const Hand hands[] = {{1, 5, 9, 12, 14}, {4, 5, 5, 6, 9}, {4, 5, 9, 10, 12}, {2, 3, 4, 9, 9}};
    RandomStream random(2);
    for (auto _ : state) {
        for (const Hand& h : hands) {
            benchmark::DoNotOptimize(ChooseDiscard(h, random));
        }
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ChooseDiscard);

} // namespace

BENCHMARK_MAIN();
