// The three computer levels: 普通 is the simple computer exactly, the seat's view counts what it
// has seen, and 進階 and 高手 make the plain choice in positions where one choice is plainly
// better.
#include "mahjong/computer/decisions.h"
#include "mahjong/computer/level_play.h"
#include "mahjong/rules/hand_multisets.h"
#include "mahjong/rules/testing/pieces_by_name.h"

#include <gtest/gtest.h>

#include <string>

using pieces_by_name::handOf;
using pieces_by_name::pieceNamed;
using Kind = OpenMove::Kind;

namespace {

OpenMove discarded(int seat, const char* piece) {
    return {Kind::Discard, seat, pieceNamed(piece)};
}
OpenMove took(int seat, const char* piece) {
    return {Kind::Take, seat, pieceNamed(piece)};
}

// The view of `seat` holding `hand` (five names while it discards, four while it may take the
// last discard of `moves`).
SeatView viewOf(int seat, const char* hand, std::vector<OpenMove> moves, int wallLeft) {
    // Whether slot 5 is filled decides if the seat is discarding or choosing between take and
    // draw.
    const Hand h = handOf(hand);
    const bool five = h[4] != EmptySlot;
    // Only a discard that ends the list is on offer; after a take, or with no moves, the view gets
    // NoPiece and seat 0. A five-piece hand gets the offer too if the last move is a discard.
    const bool offered = !moves.empty() && moves.back().kind == Kind::Discard;
    return makeSeatView(seat, h, five, offered ? moves.back().piece : NoPiece,
                        offered ? moves.back().seat : 0, moves, wallLeft);
}

} // namespace

// Every hand a computer seat can hold, with the same random stream: 普通 answers as
// WantsDiscard and ChooseDiscard and draws exactly what they draw.
TEST(NormalLevel, IsTheSimpleComputerWithTheSameDraws) {
    // Two streams with one seed: `a` feeds the level, `b` feeds ChooseDiscard directly. They stay
    // in step only while both sides draw the same amount.
    RandomStream a(77);
    RandomStream b(77);
    int discards = 0;
    for (const Hand& five : allHandMultisets()) {
        // computerDiscard expects five pieces that do not win, so winners are left out.
        if (IsWinningHand(five)) {
            continue;
        }
        const SeatView view = makeSeatView(2, five, true, NoPiece, 0, {}, 9);
        ASSERT_EQ(computerDiscard(ComputerLevel::Normal, view, a), ChooseDiscard(five, b));
        ++discards;
        const Hand four{five[0], five[1], five[2], five[3], EmptySlot};
        for (PieceCode offer = kFirstPiece; offer <= kLastPiece; ++offer) {
            // The offer also stands in the moves as seat 2's discard, so the view agrees with
            // itself.
            const SeatView v =
                makeSeatView(3, four, false, offer, 2, {{Kind::Discard, 2, offer}}, 9);
            // `b` is not touched here, so a draw made by the take decision would put `a` ahead of
            // it.
            ASSERT_EQ(computerTakes(ComputerLevel::Normal, v, a), WantsDiscard(four, offer));
        }
    }
    // Pins the size of the sweep at 6366 hands, so a list that came back short could not pass
    // unnoticed.
    EXPECT_EQ(discards, 6432 - 66);
    // Catches a difference in draws after the last discard, which no later comparison would show.
    EXPECT_EQ(a.next(), b.next());
}

// One replay of moves and the three counts it should give. The expected strings list pieces in
// code order, each kind repeated as often as it is counted, because that is how names() writes
// them.
struct AccountCase {
    const char* name;
    int seat;
    const char* hand;
    std::vector<OpenMove> moves;
    const char* onTable;   // the pieces face up now
    int heldBy;            // a seat whose known pieces are checked
    const char* knownHeld; // what that seat is known to hold
    const char* unseen;    // every piece not seen, in code order
};

class Account : public testing::TestWithParam<AccountCase> {};

std::string names(const SeatView::Counts& counts) {
    std::string s;
    for (PieceCode c = kFirstPiece; c <= kLastPiece; ++c) {
        // Zero or negative counts add nothing to the string.
        for (int n = 0; n < counts[static_cast<std::size_t>(c)]; ++n) {
            s += PieceName(c);
        }
    }
    return s;
}

TEST_P(Account, CountsWhatTheSeatSaw) {
    const AccountCase& c = GetParam();
    // The wall size is arbitrary here, since account() does not read it.
    const SeatView view = viewOf(c.seat, c.hand, c.moves, 8);
    const SeatView::Account a = view.account();
    EXPECT_EQ(names(a.onTable), c.onTable);
    EXPECT_EQ(names(a.knownHeld[static_cast<std::size_t>(c.heldBy - 1)]), c.knownHeld);
    // The whole set is 32 pieces. In the second row four are in the hand, 馬 is on the table and 炮
    // is known with seat 3, which leaves 26 in the string.
    EXPECT_EQ(names(a.unseen), c.unseen);
}

