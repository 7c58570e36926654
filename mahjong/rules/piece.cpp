/*
 * Looks up piece names by code and recognises the six triples.
 */
#include "mahjong/rules/piece.h"

#include <algorithm>

std::string_view PieceName(PieceCode code) {
    static constexpr std::array<std::string_view, 15> names = {
        "", "帥", "仕", "相", "硨", "傌", "炮", "兵", "將", "士", "象", "車", "馬", "包", "卒"};
    return isPiece(code) ? names[static_cast<std::size_t>(code)] : std::string_view{};
}

bool isTriple(PieceCode a, PieceCode b, PieceCode c) {
    if (a == b && b == c) {
        // Equal codes can never form a run, so this settles them: 7 7 7 passes, 9 9 9 fails.
        return isPawn(a);
    }
    return std::find(kRunStarts.begin(), kRunStarts.end(), a) != kRunStarts.end() && b == a + 1 &&
           c == a + 2;
}
