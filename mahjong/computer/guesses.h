#pragma once

#include "common/random_stream.h"
#include "mahjong/computer/hand_value.h"
#include "mahjong/computer/seat_view.h"

// Guesses at what a seat cannot see, for the strongest level. The hidden pieces are dealt out
// many times over, each time in keeping with what the seat saw: no other seat can hold four
// pieces that would have won on a discard it let pass, nor have held five that won before its
// last discard, and each seat's last discard (and take) is weighed by how likely the simple
// computer was to make it from the guessed hand.
namespace guesses {

// The seat's table of hand_value, with the pieces expected in the wall read from the weighted
// guesses instead of spread evenly over the hidden hands and the wall. Draws one number from
// `random`.
hand_value::Table guessedTable(const SeatView& view, RandomStream& random);

} // namespace guesses
