/*
 * Deals a round from the shuffled wall and moves the discard cell across its rows.
 */
#include "mahjong/state/game_state.h"

void GameState::stepDiscardCell() {
    DiscardX = static_cast<std::int16_t>(DiscardX + layout::kDiscardCellWidth);
    // The last column itself does not wrap: 342 + 51 = 393 stays, while 393 + 51 = 444 returns to
    // 189 one row down.
    if (DiscardX > layout::kLastDiscardX) {
        DiscardX = layout::kFirstDiscardX;
        DiscardY = static_cast<std::int16_t>(DiscardY + layout::kDiscardRowHeight);
    }
}

void GameState::stepDiscardCellBack() {
    DiscardX = static_cast<std::int16_t>(DiscardX - layout::kDiscardCellWidth);
}

void GameState::dealHands() {
    Wall.RndChess(random);
    for (int seat = 1; seat <= kSeats; ++seat) {
        Hand& hand = players[seat].Hand;
        for (int k = 0; k < 4; ++k) {
            hand[static_cast<std::size_t>(k)] = Wall.GetChess();
        }
        hand[4] = EmptySlot;
        SortHand(hand);
    }
    // 189 - 51 = 138, so the first stepDiscardCell lands on the first cell.
    DiscardX = layout::kFirstDiscardX - layout::kDiscardCellWidth;
    DiscardY = layout::kFirstDiscardY;
    RoundOver = false;
    HumanMayDiscard = false;
}
