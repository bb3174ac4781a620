// One searcher's own state: its copy of the root position, its search
// stack, history, pawn cache, node counters and root-search state. Workers
// share only the SearchShared record they point to, so several can search
// beside one another.
#pragma once
#include <atomic>
#include <cstdint>

#include "board/move.h"
#include "board/position.h"
#include "eval/pawns.h"
#include "search/movepick.h"
#include "search/score.h"
#include "search/shared.h"
#include "search/stack.h"

constexpr int MaxMultiPv = 16;

struct MultiPvTable {
    Move lines[MaxMultiPv][MaxPly];
    uint64_t nodes[MaxMultiPv];
    int32_t lengths[MaxMultiPv];
    int32_t times[MaxMultiPv];
    int32_t scores[MaxMultiPv];  // ordered, best first; -ScoreInfinite marks an empty place
    int32_t slots[MaxMultiPv];   // slot holding the line of each place
};

struct SearchWorker {
    SearchShared* shared;
    int32_t index;  // 0: the main thread, which alone reads input, watches the clock and reports
    Position pos;  // the root position, made and unmade on by the search
    SearchStack* stack;
    HistoryTables history;
    PawnCache pawnCache;
    MultiPvTable multiPvTable;
    uint64_t nodeCount;
    // The part of nodeCount already added to the shared total (at each
    // poll, and when a helper ends its search).
    std::atomic<uint64_t> publishedNodes;
    int32_t pollCountdown;  // nodes left until the next input and limit check
    int32_t iteration;      // of the iterative deepening, from 1
    uint32_t rootMoveCount;
    // root-search state
    uint8_t researching;  // a later root move is re-searched after failing high
    uint8_t zeroWindow;   // a later root move is under its zero-window test
    int32_t mateIterations;
    int32_t seldepth;
    int32_t lastBestScore;
    int32_t bestMoveChanges[64];
    Move easyMove;
    // The last completed iteration: its number (0: none), its best score and
    // its line, for the choice of the reply.
    int32_t completedDepth;
    int32_t completedScore;
    uint32_t completedLength;
    Move completedLine[MaxPly];
    // clock readings
    uint32_t lastReportTick;
    uint32_t lastTick;
};

// A worker of the shared record: its own search stack, the result table
// reset, histories zeroed. Null when its memory cannot be had.
SearchWorker* createWorker(SearchShared& shared);
// Frees a worker and its search stack.
void destroyWorker(SearchWorker* worker);
