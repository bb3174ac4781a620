// Search limits and the time plan: from the "go" values to the SearchLimits,
// node counting with the periodic checks, and the end-of-iteration decision.
#pragma once
#include "board/position.h"
#include "search/engine.h"
#include "search/report.h"

// The times of one move in milliseconds, and the cap (a share of the clock)
// that bounds both.
struct TimePlan {
    int32_t target, maximum, cap;
};

// The plan for the side to move: its clock and increment, the "go"
// movestogo (0 for none), the rate of play (0 slow, 1 normal, 2 fast) and
// the overhead of a reply in milliseconds.
TimePlan planMoveTime(int rate, int clock, int increment, int movestogo, bool ponder, int overhead);
void setSearchLimits(Engine& engine, int depth, int nodes, int mate, int movetime, bool ponder,
                     bool infinite);
void allocateTime(Engine& engine, const Position& pos, int wtime, int btime, int winc, int binc,
                  int movestogo, bool ponder);
void checkLimits(Engine& engine);
// Returns true when the search should stop after the completed iteration.
bool endOfIterationStop(Engine& engine);

inline void countNode(Engine& engine) {
    ++engine.limits.nodeCount;
    if (engine.limits.pollCountdown-- <= 0) {
        engine.limits.pollCountdown = engine.limits.pollInterval;
        pollInput(engine);
        checkLimits(engine);
    }
}
