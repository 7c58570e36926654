/*
 * Checks the wall, the deal and the discard area without any painting. The wall tests shuffle from
 * a seeded stream, then compare what GetChess hands out with the layout that at() shows, following
 * pChess up to the empty wall and back through putBackDraw. The deal tests run dealHands on a
 * whole GameState and check both what it sets and what it must leave alone. The discard tests walk
 * the cell forwards and backwards over the row edges.
 */
#include "mahjong/rules/piece.h"
#include "mahjong/state/chess.h"
#include "mahjong/state/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// Tallies the wall by piece code, in the same shape as kPiecesInSet so that the two arrays compare
// directly.
std::array<int, 15> counts(const Chess& wall) {
    std::array<int, 15> counts{};
    for (int pos = 1; pos <= Chess::kPositions; ++pos) {
        const PieceCode c = wall.at(pos);
        EXPECT_TRUE(isPiece(c)) << pos;
        // A failed EXPECT does not stop the function, so this test keeps a bad code from indexing
        // outside the tally.
        if (isPiece(c)) {
            ++counts[static_cast<std::size_t>(c)];
        }
    }
    return counts;
}

// A shuffle only exchanges positions, so for each seed the tally must equal that of the full set.
// ASSERT stops at the first seed that fails.
TEST(Wall, EveryShuffleHoldsTheWholeSet) {
    for (std::uint64_t seed = 0; seed < 500; ++seed) {
        RandomStream random(seed);
        Chess wall;
        wall.RndChess(random);
        ASSERT_EQ(counts(wall), kPiecesInSet) << "seed " << seed;
        ASSERT_EQ(wall.pChess, 1);
    }
}

TEST(Wall, ShufflesDifferentlyForDifferentSeedsAndAlikeForTheSame) {
    // The repeat needs a stream of its own: r1 has already moved on after shuffling the first
    // wall.
    RandomStream r1(1), r2(2), r1again(1);
    Chess a, b, c;
    a.RndChess(r1);
    b.RndChess(r2);
    c.RndChess(r1again);
    std::vector<PieceCode> va, vb, vc;
    for (int pos = 1; pos <= 32; ++pos) {
        va.push_back(a.at(pos));
        vb.push_back(b.at(pos));
        vc.push_back(c.at(pos));
    }
    EXPECT_NE(va, vb);
    EXPECT_EQ(va, vc);
}

TEST(Wall, ShuffleIsPinnedForAFixedSeed) {
    // The standard engine makes the same stream on every platform: a change here changes
    // every game played from a seed.
    RandomStream random(2026);
    Chess wall;
    wall.RndChess(random);
    std::vector<PieceCode> got;
    for (int pos = 1; pos <= 32; ++pos) {
        got.push_back(wall.at(pos));
    }
    const std::vector<PieceCode> golden = {14, 5, 9,  12, 3,  11, 14, 7,  12, 14, 14,
                                           4,  7, 9,  10, 1,  2,  3,  6,  7,  11, 4,
                                           7,  6, 14, 8,  10, 2,  7,  13, 5,  13};
    EXPECT_EQ(got, golden);
}

// Draw i returns position i and leaves pChess at i + 1, so 31 draws end at 32. The next call
// reports empty and moves to 33, which only a new shuffle resets.
TEST(Wall, HandsOutThirtyOnePiecesThenReportsEmptyForGood) {
    RandomStream random(9);
    Chess wall;
    wall.RndChess(random);
    for (int i = 1; i <= 31; ++i) {
        ASSERT_EQ(wall.GetChess(), wall.at(i)) << i;
        ASSERT_EQ(wall.pChess, i + 1);
    }
    EXPECT_EQ(wall.GetChess(), NoPiece);
    EXPECT_EQ(wall.pChess, 33);
    // Asking again stays empty and never reads past the wall.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(wall.GetChess(), NoPiece);
        EXPECT_EQ(wall.pChess, 33);
    }
    wall.RndChess(random);
    EXPECT_EQ(wall.pChess, 1);
    EXPECT_NE(wall.GetChess(), NoPiece);
}

TEST(Wall, PuttingBackTheLastDrawGivesTheSamePieceAgain) {
    RandomStream random(3);
    Chess wall;
    wall.RndChess(random);
    // Starts in the middle of the wall by setting the position directly. The draw moves 20 to 21,
    // the manual step returns it to 20, and the second draw must give the same piece and end at 21
    // again.
    wall.pChess = 20;
    const PieceCode first = wall.GetChess();
    wall.pChess = static_cast<std::int16_t>(wall.pChess - 1);
    EXPECT_EQ(wall.GetChess(), first);
    EXPECT_EQ(wall.pChess, 21);
}

