#pragma once

#include "mahjong/rules/hand.h"
#include "mahjong/rules/piece.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Pieces and hands written the way the table shows them, by piece name (UTF-8), for the tests of
// the lower layers: handOf("帥仕相炮炮") is the hand {1, 2, 3, 6, 6}. In a hand "·" stands for
// an empty slot, and a hand of fewer than five names has empty slots after them. A name that is
// no piece throws, so a mistyped case fails at once.
namespace pieces_by_name {

inline constexpr std::string_view kEmptySlotName = "·";

// The characters of `names` one by one (whole UTF-8 sequences).
inline std::vector<std::string_view> characters(std::string_view names) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < names.size();) {
        const auto lead = static_cast<unsigned char>(names[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        out.push_back(names.substr(i, length));
        i += length;
    }
    return out;
}

inline PieceCode pieceNamed(std::string_view name) {
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        if (PieceName(c) == name) {
            return c;
        }
    }
    throw std::invalid_argument("no piece is named " + std::string(name));
}

// Every piece of `names`, in order.
inline std::vector<PieceCode> piecesOf(std::string_view names) {
    std::vector<PieceCode> out;
    for (std::string_view name : characters(names)) {
        out.push_back(pieceNamed(name));
    }
    return out;
}

inline Hand handOf(std::string_view names) {
    const std::vector<std::string_view> each = characters(names);
    if (each.size() > 5) {
        throw std::invalid_argument("a hand holds five pieces at most: " + std::string(names));
    }
    Hand hand{EmptySlot, EmptySlot, EmptySlot, EmptySlot, EmptySlot};
    for (std::size_t k = 0; k < each.size(); ++k) {
        hand[k] = each[k] == kEmptySlotName ? EmptySlot : pieceNamed(each[k]);
    }
    return hand;
}

// The hand as handOf reads it, for failure messages: "帥仕相炮·". A code that is neither a piece
// nor EmptySlot shows as its number in brackets.
inline std::string namesOf(const Hand& hand) {
    std::string out;
    for (PieceCode c : hand) {
        if (c == EmptySlot) {
            out += kEmptySlotName;
        } else if (isPiece(c)) {
            out += PieceName(c);
        } else {
            out += "[" + std::to_string(c) + "]";
        }
    }
    return out;
}

} // namespace pieces_by_name
