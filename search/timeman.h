// Search limits and the time plan: from the "go" values to the SearchLimits,
// the periodic check of the clock and the limits, and the end-of-iteration
// decision.
#pragma once
#include "board/position.h"
#include "search/worker.h"

// The times of one move in milliseconds, and the cap (a share of the clock)
// that bounds both.
struct TimePlan {
    int32_t target, maximum, cap;
};

// The plan for the side to move: its clock and increment, the "go"
// movestogo (0 for none), the rate of play (RateOfPlay) and the overhead of
// a reply in milliseconds.
TimePlan planMoveTime(int rate, int clock, int increment, int movestogo, bool ponder, int overhead);
// The fixed limits of a "go", the check interval, and the shared counters
// and stop request cleared for the search. clock: the side to move was given
// time on its clock; the fixed limits then end the search alongside the
// time plan instead of replacing it.
void setSearchLimits(SearchShared& shared, int depth, int nodes, int mate, int movetime, bool ponder,
                     bool infinite, bool clock = false);
// The clock plan of pos's side to move, and a shorter first check and check
// interval when the move has little time.
void allocateTime(SearchShared& shared, const Position& pos, int wtime, int btime, int winc, int binc,
                  int movestogo, bool ponder);
void checkLimits(SearchWorker& worker);
// Returns true when the search should stop after the completed iteration.
bool endOfIterationStop(SearchWorker& worker);

// A helper's check at its polls: a node limit that the published counts
// of all threads have reached ends the search, as the main thread's own
// check would, so that a main thread short of processor time does not let
// the helpers run on.
void checkHelperLimits(SearchWorker& worker);
