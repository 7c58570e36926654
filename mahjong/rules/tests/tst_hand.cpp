/*
 * Checks the winning-hand rule against an independent brute-force judge over all hands the set
 * allows, then in every slot order. Chosen examples, the sort and the piece names are tested
 * beside it. The exhaustive tests share one generator of ascending hands, and failures print the
 * hand by piece names.
 */
#include "mahjong/rules/hand.h"
#include "mahjong/rules/hand_multisets.h"
#include "mahjong/rules/testing/pieces_by_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// An oracle written from the rule itself, not from the four sorted cases: try every way of
// taking two of the five as the pair and see whether the other three are a triple.
bool oracleWins(const Hand& hand) {
    // Multisets compare without regard to order, so the three left-over pieces need no sorting
    // before the lookup.
    static const std::set<std::multiset<int>> triples = {{1, 2, 3},  {4, 5, 6},    {7, 7, 7},
                                                         {8, 9, 10}, {11, 12, 13}, {14, 14, 14}};
    for (int i = 0; i < 5; ++i) {
        for (int j = i + 1; j < 5; ++j) {
            const int a = hand[i], b = hand[j];
            // Besides equal codes, 帥 (1) with 將 (8) is a pair, whichever slot holds which.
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
    // Reached only after all ten choices of two slots have failed.
    return false;
}

using pieces_by_name::handOf;
using pieces_by_name::namesOf;

TEST(IsWinningHand, AgreesWithOracleOnEveryHandTheSetAllows) {
    const auto hands = allHandMultisets();
    // Pins the generator's size, so a list that lost hands cannot pass the loop below unnoticed.
    ASSERT_EQ(hands.size(), 6432u);
    int winning = 0;
    for (const Hand& h : hands) {
        const bool wins = IsWinningHand(h);
        EXPECT_EQ(wins, oracleWins(h)) << namesOf(h);
        winning += wins;
    }
    // Thirteen pairs exist: twelve equal ones and 帥將. Each of the four runs excludes the three
    // pairs that need its own pieces again, leaving 10; each pawn triple allows all 13, since five
    // pawns exist. 4 x 10 + 2 x 13 = 66.
    EXPECT_EQ(winning, 66);
}

TEST(IsWinningHand, DoesNotDependOnSlotOrderAndLeavesHandAsItWas) {
    for (const Hand& sorted : allHandMultisets()) {
        const bool expected = IsWinningHand(sorted);
        Hand h = sorted;
        // The generated hand is ascending, which is the first permutation, so the loop reaches
        // every distinct order before next_permutation returns false.
        do {
            const Hand before = h;
            ASSERT_EQ(IsWinningHand(h), expected) << namesOf(h);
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
    EXPECT_EQ(IsWinningHand(GetParam().hand), GetParam().wins) << namesOf(GetParam().hand);
}

// The winning rows reach each sorted case of IsWinningHand: 帥硨傌炮將 is 1 4 5 6 8, the generals
// around a red run; 帥將車馬包 is 1 8 11 12 13, the generals below a black one; 仕仕硨傌炮 has its pair
// below the triple and 帥仕相士士 above it. 將炮帥傌硨 repeats the first hand unsorted.
INSTANTIATE_TEST_SUITE_P(
    Hands, WinningExamples,
    testing::Values(HandCase{.hand = handOf("帥硨傌炮將"), .wins = true},
                    HandCase{.hand = handOf("帥兵兵兵將"), .wins = true},
                    HandCase{.hand = handOf("帥將車馬包"), .wins = true},
                    HandCase{.hand = handOf("帥將卒卒卒"), .wins = true},
                    HandCase{.hand = handOf("仕仕硨傌炮"), .wins = true},
                    HandCase{.hand = handOf("帥仕相士士"), .wins = true},
                    HandCase{.hand = handOf("兵兵兵兵兵"), .wins = true},
                    HandCase{.hand = handOf("將炮帥傌硨"), .wins = true},
                    HandCase{.hand = handOf("仕相硨士士"), .wins = false}, // 仕相硨 is no triple
                    HandCase{.hand = handOf("炮兵將馬馬"), .wins = false}, // runs across the sides
                    // 帥 cannot be in the pair and the run.
                    HandCase{.hand = handOf("帥仕相帥將"), .wins = false},
                    HandCase{.hand = handOf("士士士車車"), .wins = false}, // three equal non-pawns
                    // Empty or missing slots never win, even when they would look like a pair.
                    HandCase{.hand = handOf("兵兵兵··"), .wins = false},
                    HandCase{.hand = {NoPiece, NoPiece, 14, 14, 14}, .wins = false},
                    HandCase{.hand = handOf("帥仕相士·"), .wins = false}));

TEST(SortHand, SortsAscendingWithEmptySlotLast) {
    // Codes 33 14 1 7 7 must become 1 7 7 14 33.
    Hand h = handOf("·卒帥兵兵");
    SortHand(h);
    EXPECT_EQ(h, handOf("帥兵兵卒·"));
}

TEST(SortHand, SortsEveryOrderOfEveryHand) {
    for (const Hand& sorted : allHandMultisets()) {
        Hand h = sorted;
        do {
            // Sorts a copy, because h itself carries the permutation on to the next step.
            Hand s = h;
            SortHand(s);
            ASSERT_EQ(s, sorted) << namesOf(h);
        } while (std::next_permutation(h.begin(), h.end()));
    }
}

TEST(PieceName, NamesEveryCodeAndNothingOutside) {
    const char* expected[] = {"帥", "仕", "相", "硨", "傌", "炮", "兵",
                              "將", "士", "象", "車", "馬", "包", "卒"};
    for (PieceCode c = 1; c <= 14; ++c) {
        EXPECT_EQ(PieceName(c), expected[c - 1]) << c;
    }
    // 0 and 15 lie just outside the range; -1 would turn into a huge index if the lookup were not
    // guarded.
    for (PieceCode c : {PieceCode{0}, PieceCode{15}, EmptySlot, PieceCode{-1}}) {
        EXPECT_TRUE(PieceName(c).empty()) << c;
    }
}

} // namespace
