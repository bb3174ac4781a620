// The time plan on short clocks: what is left on the clock after a move, and
// how often the clock is looked at when a move may take only milliseconds.
#include <gtest/gtest.h>

#include "board/position.h"
#include "support/test_support.h"
#include "search/engine.h"
#include "search/timeman.h"

namespace {

Position& startPosition() {
    static Position pos;
    testEngine();
    pos = *newPosition(StartFen);
    return pos;
}

struct Plan {
    int target, maximum, interval;
};

Plan plan(int wtime, int winc, int movetime = 0, bool ponder = false, bool infinite = false,
          int depth = 0, int* countdown = nullptr) {
    Engine& e = testEngine();
    e.rateOfPlay = 1;
    setSearchLimits(e, depth, 0, 0, movetime, ponder, infinite);
    allocateTime(e, startPosition(), wtime, 999999, winc, 0, 0, ponder);
    if (countdown) *countdown = e.limits.pollCountdown;
    return {e.limits.targetTime, e.limits.maximumTime, e.limits.pollInterval};
}

TEST(ShortClock, MaximumLeavesMostOfANearlyEmptyClock) {
    struct Case {
        int wtime, winc, target, maximum;
    } cases[] = {
        {111, 0, 3, 9},   // 90 % less 100 ms no longer fits: 9 % of the clock
        {100, 0, 3, 9},
        {23, 5, 2, 2},    // the increments to come no longer buy 18 ms
        {10, 0, 0, 0},
        {130, 0, 4, 14},  // from about 123 ms on: 90 % less 100 ms again
        {200, 0, 6, 22},
        {1000, 10, 43, 47},
    };
    for (const Case& c : cases) {
        Plan p = plan(c.wtime, c.winc);
        EXPECT_EQ(p.target, c.target) << "wtime " << c.wtime << " winc " << c.winc;
        EXPECT_EQ(p.maximum, c.maximum) << "wtime " << c.wtime << " winc " << c.winc;
    }
}

TEST(ShortClock, MaximumKeepsAReserveOnEveryClock) {
    for (int winc : {0, 5, 20, 100}) {
        for (int wtime = 1; wtime <= 3000; ++wtime) {
            Plan p = plan(wtime, winc);
            double reserve = wtime < 124 ? 0.91 * wtime : 100 + 0.1 * wtime;
            ASSERT_LE(p.maximum, wtime - reserve + 1) << "wtime " << wtime << " winc " << winc;
            ASSERT_LE(p.target, p.maximum);
        }
    }
}

TEST(ShortClock, CheckIntervalFollowsTheShortestDeadline) {
    struct Case {
        int wtime, movetime;
        bool ponder, infinite;
        int depth, interval, countdown;
    } cases[] = {
        {60000, 0, false, false, 0, 10000, 10000},
        {3000, 0, false, false, 0, 1000, 2500},   // maximum 243 ms
        {1000, 0, true, false, 0, 1000, 2500},    // a ponder search may turn timed
        {100, 0, false, false, 0, 300, 300},      // maximum 9 ms: the first check too
        {30, 0, true, false, 0, 300, 300},
        {0, 100, false, false, 0, 1000, 2500},
        {0, 1000, false, false, 0, 10000, 2500},
        {0, 0, false, true, 0, 10000, 2500},      // nothing but "stop" ends it
        {0, 0, false, false, 5, 10000, 2500},     // fixed depth: node counts unchanged
        {1000, 0, false, false, 5, 10000, 2500},  // the clock does not end a depth search
    };
    for (const Case& c : cases) {
        int countdown = 0;
        Plan p = plan(c.wtime, 0, c.movetime, c.ponder, c.infinite, c.depth, &countdown);
        EXPECT_EQ(p.interval, c.interval) << "wtime " << c.wtime << " movetime " << c.movetime;
        EXPECT_EQ(countdown, c.countdown) << "wtime " << c.wtime << " movetime " << c.movetime;
    }
}

}  // namespace
