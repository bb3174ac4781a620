// History counters and killers: updated when a node fails high, read by the
// quiet-move ordering and by the search's pruning and reduction tests.
#include "search/constants.h"
#include "search/movepick.h"
#include "search/score.h"
#include "search/stack.h"

// Only words with a real moving piece have a history slot (not null, none or
// a garbled stored word).
static inline bool hasSlot(Move m) { return unsigned(movePiece(m) - 1) < 6u; }

void recordCutoff(PlyRecord& ply, HistoryTables& history, int side, Move m, int score, float depth) {
    if (!hasSlot(m)) return;
    bool quiet = !isCapture(m) && !isPromotion(m);
    if (quiet && m != ply.killer1) {
        ply.killer2 = ply.killer1;
        ply.killer1 = m;
    }
    if (score >= ScoreMateBound || score <= -ScoreMateBound) ply.mateKiller = m;
    if (!quiet) return;
    int slot = historyIndex(m, side);
    history.cutoffCount[slot] += 1;
    history.historyScore[slot] += int32_t(depth * depth);
    if (history.historyScore[slot] >= HistoryCap)
        for (int32_t& value : history.historyScore) value = (value + 1) / 2;
}

void recordTried(HistoryTables& history, int side, Move m) {
    if (!hasSlot(m)) return;
    int slot = historyIndex(m, side);
    history.triedCount[slot] += 1;
    if (history.triedCount[slot] >= HistoryCap) {
        history.cutoffCount[slot] = (history.cutoffCount[slot] + 1) / 2;
        history.triedCount[slot] = (history.triedCount[slot] + 1) / 2;
    }
}

bool historyPrunable(const HistoryTables& history, int side, Move m, float depth,
                     float historyPruneMaxDepth) {
    if (!hasSlot(m)) return false;
    int slot = historyIndex(m, side);
    int32_t cutoffs = history.cutoffCount[slot];
    // In double: depth * 1.25 is exact there, so float rounding cannot lift
    // a value just below an integer over it.
    return cutoffs >= int32_t(double(depth) / double(historyPruneMaxDepth)) &&
           cutoffs * int32_t(double(depth) * HistoryPruneTriesPerDepth) < history.triedCount[slot];
}

bool historyReducible(const HistoryTables& history, int side, Move m) {
    if (!hasSlot(m)) return false;
    int slot = historyIndex(m, side);
    return history.cutoffCount[slot] * HistoryReduceCutoffPercent / 100 < history.triedCount[slot];
}
