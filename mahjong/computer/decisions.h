#pragma once

#include "common/random_stream.h"
#include "mahjong/rules/hand.h"

#include <array>

// The two decisions of a computer seat's turn, as pure functions of its hand.

// Whether to take the piece on offer instead of drawing. Looks only at slots 1 to 4 (four real
// pieces, ascending) and the offer (1 to 14): true when the offer completes a run triple with two
// neighbouring hand pieces, or is a pawn of which the hand already holds one.
bool WantsDiscard(const Hand& hand, PieceCode offer);

// The slots (index 0 = slot 1) that belong to a group worth keeping: three equal, a pair, three
// consecutive codes, two members of a run triple; marked in that order on a sorted copy.
std::array<bool, 5> settledSlots(const Hand& hand);

// The slot (1 to 5) to discard from five pieces sorted ascending: a loose slot at random, or any
// slot at random when none or all are settled. Draws from `random`; leaves the hand unchanged.
int ChooseDiscard(const Hand& hand, RandomStream& random);
