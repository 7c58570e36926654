#include "mahjong/rules/hand.h"

void SortHand(Hand& hand) {
    for (int i = 3; i >= 0; --i) {
        for (int j = 0; j <= i; ++j) {
            if (hand[j] > hand[j + 1]) {
                Swap(hand[j], hand[j + 1]);
            }
        }
    }
}

bool IsWinningHand(const Hand& hand) {
    for (PieceCode code : hand) {
        // Two empty slots would otherwise pass for a pair.
        if (!isPiece(code)) {
            return false;
        }
    }
    Hand s = hand;
    SortHand(s);
    // A pair of equal codes never sorts inside its triple (the set holds too few of a run's
    // members), so it lies wholly below or above it; 帥將 sorts around a red triple or below a
    // black one, because 帥 is the lowest code and 將 lies between the sides.
    if (s[0] == s[1] && isTriple(s[2], s[3], s[4])) {
        return true;
    }
    if (s[3] == s[4] && isTriple(s[0], s[1], s[2])) {
        return true;
    }
    if (s[0] == kRedGeneral && s[4] == kBlackGeneral &&
        ((s[1] == 4 && s[2] == 5 && s[3] == 6) || (s[1] == 7 && s[2] == 7 && s[3] == 7))) {
        return true;
    }
    if (s[0] == kRedGeneral && s[1] == kBlackGeneral &&
        ((s[2] == 11 && s[3] == 12 && s[4] == 13) || (s[2] == 14 && s[3] == 14 && s[4] == 14))) {
        return true;
    }
    return false;
}
