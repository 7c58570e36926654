#pragma once

#include "common/random_stream.h"
#include "mahjong/computer/seat_view.h"

// The decisions of the two stronger levels, from the seat's view alone.
//
// 進階 (Advanced) discards the piece whose loss leaves the most unseen pieces that complete the
// hand, and takes the offer when the take is clearly worth more than a draw.
//
// 高手 (Expert) weighs each choice by the chances it leaves: drawing a winner in the seat's draws
// still to come (+60), winning on another seat's discard (weighed at 2.5 of its 10 points), and
// dealing in (-10) with each unseen kind's chance to complete another seat's hand. Its guess at
// the wall comes from hidden hands dealt out many times in keeping with what the other seats did.

bool advancedTakes(const SeatView& view, RandomStream& random);
int advancedDiscard(const SeatView& view, RandomStream& random);

bool expertTakes(const SeatView& view, RandomStream& random);
int expertDiscard(const SeatView& view, RandomStream& random);
