/*
 * Decides hands, words their messages and does the arithmetic of the counters, all without
 * changing any state. beatenBy holds the one table of which move beats which, and outcomeOf
 * derives its results from it. addToTallyText parses a counter and leaves the writing to
 * tallyText.
 */
#include "handgame/hand_rules.h"

#include <array>
#include <charconv>
#include <system_error>

Outcome outcomeOf(Move player, Move computer) {
    if (player == computer) {
        return Outcome::Tie;
    }
    // Rock against Scissors matches beatenBy(Rock) and wins; Rock against Paper does not and
    // loses. Ties must be gone by here, or they would count as losses.
    return beatenBy(player) == computer ? Outcome::Win : Outcome::Loss;
}

Move beatenBy(Move move) {
    switch (move) {
    case Move::Scissors:
        return Move::Paper;
    case Move::Rock:
        return Move::Scissors;
    case Move::Paper:
        return Move::Rock;
    }
    return Move::Rock;
}

const std::string& WindowTexts::word(Move move) const {
    switch (move) {
    case Move::Scissors:
        return ScissorsWord;
    case Move::Rock:
        return RockWord;
    case Move::Paper:
        return PaperWord;
    }
    return RockWord;
}

const std::string& WindowTexts::phrase(Outcome outcome) const {
    switch (outcome) {
    case Outcome::Win:
        return WinPhrase;
    case Outcome::Loss:
        return LossPhrase;
    case Outcome::Tie:
        return TiePhrase;
    }
    return TiePhrase;
}

std::string WindowTexts::sentence(Move computer, Outcome outcome) const {
    return OpponentPrefix + word(computer) + ResultJoin + phrase(outcome);
}

std::string addToTallyText(std::string_view text, double amount) {
    // The labels only ever hold what tallyText wrote; anything unreadable counts as 0.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to parse: "12a" stops before the a and counts as 0, as does an empty
    // text.
    if (error != std::errc() || end != text.data() + text.size()) {
        value = 0.0;
    }
    return tallyText(value + amount);
}

std::string tallyText(double value) {
    // Fixed notation with the fewest digits that read back as the same double: 32768 stays
    // "32768", 1e21 is written out in full.
    std::array<char, 400> buffer{};
    // The buffer suffices for the largest double, which has 309 digits before the point.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}
