// The times planned for a move: the worked examples, the move overhead, and
// the shape of the plan over every clock from 1 ms to 10 minutes (ordered,
// rising with the clock and the increment without jumps, the sudden-death
// reserve kept).
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "board/position.h"
#include "support/test_support.h"
#include "search/engine.h"
#include "search/timeman.h"

namespace {

TEST(TimePlan, AllocationExamples) {
    struct Case {
        int rate, wtime, movestogo;
        bool ponder;
        int overhead, target, maximum, countdown, interval;
    } cases[] = {
        {1, 60000, 0, false, 100, 1940, 6774, 10000, 10000},
        {0, 60000, 0, false, 100, 2600, 6844, 10000, 10000},
        {2, 60000, 0, false, 100, 1340, 6711, 10000, 10000},
        {1, 60000, 10, false, 100, 5900, 17301, 10000, 10000},  // 60000 / 3.448 - 100
        {1, 60000, 40, false, 100, 1940, 6774, 10000, 10000},   // 40 > 29.41: as no movestogo
        {1, 60000, 1, false, 100, 53900, 53900, 10000, 10000},  // both at the cap
        {1, 60000, 0, true, 100, 2522, 6774, 10000, 10000},
        // 34 and 114.6 ms before the overhead: half of each is taken off,
        // the maximum stays under the reserve's share (103 ms).
        {1, 1000, 0, false, 100, 17, 57, 2500, 1000},  // short maximum: checks every 1000 nodes
        {1, 0, 0, false, 100, 0, 0, 300, 300},  // no time at all: a check every 300 nodes
        // The overhead as set: nothing off, or a larger share.
        {1, 60000, 0, false, 0, 2040, 6862, 10000, 10000},  // the maximum at the reserve's share
        {1, 60000, 0, false, 1000, 1040, 5874, 10000, 10000},
        {1, 60000, 1, false, 0, 54000, 54000, 10000, 10000},
        {1, 60000, 1, false, 1000, 53000, 53000, 10000, 10000},
        {1, 2950, 0, false, 100, 50, 237, 2500, 1000},
        {1, 2950, 0, false, 0, 100, 326, 2500, 1000},
    };
    SearchWorker& e = testWorker();
    SearchSettings& settings = e.shared->settings;
    const SearchLimits& limits = e.shared->limits;
    Position pos = *newPosition(StartFen);
    for (const Case& c : cases) {
        settings.rateOfPlay = c.rate;
        settings.moveOverhead = c.overhead;
        setSearchLimits(*e.shared, 0, 0, 0, 0, c.ponder, false);
        allocateTime(*e.shared, pos, c.wtime, 999999, 0, 0, c.movestogo, c.ponder);
        std::string what = "wtime " + std::to_string(c.wtime) + " rate " + std::to_string(c.rate) +
                           " movestogo " + std::to_string(c.movestogo) + " overhead " +
                           std::to_string(c.overhead);
        EXPECT_EQ(limits.targetTime, c.target) << what;
        EXPECT_EQ(limits.maximumTime, c.maximum) << what;
        EXPECT_EQ(limits.firstPoll, c.countdown) << what;
        EXPECT_EQ(limits.pollInterval, c.interval) << what;
    }
    settings.rateOfPlay = DefaultSettings.rateOfPlay;
    settings.moveOverhead = DefaultSettings.moveOverhead;
    // Black's clock is the one read with Black to move.
    Position black = *newPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    allocateTime(*e.shared, black, 0, 60000, 0, 5000, 0, false);
    EXPECT_EQ(limits.targetTime, 6770);  // (60000 + 28.41 * 5000) / 29.41 - 100
}

// The clocks of the table: every millisecond up to 12 s (both edges where
// the old plan dropped its times lie below that for every rate, increment
// and movestogo here), then in steps of 37 ms up to 10 minutes.
std::vector<int> tableClocks() {
    std::vector<int> clocks;
    for (int t = 1; t <= 12000; ++t) clocks.push_back(t);
    for (int t = 12037; t <= 600000; t += 37) clocks.push_back(t);
    return clocks;
}

// One row of the table: every clock at each increment (rising, so that each
// plan is at least the one of the increment before at the same clock).
void checkRow(int rate, bool ponder, int overhead, int movestogo, const std::vector<int>& clocks) {
    const int increments[] = {0, 10, 100, 1000};
    std::vector<TimePlan> lowerIncrement(clocks.size());
    for (int k = 0; k < 4; ++k) {
        const int inc = increments[k];
        TimePlan before{INT_MIN, INT_MIN, INT_MIN};
        for (size_t i = 0; i < clocks.size(); ++i) {
            const int t = clocks[i];
            const TimePlan p = planMoveTime(rate, t, inc, movestogo, ponder, overhead);
            auto where = [&] {
                return "clock " + std::to_string(t) + " inc " + std::to_string(inc) + " movestogo " +
                       std::to_string(movestogo) + " rate " + std::to_string(rate) + " ponder " +
                       std::to_string(ponder) + " overhead " + std::to_string(overhead);
            };
            ASSERT_GE(p.target, 0) << where();
            ASSERT_LE(p.target, p.maximum) << where();
            ASSERT_LE(p.maximum, p.cap) << where();
            ASSERT_LE(p.cap, 0.9 * t) << where();
            // The sudden-death reserve: a move that runs to its maximum
            // leaves 100 ms (all of a smaller clock).
            if (inc == 0 && movestogo == 0) {
                ASSERT_LE(p.maximum, t - (t < 100 ? t : 100)) << where();
            }
            if (i > 0) {
                // Rising with the clock, and by no more than a millisecond's
                // share (at most 1.3) per millisecond, rounding included: no jump.
                const int step = t - clocks[i - 1];
                ASSERT_GE(p.target, before.target) << where();
                ASSERT_GE(p.maximum, before.maximum) << where();
                ASSERT_GE(p.cap, before.cap) << where();
                ASSERT_LE(p.target - before.target, 2 * step) << where();
                ASSERT_LE(p.maximum - before.maximum, 2 * step) << where();
                ASSERT_LE(p.cap - before.cap, 2 * step) << where();
            }
            if (k > 0) {
                ASSERT_GE(p.target, lowerIncrement[i].target) << where();
                ASSERT_GE(p.maximum, lowerIncrement[i].maximum) << where();
                ASSERT_GE(p.cap, lowerIncrement[i].cap) << where();
            }
            lowerIncrement[i] = p;
            before = p;
        }
    }
}

TEST(TimePlan, OrderedRisingAndContinuousOnEveryClock) {
    const std::vector<int> clocks = tableClocks();
    for (int rate = 0; rate < 3; ++rate)
        for (bool ponder : {false, true})
            for (int overhead : {0, 100, 1000})
                for (int movestogo : {0, 1, 10, 40}) {
                    checkRow(rate, ponder, overhead, movestogo, clocks);
                    if (HasFatalFailure()) return;
                }
}

TEST(TimePlan, LargerOverheadNeverPlansMore) {
    for (int rate = 0; rate < 3; ++rate)
        for (int movestogo : {0, 1, 10})
            for (int inc : {0, 100})
                for (int t = 1; t <= 600000; t += t < 5000 ? 7 : 997) {
                    TimePlan none = planMoveTime(rate, t, inc, movestogo, false, 0);
                    TimePlan usual = planMoveTime(rate, t, inc, movestogo, false, 100);
                    TimePlan large = planMoveTime(rate, t, inc, movestogo, false, 1000);
                    ASSERT_GE(none.target, usual.target) << t;
                    ASSERT_GE(usual.target, large.target) << t;
                    ASSERT_GE(none.maximum, usual.maximum) << t;
                    ASSERT_GE(usual.maximum, large.maximum) << t;
                }
}

}  // namespace
