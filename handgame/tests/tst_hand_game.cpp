#include "handgame/hand_game.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr std::uint64_t kSeed = 20240601;

std::array<std::string, 3> Record(const HandGame& g) {
    return {g.TallyText(Tally::Wins), g.TallyText(Tally::Losses), g.TallyText(Tally::Ties)};
}

TEST(HandGame, OpensWithAnEmptyRecordAndRockAgainstRock) {
    HandGame game{RandomStream(kSeed)};
    EXPECT_EQ(Record(game), (std::array<std::string, 3>{"0", "0", "0"}));
    EXPECT_EQ(game.Message(), "");
    EXPECT_EQ(game.PlayerShown(), Move::Rock);
    EXPECT_EQ(game.ComputerShown(), Move::Rock);
}

TEST(HandGame, EveryHandDrawsOnceAndCountsItsOutcome) {
    HandGame game{RandomStream(kSeed)};
    RandomStream twin(kSeed);
    const std::array<Move, 3> moves{Move::Scissors, Move::Rock, Move::Paper};
    std::array<int, 3> expected{};
    for (int n = 1; n <= 300; ++n) {
        const Move player = moves[n % 3];
        const Move computer = DrawMove(twin);
        game.PlayHand(player);
        const Outcome outcome = OutcomeOf(player, computer);
        ++expected[static_cast<int>(outcome)];
        ASSERT_EQ(game.PlayerShown(), player);
        ASSERT_EQ(game.ComputerShown(), computer);
        ASSERT_EQ(game.Message(), game.Texts().Sentence(computer, outcome));
        ASSERT_EQ(Record(game), (std::array<std::string, 3>{std::to_string(expected[0]),
                                                            std::to_string(expected[1]),
                                                            std::to_string(expected[2])}));
    }
}

TEST(HandGame, PaperAgainstRockRaisesWinsOnly) {
    HandGame game{RandomStream(kSeed)};
    game.ShowHand(Move::Paper, Move::Rock, Outcome::Win);
    EXPECT_EQ(game.Message(), "因為對方出的是石頭，所以你是贏對手一局");
    EXPECT_EQ(Record(game), (std::array<std::string, 3>{"1", "0", "0"}));
    EXPECT_EQ(game.PlayerShown(), Move::Paper);
    EXPECT_EQ(game.ComputerShown(), Move::Rock);
}

TEST(HandGame, SureWinsDoNotDrawFromTheStream) {
    HandGame game{RandomStream(kSeed)};
    for (int i = 0; i < 3; ++i) {
        game.SureWin(Move::Scissors);
    }
    EXPECT_EQ(Record(game), (std::array<std::string, 3>{"3", "0", "0"}));
    EXPECT_EQ(game.PlayerShown(), Move::Scissors);
    EXPECT_EQ(game.ComputerShown(), Move::Paper);
    EXPECT_EQ(game.Message(), "因為對方出的是布，所以你是贏對手一局");

    // The next random hand meets the stream's first move.
    RandomStream twin(kSeed);
    game.PlayHand(Move::Rock);
    EXPECT_EQ(game.ComputerShown(), DrawMove(twin));
}

TEST(HandGame, RecordCommandsLeaveMessageAndShowdown) {
    HandGame game{RandomStream(kSeed)};
    game.SureWin(Move::Rock);
    game.ShowHand(Move::Paper, Move::Scissors, Outcome::Loss);
    const std::string message = game.Message();

    game.Restart();
    EXPECT_EQ(Record(game), (std::array<std::string, 3>{"0", "0", "0"}));
    game.StartWith100Wins();
    EXPECT_EQ(Record(game), (std::array<std::string, 3>{"100", "0", "0"}));
    game.ShowHand(Move::Paper, Move::Scissors, Outcome::Loss);
    EXPECT_EQ(Record(game), (std::array<std::string, 3>{"100", "1", "0"}));
    game.StartWith100Losses();
    EXPECT_EQ(Record(game), (std::array<std::string, 3>{"0", "100", "0"}));
    game.Add100Wins();
    game.Add100Wins();
    game.Add100Losses();
    EXPECT_EQ(Record(game), (std::array<std::string, 3>{"200", "200", "0"}));

    EXPECT_EQ(game.Message(), message);
    EXPECT_EQ(game.PlayerShown(), Move::Paper);
    EXPECT_EQ(game.ComputerShown(), Move::Scissors);
}

TEST(HandGame, TallyCountsPastTheSixteenBitRange) {
    HandGame game{RandomStream(kSeed)};
    for (int i = 0; i < 327; ++i) {
        game.Add100Losses();
    }
    for (int i = 0; i < 67; ++i) {
        game.ShowHand(Move::Rock, Move::Paper, Outcome::Loss);
    }
    EXPECT_EQ(game.TallyText(Tally::Losses), "32767");
    game.ShowHand(Move::Rock, Move::Paper, Outcome::Loss);
    EXPECT_EQ(game.TallyText(Tally::Losses), "32768");
    EXPECT_EQ(game.TallyText(Tally::Wins), "0");
}

} // namespace