// The tests are named by index because gtest allows only letters, digits and underscores in these
// names, and the rows' own names contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Moves, Account,
    testing::Values(
        AccountCase{.name = "nothing seen but the hand",
                    .seat = 2,
                    .hand = "帥仕相兵",
                    .moves = {},
                    .onTable = "",
                    .heldBy = 3,
                    .knownHeld = "",
                    .unseen = "仕相硨硨傌傌炮炮兵兵兵兵將士士象象車車馬馬包包卒卒卒卒卒"},
        AccountCase{.name = "a take stays known in the taker's hand",
                    .seat = 2,
                    .hand = "帥仕相兵",
                    .moves = {discarded(1, "炮"), took(3, "炮"), discarded(3, "馬")},
                    .onTable = "馬",
                    .heldBy = 3,
                    .knownHeld = "炮",
                    .unseen = "仕相硨硨傌傌炮兵兵兵兵將士士象象車車馬包包卒卒卒卒卒"},
        AccountCase{.name = "a taken kind discarded again is the same piece given back",
                    .seat = 4,
                    .hand = "帥仕相將",
                    .moves = {discarded(1, "兵"), took(2, "兵"), discarded(2, "兵")},
                    .onTable = "兵",
                    .heldBy = 2,
                    .knownHeld = "",
                    .unseen = "仕相硨硨傌傌炮炮兵兵兵兵士士象象車車馬馬包包卒卒卒卒卒"},
        AccountCase{.name = "its own take is in its hand",
                    .seat = 3,
                    .hand = "硨傌炮卒",
                    .moves = {discarded(2, "炮"), took(3, "炮"), discarded(3, "車")},
                    .onTable = "車",
                    .heldBy = 3,
                    .knownHeld = "",
                    .unseen = "帥仕仕相相硨傌炮兵兵兵兵兵將士士象象車馬馬包包卒卒卒卒"}),
    [](const auto& info) { return std::to_string(info.index); });

// One position with one expected decision. A set `discard` means the hand has five pieces and the
// discard is checked; nullptr means four pieces and `take` is checked. Rows leave `level` out, as
// plainCases() fills it in.
struct PlainCase {
    const char* name = "";
    ComputerLevel level = ComputerLevel::Advanced;
    int seat = 2;
    const char* hand = ""; // five: the discard is decided; four: the take
    std::vector<OpenMove> moves{};
    int wallLeft = 0;
    const char* discard = nullptr; // the piece to give back (five), or nullptr
    bool take = false;             // the take (four)
};

class Plain : public testing::TestWithParam<PlainCase> {};

TEST_P(Plain, MakesThePlainChoice) {
    const PlainCase& c = GetParam();
    const SeatView view = viewOf(c.seat, c.hand, c.moves, c.wallLeft);
    // Each case starts its own stream from the same seed, so its result does not depend on which
    // cases ran before.
    RandomStream random(5);
    if (c.discard) {
        const int slot = computerDiscard(c.level, view, random);
        // The range is asserted before the slot is used as an index; a failure ends the test here.
        ASSERT_GE(slot, 1);
        ASSERT_LE(slot, 5);
        // Comparing the piece rather than the slot lets either of two equal pieces count as the
        // right discard.
        EXPECT_EQ(PieceName(view.hand[static_cast<std::size_t>(slot - 1)]), c.discard) << c.name;
    } else {
        EXPECT_EQ(computerTakes(c.level, view, random), c.take) << c.name;
    }
}

// Runs every row at both levels, Advanced first: six rows give twelve cases, 0 to 5 for Advanced
// and 6 to 11 for Expert.
std::vector<PlainCase> plainCases() {
    std::vector<PlainCase> cases;
    for (const ComputerLevel level : {ComputerLevel::Advanced, ComputerLevel::Expert}) {
        // The moves matter as much as the hands. In the second row one 士 is on the table and the
        // other in the hand, so waiting on 士 has nothing left to come, while one 馬 is still
        // unseen. In the fifth, taking 炮 and giving up 仕 leaves 硨傌炮 with a 卒, and four of the five
        // 卒 are unseen.
        const std::vector<PlainCase> rows = {
            {.name = "a pair and two run members keep, the lone piece goes",
             .seat = 2,
             .hand = "仕仕硨傌包",
             .moves = {discarded(1, "卒")},
             .wallLeft = 12,
             .discard = "包"},
            {.name = "of two waits the one that can still come stays",
             .seat = 3,
             .hand = "帥仕相士馬",
             .moves = {discarded(1, "士"), discarded(2, "卒")},
             .wallLeft = 10,
             .discard = "士"},
            {.name = "three pawns wait on the fourth, not on a piece of two",
             .seat = 4,
             .hand = "兵兵兵車卒",
             .moves = {discarded(3, "相")},
             .wallLeft = 11,
             .discard = "車"},
            {.name = "帥 and 將 are a pair: with 車馬 they wait, the lone 士 goes",
             .seat = 2,
             .hand = "帥將士車馬",
             .moves = {discarded(1, "卒")},
             .wallLeft = 12,
             .discard = "士"},
            {.name = "a take that makes the hand wait on four pawns",
             .seat = 2,
             .hand = "仕硨傌卒",
             .moves = {discarded(1, "炮")},
             .wallLeft = 12,
             .take = true},
            {.name = "a waiting hand draws rather than take a piece it cannot use",
             .seat = 3,
             .hand = "兵兵兵卒",
             .moves = {discarded(2, "馬")},
             .wallLeft = 10,
             .take = false},
        };
        // The rows are const, so each is copied before its level is set.
        for (PlainCase row : rows) {
            row.level = level;
            cases.push_back(row);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Positions, Plain, testing::ValuesIn(plainCases()), [](const auto& info) {
    // The level and the row make up the name, so index 8 becomes Expert2. The 6 must equal the
    // number of rows: with seven, the last Advanced row would be called Advanced0 again, and gtest
    // needs the names to be unique.
    return std::string(info.param.level == ComputerLevel::Advanced ? "Advanced" : "Expert") +
           std::to_string(info.index % 6);
});
