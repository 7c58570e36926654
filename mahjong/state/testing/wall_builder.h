#pragma once

#include "mahjong/rules/piece.h"
#include "mahjong/rules/testing/pieces_by_name.h"
#include "mahjong/state/chess.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A stacked wall written the way the table shows it: four hands and the draws by piece name,
// e.g. WallBuilder().seat(1, "硨象包卒").draws("兵帥"). Hands take positions 1-4, 5-8, 9-12,
// 13-16, the draws 17 on; whatever the set still holds fills the rest in code order, so an
// unnamed hand gets the lowest pieces left. Asking for more of a kind than the set holds throws.
class WallBuilder {
public:
    WallBuilder& seat(int seat, std::string_view pieces) {
        hands_.at(static_cast<std::size_t>(seat - 1)) = std::string(pieces);
        return *this;
    }
    WallBuilder& draws(std::string_view pieces) {
        draws_ = std::string(pieces);
        return *this;
    }

    std::array<PieceCode, 32> build() const {
        std::array<int, 15> left = kPiecesInSet;
        std::array<PieceCode, 32> wall{};
        const auto take = [&left](PieceCode c) {
            if (--left[static_cast<std::size_t>(c)] < 0) {
                throw std::invalid_argument("more of a kind than the set holds");
            }
            return c;
        };
        const auto lowestLeft = [&left, &take] {
            for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
                if (left[static_cast<std::size_t>(c)] > 0) {
                    return take(c);
                }
            }
            throw std::invalid_argument("set exhausted");
        };
        // Named pieces first, so that fillers never use up a kind a later hand names.
        std::array<bool, 32> named{};
        for (std::size_t s = 0; s < 4; ++s) {
            const std::vector<PieceCode> hand = pieces_by_name::piecesOf(hands_[s]);
            if (hand.size() > 4) {
                throw std::invalid_argument("a hand holds four pieces");
            }
            for (std::size_t k = 0; k < hand.size(); ++k) {
                wall[4 * s + k] = take(hand[k]);
                named[4 * s + k] = true;
            }
        }
        const std::vector<PieceCode> draws = pieces_by_name::piecesOf(draws_);
        if (draws.size() > 16) {
            throw std::invalid_argument("16 positions after the deal");
        }
        for (std::size_t k = 0; k < draws.size(); ++k) {
            wall[16 + k] = take(draws[k]);
            named[16 + k] = true;
        }
        for (std::size_t pos = 0; pos < wall.size(); ++pos) {
            if (!named[pos]) {
                wall[pos] = lowestLeft();
            }
        }
        return wall;
    }

private:
    std::array<std::string, 4> hands_;
    std::string draws_;
};

// The human never wins with any fifth piece; seats 2 to 4 never take, never win and always give
// back the piece they drew. Every discard lands in a new cell, and the 16 draws run the wall dry.
inline WallBuilder quietWall() {
    return WallBuilder()
        .seat(1, "硨象包卒")
        .seat(2, "仕仕傌傌")
        .seat(3, "相相炮炮")
        .seat(4, "士士車車")
        .draws("兵帥硨將卒兵象馬兵卒包馬兵卒兵卒");
}
