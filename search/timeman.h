// Search limits and the time plan: from the "go" values to the SearchLimits,
// node counting with the periodic checks, and the end-of-iteration decision.
#pragma once
#include "board/position.h"
#include "search/worker.h"
#include "search/report.h"

void setSearchLimits(SearchWorker& worker, int depth, int nodes, int mate, int movetime, bool ponder,
                     bool infinite);
void allocateTime(SearchWorker& worker, const Position& pos, int wtime, int btime, int winc, int binc,
                  int movestogo, bool ponder);
void checkLimits(SearchWorker& worker);
// Returns true when the search should stop after the completed iteration.
bool endOfIterationStop(SearchWorker& worker);

inline void countNode(SearchWorker& worker) {
    ++worker.nodeCount;
    if (worker.pollCountdown-- <= 0) {
        worker.pollCountdown = worker.shared->limits.pollInterval;
        pollInput(worker);
        checkLimits(worker);
    }
}
