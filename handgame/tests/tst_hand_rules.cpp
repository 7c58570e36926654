/*
 * Checks the rules as free functions, apart from any game or window. Two parameterised tables
 * drive most of it: one runs through the pairs of moves with their outcome and sentence, the other
 * adds amounts to counters kept as text. The remaining tests tie beatenBy() to outcomeOf() and
 * show that equal seeds give equal moves.
 */
#include "handgame/hand_rules.h"

#include "common/random_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct HandCase {
    Move player;
    Move computer;
    Outcome outcome;
    const char* sentence;
};

class OutcomeTable : public ::testing::TestWithParam<HandCase> {};

TEST_P(OutcomeTable, DecidesTheHandAndNamesTheComputersMove) {
    const HandCase& c = GetParam();
    EXPECT_EQ(outcomeOf(c.player, c.computer), c.outcome);
    EXPECT_EQ(WindowTexts{}.sentence(c.computer, c.outcome), c.sentence);
}

INSTANTIATE_TEST_SUITE_P(
    AllNinePairs, OutcomeTable,
    ::testing::Values(
        HandCase{Move::Scissors, Move::Scissors, Outcome::Tie,
                 "因為對方出的是剪刀，所以你是與對手平手"},
        HandCase{Move::Scissors, Move::Rock, Outcome::Loss,
                 "因為對方出的是石頭，所以你是輸對手一局"},
        HandCase{Move::Scissors, Move::Paper, Outcome::Win, "因為對方出的是布，所以你是贏對手一局"},
        HandCase{Move::Rock, Move::Scissors, Outcome::Win,
                 "因為對方出的是剪刀，所以你是贏對手一局"},
        HandCase{Move::Rock, Move::Rock, Outcome::Tie, "因為對方出的是石頭，所以你是與對手平手"},
        HandCase{Move::Rock, Move::Paper, Outcome::Loss, "因為對方出的是布，所以你是輸對手一局"},
        HandCase{Move::Paper, Move::Scissors, Outcome::Loss,
                 "因為對方出的是剪刀，所以你是輸對手一局"},
        HandCase{Move::Paper, Move::Rock, Outcome::Win, "因為對方出的是石頭，所以你是贏對手一局"},
        HandCase{Move::Paper, Move::Paper, Outcome::Tie, "因為對方出的是布，所以你是與對手平手"}));

TEST(BeatenBy, IsTheMoveThatLosesToIt) {
    // Fixes the direction of the name: beatenBy(Rock) is Scissors, the move to give the opponent
    // for a win.
    for (Move m : {Move::Scissors, Move::Rock, Move::Paper}) {
        EXPECT_EQ(outcomeOf(m, beatenBy(m)), Outcome::Win);
    }
}

TEST(WindowTexts, JoinStartsWithTheFullWidthComma) {
    // The comma takes three bytes in UTF-8, so three chars are cut off to get one character.
    EXPECT_EQ(WindowTexts{}.ResultJoin.substr(0, 3), "\xEF\xBC\x8C"); // U+FF0C in UTF-8
}

struct TallyCase {
    const char* before;
    double amount;
    const char* after;
};

class TallyArithmetic : public ::testing::TestWithParam<TallyCase> {};

TEST_P(TallyArithmetic, WritesTheSumInShortestDecimalForm) {
    const TallyCase& c = GetParam();
    EXPECT_EQ(addToTallyText(c.before, c.amount), c.after);
}

// The sums step over the 16-bit and 32-bit limits and must stay whole numbers. 999999999999999 + 1
// is still exact in a double, and "1e21" plus 0 shows that an exponent is read but written back as
// plain digits.
INSTANTIATE_TEST_SUITE_P(Cases, TallyArithmetic,
                         ::testing::Values(TallyCase{"0", 1, "1"}, TallyCase{"100", 1, "101"},
                                           TallyCase{"100", 100, "200"}, TallyCase{"7", 100, "107"},
                                           TallyCase{"32767", 1, "32768"},
                                           TallyCase{"65535", 1, "65536"},
                                           TallyCase{"2147483647", 1, "2147483648"},
                                           TallyCase{"999999999999999", 1, "1000000000000000"},
                                           TallyCase{"1e21", 0, "1000000000000000000000"}));

TEST(DrawMove, SameSeedSameMovesAndEveryDrawInRange) {
    RandomStream a(12345);
    RandomStream b(12345);
    for (int i = 0; i < 1000; ++i) {
        const double r = a.next();
        EXPECT_GE(r, 0.0);
        // The upper bound must stay out of reach: 1.0 x 3 would give 3, while the moves are 0 to
        // 2. A draw of 0.5 gives 1.
        EXPECT_LT(r, 1.0);
        // b draws once per turn, like a, so the two streams stay in step.
        EXPECT_EQ(static_cast<int>(b.next() * 3), static_cast<int>(r * 3));
    }
    RandomStream c(99);
    RandomStream d(99);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(drawMove(c), drawMove(d));
    }
}

} // namespace
