// The "info" lines of a search (iteration start, current move, the ordered
// principal variations, the line played when it is another one, the
// periodic hash and speed report), which the protocol's listener hands the
// search (uci/listener.cpp). Nothing is printed in the first two
// iterations, nor once "quit" has been read, nor by a helper thread; the
// node counts are those of all the threads.
#include "uci/protocol.h"

#include <cinttypes>
#include <cstdio>

#include "platform/platform.h"
#include "search/thread_pool.h"
#include "search/worker.h"

namespace {

// Whether a line of this depth is shown: nothing of the first two iterations.
bool reportsDepth(const SearchWorker& worker, int depth) {
    const Protocol* protocol = listeningProtocol(*worker.shared);
    // The index first: a helper never reads the protocol, which the main
    // thread changes during the search.
    return worker.index == 0 && protocol && !protocol->quitting && depth > 2;
}

bool reportsProgress(const SearchWorker& worker) { return reportsDepth(worker, worker.iteration); }

int32_t sinceStart(const SearchWorker& worker) {
    return int32_t(worker.lastTick - worker.shared->limits.searchStartTick);
}

// Nodes per second with the time floored at 128 ms, printed as 32 bits.
int32_t nodesPerSecond(uint64_t nodes, int32_t ms) {
    uint64_t t = ms < 128 ? 128 : uint64_t(ms);
    return int32_t(uint32_t(nodes * 1000 / t));
}

void printLine(int rank, int depth, int score, int32_t time, uint64_t nodes, const Move* line, int length) {
    printf("info multipv %d depth %d ", rank, depth);
    int32_t nps = nodesPerSecond(nodes, time);
    if (score < ScoreMateBound && score > -ScoreMateBound) {
        printf("score cp %d time %d nodes %" PRIu64 " nps %d pv ", score, time, nodes, nps);
    } else {
        int distance = (ScoreInfinite - (score < 0 ? -score : score)) / 2;
        printf("score mate %d time %d nodes %" PRIu64 " nps %d pv ", score < 0 ? -distance : distance, time,
               nodes, nps);
    }
    for (int j = 0; j < length; ++j) printMove(line[j], stdout);
    printf("\n");
}

}  // namespace

void printMultiPv(SearchWorker& worker) {
    if (!reportsProgress(worker)) return;
    const RootPlaces& t = worker.root.current;
    int n = worker.shared->settings.multiPv;
    if (uint32_t(n) > worker.rootMoveCount) n = int(worker.rootMoveCount);
    for (int r = 0; r < n; ++r) {
        int score = t.scores[r];
        if (score == -ScoreInfinite) break;
        const RootLine& line = placeLine(t, r);
        printLine(r + 1, worker.iteration, score, line.time, line.nodes, line.moves, line.length);
    }
}

void printPlayedLine(SearchWorker& worker, int depth, int score, const Move* line, int length) {
    // Shown when lines were (it must then be the last one), and for a
    // helper's line of the third iteration or later even when the main
    // thread was still in an earlier one.
    if (!reportsProgress(worker) && !reportsDepth(worker, depth)) return;
    worker.lastTick = searchTicks(*worker.shared);
    printLine(1, depth, score, sinceStart(worker), searchedNodes(worker), line, length);
}

void printIterationStart(SearchWorker& worker) {
    if (!reportsProgress(worker)) return;
    printf("info depth %d\n", worker.iteration);
    printf("info seldepth %d\n", worker.seldepth);
    worker.lastTick = searchTicks(*worker.shared);
    printf("info time %d\n", sinceStart(worker));
}

void printCurrMove(SearchWorker& worker, Move m, int number) {
    if (sinceStart(worker) > 512 && reportsProgress(worker)) {
        printf("info currmove ");
        printMove(m, stdout);
        printf("currmovenumber %d\n", number);
    }
}

void periodicReport(SearchWorker& worker) {
    if (!reportsProgress(worker) || int32_t(worker.lastTick - worker.lastReportTick) <= 1024) return;
    worker.lastReportTick = worker.lastTick;
    const TranspositionTable& tt = worker.shared->tt;
    float permill = tt.entryCount ? float(tt.usedCount()) * 1000.0f / float(tt.entryCount) : 0.0f;
    printf("info hashfull %.0f\n", double(permill));
    int32_t elapsed = sinceStart(worker);
    const uint64_t nodes = searchedNodes(worker);
    printf("info time %d nodes %" PRIu64 " nps %d\n", elapsed, nodes, nodesPerSecond(nodes, elapsed));
}
