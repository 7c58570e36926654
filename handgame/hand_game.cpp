/*
 * Every command changes the state in place and returns nothing, so a caller reads the result
 * through the accessors afterwards. Played hands and sure wins both go through ShowHand, which
 * sets the message, both moves and one tally together, while the record commands touch the tallies
 * alone.
 */
#include "handgame/hand_game.h"

#include <utility>

HandGame::HandGame(RandomStream stream) : stream_(std::move(stream)) {}

void HandGame::PlayHand(Move player) {
    const Move computer = drawMove(stream_);
    ShowHand(player, computer, outcomeOf(player, computer));
}

void HandGame::ShowHand(Move player, Move computer, Outcome outcome) {
    playerShown_ = player;
    message_ = texts_.sentence(computer, outcome);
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
    // The enum's value is the index, so Tally's codes have to stay within the three elements.
    std::string& text = tallies_[static_cast<int>(tally)];
    text = addToTallyText(text, amount);
}

void HandGame::restart() {
    setRecord("0", "0", "0");
}

void HandGame::startWith100Wins() {
    setRecord("100", "0", "0");
}

void HandGame::startWith100Losses() {
    setRecord("0", "100", "0");
}

void HandGame::add100Wins() {
    AddToTally(Tally::Wins, 100);
}

void HandGame::add100Losses() {
    AddToTally(Tally::Losses, 100);
}

void HandGame::sureWin(Move player) {
    // No call to outcomeOf is needed: beatenBy(Rock) is Scissors, a win by definition.
    ShowHand(player, beatenBy(player), Outcome::Win);
}

void HandGame::setRecord(const char* wins, const char* losses, const char* ties) {
    tallies_ = {wins, losses, ties};
}
