// The "info" lines of a search (iteration start, current move, the ordered
// principal variations, the periodic hash and speed report), as the search
// declares them in search/report.h.
#include "search/report.h"

#include <cinttypes>
#include <cstdio>

#include "platform/platform.h"
#include "search/strength.h"

namespace {

// Nodes per second with the time floored at 128 ms, printed as 32 bits.
int32_t nodesPerSecond(uint64_t nodes, int32_t ms) {
    uint64_t t = ms < 128 ? 128 : uint64_t(ms);
    return int32_t(uint32_t(nodes * 1000 / t));
}

}  // namespace

void printMultiPv(Engine& engine) {
    const MultiPvTable& t = engine.multiPvTable;
    int n = shownPvLines(engine);
    if (uint32_t(n) > engine.rootMoveCount) n = int(engine.rootMoveCount);
    if (n > MaxMultiPv) n = MaxMultiPv;
    for (int r = 0; r < n; ++r) {
        int score = t.scores[r];
        if (score == -ScoreInfinite) break;
        int s = t.slots[r];
        printf("info multipv %d depth %d ", r + 1, engine.limits.iteration);
        int32_t nps = nodesPerSecond(t.nodes[s], t.times[s]);
        if (score < ScoreMateBound && score > -ScoreMateBound) {
            printf("score cp %d time %d nodes %" PRIu64 " nps %d pv ", score, t.times[s], t.nodes[s],
                   nps);
        } else {
            int distance = (ScoreInfinite - (score < 0 ? -score : score)) / 2;
            printf("score mate %d time %d nodes %" PRIu64 " nps %d pv ", score < 0 ? -distance : distance,
                   t.times[s], t.nodes[s], nps);
        }
        for (int j = 0; j < t.lengths[s]; ++j) printMove(t.lines[s][j], stdout);
        printf("\n");
    }
}

void printIterationStart(Engine& engine) {
    if (!engine.outputEnabled) return;
    printf("info depth %d\n", engine.limits.iteration);
    printf("info seldepth %d\n", engine.seldepth);
    engine.lastTick = tickCount();
    printf("info time %d\n", int32_t(engine.lastTick - engine.searchStartTick));
}

void printCurrMove(Engine& engine, Move m, int number) {
    if (int32_t(engine.lastTick - engine.searchStartTick) > 512 && engine.outputEnabled) {
        printf("info currmove ");
        printMove(m, stdout);
        printf("currmovenumber %d\n", number);
    }
}

void periodicReport(Engine& engine) {
    if (!engine.outputEnabled || int32_t(engine.lastTick - engine.lastReportTick) <= 1024) return;
    engine.lastReportTick = engine.lastTick;
    const TranspositionTable& tt = engine.tt;
    float permill = tt.entryCount ? float(tt.usedCount()) * 1000.0f / float(tt.entryCount) : 0.0f;
    printf("info hashfull %.0f\n", double(permill));
    int32_t elapsed = int32_t(engine.lastTick - engine.searchStartTick);
    printf("info time %d nodes %" PRIu64 " nps %d\n", elapsed, engine.limits.nodeCount,
           nodesPerSecond(engine.limits.nodeCount, elapsed));
}
