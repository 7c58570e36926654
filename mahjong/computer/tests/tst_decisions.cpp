#include "mahjong/computer/decisions.h"
#include "mahjong/rules/hand_multisets.h"
#include "mahjong/rules/testing/pieces_by_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using pieces_by_name::handOf;
using pieces_by_name::namesOf;
using pieces_by_name::pieceNamed;

struct OfferCase {
    const char* hand; // slots 1-4, slot 5 ignored
    const char* offer;
    bool take;
};

class TakeDecision : public testing::TestWithParam<OfferCase> {};

TEST_P(TakeDecision, Decided) {
    const OfferCase& c = GetParam();
    EXPECT_EQ(WantsDiscard(handOf(c.hand), pieceNamed(c.offer)), c.take)
        << c.hand << " offer " << c.offer;
}

INSTANTIATE_TEST_SUITE_P(
    Offers, TakeDecision,
    testing::Values(
        OfferCase{.hand = "仕相士馬·", .offer = "帥", .take = true}, // lowest member of 帥仕相
        // 仕 and 相 are neighbours in slots 2, 3.
        OfferCase{.hand = "仕仕相士·", .offer = "帥", .take = true},
        OfferCase{.hand = "帥相士馬·", .offer = "仕", .take = true}, // middle member
        OfferCase{.hand = "將士車包·", .offer = "象", .take = true}, // highest member of 將士象
        OfferCase{.hand = "硨炮車包·", .offer = "馬", .take = true}, // middle of 車馬包
        OfferCase{
            .hand = "硨傌炮士·", .offer = "傌", .take = false}, // 硨 and 炮 are not neighbours
        OfferCase{.hand = "仕相硨士·", .offer = "傌", .take = false}, // 相硨傌 is no run
        OfferCase{.hand = "兵將馬包·", .offer = "炮", .take = false}, // 炮兵將 crosses the sides
        OfferCase{.hand = "帥兵士象·", .offer = "兵", .take = true},  // a second red pawn
        OfferCase{.hand = "帥仕相卒·", .offer = "兵", .take = false}, // no red pawn held
        OfferCase{.hand = "士士馬卒·", .offer = "卒", .take = true},  // a second black pawn
        OfferCase{.hand = "士車馬包·", .offer = "士", .take = false}, // never a pair of non-pawns
        OfferCase{.hand = "帥士象包·", .offer = "將", .take = true},  // lowest of 將士象
        OfferCase{.hand = "仕相士馬帥", .offer = "帥", .take = true}, // slot 5 is not looked at
        OfferCase{.hand = "相傌士馬硨", .offer = "硨", .take = false}));

struct MarkCase {
    const char* hand;
    std::array<bool, 5> settled;
};

class Marking : public testing::TestWithParam<MarkCase> {};

TEST_P(Marking, SettlesTheGroupsWorthKeeping) {
    EXPECT_EQ(settledSlots(handOf(GetParam().hand)), GetParam().settled) << GetParam().hand;
}

constexpr bool S = true, L = false;

INSTANTIATE_TEST_SUITE_P(
    WorkedMarks, Marking,
    testing::Values(
        MarkCase{.hand = "硨傌傌炮士", .settled = {L, S, S, L, L}}, // the pair hides the run
        MarkCase{.hand = "兵兵兵士馬", .settled = {S, S, S, L, L}}, // three equal
        MarkCase{.hand = "帥仕相將包", .settled = {S, S, S, L, L}}, // consecutive
        // Two pairs of run members.
        MarkCase{.hand = "硨傌士象馬", .settled = {S, S, S, S, L}},
        MarkCase{.hand = "仕仕傌傌包", .settled = {S, S, S, S, L}}, // two pairs
        MarkCase{.hand = "相硨炮兵象", .settled = {L, S, S, L, L}}, // run members 硨炮
        MarkCase{.hand = "仕相硨士士", .settled = {S, S, S, S, S}}, // pair and consecutive
        // Consecutive and 車包.
        MarkCase{.hand = "炮兵將車包", .settled = {S, S, S, S, S}},
        MarkCase{.hand = "帥傌士馬卒", .settled = {L, L, L, L, L}}));

// A hand with n loose slots and the seed stream: every returned slot is loose, and every loose
// slot comes up.
TEST(ChooseDiscard, ReturnsOnlyLooseSlotsAndReachesEachOfThem) {
    const Hand hands[] = {handOf("硨傌傌炮士"), handOf("兵兵兵士馬"), handOf("相硨炮兵象"),
                          handOf("硨傌士象馬")};
    RandomStream random(123);
    for (const Hand& hand : hands) {
        const auto settled = settledSlots(hand);
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const Hand before = hand;
            const int r = ChooseDiscard(hand, random);
            ASSERT_EQ(hand, before);
            ASSERT_GE(r, 1);
            ASSERT_LE(r, 5);
            ASSERT_FALSE(settled[static_cast<std::size_t>(r - 1)]) << namesOf(hand) << r;
            seen.insert(r);
        }
        std::set<int> loose;
        for (int k = 1; k <= 5; ++k) {
            if (!settled[static_cast<std::size_t>(k - 1)]) {
                loose.insert(k);
            }
        }
        EXPECT_EQ(seen, loose) << namesOf(hand);
    }
}

TEST(ChooseDiscard, AnySlotWhenNoneOrAllAreSettled) {
    RandomStream random(321);
    for (const Hand& hand : {handOf("仕相硨士士"), handOf("帥傌士馬卒")}) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            seen.insert(ChooseDiscard(hand, random));
        }
        EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5})) << namesOf(hand);
    }
}

TEST(ChooseDiscard, MarksComeInGroupsSoExactlyOneSettledSlotNeverHappens) {
    RandomStream random(5);
    for (const Hand& hand : allHandMultisets()) {
        const auto settled = settledSlots(hand);
        const auto c = std::count(settled.begin(), settled.end(), true);
        ASSERT_NE(c, 1) << namesOf(hand);
        if (c == 4) {
            // The one loose piece is always the discard.
            const int loose = static_cast<int>(std::find(settled.begin(), settled.end(), false) -
                                               settled.begin()) +
                              1;
            for (int i = 0; i < 5; ++i) {
                ASSERT_EQ(ChooseDiscard(hand, random), loose) << namesOf(hand);
            }
        }
    }
}

} // namespace
