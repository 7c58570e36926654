#include "mahjong/computer/hand_value.h"

#include <algorithm>
#include <cmath>

namespace hand_value {

namespace {

Hand withFifth(const Hand& four, PieceCode extra) {
    Hand h = four;
    h[4] = extra;
    return h;
}

Hand without(const Hand& five, int drop) {
    Hand h = five;
    h[static_cast<std::size_t>(drop)] = EmptySlot;
    SortHand(h);
    return h;
}

// Four pieces that wait on `outs` unseen pieces: the chance of drawing a winner within `draws`
// draws of the seat, and of another seat discarding one meanwhile.
double readyValue(std::uint16_t mask, int draws, const Table& t, const Style& s) {
    const int outs = hand_odds::count(mask, t.pool);
    if (outs <= 0 || t.poolSize <= 0 || draws < 0) {
        return 0;
    }
    double inWall = 0;
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        if (mask & (1u << c)) {
            inWall += t.wallPool[static_cast<std::size_t>(c)];
        }
    }
    const double p = t.wallSize > 0 ? std::min(1.0, inWall / t.wallSize) : 0.0;
    // Between two draws of the seat, three others discard, each a piece it holds.
    const double q = std::min(1.0, static_cast<double>(outs) / t.poolSize);
    const double passOn = std::pow(1 - q, 3);
    double v = 0;
    double reach = 1;
    for (int k = 0;; ++k) {
        v += reach * (1 - passOn) * s.onDiscard;
        reach *= passOn * s.survive;
        if (k == draws) {
            break;
        }
        v += reach * p * s.selfDrawn;
        reach *= 1 - p;
    }
    return v;
}

// The worth of four pieces with `draws` draws of the seat to come: a ready hand by its chances
// to win, any other by the best it can make of each draw.
double fourValue(const Hand& four, int draws, const Table& t, const Style& s) {
    const std::uint16_t mask = hand_odds::waitMask(four);
    if (mask != 0) {
        return readyValue(mask, draws, t, s);
    }
    if (draws <= 0 || t.wallSize <= 0) {
        return 0;
    }
    // The next piece drawn, and the best discard then. Four pieces that do not wait never win
    // with a fifth.
    double drawn = 0;
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        const auto k = static_cast<std::size_t>(c);
        if (t.pool[k] <= 0) {
            continue;
        }
        const Hand five = withFifth(four, c);
        double best = 0;
        for (int d = 0; d < 5; ++d) {
            const std::uint16_t m = hand_odds::waitMask(without(five, d));
            best = std::max(best, m != 0 ? readyValue(m, draws - 1, t, s) : 0.0);
        }
        drawn += t.wallPool[k] * best;
    }
    return s.survive * drawn / t.wallSize;
}

// The seat's draws still to come once `left` pieces remain in the wall after its own move.
int drawsAfter(int left) {
    return std::max(0, left / kSeats);
}

double bestOf(const std::array<double, 5>& values) {
    return *std::max_element(values.begin(), values.end());
}

} // namespace

Table readTable(const SeatView& view) {
    Table t;
    const SeatView::Account a = view.account();
    t.pool = a.unseen;
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        t.poolSize += t.pool[static_cast<std::size_t>(c)];
    }
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        double safe = 1;
        for (int seat = 1; seat <= kSeats; ++seat) {
            if (seat == view.seat) {
                continue;
            }
            const hand_odds::Counts& known = a.knownHeld[static_cast<std::size_t>(seat - 1)];
            int held = 0;
            for (int n : known) {
                held += n;
            }
            held = std::min(held, 4);
            safe *= 1 - hand_odds::winChanceOn(c, known, 4 - held, t.pool);
        }
        t.danger[static_cast<std::size_t>(c)] = 1 - safe;
    }
    // Every unseen piece is as likely to lie in the wall as in a hidden hand.
    t.wallSize = std::max(0, view.wallLeft);
    for (PieceCode c = kFirstPiece; c <= kLastPiece && t.poolSize > 0; ++c) {
        const auto k = static_cast<std::size_t>(c);
        t.wallPool[k] = t.pool[k] * t.wallSize / t.poolSize;
    }
    return t;
}

std::array<double, 5> discardValues(const Hand& five, int wallLeft, const Table& t,
                                    const Style& s) {
    std::array<double, 5> values;
    values.fill(-1e9);
    const int draws = drawsAfter(wallLeft);
    for (int d = 0; d < 5; ++d) {
        const PieceCode piece = five[static_cast<std::size_t>(d)];
        if (!isPiece(piece)) {
            continue;
        }
        if (d > 0 && five[static_cast<std::size_t>(d - 1)] == piece) {
            values[static_cast<std::size_t>(d)] = values[static_cast<std::size_t>(d - 1)];
            continue;
        }
        const double keep = fourValue(without(five, d), draws, t, s);
        const double danger = t.danger[static_cast<std::size_t>(piece)];
        values[static_cast<std::size_t>(d)] = (1 - danger) * keep - danger * s.dealIn;
    }
    return values;
}

TakeOrDraw takeOrDraw(const SeatView& view, const Table& t, const Style& s) {
    TakeOrDraw r;
    Hand taken = withFifth(view.hand, view.offer);
    SortHand(taken);
    r.take = bestOf(discardValues(taken, view.wallLeft, t, s));
    if (view.wallLeft <= 0 || t.wallSize <= 0) {
        r.draw = -1e9;
        return r;
    }
    // Drawing: a win at once, or the best discard after the draw.
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        const double left = t.wallPool[static_cast<std::size_t>(c)];
        if (left <= 0) {
            continue;
        }
        Hand five = withFifth(view.hand, c);
        if (IsWinningHand(five)) {
            r.draw += left * s.selfDrawn;
            continue;
        }
        SortHand(five);
        r.draw += left * bestOf(discardValues(five, view.wallLeft - 1, t, s));
    }
    r.draw /= t.wallSize;
    return r;
}

int takesInARow(const std::vector<OpenMove>& moves) {
    int n = 0;
    for (auto i = moves.size(); i >= 2; i -= 2) {
        const OpenMove& discard = moves[i - 1];
        const OpenMove& take = moves[i - 2];
        if (discard.kind != OpenMove::Kind::Discard || take.kind != OpenMove::Kind::Take ||
            take.seat != discard.seat) {
            break;
        }
        ++n;
    }
    return n;
}

} // namespace hand_value
