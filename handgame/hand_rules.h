#pragma once

#include "common/random_stream.h"

#include <string>
#include <string_view>

// The hand signs. Their codes give the order everywhere: the computer's draw, the row of move
// pictures and the menu.
enum class Move { Scissors = 0, Rock = 1, Paper = 2 };

// The result of a hand from the player's side.
enum class Outcome { Win, Loss, Tie };

inline constexpr int kMoveCount = 3;

// Scissors beats paper, rock beats scissors, paper beats rock; equal moves tie.
Outcome outcomeOf(Move player, Move computer);

// The move that `move` beats (the computer's move of a sure win).
Move beatenBy(Move move);

// The computer's move: floor(3 * r) for a fresh r of the stream, each move with probability one
// third.
inline Move drawMove(RandomStream& stream) {
    return static_cast<Move>(static_cast<int>(stream.next() * kMoveCount));
}

// The words the window builds its message from; fixed for the window's life.
struct WindowTexts {
    std::string OpponentPrefix = "因為對方出的是";
    std::string ResultJoin = "，所以你是"; // begins with the full-width comma U+FF0C
    std::string ScissorsWord = "剪刀";
    std::string RockWord = "石頭";
    std::string PaperWord = "布";
    std::string WinPhrase = "贏對手一局";
    std::string LossPhrase = "輸對手一局";
    std::string TiePhrase = "與對手平手";

    const std::string& word(Move move) const;
    const std::string& phrase(Outcome outcome) const;
    // The message of a hand: it names the computer's move and the result, never the player's.
    std::string sentence(Move computer, Outcome outcome) const;
};

// A tally is kept as the text of its counter label. Reads `text` as a decimal number, adds
// `amount` in double precision and writes the sum back in its shortest decimal form (a whole
// number has no point, sign or grouping). There is no limit beyond that of a double.
std::string addToTallyText(std::string_view text, double amount);

// The shortest decimal form of `value` in plain positional notation (never an exponent).
std::string tallyText(double value);
