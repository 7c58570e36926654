/*
 * Checks the scoring functions by applying wins to a fresh set of four seats and reading back
 * their scores and tallies. Each seat starts at 100, and a win moves points between seats, so the
 * total stays 400 until a score reaches the limit of its 16-bit range. The last tests cover those
 * limits, first through whole wins and then on the saturating addition alone.
 */
#include "mahjong/rules/player.h"
#include "mahjong/rules/scoring.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

namespace {

int totalScore(const Players& p) {
    // Summed as int, so four 16-bit scores cannot overflow the total.
    int sum = 0;
    for (int s = 1; s <= kSeats; ++s) {
        sum += p[s].Score;
    }
    return sum;
}

TEST(Players, StartWithTheDefaults) {
    const Players p({{{394, 420, 255, 345}, {0, 0, 450, 210}, {190, 5, 255, 80}, {0, 0, 56, 210}}});
    struct Expected {
        int drawX, drawY, bannerX, bannerY;
        const char* name;
    };
    const Expected expected[] = {{394, 420, 255, 345, "Mirabo"},
                                 {0, 0, 450, 210, "電腦"},
                                 {190, 5, 255, 80, "電子計算機"},
                                 {0, 0, 56, 210, "終端機"}};
    for (int s = 1; s <= kSeats; ++s) {
        const Expected& e = expected[s - 1];
        // Seats 2 and 4 were given (0, 0) as draw place, and only the places of seats 1 and 3 are
        // compared.
        if (s == 1 || s == 3) {
            EXPECT_EQ(p[s].DrawX, e.drawX);
            EXPECT_EQ(p[s].DrawY, e.drawY);
        }
        EXPECT_EQ(p[s].BannerX, e.bannerX);
        EXPECT_EQ(p[s].BannerY, e.bannerY);
        EXPECT_EQ(p[s].Name, e.name);
        EXPECT_EQ(p[s].SelfDrawnCount, 0);
        EXPECT_EQ(p[s].WinCount, 0);
        EXPECT_EQ(p[s].DealInCount, 0);
        EXPECT_EQ(p[s].Score, 100);
    }
}

// Each of the three other seats pays 20 and the winner gains 60: 100 + 60 = 160 and 100 - 20 = 80.
TEST(Scoring, SelfDrawnWinOfSeatThree) {
    Players p;
    scoreSelfDrawnWin(p, 3);
    EXPECT_EQ(p[1].Score, 80);
    EXPECT_EQ(p[2].Score, 80);
    EXPECT_EQ(p[3].Score, 160);
    EXPECT_EQ(p[4].Score, 80);
    EXPECT_EQ(p[3].SelfDrawnCount, 1);
    EXPECT_EQ(p[1].SelfDrawnCount + p[2].SelfDrawnCount + p[4].SelfDrawnCount, 0);
    EXPECT_EQ(totalScore(p), 400);
}

// The winner is the second argument and the discarder the third. Only these two seats exchange
// points, 10 of them.
TEST(Scoring, WinOnSeatFoursDiscardBySeatTwo) {
    Players p;
    scoreDiscardWin(p, 2, 4);
    EXPECT_EQ(p[2].WinCount, 1);
    EXPECT_EQ(p[2].Score, 110);
    EXPECT_EQ(p[4].DealInCount, 1);
    EXPECT_EQ(p[4].Score, 90);
    for (int s : {1, 3}) {
        EXPECT_EQ(p[s].Score, 100);
        EXPECT_EQ(p[s].WinCount + p[s].DealInCount + p[s].SelfDrawnCount, 0);
    }
    EXPECT_EQ(p[2].DealInCount + p[4].WinCount, 0);
    EXPECT_EQ(totalScore(p), 400);
}

// Six wins cost each loser 6 * 20 = 120, so 100 falls to -20 while seat 1 rises to 460.
TEST(Scoring, ScoresMayGoNegative) {
    Players p;
    for (int i = 0; i < 6; ++i) {
        scoreSelfDrawnWin(p, 1);
    }
    EXPECT_EQ(p[2].Score, -20);
    EXPECT_EQ(totalScore(p), 400);
}

// Seat 1 has room for 10 of its 60 points and seat 2 for 5 of its 20, so both clamp while seat 3
// pays normally. The total is not checked here, because clamping breaks the balance between gains
// and losses.
TEST(Scoring, TalliesAndScoresStopAtTheEdgesOfTheirRange) {
    constexpr std::int16_t kMax = std::numeric_limits<std::int16_t>::max();
    constexpr std::int16_t kMin = std::numeric_limits<std::int16_t>::min();
    Players p;
    p[1].Score = kMax - 10;
    p[1].SelfDrawnCount = kMax;
    p[2].Score = kMin + 5;
    scoreSelfDrawnWin(p, 1);
    EXPECT_EQ(p[1].Score, kMax);
    EXPECT_EQ(p[1].SelfDrawnCount, kMax);
    EXPECT_EQ(p[2].Score, kMin);
    EXPECT_EQ(p[3].Score, 80);

    p[3].WinCount = kMax;
    p[4].DealInCount = kMax;
    p[3].Score = kMax;
    p[4].Score = kMin;
    scoreDiscardWin(p, 3, 4);
    EXPECT_EQ(p[3].WinCount, kMax);
    EXPECT_EQ(p[4].DealInCount, kMax);
    EXPECT_EQ(p[3].Score, kMax);
    EXPECT_EQ(p[4].Score, kMin);
}

// A value already at a limit can still move away from it, as 32767 - 1 shows.
TEST(AddSaturated, ClampsOnlyAtTheLimits) {
    EXPECT_EQ(addSaturated(100, 60), 160);
    EXPECT_EQ(addSaturated(-100, -20), -120);
    EXPECT_EQ(addSaturated(32767, 1), 32767);
    EXPECT_EQ(addSaturated(32760, 60), 32767);
    EXPECT_EQ(addSaturated(-32768, -1), -32768);
    EXPECT_EQ(addSaturated(32767, -1), 32766);
}

} // namespace
