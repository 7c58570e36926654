#pragma once

#include "mahjong/computer/hand_odds.h"
#include "mahjong/computer/seat_view.h"

#include <array>

// The worth of a seat's hand judged from the pieces it has not seen: the chance of drawing or
// being discarded a winner in the draws left, less the chance that a discard lets another seat
// win (its hidden pieces taken as any of the unseen ones).
namespace hand_value {

struct Style {
    double selfDrawn = 60; // a win from the wall
    double onDiscard = 10; // a win on another seat's discard
    double dealIn = 10;    // what dealing in costs, besides the chances it ends
    double survive = 0.6;  // the chance that the round reaches the seat's next draw
};

// The seat's view, worked out once per decision.
struct Table {
    hand_odds::Counts pool{}; // the pieces the seat has not seen
    int poolSize = 0;
    // Per kind: the chance that discarding it lets another seat win.
    std::array<double, 15> danger{};
    // How many of each kind are expected in the wall, and the wall's size: what the seat's own
    // draws come from.
    std::array<double, 15> wallPool{};
    double wallSize = 0;
};

// The pool, the wall spread evenly over the unseen pieces, and the danger of each kind.
Table readTable(const SeatView& view);

// The worth after discarding each slot of five sorted pieces (index 0 = slot 1); a slot whose
// piece equals the one before it is worth the same.
std::array<double, 5> discardValues(const Hand& five, int wallLeft, const Table& t, const Style& s);

// What taking the offer and what drawing is worth, for four pieces.
struct TakeOrDraw {
    double take = 0;
    double draw = 0;
};
TakeOrDraw takeOrDraw(const SeatView& view, const Table& t, const Style& s);

// How many turns in a row, up to the piece on offer, took the discard before them instead of
// drawing. Takes do not use up the wall, so seats that keep taking could go round for ever.
int takesInARow(const std::vector<OpenMove>& moves);

} // namespace hand_value
