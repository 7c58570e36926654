// The tests' own fixture: hands written by piece name read as the codes the rules use.
#include "mahjong/rules/testing/pieces_by_name.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using pieces_by_name::handOf;
using pieces_by_name::namesOf;
using pieces_by_name::pieceNamed;
using pieces_by_name::piecesOf;

// The first three hands together name all fourteen kinds; the others cover a short hand, empty
// slots in the middle and no names at all.
TEST(PiecesByName, ReadsEveryNameAsItsCode) {
    struct Case {
        const char* names;
        Hand hand;
    };
    const Case cases[] = {
        {.names = "帥仕相硨傌", .hand = {1, 2, 3, 4, 5}},
        {.names = "炮兵將士象", .hand = {6, 7, 8, 9, 10}},
        {.names = "車馬包卒卒", .hand = {11, 12, 13, 14, 14}},
        {.names = "帥仕相炮", .hand = {1, 2, 3, 6, 33}},
        {.names = "兵·兵·卒", .hand = {7, 33, 7, 33, 14}},
        {.names = "", .hand = {33, 33, 33, 33, 33}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handOf(c.names), c.hand) << c.names;
    }
    EXPECT_EQ(piecesOf("兵帥硨將卒"), (std::vector<PieceCode>{7, 1, 4, 8, 14}));
    EXPECT_EQ(pieceNamed("包"), 13);
}

TEST(PiecesByName, WritesAHandBackAsItIsRead) {
    for (const char* names : {"帥仕相硨傌", "炮兵將士象", "車馬包卒·", "·····"}) {
        EXPECT_EQ(namesOf(handOf(names)), names);
    }
    // Built from numbers because handOf cannot produce 0, 15 or -1.
    EXPECT_EQ(namesOf(Hand{0, 7, 15, 33, -1}), "[0]兵[15]·[-1]");
}

TEST(PiecesByName, ANameThatIsNoPieceThrows) {
    // In turn: a stray letter, six valid names that fail on the count alone, a character outside
    // the name table, and a trailing space, which is read as a name of its own.
    for (const char* names : {"帥x", "帥仕相硨傌炮", "俥", "兵 "}) {
        EXPECT_THROW(handOf(names), std::invalid_argument) << names;
    }
    // Only handOf gives the empty-slot mark a meaning; these two look for pieces alone.
    EXPECT_THROW(pieceNamed("·"), std::invalid_argument);
    EXPECT_THROW(piecesOf("兵·"), std::invalid_argument);
}

} // namespace
