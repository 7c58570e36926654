/*
 * Plays a round as a chain of turns: a take of the last discard or a draw, a win test on five
 * pieces, a discard, and a test of that discard against the other hands. Wall.Now carries the
 * discard into the next turn. The move list and holdsFive_ tell seatView what is on offer and who
 * holds a fifth piece, so both must be up to date before a level is asked to decide. A turn that
 * returns true ends the loop in play.
 */
#include "mahjong/bench/round_model.h"

#include "mahjong/computer/level_play.h"
#include "mahjong/rules/hand.h"
#include "mahjong/rules/scoring.h"

#include <utility>

namespace {

std::string named(const char* word, PieceCode piece) {
    return std::string(word) + std::string(PieceName(piece));
}

} // namespace

// The level answers with a slot of the sorted copy, which is mapped back through the piece. If {9,
// 4, 14, 5, 5} sorts to {4, 5, 5, 9, 14}, answer 3 means a 5 and gives slot 4. An answer outside 1
// to 5 is passed on for chooseSlot to count.
int humanDiscardSlot(ComputerLevel level, const SeatView& view, RandomStream& random) {
    SeatView sorted = view;
    SortHand(sorted.hand);
    const int r = computerDiscard(level, sorted, random);
    if (r < 1 || r > 5) {
        return r;
    }
    const PieceCode piece = sorted.hand[static_cast<std::size_t>(r - 1)];
    for (int s = 1; s <= 5; ++s) {
        if (view.hand[static_cast<std::size_t>(s - 1)] == piece) {
            return s;
        }
    }
    return r;
}

SeatView RoundModel::seatView(int seat) const {
    // The offer is read from the last move: a take withdraws it, while a draw adds no move and
    // leaves the discard in the view.
    const bool offered = !moves_.empty() && moves_.back().kind == OpenMove::Kind::Discard;
    SeatView view = makeSeatView(
        seat, state_.players[seat].Hand, holdsFive_ == seat, offered ? state_.Wall.Now : NoPiece,
        offered ? moves_.back().seat : 0, moves_, Chess::kPositions - state_.Wall.pChess);
    if (holdsFive_ != 0) {
        view.pieceCount[static_cast<std::size_t>(holdsFive_ - 1)] = 5;
    }
    return view;
}

void RoundModel::log(int seat, std::string move) {
    result_.log.push_back({seat, std::move(move)});
}

bool RoundModel::takes(int seat) {
    const SeatView view = seatView(seat);
    const auto s = static_cast<std::size_t>(seat - 1);
    // The view is built before the clock starts, so only the level's decision is timed.
    const auto start = std::chrono::steady_clock::now();
    bool take = computerTakes(levels_[s], view, state_.random);
    if (timed_[s] && times_) {
        times_->push_back(std::chrono::steady_clock::now() - start);
    }
    // A rejected take makes the caller draw from the wall instead.
    if (take && !isPiece(view.offer)) {
        ++result_.illegalMoves;
        take = false;
    }
    return take;
}

int RoundModel::chooseSlot(int seat) {
    const SeatView view = seatView(seat);
    const auto s = static_cast<std::size_t>(seat - 1);
    const auto start = std::chrono::steady_clock::now();
    int r = seat == kHumanSeat ? humanDiscardSlot(levels_[s], view, state_.random)
                               : computerDiscard(levels_[s], view, state_.random);
    if (timed_[s] && times_) {
        times_->push_back(std::chrono::steady_clock::now() - start);
    }
    // With five pieces in hand, slot 5 is a legal replacement for a slot that is empty or out of
    // range.
    if (r < 1 || r > 5 || !isPiece(view.hand[static_cast<std::size_t>(r - 1)])) {
        ++result_.illegalMoves;
        r = 5;
    }
    return r;
}

// Tries the discard in slot 5 of the other hands from seat 1 upwards, and the first winning hand
// gets it: if seats 2 and 4 could both win on seat 3's piece, seat 2 does. In a hand that does not
// win, the tried piece stays until slot 5 is next overwritten.
bool RoundModel::checkDiscardWin(int discarder) {
    int winner = 0;
    for (int seat = 1; seat <= kSeats && winner == 0; ++seat) {
        if (seat == discarder) {
            continue;
        }
        Hand& hand = state_.players[seat].Hand;
        hand[4] = state_.Wall.Now;
        if (IsWinningHand(hand)) {
            winner = seat;
        }
    }
    if (winner == 0) {
        return false;
    }
    log(discarder, "放槍");
    log(winner, "胡牌");
    scoreDiscardWin(state_.players, winner, discarder);
    result_.end = End::DiscardWin;
    result_.winner = winner;
    result_.discarder = discarder;
    result_.points[static_cast<std::size_t>(winner - 1)] = kDiscardWinGain;
    result_.points[static_cast<std::size_t>(discarder - 1)] = -kDiscardWinGain;
    return true;
}

