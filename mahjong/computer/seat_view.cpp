/*
 * Builds one seat's view of the round and works out from it where the pieces are. account()
 * replays the face-up moves in order, then subtracts all it has placed from the full set.
 */
#include "mahjong/computer/seat_view.h"

SeatView::Account SeatView::account() const {
    Account a;
    for (const OpenMove& m : moves) {
        if (!isPiece(m.piece)) {
            continue;
        }
        const auto c = static_cast<std::size_t>(m.piece);
        const auto s = static_cast<std::size_t>(m.seat - 1);
        if (m.kind == OpenMove::Kind::Discard) {
            ++a.onTable[c];
            // A count of zero means the piece came from the hidden part of the hand, so nothing is
            // taken off.
            if (m.seat != seat && a.knownHeld[s][c] > 0) {
                --a.knownHeld[s][c];
            }
        } else {
            if (a.onTable[c] > 0) {
                --a.onTable[c];
            }
            // The seat's own takes are skipped here because its hand is counted below.
            if (m.seat != seat) {
                ++a.knownHeld[s][c];
            }
        }
    }
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        const auto k = static_cast<std::size_t>(c);
        int seen = a.onTable[k];
        for (const Counts& held : a.knownHeld) {
            seen += held[k];
        }
        for (PieceCode h : hand) {
            seen += h == c;
        }
        a.unseen[k] = kPiecesInSet[k] - seen;
    }
    return a;
}

SeatView makeSeatView(int seat, const Hand& hand, bool holdsFive, PieceCode offer, int offerFrom,
                      const std::vector<OpenMove>& moves, int wallLeft) {
    SeatView v;
    v.seat = seat;
    v.hand = hand;
    if (!holdsFive) {
        // A tested discard left in slot 5 would otherwise be counted both in the hand and on the
        // table.
        v.hand[4] = EmptySlot;
    }
    v.offer = offer;
    v.offerFrom = isPiece(offer) ? offerFrom : 0;
    v.moves = moves;
    v.pieceCount[static_cast<std::size_t>(seat - 1)] = holdsFive ? 5 : 4;
    v.wallLeft = wallLeft < 0 ? 0 : wallLeft;
    return v;
}
