/*
 * Decides whether a computer seat takes an offered piece and which piece it gives back, from the
 * hand alone. The take test compares the offer with neighbouring hand pieces. The discard choice
 * and the settled-slot query share one marking pass over a sorted copy, so they agree on which
 * pieces are kept; randomness enters only when the discard is picked.
 */
#include "mahjong/computer/decisions.h"

#include <algorithm>

bool WantsDiscard(const Hand& hand, PieceCode offer) {
    const PieceCode n = offer;
    for (PieceCode t : kRunStarts) {
        for (int i = 0; i < 3; ++i) {
            const PieceCode a = hand[i];
            const PieceCode b = hand[i + 1];
            if ((n == t && a == t + 1 && b == t + 2) || (a == t && n == t + 1 && b == t + 2) ||
                (a == t && b == t + 1 && n == t + 2)) {
                return true;
            }
        }
    }
    // Outside a run only a pawn can be wanted; a second copy of another piece is refused.
    if (!isPawn(n)) {
        return false;
    }
    return std::find(hand.begin(), hand.begin() + 4, n) != hand.begin() + 4;
}

namespace {

// The work row with settled slots set to 0. 0 never equals a real code, and stays 0.
Hand markSettled(const Hand& hand) {
    Hand a = hand;
    SortHand(a);
    // Triples go before pairs: in 14 14 14 the pair pass would mark two and leave the third loose.
    for (int i = 0; i < 3; ++i) {
        if (a[i] == a[i + 1] && a[i + 1] == a[i + 2]) {
            a[i] = a[i + 1] = a[i + 2] = 0;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (a[i + 1] == a[i]) {
            a[i] = a[i + 1] = 0;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (a[i] + 1 == a[i + 1] && a[i + 1] + 1 == a[i + 2]) {
            a[i] = a[i + 1] = a[i + 2] = 0;
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (PieceCode s : kRunStarts) {
            const PieceCode x = a[i];
            const PieceCode y = a[i + 1];
            if ((x == s && y == s + 1) || (x == s && y == s + 2) || (x == s + 1 && y == s + 2)) {
                a[i] = a[i + 1] = 0;
            }
        }
    }
    return a;
}

} // namespace

// Indexes follow the sorted copy, so they fit the caller's slots only when the hand came in
// ascending.
std::array<bool, 5> settledSlots(const Hand& hand) {
    const Hand a = markSettled(hand);
    std::array<bool, 5> settled{};
    for (std::size_t i = 0; i < a.size(); ++i) {
        settled[i] = a[i] == 0;
    }
    return settled;
}

int ChooseDiscard(const Hand& hand, RandomStream& random) {
    const Hand a = markSettled(hand);
    const auto c = std::count(a.begin(), a.end(), PieceCode{0});
    // Five settled slots must leave here, because the loop below would never find a nonzero one.
    if (c == 0 || c == 5) {
        return random.pick(5);
    }
    // At least one slot is loose, so the retries end; each loose slot is equally likely.
    for (;;) {
        // Rejected picks also advance the stream, so how many numbers a choice uses can vary.
        const int r = random.pick(5);
        if (a[static_cast<std::size_t>(r - 1)] != 0) {
            return r;
        }
    }
}
