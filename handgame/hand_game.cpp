#include "handgame/hand_game.h"

#include <utility>

HandGame::HandGame(RandomStream stream) : stream_(std::move(stream)) {}

void HandGame::PlayHand(Move player) {
    const Move computer = DrawMove(stream_);
    ShowHand(player, computer, OutcomeOf(player, computer));
}

void HandGame::ShowHand(Move player, Move computer, Outcome outcome) {
    playerShown_ = player;
    message_ = texts_.Sentence(computer, outcome);
    switch (outcome) {
    case Outcome::Win:
        AddToTally(Tally::Wins, 1);
        break;
    case Outcome::Loss:
        AddToTally(Tally::Losses, 1);
        break;
    case Outcome::Tie:
        AddToTally(Tally::Ties, 1);
        break;
    }
    computerShown_ = computer;
}

void HandGame::AddToTally(Tally tally, double amount) {
    std::string& text = tallies_[static_cast<int>(tally)];
    text = AddToTallyText(text, amount);
}

void HandGame::Restart() {
    SetRecord("0", "0", "0");
}

void HandGame::StartWith100Wins() {
    SetRecord("100", "0", "0");
}

void HandGame::StartWith100Losses() {
    SetRecord("0", "100", "0");
}

void HandGame::Add100Wins() {
    AddToTally(Tally::Wins, 100);
}

void HandGame::Add100Losses() {
    AddToTally(Tally::Losses, 100);
}

void HandGame::SureWin(Move player) {
    ShowHand(player, BeatenBy(player), Outcome::Win);
}

void HandGame::SetRecord(const char* wins, const char* losses, const char* ties) {
    tallies_ = {wins, losses, ties};
}
