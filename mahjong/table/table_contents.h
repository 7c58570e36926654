#pragma once

#include "mahjong/rules/piece.h"
#include "mahjong/rules/player.h"
#include "mahjong/table/table_surface.h"

#include <QPoint>

#include <array>
#include <vector>

// What the round has laid on the table besides the hands and the names, kept by the round flow
// beside its painting: what a screen reader is told lies on the table comes from here and the
// game state, never from the pixels.
struct TableContents {
    // A piece face up in the discard area.
    struct Discard {
        int seat; // who discarded it
        PieceCode piece;
        QPoint cell; // top-left corner of its cell
    };
    // A result banner and the seat it belongs to (the drawn game's belongs to nobody: 0).
    struct Result {
        TableSurface::Banner banner;
        int seat;
    };

    // The discard area, oldest first; a piece taken or won on leaves it.
    std::vector<Discard> discards;
    // Seat s's fifth piece lies on the table (index 1 to 4; 0 unused).
    std::array<bool, kSeats + 1> fifthShown{};
    // The round's end has turned every hand face up; the winner (or 0) shows five pieces.
    bool revealed = false;
    int winner = 0;
    // The banners of the round's end, in the order they were painted.
    std::vector<Result> results;
};
