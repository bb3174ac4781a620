// The time plan on short clocks: what is left on the clock after a move, the
// reserve of a sudden-death clock, and how often the clock is looked at when
// a move may take only milliseconds.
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
    SearchWorker& e = testWorker();
    e.shared->settings.rateOfPlay = 1;
    setSearchLimits(*e.shared, depth, 0, 0, movetime, ponder, infinite);
    allocateTime(*e.shared, startPosition(), wtime, 999999, winc, 0, 0, ponder);
    if (countdown) *countdown = e.shared->limits.firstPoll;
    return {e.shared->limits.targetTime, e.shared->limits.maximumTime, e.shared->limits.pollInterval};
}

TEST(ShortClock, MaximumLeavesMostOfANearlyEmptyClock) {
    struct Case {
        int wtime, winc, target, maximum;
    } cases[] = {
        // Below twice the overhead half of each time is taken off.
        {111, 1, 2, 7},
        {100, 2, 2, 8},
        // 90 % less 100 ms no longer fits: the cap is 9 % of the clock
        {100, 5, 4, 9},
        {23, 5, 2, 2},    // the increments to come no longer buy 18 ms
        {10, 1, 0, 0},
        {130, 1, 2, 9},   // from about 123 ms on: 90 % less 100 ms again
        {200, 1, 3, 13},
        {1000, 10, 21, 73},
        // Sudden death: a share of what lies above the 100 ms reserve.
        {10, 0, 0, 0},
        {100, 0, 0, 0},
        {111, 0, 1, 1},
        {130, 0, 2, 3},
        {200, 0, 3, 11},
        {300, 0, 5, 17},
        {1000, 0, 17, 57},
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

TEST(SuddenDeath, NoMoveSpendsTheReserve) {
    // Every rate, with and without pondering: the clock left after a move
    // that runs to its maximum keeps the reserve (all of a clock below it).
    SearchWorker& e = testWorker();
    const int reserve = 100;
    for (int rate = 0; rate < 3; ++rate) {
        for (bool ponder : {false, true}) {
            e.shared->settings.rateOfPlay = rate;
            for (int wtime = 0; wtime <= 400000; wtime += wtime < 2000 ? 1 : 97) {
                setSearchLimits(*e.shared, 0, 0, 0, 0, ponder, false);
                allocateTime(*e.shared, startPosition(), wtime, 999999, 0, 0, 0, ponder);
                int keep = wtime < reserve ? wtime : reserve;
                ASSERT_LE(e.shared->limits.maximumTime, wtime - keep)
                    << "wtime " << wtime << " rate " << rate;
                ASSERT_LE(e.shared->limits.targetTime, e.shared->limits.maximumTime) << "wtime " << wtime;
                ASSERT_GE(e.shared->limits.targetTime, 0) << "wtime " << wtime;
            }
        }
    }
    e.shared->settings.rateOfPlay = 1;
}

TEST(SuddenDeath, LongGamesKeepTheirClock) {
    // A game in which every move runs to its hard limit and then costs a
    // fixed overhead more (GUI, pipes, the nodes before the first check):
    // the clock shrinks towards the reserve and lasts for hundreds of moves.
    // The clock is whole milliseconds, as a GUI sends it.
    struct Case {
        int startMs, moves;
        double overheadMs;
        int atLeastMs;
    } cases[] = {
        {1000, 300, 0.25, 10},
        {1000, 200, 0.4, 10},
        {3000, 300, 0.25, 10},
        {10000, 400, 0.2, 10},
        {60000, 300, 0.3, 1},
    };
    SearchWorker& e = testWorker();
    e.shared->settings.rateOfPlay = 1;
    for (const Case& c : cases) {
        double clock = c.startMs;
        for (int move = 1; move <= c.moves; ++move) {
            setSearchLimits(*e.shared, 0, 0, 0, 0, false, false);
            allocateTime(*e.shared, startPosition(), int(clock), 999999, 0, 0, 0, false);
            clock -= e.shared->limits.maximumTime + c.overheadMs;
            ASSERT_GE(clock, c.atLeastMs) << "start " << c.startMs << " move " << move;
        }
    }
}

TEST(SuddenDeath, OnlyWithoutIncrementAndMovesToGo) {
    // The same clock with an increment or a moves-to-go count keeps the
    // usual plan: those clocks are refilled.
    SearchWorker& e = testWorker();
    e.shared->settings.rateOfPlay = 1;
    struct Case {
        int wtime, winc, movestogo, target, maximum;
    } cases[] = {
        {150, 0, 0, 2, 5},     // sudden death: 8 ms without the reserve
        {150, 1, 0, 3, 10},
        {150, 0, 5, 15, 35},
        {150, 0, 40, 2, 8},  // more than 29.4 moves to go: planned as 29.4, still refilled
    };
    for (const Case& c : cases) {
        setSearchLimits(*e.shared, 0, 0, 0, 0, false, false);
        allocateTime(*e.shared, startPosition(), c.wtime, 999999, c.winc, 0, c.movestogo, false);
        EXPECT_EQ(e.shared->limits.targetTime, c.target) << "winc " << c.winc << " movestogo " << c.movestogo;
        EXPECT_EQ(e.shared->limits.maximumTime, c.maximum) << "winc " << c.winc << " movestogo " << c.movestogo;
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
