#pragma once

#include "common/random_stream.h"
#include "mahjong/computer/computer_level.h"
#include "mahjong/computer/seat_view.h"

// A computer seat's two decisions at a given level, from its view alone. Normal answers exactly
// as WantsDiscard and ChooseDiscard do, with the same draws from `random`.

// Whether the seat takes the piece on offer rather than drawing (the view holds four pieces).
bool computerTakes(ComputerLevel level, const SeatView& view, RandomStream& random);

// The slot (1 to 5) of view.hand to discard; the view holds five pieces, sorted ascending, that
// do not win.
int computerDiscard(ComputerLevel level, const SeatView& view, RandomStream& random);
