#pragma once

#include "common/random_stream.h"
#include "handgame/hand_rules.h"

#include <array>
#include <string>

// The three tallies of the record.
enum class Tally { Wins = 0, Losses = 1, Ties = 2 };

// One window's game: the record, the last message and the showdown. The window shows exactly
// this state after every command; nothing here knows about the window.
class HandGame {
public:
    // The state of a freshly opened window: tallies "0", no message, rock against rock.
    explicit HandGame(RandomStream stream);

    // One hand of `player` against a fresh random move of the computer.
    void PlayHand(Move player);
    // Shows a decided hand and counts it: the player's picture, the message, the tally of the
    // outcome, the computer's picture.
    void ShowHand(Move player, Move computer, Outcome outcome);
    // Adds `amount` to one tally; everything else stays.
    void AddToTally(Tally tally, double amount);

    // The record commands: they rewrite or raise the tallies and leave the message and the
    // showdown as they are.
    void restart();            // 0, 0, 0
    void startWith100Wins();   // 100, 0, 0
    void startWith100Losses(); // 0, 100, 0
    void add100Wins();         // wins + 100
    void add100Losses();       // losses + 100
    // A won hand of `player` against the move it beats, without a random draw.
    void sureWin(Move player);

    const std::string& tallyText(Tally tally) const { return tallies_[static_cast<int>(tally)]; }
    const std::string& message() const { return message_; }
    Move playerShown() const { return playerShown_; }
    Move computerShown() const { return computerShown_; }
    const WindowTexts& texts() const { return texts_; }

private:
    void setRecord(const char* wins, const char* losses, const char* ties);

    WindowTexts texts_;
    RandomStream stream_;
    std::array<std::string, 3> tallies_{"0", "0", "0"};
    std::string message_;
    Move playerShown_ = Move::Rock;
    Move computerShown_ = Move::Rock;
};