// The edges are 31 and 32 draws. After 31, pChess is 32 and the last piece can go back, giving 31;
// the 32nd call hands out nothing and sets 33, so there is nothing to put back.
TEST(Wall, PutBackDrawStepsBackOnlyAfterARealPiece) {
    struct Case {
        const char* what;
        int drawsBefore; // GetChess calls after the shuffle
        int pChessAfter; // pChess after putBackDraw
        bool sameAgain;  // the next GetChess hands out the piece just put back
    };
    const Case cases[] = {
        {.what = "before any draw", .drawsBefore = 0, .pChessAfter = 1, .sameAgain = false},
        {.what = "after the first draw", .drawsBefore = 1, .pChessAfter = 1, .sameAgain = true},
        {.what = "after the deal and one draw",
         .drawsBefore = 17,
         .pChessAfter = 17,
         .sameAgain = true},
        {.what = "after the last piece", .drawsBefore = 31, .pChessAfter = 31, .sameAgain = true},
        {.what = "after the wall reported empty",
         .drawsBefore = 32,
         .pChessAfter = 33,
         .sameAgain = false},
        {.what = "long after it reported empty",
         .drawsBefore = 40,
         .pChessAfter = 33,
         .sameAgain = false},
    };
    for (const Case& c : cases) {
        // Stream and wall are rebuilt with the same seed, so no case depends on the draws of the
        // one before.
        RandomStream random(21);
        Chess wall;
        wall.RndChess(random);
        PieceCode last = NoPiece;
        for (int i = 0; i < c.drawsBefore; ++i) {
            last = wall.GetChess();
        }
        wall.putBackDraw();
        EXPECT_EQ(wall.pChess, c.pChessAfter) << c.what;
        const PieceCode next = wall.GetChess();
        if (c.sameAgain) {
            EXPECT_EQ(next, last) << c.what;
            EXPECT_NE(next, NoPiece) << c.what;
        } else if (c.drawsBefore >= 32) {
            EXPECT_EQ(next, NoPiece) << c.what;
        } else {
            // With no draws made, putting back changes nothing and the first piece comes out.
            EXPECT_EQ(next, wall.at(1)) << c.what;
        }
    }
}

TEST(Wall, EmptyWallTestThenDrawHandsOutEveryPieceOnce) {
    // The turn cycle's test draws and puts back before every draw: the 15 draws after the deal
    // still hand out positions 17 to 31 once each, and then the wall is empty.
    RandomStream random(8);
    Chess wall;
    wall.RndChess(random);
    wall.pChess = 17;
    std::vector<PieceCode> drawn;
    // Each pass probes, puts back and draws, a net step of one. In the last full pass pChess goes
    // 31, 32, 31, 32; the next probe then reports empty and sets 33, with no put-back after it.
    for (;;) {
        if (wall.GetChess() == NoPiece) {
            break;
        }
        wall.putBackDraw();
        drawn.push_back(wall.GetChess());
    }
    ASSERT_EQ(drawn.size(), 15u);
    for (int pos = 17; pos <= 31; ++pos) {
        EXPECT_EQ(drawn[static_cast<std::size_t>(pos - 17)], wall.at(pos)) << pos;
    }
    EXPECT_EQ(wall.pChess, 33);
}

// Now holds a discard and not a wall position, so refilling the wall must not touch it.
TEST(Wall, ShuffleLeavesThePieceOnOfferAlone) {
    RandomStream random(5);
    Chess wall;
    EXPECT_EQ(wall.Now, NoPiece);
    wall.Now = 13;
    wall.RndChess(random);
    EXPECT_EQ(wall.Now, 13);
}

TEST(Deal, GivesFourSortedPiecesEachFromTheFirstSixteenPositions) {
    GameState game(RandomStream(11));
    // Both flags start as the opposite of what the deal must leave, so a deal that forgot to clear
    // them would fail. The pending flag, the piece on offer and the score get unusual values to
    // show that they survive.
    game.RoundOver = game.HumanMayDiscard = true;
    game.NextRoundPending = true;
    game.Wall.Now = 6;
    game.players[2].Score = 77;
    game.dealHands();
    EXPECT_EQ(game.Wall.pChess, 17);
    for (int seat = 1; seat <= kSeats; ++seat) {
        std::vector<PieceCode> dealt, held;
        for (int k = 1; k <= 4; ++k) {
            // Seat 3, for example, is dealt positions 4 * 2 + 1 = 9 to 12.
            dealt.push_back(game.Wall.at(4 * (seat - 1) + k));
            held.push_back(game.players[seat].Hand[static_cast<std::size_t>(k - 1)]);
        }
        // The wall's pieces are in drawing order but the hand is sorted, so they are sorted before
        // comparing.
        std::sort(dealt.begin(), dealt.end());
        EXPECT_EQ(held, dealt) << "seat " << seat;
        EXPECT_EQ(game.players[seat].Hand[4], EmptySlot);
    }
    EXPECT_FALSE(game.RoundOver);
    EXPECT_FALSE(game.HumanMayDiscard);
    EXPECT_TRUE(game.NextRoundPending);
    EXPECT_EQ(game.Wall.Now, 6);
    EXPECT_EQ(game.players[2].Score, 77);
    EXPECT_EQ(game.DiscardX, 138);
    EXPECT_EQ(game.DiscardY, 152);
}

