#pragma once

#include "mahjong/rules/piece.h"
#include "mahjong/state/chess.h"

#include <QString>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

// A stacked wall written the way the table shows it: four hands and the draws by piece name,
// e.g. WallBuilder().seat(1, "硨象包卒").draws("兵帥"). Hands take positions 1-4, 5-8, 9-12,
// 13-16, the draws 17 on; whatever the set still holds fills the rest in code order, so an
// unnamed hand gets the lowest pieces left. Asking for more of a kind than the set holds throws.
class WallBuilder {
public:
    WallBuilder& seat(int seat, const QString& pieces) {
        hands_.at(static_cast<std::size_t>(seat - 1)) = pieces;
        return *this;
    }
    WallBuilder& draws(const QString& pieces) {
        draws_ = pieces;
        return *this;
    }

    static PieceCode Code(QChar name) {
        for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
            const std::string_view n = PieceName(c);
            if (QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size())) == QString(name)) {
                return c;
            }
        }
        throw std::invalid_argument("no such piece");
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
            if (hands_[s].size() > 4) {
                throw std::invalid_argument("a hand holds four pieces");
            }
            for (qsizetype k = 0; k < hands_[s].size(); ++k) {
                const std::size_t pos = 4 * s + static_cast<std::size_t>(k);
                wall[pos] = take(Code(hands_[s][k]));
                named[pos] = true;
            }
        }
        if (draws_.size() > 16) {
            throw std::invalid_argument("16 positions after the deal");
        }
        for (qsizetype k = 0; k < draws_.size(); ++k) {
            const std::size_t pos = 16 + static_cast<std::size_t>(k);
            wall[pos] = take(Code(draws_[k]));
            named[pos] = true;
        }
        for (std::size_t pos = 0; pos < wall.size(); ++pos) {
            if (!named[pos]) {
                wall[pos] = lowestLeft();
            }
        }
        return wall;
    }

private:
    std::array<QString, 4> hands_;
    QString draws_;
};

// The human never wins with any fifth piece; seats 2 to 4 never take, never win and always give
// back the piece they drew. Every discard lands in a new cell, and the 16 draws run the wall dry.
inline WallBuilder QuietWall() {
    return WallBuilder()
        .seat(1, "硨象包卒")
        .seat(2, "仕仕傌傌")
        .seat(3, "相相炮炮")
        .seat(4, "士士車車")
        .draws("兵帥硨將卒兵象馬兵卒包馬兵卒兵卒");
}
