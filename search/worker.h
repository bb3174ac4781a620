// One searcher's own state: its copy of the root position, its root record
// (root moves, lines and the root rules' state), its search stack, history,
// pawn cache and node counters. Workers
// share only the SearchShared record they point to, so several can search
// beside one another.
#pragma once
#include <atomic>
#include <cstdint>

#include "board/move.h"
#include "board/position.h"
#include "eval/pawns.h"
#include "search/constants.h"
#include "search/movepick.h"
#include "search/root_moves.h"
#include "search/score.h"
#include "search/shared.h"
#include "search/stack.h"

struct SearchWorker {
    SearchShared* shared;
    int32_t index;  // 0: the main thread, which alone reads input, watches the clock and reports
    // The counters every node touches first, the large records after them.
    uint64_t nodeCount;
    // The part of nodeCount already added to the shared total (at each
    // poll, and when a helper ends its search).
    std::atomic<uint64_t> publishedNodes;
    int32_t pollCountdown;  // nodes left until the next input and limit check
    int32_t iteration;      // of the iterative deepening, from 1
    int32_t seldepth;       // the deepest ply of the search so far
    uint8_t researching;    // a later root move is re-searched after failing high
    uint8_t zeroWindow;     // a later root move is under its zero-window test
    // clock readings: the last one, and that of the last progress report
    uint32_t lastTick;
    uint32_t lastReportTick;
    Position pos;  // the root position, made and unmade on by the search
    SearchStack* stack;
    HistoryTables history;
    PawnCache pawnCache;
    RootMoves root;
};

// A worker of the shared record: its own search stack and pawn cache, and
// the per-search reset run once. Null when its memory cannot be had.
SearchWorker* createWorker(SearchShared& shared);
// Frees a worker and its search stack.
void destroyWorker(SearchWorker* worker);

// The per-search reset of a worker, the main thread's and every helper's
// alike, once the shared record holds the search's limits and root: the
// root position and moves copied, histories, counters and lines cleared.
void beginWorkerSearch(SearchWorker& worker);

// The clock of the search: the milliseconds since it started, read now, or
// as the last reading left them (the periodic report and the current move's
// line go by the last reading).
inline int32_t readElapsed(SearchWorker& worker) {
    worker.lastTick = searchTicks(*worker.shared);
    return int32_t(worker.lastTick - worker.shared->limits.searchStartTick);
}
inline int32_t lastElapsed(const SearchWorker& worker) {
    return int32_t(worker.lastTick - worker.shared->limits.searchStartTick);
}
