#include "mahjong/computer/guesses.h"

#include "mahjong/computer/decisions.h"
#include "mahjong/computer/hand_odds.h"
#include "mahjong/computer/hand_value.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace guesses {

namespace {

using hand_odds::Counts;

constexpr int kGuesses = 200;     // guesses kept per decision
constexpr int kTriesPerGuess = 6; // guesses tried per guess kept, at most
constexpr int kWallSize = 32;

// A small fast generator for the guesses (xorshift64*), seeded from the game's stream.
class Fast {
public:
    explicit Fast(std::uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ULL) {}
    std::uint64_t next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return s_ * 0x2545F4914F6CDD1DULL;
    }
    // 0 .. n - 1
    int below(int n) { return static_cast<int>((next() >> 33) % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t s_;
};

// One guess at what the seat cannot see.
struct Guess {
    std::array<Hand, kSeats> hands{}; // index seat - 1, four pieces ascending then EmptySlot
    std::array<PieceCode, kWallSize> wall{};
    int wallCount = 0;
    double weight = 1;
};

// The chance that the simple computer gives back `piece` from `five` (sorted).
double simpleDiscardChance(const Hand& five, PieceCode piece) {
    const auto settled = settledSlots(five);
    int loose = 0;
    int looseHits = 0;
    int hits = 0;
    for (std::size_t k = 0; k < 5; ++k) {
        hits += five[k] == piece;
        if (!settled[k]) {
            ++loose;
            looseHits += five[k] == piece;
        }
    }
    if (loose == 0 || loose == 5) {
        return hits / 5.0;
    }
    return static_cast<double>(looseHits) / loose;
}

// What the seat knows about one other seat, read from the moves.
struct Seen {
    int lastDiscard = -1;           // index in the moves, or -1
    std::vector<PieceCode> passed;  // discards tested against its present hand
    PieceCode tookBefore = NoPiece; // the piece it took on its last turn
};

class Guesser {
public:
    explicit Guesser(const SeatView& view) : view_(view), account_(view.account()) {
        for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
            for (int n = 0; n < account_.unseen[static_cast<std::size_t>(c)]; ++n) {
                pool_.push_back(c);
            }
        }
        int hidden = 0;
        for (int seat = 1; seat <= kSeats; ++seat) {
            const auto s = static_cast<std::size_t>(seat - 1);
            if (seat == view.seat) {
                continue;
            }
            int held = 0;
            for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
                held += account_.knownHeld[s][static_cast<std::size_t>(c)];
            }
            hiddenCount_[s] = std::max(0, 4 - held);
            hidden += hiddenCount_[s];
            seen_[s] = readSeen(seat);
        }
        needed_ = hidden + view.wallLeft;
        valid_ = static_cast<int>(pool_.size()) >= needed_;
    }

    bool valid() const { return valid_; }

    // Guesses kept, with their weights.
    std::vector<Guess> guesses(Fast& fast) {
        std::vector<Guess> out;
        for (int t = 0; t < kGuesses * kTriesPerGuess && static_cast<int>(out.size()) < kGuesses;
             ++t) {
            Guess g;
            if (make(fast, g)) {
                out.push_back(g);
            }
        }
        return out;
    }

private:
    Seen readSeen(int seat) const {
        Seen s;
        const auto& moves = view_.moves;
        for (int i = static_cast<int>(moves.size()) - 1; i >= 0; --i) {
            const OpenMove& m = moves[static_cast<std::size_t>(i)];
            if (m.kind == OpenMove::Kind::Discard && m.seat == seat) {
                s.lastDiscard = i;
                break;
            }
        }
        for (std::size_t i = static_cast<std::size_t>(s.lastDiscard + 1); i < moves.size(); ++i) {
            if (moves[i].kind == OpenMove::Kind::Discard && moves[i].seat != seat) {
                s.passed.push_back(moves[i].piece);
            }
        }
        if (s.lastDiscard >= 1) {
            const OpenMove& before = moves[static_cast<std::size_t>(s.lastDiscard - 1)];
            if (before.kind == OpenMove::Kind::Take && before.seat == seat) {
                s.tookBefore = before.piece;
            }
        }
        return s;
    }

