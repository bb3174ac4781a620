// When a search ends: the fixed limits and the mode of a "go", the periodic
// check against the target and the maximum, and the decision after each
// iteration (the share of the target, the easy move, mates, a single move),
// all on a clock the test drives, and a whole timed search on a clock that
// runs with the node count.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"
#include "search/engine.h"
#include "search/worker.h"
#include "search/search.h"
#include "search/timeman.h"
#include "support/test_support.h"

namespace {

uint32_t drivenNow = 0;
uint32_t drivenClock() { return drivenNow; }

// The engine's clock replaced by drivenNow for the life of the record; the
// search starts at a tick count near the wrap, where the subtraction of
// unsigned readings must still give the elapsed time.
struct DrivenClock {
    SearchWorker& worker;
    explicit DrivenClock(SearchWorker& w) : worker(w) {
        drivenNow = 0xFFFFFF00u;
        worker.shared->tickSource = drivenClock;
        worker.shared->limits.searchStartTick = worker.lastTick = drivenNow;
    }
    ~DrivenClock() { worker.shared->tickSource = nullptr; }
    void elapse(uint32_t ms) { drivenNow = worker.shared->limits.searchStartTick + ms; }
};

TEST(TimePlan, FixedLimitsAndMode) {
    SearchWorker& e = testWorker();
    struct Case {
        int depth, nodes, mate, movetime;
        bool ponder, infinite, clock;
        int depthLimit, interval, mode;
    } cases[] = {
        {0, 0, 0, 0, false, false, false, 0, 10000, ModeTimed},
        {0, 0, 3, 0, false, false, false, 5, 10000, ModeUntimed},
        {7, 0, 2, 0, false, false, false, 7, 10000, ModeUntimed},
        {0, 500, 0, 0, false, false, false, 0, 500, ModeUntimed},
        {0, 5000, 0, 0, false, false, false, 0, 1000, ModeUntimed},
        {0, 0, 0, 100, false, false, false, 0, 10000, ModeUntimed},
        {0, 0, 0, 0, true, false, false, 0, 10000, ModeUntimed},
        {0, 0, 0, 0, false, true, false, 0, 10000, ModeUntimed},
        {0, 0, INT32_MAX, 0, false, false, false, INT32_MAX, 10000, ModeUntimed},
        // With the side to move's clock the fixed limits cap a timed search;
        // pondering and infinite analysis stay untimed.
        {0, 0, 0, 0, false, false, true, 0, 10000, ModeTimed},
        {30, 0, 0, 0, false, false, true, 30, 10000, ModeTimed},
        {0, 0, 4, 0, false, false, true, 7, 10000, ModeTimed},
        {0, 500, 0, 100, false, false, true, 0, 500, ModeTimed},
        {9, 0, 0, 0, true, false, true, 9, 10000, ModeUntimed},
        {9, 0, 0, 0, false, true, true, 9, 10000, ModeUntimed},
    };
    for (const Case& c : cases) {
        requestStop(*e.shared);  // left over from the search before
        setSearchLimits(*e.shared, c.depth, c.nodes, c.mate, c.movetime, c.ponder, c.infinite, c.clock);
        EXPECT_EQ(e.shared->limits.depthLimit, c.depthLimit);
        EXPECT_EQ(e.shared->limits.pollInterval, c.interval);
        EXPECT_EQ(e.shared->limits.firstPoll, c.interval);
        EXPECT_EQ(e.shared->limits.mode, c.mode);
        EXPECT_FALSE(stopRequested(*e.shared));
    }
}

TEST(TimePlan, PeriodicCheckStopsAtTheTargetOnlyUnderAZeroWindowTest) {
    SearchWorker& e = testWorker();
    SearchLimits& limits = e.shared->limits;
    struct Case {
        SearchMode mode;
        int iteration, extra, elapsed;
        bool zeroWindow, researching, stops;
    } cases[] = {
        // target 1000, maximum 5000
        {ModeTimed, 4, 0, 1000, true, false, true},
        {ModeTimed, 4, 0, 999, true, false, false},
        {ModeTimed, 9, 0, 1000, true, false, true},
        {ModeTimed, 3, 0, 4999, true, false, false},  // iterations 1 to 3 run on to the maximum
        {ModeTimed, 4, 0, 4999, false, false, false},  // the first root move of the iteration
        {ModeTimed, 4, 0, 4999, true, true, false},    // a move re-searched after failing high
        {ModeTimed, 4, 300, 1299, true, false, false},  // the extra time of an unstable search
        {ModeTimed, 4, 300, 1300, true, false, true},
        {ModeTimed, 1, 0, 5000, false, false, true},  // the maximum ends any iteration
        {ModeTimed, 4, 0, 5000, true, true, true},
        {ModeUntimed, 9, 0, 100000, true, false, false},  // only "stop" ends it
    };
    for (const Case& c : cases) {
        setSearchLimits(*e.shared, 0, 0, 0, 0, false, false);
        beginWorkerSearch(e);
        DrivenClock clock(e);
        limits.targetTime = 1000;
        limits.maximumTime = 5000;
        limits.mode = c.mode;
        limits.extraTime = c.extra;
        e.iteration = c.iteration;
        e.zeroWindow = c.zeroWindow;
        e.researching = c.researching;
        clock.elapse(c.elapsed);
        checkLimits(e);
        EXPECT_EQ(stopRequested(*e.shared), c.stops)
            << "iteration " << c.iteration << " elapsed " << c.elapsed << " zero window " << c.zeroWindow
            << " re-search " << c.researching;
        EXPECT_EQ(e.lastTick, drivenNow);
    }
    e.zeroWindow = e.researching = 0;
    e.shared->stop = false;
}

TEST(TimePlan, FixedLimitsEndATimedSearchToo) {
    // A move time or node count that came with the clock ends the search
    // before the clock's own target and maximum do.
    SearchWorker& e = testWorker();
    SearchLimits& limits = e.shared->limits;
    struct Case {
        int movetime, nodes, elapsed;
        uint64_t searched;
        bool stops;
    } cases[] = {
        {100, 0, 99, 0, false},
        {100, 0, 100, 0, true},
        {0, 5000, 10, 4999, false},
        {0, 5000, 10, 5000, true},
        {0, 0, 4999, 1000000, false},  // the clock alone: its maximum is 5000
    };
    for (const Case& c : cases) {
        setSearchLimits(*e.shared, 0, c.nodes, 0, c.movetime, false, false, true);
        ASSERT_EQ(limits.mode, ModeTimed);
        beginWorkerSearch(e);
        DrivenClock clock(e);
        limits.targetTime = 1000;
        limits.maximumTime = 5000;
        e.iteration = 3;
        e.nodeCount = c.searched;
        clock.elapse(c.elapsed);
        checkLimits(e);
        EXPECT_EQ(stopRequested(*e.shared), c.stops)
            << "movetime " << c.movetime << " nodes " << c.nodes << " elapsed " << c.elapsed;
    }
    e.nodeCount = 0;
    e.shared->stop = false;
}

TEST(TimePlan, EndOfIterationDecision) {
    SearchWorker& e = testWorker();
    SearchLimits& limits = e.shared->limits;
    setSearchLimits(*e.shared, 0, 0, 0, 0, false, false);
    beginWorkerSearch(e);
    DrivenClock clock(e);  // no time passes
    limits.targetTime = 1000;
    e.root.count = 20;
    e.root.easyMove = MoveNone;
    e.iteration = 4;
    e.root.lastBestScore = 100;
    e.root.current.scores[0] = 63;  // fell by 37
    e.root.bestMoveChanges[4] = 2;
    EXPECT_FALSE(endOfIterationStop(e));
    EXPECT_EQ(limits.extraTime, 1000 * 2 * 30 / 100 + 1000 * 130 / 100);
    EXPECT_EQ(e.root.lastBestScore, 63);
    e.root.current.scores[0] = 27;  // fell by 36: no penalty
    e.root.bestMoveChanges[4] = 0;
    EXPECT_FALSE(endOfIterationStop(e));
    EXPECT_EQ(limits.extraTime, 0);

    // A single root move ends a timed search after iteration 4, not before.
    e.root.count = 1;
    e.iteration = 3;
    EXPECT_FALSE(endOfIterationStop(e));
    e.iteration = 4;
    EXPECT_TRUE(endOfIterationStop(e));
    limits.mode = ModeUntimed;
    EXPECT_FALSE(endOfIterationStop(e));

    // Mate scores in iterations 1 to 4 add up past 6.
    setSearchLimits(*e.shared, 0, 0, 0, 0, false, false);
    beginWorkerSearch(e);
    e.root.count = 20;
    limits.targetTime = 100000;
    e.root.current.scores[0] = 32695;
    for (int it = 1; it <= 4; ++it) {
        e.iteration = it;
        e.root.bestMoveChanges[it] = 0;
        EXPECT_EQ(endOfIterationStop(e), it == 4) << it;
    }
    EXPECT_EQ(e.root.mateIterations, 10);
}

TEST(TimePlan, EndOfIterationShareOfTheTargetAndTheEasyMove) {
    SearchWorker& e = testWorker();
    SearchLimits& limits = e.shared->limits;
    Position pos = *newPosition(StartFen);
    Move easy = moveFromText("e2e4", pos);
    struct Case {
        int iteration;
        SearchMode mode;
        bool easyMove;
        int changes, elapsed;
        bool stops;
    } cases[] = {
        // target 1000: an iteration that ends after 60 % of it (with the
        // extra time of the best move's changes) is the last one
        {4, ModeTimed, false, 0, 600, false},
        {4, ModeTimed, false, 0, 601, true},
        {4, ModeTimed, false, 1, 780, false},  // one change: 300 ms more, 60 % of 1300
        {4, ModeTimed, false, 1, 781, true},
        {3, ModeTimed, false, 0, 900, false},  // never before iteration 4
        // an easy move stops from a tenth of the target on
        {4, ModeTimed, true, 0, 100, false},
        {4, ModeTimed, true, 0, 101, true},
        {7, ModeTimed, true, 2, 101, true},   // the target alone counts, not the extra time
        {3, ModeTimed, true, 0, 500, false},
        {4, ModeUntimed, true, 0, 900, false},
    };
    for (const Case& c : cases) {
        setSearchLimits(*e.shared, 0, 0, 0, 0, false, false);
        beginWorkerSearch(e);
        DrivenClock clock(e);
        limits.mode = c.mode;
        limits.targetTime = 1000;
        e.iteration = c.iteration;
        e.root.count = 20;
        e.root.current.scores[0] = 20;
        e.root.lastBestScore = 20;
        e.root.bestMoveChanges[c.iteration] = c.changes;
        e.root.easyMove = c.easyMove ? easy : MoveNone;
        clock.elapse(c.elapsed);
        EXPECT_EQ(endOfIterationStop(e), c.stops)
            << "iteration " << c.iteration << " easy " << c.easyMove << " elapsed " << c.elapsed;
    }
    e.root.easyMove = MoveNone;
}

// A clock that advances one millisecond per 100 nodes, read from the one
// test worker, and what the search was doing at each reading.
struct Reading {
    bool stopped;
    int iteration, elapsed;
    bool zeroWindow, researching;
};
std::vector<Reading> readings;
uint32_t nodeClock() {
    const SearchWorker& w = testWorker();
    uint32_t start = w.shared->limits.searchStartTick;
    uint32_t now = start + uint32_t(w.nodeCount / 100);
    readings.push_back({stopRequested(*w.shared), w.iteration, int(now - start), w.zeroWindow != 0,
                        w.researching != 0});
    return now;
}

TEST(TimePlan, TimedSearchOnANodeClockStopsAtTheTargetUnderAZeroWindowTest) {
    // Clocks from 3 s to 1 min in a middlegame: whenever the periodic check
    // ends the search before its maximum, it is at the target, after
    // iteration 3, while a later root move is under its zero-window test.
    SearchWorker& e = testWorker();
    const SearchLimits& limits = e.shared->limits;
    Position start = *newPosition("r1bqkb1r/1ppp1ppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 2 5");
    int targetStops = 0;
    for (int clock = 3000; clock <= 60000; clock += 3000) {
        e.shared->tt.clear();
        e.history = HistoryTables();
        initSearchStack(*e.stack);
        readings.clear();
        e.shared->tickSource = nodeClock;
        static GoParams go;
        go = GoParams{};
        go.wtime = go.btime = clock;
        const SearchReply reply = runSearch(testEngine(), start, go);
        e.shared->tickSource = nullptr;
        ASSERT_GT(reply.best, MoveNone);
        if (!stopRequested(*e.shared)) continue;  // ended after an iteration
        // The last reading before the stop was asked for is the check that asked.
        const Reading* stop = nullptr;
        for (const Reading& r : readings)
            if (!r.stopped) stop = &r;
        ASSERT_NE(stop, nullptr) << clock;
        if (stop->elapsed >= limits.maximumTime) continue;
        ++targetStops;
        EXPECT_GT(stop->iteration, 3) << clock;
        EXPECT_TRUE(stop->zeroWindow) << clock;
        EXPECT_FALSE(stop->researching) << clock;
        EXPECT_GE(stop->elapsed, limits.targetTime) << clock;
    }
    e.shared->stop = false;
    EXPECT_GE(targetStops, 1);
}

}  // namespace
