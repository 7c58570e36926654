/*
 * Answers which kinds complete a hand and how likely a partly known seat is to win on a piece. The
 * first query of any sort filters allHandMultisets() down to the winners and files each one under
 * its four-piece remainders; later queries reuse those tables. waitMask is then a single lookup,
 * while winChanceOn walks the winners and counts the ways the hidden pieces can fill each.
 */
#include "mahjong/computer/hand_odds.h"

#include "mahjong/rules/hand_multisets.h"

#include <algorithm>

namespace hand_odds {

namespace {

constexpr int kBase = 15;
constexpr int kKeys = kBase * kBase * kBase * kBase;

// Sorting first gives four pieces one key whatever their order: 3, 1, 2, 1 becomes 1, 1, 2, 3 and
// so 3633. Codes must stay within 0 to 14 for keys to be distinct and inside the table.
int keyOf(std::array<PieceCode, 4> s) {
    std::sort(s.begin(), s.end());
    return ((s[0] * kBase + s[1]) * kBase + s[2]) * kBase + s[3];
}

struct Tables {
    std::vector<Hand> winning;
    std::vector<std::uint16_t> waits = std::vector<std::uint16_t>(kKeys, 0);

    Tables() {
        for (const Hand& h : allHandMultisets()) {
            if (IsWinningHand(h)) {
                winning.push_back(h);
            }
        }
        // A four-piece hand waits on c exactly when it is a winning hand without one c.
        for (const Hand& w : winning) {
            for (std::size_t drop = 0; drop < w.size(); ++drop) {
                std::array<PieceCode, 4> four{};
                for (std::size_t k = 0, j = 0; k < w.size(); ++k) {
                    if (k != drop) {
                        four[j++] = w[k];
                    }
                }
                waits[static_cast<std::size_t>(keyOf(four))] |=
                    static_cast<std::uint16_t>(1u << w[drop]);
            }
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

double choose(int n, int k) {
    if (k < 0 || k > n) {
        return 0;
    }
    double r = 1;
    for (int i = 1; i <= k; ++i) {
        // Each step is itself a binomial coefficient, so the division comes out whole: for n = 5,
        // k = 2, r goes 4, then 10.
        r = r * (n - k + i) / i;
    }
    return r;
}

} // namespace

std::uint16_t waitMask(const Hand& four) {
    for (std::size_t k = 0; k < 4; ++k) {
        if (!isPiece(four[k])) {
            return 0;
        }
    }
    return tables().waits[static_cast<std::size_t>(keyOf({four[0], four[1], four[2], four[3]}))];
}

const std::vector<Hand>& winningHands() {
    return tables().winning;
}

double winChanceOn(PieceCode piece, const Counts& known, int hidden, const Counts& pool) {
    int poolSize = 0;
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        poolSize += pool[static_cast<std::size_t>(c)];
    }
    const double all = choose(poolSize, hidden);
    if (all <= 0) {
        return 0;
    }
    double ways = 0;
    for (const Hand& w : winningHands()) {
        // The four pieces the seat would need: w without one `piece`.
        Counts need{};
        bool hasPiece = false;
        for (PieceCode c : w) {
            if (c == piece && !hasPiece) {
                hasPiece = true;
            } else {
                ++need[static_cast<std::size_t>(c)];
            }
        }
        if (!hasPiece) {
            continue;
        }
        double w1 = 1;
        int rest = 0;
        for (PieceCode c = kFirstPiece; c <= kLastPiece && w1 > 0; ++c) {
            const auto k = static_cast<std::size_t>(c);
            const int r = need[k] - known[k];
            // The seat is known to hold a piece this winner has no place for.
            if (r < 0) {
                w1 = 0;
                break;
            }
            rest += r;
            w1 *= choose(pool[k], r);
        }
        if (w1 > 0 && rest == hidden) {
            // Different winners leave different fours once `piece` is removed, so no deal is
            // counted twice.
            ways += w1;
        }
    }
    return ways / all;
}

} // namespace hand_odds
