/*
 * Hands each decision to the player of the given level; the view passes through unchanged, and
 * Normal reads just the hand and the offer from it.
 */
#include "mahjong/computer/level_play.h"

#include "mahjong/computer/decisions.h"
#include "mahjong/computer/strong_player.h"

bool computerTakes(ComputerLevel level, const SeatView& view, RandomStream& random) {
    switch (level) {
    case ComputerLevel::Normal:
        return WantsDiscard(view.hand, view.offer);
    case ComputerLevel::Advanced:
        return advancedTakes(view, random);
    case ComputerLevel::Expert:
        return expertTakes(view, random);
    }
    // Reached only when `level` is none of the three named values; such a level draws, and below
    // it discards slot 1.
    return false;
}

int computerDiscard(ComputerLevel level, const SeatView& view, RandomStream& random) {
    switch (level) {
    case ComputerLevel::Normal:
        return ChooseDiscard(view.hand, random);
    case ComputerLevel::Advanced:
        return advancedDiscard(view, random);
    case ComputerLevel::Expert:
        return expertDiscard(view, random);
    }
    return 1;
}
