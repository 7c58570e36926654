#include "mahjong/computer/decisions.h"
#include "mahjong/rules/hand_multisets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

std::string Show(const Hand& h) {
    std::string s;
    for (PieceCode c : h) {
        s += std::to_string(c) + " ";
    }
    return s;
}

struct OfferCase {
    Hand hand; // slots 1-4, slot 5 ignored
    PieceCode offer;
    bool take;
};

class TakeDecision : public testing::TestWithParam<OfferCase> {};

TEST_P(TakeDecision, Decided) {
    const OfferCase& c = GetParam();
    EXPECT_EQ(WantsDiscard(c.hand, c.offer), c.take) << Show(c.hand) << "offer " << c.offer;
}

constexpr PieceCode E = EmptySlot;

INSTANTIATE_TEST_SUITE_P(
    Offers, TakeDecision,
    testing::Values(OfferCase{{2, 3, 9, 12, E}, 1, true},    // lowest member of 帥仕相
                    OfferCase{{2, 2, 3, 9, E}, 1, true},     // 2 and 3 are neighbours in slots 2, 3
                    OfferCase{{1, 3, 9, 12, E}, 2, true},    // middle member
                    OfferCase{{8, 9, 11, 13, E}, 10, true},  // highest member of 將士象
                    OfferCase{{4, 6, 11, 13, E}, 12, true},  // middle of 車馬包
                    OfferCase{{4, 5, 6, 9, E}, 5, false},    // 4 and 6 are not neighbours
                    OfferCase{{2, 3, 4, 9, E}, 5, false},    // 3-4-5 is no run
                    OfferCase{{7, 8, 12, 13, E}, 6, false},  // 6-7-8 crosses the sides
                    OfferCase{{1, 7, 9, 10, E}, 7, true},    // a second red pawn
                    OfferCase{{1, 2, 3, 14, E}, 7, false},   // no red pawn held
                    OfferCase{{9, 9, 12, 14, E}, 14, true},  // a second black pawn
                    OfferCase{{9, 11, 12, 13, E}, 9, false}, // never a pair of non-pawns
                    OfferCase{{1, 9, 10, 13, E}, 8, true},   // lowest of 將士象
                    OfferCase{{2, 3, 9, 12, 1}, 1, true},    // slot 5 is not looked at
                    OfferCase{{3, 5, 9, 12, 4}, 4, false}));

struct MarkCase {
    Hand hand;
    std::array<bool, 5> settled;
};

class Marking : public testing::TestWithParam<MarkCase> {};

TEST_P(Marking, SettlesTheGroupsWorthKeeping) {
    EXPECT_EQ(SettledSlots(GetParam().hand), GetParam().settled) << Show(GetParam().hand);
}

constexpr bool S = true, L = false;

INSTANTIATE_TEST_SUITE_P(
    WorkedMarks, Marking,
    testing::Values(MarkCase{{4, 5, 5, 6, 9}, {L, S, S, L, L}},   // the pair hides the run
                    MarkCase{{7, 7, 7, 9, 12}, {S, S, S, L, L}},  // three equal
                    MarkCase{{1, 2, 3, 8, 13}, {S, S, S, L, L}},  // consecutive
                    MarkCase{{4, 5, 9, 10, 12}, {S, S, S, S, L}}, // two pairs of run members
                    MarkCase{{2, 2, 5, 5, 13}, {S, S, S, S, L}},  // two pairs
                    MarkCase{{3, 4, 6, 7, 10}, {L, S, S, L, L}},  // run members 4-6
                    MarkCase{{2, 3, 4, 9, 9}, {S, S, S, S, S}},   // pair and consecutive
                    MarkCase{{6, 7, 8, 11, 13}, {S, S, S, S, S}}, // consecutive and 11-13
                    MarkCase{{1, 5, 9, 12, 14}, {L, L, L, L, L}}));

// A hand with n loose slots and the seed stream: every returned slot is loose, and every loose
// slot comes up.
TEST(ChooseDiscard, ReturnsOnlyLooseSlotsAndReachesEachOfThem) {
    const Hand hands[] = {{4, 5, 5, 6, 9}, {7, 7, 7, 9, 12}, {3, 4, 6, 7, 10}, {4, 5, 9, 10, 12}};
    RandomStream random(123);
    for (const Hand& hand : hands) {
        const auto settled = SettledSlots(hand);
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const Hand before = hand;
            const int r = ChooseDiscard(hand, random);
            ASSERT_EQ(hand, before);
            ASSERT_GE(r, 1);
            ASSERT_LE(r, 5);
            ASSERT_FALSE(settled[static_cast<std::size_t>(r - 1)]) << Show(hand) << r;
            seen.insert(r);
        }
        std::set<int> loose;
        for (int k = 1; k <= 5; ++k) {
            if (!settled[static_cast<std::size_t>(k - 1)]) {
                loose.insert(k);
            }
        }
        EXPECT_EQ(seen, loose) << Show(hand);
    }
}

TEST(ChooseDiscard, AnySlotWhenNoneOrAllAreSettled) {
    RandomStream random(321);
    for (const Hand& hand : {Hand{2, 3, 4, 9, 9}, Hand{1, 5, 9, 12, 14}}) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            seen.insert(ChooseDiscard(hand, random));
        }
        EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5})) << Show(hand);
    }
}

TEST(ChooseDiscard, MarksComeInGroupsSoExactlyOneSettledSlotNeverHappens) {
    RandomStream random(5);
    for (const Hand& hand : AllHandMultisets()) {
        const auto settled = SettledSlots(hand);
        const auto c = std::count(settled.begin(), settled.end(), true);
        ASSERT_NE(c, 1) << Show(hand);
        if (c == 4) {
            // The one loose piece is always the discard.
            const int loose = static_cast<int>(std::find(settled.begin(), settled.end(), false) -
                                               settled.begin()) +
                              1;
            for (int i = 0; i < 5; ++i) {
                ASSERT_EQ(ChooseDiscard(hand, random), loose) << Show(hand);
            }
        }
    }
}

} // namespace