void RoundModel::selfDrawn(int seat) {
    log(seat, "自摸");
    scoreSelfDrawnWin(state_.players, seat);
    result_.end = End::SelfDrawn;
    result_.winner = seat;
    for (int s = 1; s <= kSeats; ++s) {
        result_.points[static_cast<std::size_t>(s - 1)] =
            s == seat ? kSelfDrawnGain : -kSelfDrawnLoss;
    }
}

// Returns true when the round ended in the turn.
bool RoundModel::humanTurn(bool first) {
    Hand& hand = state_.players[kHumanSeat].Hand;
    bool take = false;
    if (!first) {
        // The wall test after seat 4: an empty wall ends the round, else the piece goes back.
        if (state_.Wall.GetChess() == NoPiece) {
            result_.end = End::Drawn;
            return true;
        }
        // Steps back over the piece just tested so that a draw below gets it; otherwise the test
        // itself would use up a piece.
        state_.Wall.pChess = static_cast<std::int16_t>(state_.Wall.pChess - 1);
        take = takes(kHumanSeat);
    }
    if (take) {
        hand[4] = state_.Wall.Now;
        // The discard below steps forward whether the piece was taken or drawn, so a take first
        // moves back one cell width.
        state_.DiscardX = static_cast<std::int16_t>(state_.DiscardX - layout::kDiscardCellWidth);
        moves_.push_back({OpenMove::Kind::Take, kHumanSeat, hand[4]});
        log(kHumanSeat, named("吃牌→", hand[4]));
    } else {
        hand[4] = state_.Wall.GetChess();
    }
    holdsFive_ = kHumanSeat;
    if (IsWinningHand(hand)) {
        selfDrawn(kHumanSeat);
        return true;
    }
    const auto s = static_cast<std::size_t>(chooseSlot(kHumanSeat) - 1);
    log(kHumanSeat, named("丟出", hand[s]));
    moves_.push_back({OpenMove::Kind::Discard, kHumanSeat, hand[s]});
    holdsFive_ = 0;
    state_.stepDiscardCell();
    state_.Wall.Now = hand[s];
    hand[s] = EmptySlot;
    // Sorting closes the gap, because the next draw, take or discard test writes to slot 5.
    SortHand(hand);
    state_.HumanMayDiscard = false;
    return checkDiscardWin(kHumanSeat);
}

bool RoundModel::computerTurn(int seat) {
    Hand& hand = state_.players[seat].Hand;
    if (takes(seat)) {
        hand[4] = state_.Wall.Now;
        holdsFive_ = seat;
        moves_.push_back({OpenMove::Kind::Take, seat, hand[4]});
        log(seat, named("吃牌→", hand[4]));
    } else {
        state_.stepDiscardCell();
        hand[4] = state_.Wall.GetChess();
        holdsFive_ = hand[4] == NoPiece ? 0 : seat;
    }
    if (hand[4] == NoPiece) {
        result_.end = End::Drawn;
        return true;
    }
    if (IsWinningHand(hand)) {
        selfDrawn(seat);
        return true;
    }
    // chooseSlot answers with an index into this order, so the hand must stay as it is until
    // hand[r] has been read.
    SortHand(hand);
    const auto r = static_cast<std::size_t>(chooseSlot(seat) - 1);
    state_.Wall.Now = hand[r];
    log(seat, named("丟出", state_.Wall.Now));
    moves_.push_back({OpenMove::Kind::Discard, seat, state_.Wall.Now});
    holdsFive_ = 0;
    hand[r] = EmptySlot;
    SortHand(hand);
    return checkDiscardWin(seat);
}

RoundModel::Result RoundModel::play(const std::array<ComputerLevel, kSeats>& levels,
                                    const std::array<bool, kSeats>& timed,
                                    std::vector<std::chrono::nanoseconds>* times) {
    levels_ = levels;
    timed_ = timed;
    times_ = times;
    // The previous result was moved out to its caller, so each round starts from a fresh one.
    result_ = {};
    moves_.clear();
    holdsFive_ = 0;
    state_.dealHands();
    for (bool first = true;; first = false) {
        if (humanTurn(first)) {
            break;
        }
        bool over = false;
        for (int seat = 2; seat <= kSeats && !over; ++seat) {
            over = computerTurn(seat);
        }
        if (over) {
            break;
        }
    }
    state_.RoundOver = false;
    return std::move(result_);
}
