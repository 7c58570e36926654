#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// A kind of piece. 1 to 7 are the red side 帥 仕 相 硨 傌 炮 兵, 8 to 14 the black side
// 將 士 象 車 馬 包 卒, each side in the same order, so the black counterpart of red c is c + 7.
using PieceCode = std::int16_t;

// Drawing from an exhausted wall yields NoPiece.
inline constexpr PieceCode NoPiece = 0;
// A hand slot that holds no piece; it is larger than every real code, so it sorts last.
inline constexpr PieceCode EmptySlot = 33;

inline constexpr PieceCode kFirstPiece = 1;
inline constexpr PieceCode kLastPiece = 14;

// How many pieces of each kind the set holds, indexed by code (index 0 unused).
inline constexpr std::array<int, 15> kPiecesInSet = {0, 1, 2, 2, 2, 2, 2, 5, 1, 2, 2, 2, 2, 2, 5};

// The lowest codes of the four run triples 帥仕相, 硨傌炮, 將士象, 車馬包.
inline constexpr std::array<PieceCode, 4> kRunStarts = {1, 4, 8, 11};

inline constexpr PieceCode kRedPawn = 7;
inline constexpr PieceCode kBlackPawn = 14;
inline constexpr PieceCode kRedGeneral = 1;
inline constexpr PieceCode kBlackGeneral = 8;

constexpr bool isPiece(PieceCode code) {
    return code >= kFirstPiece && code <= kLastPiece;
}
constexpr bool isPawn(PieceCode code) {
    return code == kRedPawn || code == kBlackPawn;
}

// The one-character name of a piece as the move log writes it (UTF-8); empty for any code
// outside 1 to 14.
std::string_view PieceName(PieceCode code);

// True when a, b, c (in ascending order) are one of the six triples: a run 1-2-3, 4-5-6, 8-9-10,
// 11-12-13, or three equal pawns.
bool isTriple(PieceCode a, PieceCode b, PieceCode c);
