#pragma once

#include "mahjong/rules/hand.h"
#include "mahjong/rules/player.h"

#include <array>
#include <vector>

// A piece that went face up during the round, in the order of play: a discard, or the take of
// the piece on offer (which leaves the table for the taker's hand).
struct OpenMove {
    enum class Kind { Discard, Take };
    Kind kind = Kind::Discard;
    int seat = 0; // who discarded or took, 1 to 4
    PieceCode piece = NoPiece;

    bool operator==(const OpenMove&) const = default;
};

// Everything one seat sees of the round, and nothing else: its own pieces, the piece on offer,
// every piece that went face up and who moved it, how many pieces each seat holds and how many
// are left to draw. The wall's order and the other hands are not in it, so a decision made from
// a view is fair by construction.
struct SeatView {
    int seat = 0; // 1 to 4
    // Slots 1 to 4 ascending; slot 5 the fifth piece while the seat holds five, else EmptySlot.
    Hand hand{EmptySlot, EmptySlot, EmptySlot, EmptySlot, EmptySlot};
    // The last discard, which the seat may take at the start of its turn; NoPiece before the
    // round's first discard.
    PieceCode offer = NoPiece;
    int offerFrom = 0; // the seat that discarded it, 0 when there is none
    std::vector<OpenMove> moves;
    std::array<int, kSeats> pieceCount{4, 4, 4, 4}; // indexed by seat - 1
    int wallLeft = 0;                               // pieces that can still be drawn

    bool operator==(const SeatView&) const = default;

    // Whether the seat holds five pieces (it is choosing its discard).
    bool holdsFive() const { return hand[4] != EmptySlot; }

    // Counts of pieces by kind, indexed by code (index 0 unused).
    using Counts = std::array<int, 15>;

    // Where the seat knows pieces to be, from replaying the moves.
    struct Account {
        Counts onTable{};                       // face up in the discard area now
        std::array<Counts, kSeats> knownHeld{}; // taken by another seat and not given back
        Counts unseen{};                        // everything else: in the wall or a hidden hand
    };
    // A discard by a seat that took a piece of the same kind is counted as that piece given back:
    // the seat cannot tell the two apart and assumes no more than it saw.
    Account account() const;
};

// The view of `seat` from the round's public record. `hand` is the seat's own hand; when
// `holdsFive` is false slot 5 is shown as EmptySlot whatever it holds (a discard tested against
// the hand stays there until the seat's turn). `wallLeft` is the number of drawable pieces.
SeatView makeSeatView(int seat, const Hand& hand, bool holdsFive, PieceCode offer, int offerFrom,
                      const std::vector<OpenMove>& moves, int wallLeft);
