/*
 * Plays the game without a window and checks what it would display: the three counters, the
 * message and the two moves shown. Random hands are predicted with a twin RandomStream of the same
 * seed, which holds only while the twin draws exactly once for each PlayHand() and not at all for
 * sureWin() or ShowHand(). The commands that set or raise the record are checked to leave the last
 * hand's message and moves alone.
 */
#include "handgame/hand_game.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr std::uint64_t kSeed = 20240601;

// Wins, losses, ties: the same order as the values of Outcome, which lets a test index its
// expected counts by outcome.
std::array<std::string, 3> record(const HandGame& g) {
    return {g.tallyText(Tally::Wins), g.tallyText(Tally::Losses), g.tallyText(Tally::Ties)};
}

TEST(HandGame, OpensWithAnEmptyRecordAndRockAgainstRock) {
    HandGame game{RandomStream(kSeed)};
    EXPECT_EQ(record(game), (std::array<std::string, 3>{"0", "0", "0"}));
    EXPECT_EQ(game.message(), "");
    EXPECT_EQ(game.playerShown(), Move::Rock);
    EXPECT_EQ(game.computerShown(), Move::Rock);
}

TEST(HandGame, EveryHandDrawsOnceAndCountsItsOutcome) {
    HandGame game{RandomStream(kSeed)};
    RandomStream twin(kSeed);
    const std::array<Move, 3> moves{Move::Scissors, Move::Rock, Move::Paper};
    std::array<int, 3> expected{};
    for (int n = 1; n <= 300; ++n) {
        const Move player = moves[n % 3];
        // One draw for one hand. If PlayHand() drew twice or skipped a draw, the two streams would
        // part and a later computer move would differ.
        const Move computer = drawMove(twin);
        game.PlayHand(player);
        const Outcome outcome = outcomeOf(player, computer);
        ++expected[static_cast<int>(outcome)];
        ASSERT_EQ(game.playerShown(), player);
        ASSERT_EQ(game.computerShown(), computer);
        ASSERT_EQ(game.message(), game.texts().sentence(computer, outcome));
        ASSERT_EQ(record(game), (std::array<std::string, 3>{std::to_string(expected[0]),
                                                            std::to_string(expected[1]),
                                                            std::to_string(expected[2])}));
    }
}

TEST(HandGame, PaperAgainstRockRaisesWinsOnly) {
    HandGame game{RandomStream(kSeed)};
    game.ShowHand(Move::Paper, Move::Rock, Outcome::Win);
    EXPECT_EQ(game.message(), "因為對方出的是石頭，所以你是贏對手一局");
    EXPECT_EQ(record(game), (std::array<std::string, 3>{"1", "0", "0"}));
    EXPECT_EQ(game.playerShown(), Move::Paper);
    EXPECT_EQ(game.computerShown(), Move::Rock);
}

TEST(HandGame, SureWinsDoNotDrawFromTheStream) {
    HandGame game{RandomStream(kSeed)};
    for (int i = 0; i < 3; ++i) {
        game.sureWin(Move::Scissors);
    }
    EXPECT_EQ(record(game), (std::array<std::string, 3>{"3", "0", "0"}));
    EXPECT_EQ(game.playerShown(), Move::Scissors);
    EXPECT_EQ(game.computerShown(), Move::Paper);
    EXPECT_EQ(game.message(), "因為對方出的是布，所以你是贏對手一局");

    // The next random hand meets the stream's first move.
    RandomStream twin(kSeed);
    // Had the three sure wins drawn, this hand would meet the fourth value of the stream instead
    // of the first.
    game.PlayHand(Move::Rock);
    EXPECT_EQ(game.computerShown(), drawMove(twin));
}

TEST(HandGame, RecordCommandsLeaveMessageAndShowdown) {
    HandGame game{RandomStream(kSeed)};
    game.sureWin(Move::Rock);
    game.ShowHand(Move::Paper, Move::Scissors, Outcome::Loss);
    const std::string message = game.message();

    game.restart();
    EXPECT_EQ(record(game), (std::array<std::string, 3>{"0", "0", "0"}));
    game.startWith100Wins();
    EXPECT_EQ(record(game), (std::array<std::string, 3>{"100", "0", "0"}));
    // Repeats the hand whose message was saved, so the message and moves compared at the end are
    // still the expected ones although a hand was played in between.
    game.ShowHand(Move::Paper, Move::Scissors, Outcome::Loss);
    EXPECT_EQ(record(game), (std::array<std::string, 3>{"100", "1", "0"}));
    game.startWith100Losses();
    EXPECT_EQ(record(game), (std::array<std::string, 3>{"0", "100", "0"}));
    game.add100Wins();
    game.add100Wins();
    game.add100Losses();
    EXPECT_EQ(record(game), (std::array<std::string, 3>{"200", "200", "0"}));

    EXPECT_EQ(game.message(), message);
    EXPECT_EQ(game.playerShown(), Move::Paper);
    EXPECT_EQ(game.computerShown(), Move::Scissors);
}

TEST(HandGame, TallyCountsPastTheSixteenBitRange) {
    HandGame game{RandomStream(kSeed)};
    // 327 x 100 = 32700, and the 67 single losses below bring it to 32767, the largest signed
    // 16-bit value; one more must give 32768.
    for (int i = 0; i < 327; ++i) {
        game.add100Losses();
    }
    for (int i = 0; i < 67; ++i) {
        game.ShowHand(Move::Rock, Move::Paper, Outcome::Loss);
    }
    EXPECT_EQ(game.tallyText(Tally::Losses), "32767");
    game.ShowHand(Move::Rock, Move::Paper, Outcome::Loss);
    EXPECT_EQ(game.tallyText(Tally::Losses), "32768");
    EXPECT_EQ(game.tallyText(Tally::Wins), "0");
}

} // namespace