    bool make(Fast& fast, Guess& g) {
        // A partial shuffle: the first `needed_` pieces of the pool, in random order.
        for (int i = 0; i < needed_; ++i) {
            const int j = i + fast.below(static_cast<int>(pool_.size()) - i);
            std::swap(pool_[static_cast<std::size_t>(i)], pool_[static_cast<std::size_t>(j)]);
        }
        int next = 0;
        g.weight = 1;
        for (int seat = 1; seat <= kSeats; ++seat) {
            const auto s = static_cast<std::size_t>(seat - 1);
            Hand h{EmptySlot, EmptySlot, EmptySlot, EmptySlot, EmptySlot};
            if (seat == view_.seat) {
                g.hands[s] = view_.hand;
                continue;
            }
            std::size_t k = 0;
            for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
                for (int n = 0; n < account_.knownHeld[s][static_cast<std::size_t>(c)] && k < 4;
                     ++n) {
                    h[k++] = c;
                }
            }
            for (int n = 0; n < hiddenCount_[s]; ++n) {
                h[k++] = pool_[static_cast<std::size_t>(next++)];
            }
            SortHand(h);
            g.hands[s] = h;
            const double w = likelihood(seat, h);
            if (w <= 0) {
                return false;
            }
            g.weight *= w;
        }
        g.wallCount = view_.wallLeft;
        for (int i = 0; i < g.wallCount; ++i) {
            g.wall[static_cast<std::size_t>(i)] = pool_[static_cast<std::size_t>(next++)];
        }
        return true;
    }

    // How well four pieces of `seat` agree with what it did: 0 when it would have won on a
    // discard it let pass or with the five it held before its last discard, else the chance the
    // simple computer made its last discard and take.
    double likelihood(int seat, const Hand& four) const {
        const Seen& s = seen_[static_cast<std::size_t>(seat - 1)];
        for (PieceCode p : s.passed) {
            Hand h = four;
            h[4] = p;
            if (IsWinningHand(h)) {
                return 0;
            }
        }
        if (s.lastDiscard < 0) {
            return 1;
        }
        const PieceCode x = view_.moves[static_cast<std::size_t>(s.lastDiscard)].piece;
        Hand five = four;
        five[4] = x;
        SortHand(five);
        // Five pieces that won would have ended the round.
        if (IsWinningHand(five)) {
            return 0;
        }
        double w = simpleDiscardChance(five, x);
        if (s.tookBefore != NoPiece) {
            // Before the take it held the five without the piece taken.
            Hand before = five;
            const auto at = std::find(before.begin(), before.end(), s.tookBefore);
            if (at == before.end()) {
                return 0;
            }
            *at = EmptySlot;
            SortHand(before);
            if (!WantsDiscard(before, s.tookBefore)) {
                w *= 0.25;
            }
        }
        // Not every seat plays as the simple computer: a guess its play speaks against stays
        // possible, only less likely.
        return 0.05 + w;
    }

    const SeatView& view_;
    SeatView::Account account_;
    std::vector<PieceCode> pool_;
    std::array<int, kSeats> hiddenCount_{};
    std::array<Seen, kSeats> seen_{};
    int needed_ = 0;
    bool valid_ = false;
};

std::uint64_t seedFrom(RandomStream& random) {
    return static_cast<std::uint64_t>(random.next() * 0x1.0p53) | 1;
}

} // namespace

hand_value::Table guessedTable(const SeatView& view, RandomStream& random) {
    hand_value::Table table = hand_value::readTable(view);
    Fast fast(seedFrom(random));
    Guesser guesser(view);
    if (!guesser.valid()) {
        return table;
    }
    const std::vector<Guess> guesses = guesser.guesses(fast);
    if (guesses.empty()) {
        return table;
    }
    std::array<double, 15> wall{};
    double weights = 0;
    for (const Guess& g : guesses) {
        for (int i = 0; i < g.wallCount; ++i) {
            wall[static_cast<std::size_t>(g.wall[static_cast<std::size_t>(i)])] += g.weight;
        }
        weights += g.weight;
    }
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        const auto k = static_cast<std::size_t>(c);
        table.wallPool[k] = wall[k] / weights;
    }
    return table;
}

} // namespace guesses
