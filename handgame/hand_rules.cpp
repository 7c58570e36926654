#include "handgame/hand_rules.h"

#include <array>
#include <charconv>
#include <system_error>

Outcome OutcomeOf(Move player, Move computer) {
    if (player == computer) {
        return Outcome::Tie;
    }
    return BeatenBy(player) == computer ? Outcome::Win : Outcome::Loss;
}

Move BeatenBy(Move move) {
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

const std::string& WindowTexts::Word(Move move) const {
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

const std::string& WindowTexts::Phrase(Outcome outcome) const {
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

std::string WindowTexts::Sentence(Move computer, Outcome outcome) const {
    return OpponentPrefix + Word(computer) + ResultJoin + Phrase(outcome);
}

std::string AddToTallyText(std::string_view text, double amount) {
    // The labels only ever hold what TallyText wrote; anything unreadable counts as 0.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        value = 0.0;
    }
    return TallyText(value + amount);
}

std::string TallyText(double value) {
    // Fixed notation with the fewest digits that read back as the same double: 32768 stays
    // "32768", 1e21 is written out in full.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}
