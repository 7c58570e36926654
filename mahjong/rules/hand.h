#pragma once

#include "mahjong/rules/piece.h"

#include <array>

// The five slots of a seat's hand. The game numbers them 1 to 5; slot k is element k - 1.
// After a deal or the seat's own discard, slots 1 to 4 hold its pieces ascending and slot 5
// holds EmptySlot; during the seat's turn slot 5 holds the piece it drew or took.
using Hand = std::array<PieceCode, 5>;

// Exchanges two values.
template <typename T> void Swap(T& a, T& b) {
    T t = a;
    a = b;
    b = t;
}

// Sorts the five slots ascending in place by the fixed exchange sort: exactly ten comparisons,
// equal codes never exchanged, EmptySlot last.
void SortHand(Hand& hand);

// True when the five pieces divide into one pair (equal codes, or 帥 with 將) and one triple.
// Judges a sorted copy; any slot holding EmptySlot or NoPiece makes the hand not winning.
bool IsWinningHand(const Hand& hand);