TEST(Seats, StartAtTheirPlacesOnTheTable) {
    const GameState game(RandomStream(0));
    struct Expected {
        int drawX, drawY, bannerX, bannerY;
    };
    // Written out as numbers and not taken from layout::kSeatPlaces, so a change to that table
    // shows up here.
    const Expected expected[] = {
        {394, 420, 255, 345}, {0, 0, 450, 210}, {190, 5, 255, 80}, {0, 0, 56, 210}};
    for (int s = 1; s <= kSeats; ++s) {
        const Expected& e = expected[s - 1];
        const PlayerRecord& p = game.players[s];
        EXPECT_EQ(p.DrawX, e.drawX) << "seat " << s;
        EXPECT_EQ(p.DrawY, e.drawY) << "seat " << s;
        EXPECT_EQ(p.BannerX, e.bannerX) << "seat " << s;
        EXPECT_EQ(p.BannerY, e.bannerY) << "seat " << s;
    }
}

// 16 + 15 = 31 pieces leave the read position at 32, whose piece is never handed out.
TEST(Deal, SixteenDealtAndFifteenDrawnThenTheWallIsEmpty) {
    GameState game(RandomStream(12));
    game.dealHands();
    for (int i = 0; i < 15; ++i) {
        ASSERT_NE(game.Wall.GetChess(), NoPiece) << i;
    }
    EXPECT_EQ(game.Wall.GetChess(), NoPiece);
}

TEST(DiscardArea, FifteenCellsInThreeRowsOfFive) {
    GameState game(RandomStream(0));
    game.dealHands();
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < 15; ++i) {
        game.stepDiscardCell();
        cells.emplace_back(game.DiscardX, game.DiscardY);
    }
    EXPECT_EQ(cells[0], std::pair(189, 152));
    EXPECT_EQ(cells[4], std::pair(393, 152));
    EXPECT_EQ(cells[5], std::pair(189, 212));
    EXPECT_EQ(cells[14], std::pair(393, 272));
    // The column is i % 5 and the row i / 5: step 14 gives 189 + 51 * 4 = 393 and 152 + 60 * 2 =
    // 272.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(cells[static_cast<std::size_t>(i)],
                  std::pair(189 + 51 * (i % 5), 152 + 60 * (i / 5)));
    }
}

// Widens the 16-bit coordinates to int, to match the pairs built from the int fields of a case.
std::pair<int, int> cellOf(const GameState& game) {
    return {game.DiscardX, game.DiscardY};
}

TEST(DiscardArea, SteppingBackFreesTheCellTheNextStepComesInto) {
    struct Case {
        const char* what;
        int x, y;         // the current cell
        int backX, backY; // after stepDiscardCellBack
    };
    const Case cases[] = {
        {.what = "second cell of the first row", .x = 240, .y = 152, .backX = 189, .backY = 152},
        {.what = "last cell of a row", .x = 393, .y = 212, .backX = 342, .backY = 212},
        // No wrap back to the row above: the next step forward returns to (189, 212).
        {.what = "first cell of the second row", .x = 189, .y = 212, .backX = 138, .backY = 212},
        {.what = "first cell of the first row", .x = 189, .y = 152, .backX = 138, .backY = 152},
    };
    for (const Case& c : cases) {
        GameState game(RandomStream(0));
        game.DiscardX = static_cast<std::int16_t>(c.x);
        game.DiscardY = static_cast<std::int16_t>(c.y);
        game.stepDiscardCellBack();
        EXPECT_EQ(cellOf(game), std::pair(c.backX, c.backY)) << c.what;
        // From x = 138 the step gives 189, which is not past the last column, so y stays in the
        // same row.
        game.stepDiscardCell();
        EXPECT_EQ(cellOf(game), std::pair(c.x, c.y)) << c.what;
    }
}

} // namespace
