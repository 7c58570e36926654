#include "mahjong/computer/strong_player.h"

#include "mahjong/computer/guesses.h"
#include "mahjong/computer/hand_odds.h"
#include "mahjong/computer/hand_value.h"

#include <algorithm>
#include <utility>

namespace {

bool mayTake(const SeatView& view) {
    return isPiece(view.offer) && hand_value::takesInARow(view.moves) < kSeats - 1;
}

// 進階 discards by counting outs: a hand that waits is worth the unseen pieces that complete it,
// any other a quarter of what its best discard after one more unseen piece would wait on.
int outs(const Hand& four, const hand_odds::Counts& unseen) {
    return hand_odds::count(hand_odds::waitMask(four), unseen);
}

Hand withoutSlot(const Hand& five, int drop) {
    Hand h = five;
    h[static_cast<std::size_t>(drop)] = EmptySlot;
    SortHand(h);
    return h;
}

double outsValue(const Hand& four, const hand_odds::Counts& unseen) {
    const int now = outs(four, unseen);
    if (now > 0) {
        return now;
    }
    int total = 0;
    double sum = 0;
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        const int left = unseen[static_cast<std::size_t>(c)];
        if (left <= 0) {
            continue;
        }
        total += left;
        hand_odds::Counts after = unseen;
        --after[static_cast<std::size_t>(c)];
        Hand five = four;
        five[4] = c;
        int best = 0;
        for (int d = 0; d < 5; ++d) {
            best = std::max(best, outs(withoutSlot(five, d), after));
        }
        sum += left * best;
    }
    return total > 0 ? 0.25 * sum / total : 0.0;
}

// The slot (0 to 4) whose discard leaves the most worth, and that worth.
std::pair<int, double> bestByOuts(const Hand& five, const hand_odds::Counts& unseen) {
    std::pair<int, double> best{0, -1.0};
    for (int d = 0; d < 5; ++d) {
        const double v = outsValue(withoutSlot(five, d), unseen);
        if (v > best.second) {
            best = {d, v};
        }
    }
    return best;
}

// 高手 weighs the chances of winning from the wall and on discards, and of dealing in, against
// the wall its guesses expect; it expects the round to end sooner than a long wall suggests.
// A win on a discard weighs a quarter of its 10 points: measured, the hands kept for it wait on
// pieces the others hold and rarely give up, and waits on the wall's pieces pay better.
constexpr hand_value::Style kExpertStyle{.onDiscard = 2.5, .survive = 0.4};

} // namespace

bool advancedTakes(const SeatView& view, RandomStream&) {
    if (!mayTake(view)) {
        return false;
    }
    // A take gives up the draw: 進階 takes only when the take is worth a point more.
    const hand_value::Table table = hand_value::readTable(view);
    const hand_value::TakeOrDraw v = hand_value::takeOrDraw(view, table, {});
    return v.take > v.draw + 1.0;
}

int advancedDiscard(const SeatView& view, RandomStream&) {
    return bestByOuts(view.hand, view.account().unseen).first + 1;
}

bool expertTakes(const SeatView& view, RandomStream& random) {
    if (!mayTake(view)) {
        return false;
    }
    const hand_value::Table table = guesses::guessedTable(view, random);
    const hand_value::TakeOrDraw v = hand_value::takeOrDraw(view, table, kExpertStyle);
    return v.take > v.draw;
}

int expertDiscard(const SeatView& view, RandomStream& random) {
    const hand_value::Table table = guesses::guessedTable(view, random);
    const auto values = hand_value::discardValues(view.hand, view.wallLeft, table, kExpertStyle);
    return static_cast<int>(std::max_element(values.begin(), values.end()) - values.begin()) + 1;
}
