// The winning tables of the stronger levels against the winning test itself, over every hand.
#include "mahjong/computer/hand_odds.h"
#include "mahjong/rules/hand_multisets.h"
#include "mahjong/rules/testing/pieces_by_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using pieces_by_name::handOf;

namespace {

// Every multiset of four pieces the set allows, ascending, EmptySlot in slot 5.
std::vector<Hand> allFours() {
    std::vector<Hand> out;
    std::map<std::array<PieceCode, 4>, bool> seen;
    for (const Hand& five : allHandMultisets()) {
        for (std::size_t drop = 0; drop < 5; ++drop) {
            std::array<PieceCode, 4> key{};
            for (std::size_t k = 0, j = 0; k < 5; ++k) {
                if (k != drop) {
                    key[j++] = five[k];
                }
            }
            if (!seen.emplace(key, true).second) {
                continue;
            }
            out.push_back({key[0], key[1], key[2], key[3], EmptySlot});
        }
    }
    return out;
}

} // namespace

TEST(WaitMask, NamesExactlyThePiecesThatWinOnEveryFourPieceHand) {
    const std::vector<Hand> fours = allFours();
    EXPECT_EQ(fours.size(), 2031u);
    int waiting = 0;
    for (const Hand& four : fours) {
        std::uint16_t expected = 0;
        for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
            // Only a piece the set still holds can come.
            if (std::count(four.begin(), four.begin() + 4, c) >=
                kPiecesInSet[static_cast<std::size_t>(c)]) {
                continue;
            }
            Hand h = four;
            h[4] = c;
            if (IsWinningHand(h)) {
                expected |= static_cast<std::uint16_t>(1u << c);
            }
        }
        ASSERT_EQ(hand_odds::waitMask(four), expected);
        // Any order of the four gives the same answer.
        const Hand reversed{four[3], four[2], four[1], four[0], EmptySlot};
        ASSERT_EQ(hand_odds::waitMask(reversed), expected);
        waiting += expected != 0;
    }
    EXPECT_EQ(hand_odds::winningHands().size(), 66u);
    EXPECT_EQ(waiting, 213);
}

struct ChanceCase {
    const char* name;
    const char* known; // pieces the seat is known to hold
    const char* pool;  // the pieces its others come from
    const char* piece; // the piece on offer
    double chance;
};

class WinChance : public testing::TestWithParam<ChanceCase> {};

// Against a count over every way of drawing the hidden pieces from the pool.
TEST_P(WinChance, AgreesWithEveryWayOfDrawingTheHiddenPieces) {
    const ChanceCase& c = GetParam();
    hand_odds::Counts known{};
    int held = 0;
    for (PieceCode p : pieces_by_name::piecesOf(c.known)) {
        ++known[static_cast<std::size_t>(p)];
        ++held;
    }
    const std::vector<PieceCode> poolPieces = pieces_by_name::piecesOf(c.pool);
    hand_odds::Counts pool{};
    for (PieceCode p : poolPieces) {
        ++pool[static_cast<std::size_t>(p)];
    }
    const PieceCode piece = pieces_by_name::pieceNamed(c.piece);
    // Every subset of the pool's pieces (as distinct pieces) of the hidden size.
    const int n = static_cast<int>(poolPieces.size());
    const int hidden = 4 - held;
    int ways = 0;
    int wins = 0;
    for (int bits = 0; bits < (1 << n); ++bits) {
        if (__builtin_popcount(static_cast<unsigned>(bits)) != hidden) {
            continue;
        }
        Hand h{EmptySlot, EmptySlot, EmptySlot, EmptySlot, piece};
        std::size_t k = 0;
        for (PieceCode p : pieces_by_name::piecesOf(c.known)) {
            h[k++] = p;
        }
        for (int i = 0; i < n; ++i) {
            if (bits & (1 << i)) {
                h[k++] = poolPieces[static_cast<std::size_t>(i)];
            }
        }
        ++ways;
        wins += IsWinningHand(h);
    }
    const double chance = hand_odds::winChanceOn(piece, known, hidden, pool);
    EXPECT_NEAR(chance, static_cast<double>(wins) / ways, 1e-12) << c.name;
    EXPECT_NEAR(chance, c.chance, 1e-9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Hands, WinChance,
    testing::Values(
        // 帥仕 held and two of 相卒卒兵: 相 wins only with 卒卒, one way in six.
        ChanceCase{"two held", "帥仕", "相卒卒兵", "相", 1.0 / 6},
        ChanceCase{"nothing held", "", "仕仕相兵兵兵", "兵", 3.0 / 15},
        ChanceCase{"all held", "硨傌士士", "", "炮", 1.0},
        ChanceCase{"cannot win", "硨傌", "車車包", "帥", 0.0}),
    [](const auto& info) { return std::to_string(info.index); });
