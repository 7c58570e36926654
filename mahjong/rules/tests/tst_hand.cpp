#include "mahjong/rules/hand.h"
#include "mahjong/rules/hand_multisets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// An oracle written from the rule itself, not from the four sorted cases: try every way of
// taking two of the five as the pair and see whether the other three are a triple.
bool OracleWins(const Hand& hand) {
    static const std::set<std::multiset<int>> triples = {{1, 2, 3},  {4, 5, 6},    {7, 7, 7},
                                                         {8, 9, 10}, {11, 12, 13}, {14, 14, 14}};
    for (int i = 0; i < 5; ++i) {
        for (int j = i + 1; j < 5; ++j) {
            const int a = hand[i], b = hand[j];
            const bool pair = a == b || (std::min(a, b) == 1 && std::max(a, b) == 8);
            if (!pair) {
                continue;
            }
            std::multiset<int> rest;
            for (int k = 0; k < 5; ++k) {
                if (k != i && k != j) {
                    rest.insert(hand[k]);
                }
            }
            if (triples.count(rest)) {
                return true;
            }
        }
    }
    return false;
}

std::string Show(const Hand& h) {
    std::string s;
    for (PieceCode c : h) {
        s += std::to_string(c) + " ";
    }
    return s;
}

TEST(IsWinningHand, AgreesWithOracleOnEveryHandTheSetAllows) {
    const auto hands = AllHandMultisets();
    ASSERT_EQ(hands.size(), 6432u);
    int winning = 0;
    for (const Hand& h : hands) {
        const bool wins = IsWinningHand(h);
        EXPECT_EQ(wins, OracleWins(h)) << Show(h);
        winning += wins;
    }
    EXPECT_EQ(winning, 66);
}

TEST(IsWinningHand, DoesNotDependOnSlotOrderAndLeavesHandAsItWas) {
    for (const Hand& sorted : AllHandMultisets()) {
        const bool expected = IsWinningHand(sorted);
        Hand h = sorted;
        do {
            const Hand before = h;
            ASSERT_EQ(IsWinningHand(h), expected) << Show(h);
            ASSERT_EQ(h, before);
        } while (std::next_permutation(h.begin(), h.end()));
    }
}

struct HandCase {
    Hand hand;
    bool wins;
};

class WinningExamples : public testing::TestWithParam<HandCase> {};

TEST_P(WinningExamples, Judged) {
    EXPECT_EQ(IsWinningHand(GetParam().hand), GetParam().wins) << Show(GetParam().hand);
}

INSTANTIATE_TEST_SUITE_P(
    Hands, WinningExamples,
    testing::Values(HandCase{{1, 4, 5, 6, 8}, true}, HandCase{{1, 7, 7, 7, 8}, true},
                    HandCase{{1, 8, 11, 12, 13}, true}, HandCase{{1, 8, 14, 14, 14}, true},
                    HandCase{{2, 2, 4, 5, 6}, true}, HandCase{{1, 2, 3, 9, 9}, true},
                    HandCase{{7, 7, 7, 7, 7}, true}, HandCase{{8, 6, 1, 5, 4}, true},
                    HandCase{{2, 3, 4, 9, 9}, false},   // 2-3-4 is no triple
                    HandCase{{6, 7, 8, 12, 12}, false}, // runs across the sides
                    HandCase{{1, 2, 3, 1, 8}, false},   // 帥 cannot be in the pair and the run
                    HandCase{{9, 9, 9, 11, 11}, false}, // three equal non-pawns
                    // Empty or missing slots never win, even when they would look like a pair.
                    HandCase{{7, 7, 7, EmptySlot, EmptySlot}, false},
                    HandCase{{NoPiece, NoPiece, 14, 14, 14}, false},
                    HandCase{{1, 2, 3, 9, EmptySlot}, false}));

TEST(SortHand, SortsAscendingWithEmptySlotLast) {
    Hand h{EmptySlot, 14, 1, 7, 7};
    SortHand(h);
    EXPECT_EQ(h, (Hand{1, 7, 7, 14, EmptySlot}));
}

TEST(SortHand, SortsEveryOrderOfEveryHand) {
    for (const Hand& sorted : AllHandMultisets()) {
        Hand h = sorted;
        do {
            Hand s = h;
            SortHand(s);
            ASSERT_EQ(s, sorted) << Show(h);
        } while (std::next_permutation(h.begin(), h.end()));
    }
}

TEST(PieceName, NamesEveryCodeAndNothingOutside) {
    const char* expected[] = {"帥", "仕", "相", "硨", "傌", "炮", "兵",
                              "將", "士", "象", "車", "馬", "包", "卒"};
    for (PieceCode c = 1; c <= 14; ++c) {
        EXPECT_EQ(PieceName(c), expected[c - 1]) << c;
    }
    for (PieceCode c : {PieceCode{0}, PieceCode{15}, EmptySlot, PieceCode{-1}}) {
        EXPECT_TRUE(PieceName(c).empty()) << c;
    }
}

} // namespace
