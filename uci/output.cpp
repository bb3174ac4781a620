// The "info" lines of a search (iteration start, current move, the ordered
// principal variations, the line played when it is another one, the
// periodic hash and speed report), which the protocol's listener hands the
// search (uci/listener.cpp), and the scored line of a reply that had none.
// Nothing is printed in the first two iterations except that one line,
// nothing once "quit" has been read, nothing by a helper thread; the node
// counts are those of all the threads.
#include "uci/protocol.h"

#include <cinttypes>
#include <cstdio>

#include "board/makemove.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "platform/platform.h"
#include "search/search.h"
#include "search/thread_pool.h"
#include "search/worker.h"
#include "uci/wdl.h"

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

// The table's use in permille, as both the scored lines and the periodic
// report print it.
float hashfullPermill(const SearchWorker& worker) {
    const TranspositionTable& tt = worker.shared->tt;
    return tt.entryCount ? float(tt.usedCount()) * 1000.0f / float(tt.entryCount) : 0.0f;
}

// The moves of a line up to the one that ends the game by the fifty-move
// rule. The search goes on below a check given on the hundredth half-move
// (it might be mate), but a line shown past the end of the game is one
// that match runners refuse. Draws by repetition end the search's lines
// by themselves.
int shownLength(const Position& root, const Move* line, int length) {
    if (root.fiftyCount + length < 100) return length;
    static Position pos;  // the main thread's alone
    pos = root;
    for (int j = 0; j < length; ++j) {
        UndoRecord undo;
        makeMove(pos, line[j], undo);
        if (pos.fiftyCount >= 100) return j + 1;
    }
    return length;
}

// A line with a score. It carries the seldepth and the table's use as they
// are when it is printed, so that a reader of scored lines alone has them,
// and with UCI_ShowWDL the win/draw/loss rates of its score.
void printLine(SearchWorker& worker, int rank, int depth, int score, int32_t time, uint64_t nodes,
               const Move* line, int length) {
    Protocol& protocol = *listeningProtocol(*worker.shared);
    protocol.scoredLineShown = 1;
    printf("info multipv %d depth %d seldepth %d ", rank, depth, worker.seldepth);
    if (score < ScoreMateBound && score > -ScoreMateBound) {
        printf("score cp %d ", score);
    } else {
        int distance = (ScoreInfinite - (score < 0 ? -score : score)) / 2;
        printf("score mate %d ", score < 0 ? -distance : distance);
    }
    if (protocol.showWdl) {
        const int phase = materialEntry(worker.shared->tables->material, worker.pos).flags & MaterialPhaseMask;
        const WdlPermille wdl = wdlFromScore(score, phase);
        printf("wdl %d %d %d ", wdl.win, wdl.draw, wdl.loss);
    }
    printf("hashfull %.0f time %d nodes %" PRIu64 " nps %d pv ", double(hashfullPermill(worker)), time, nodes,
           nodesPerSecond(nodes, time));
    const int shown = shownLength(worker.pos, line, length);
    for (int j = 0; j < shown; ++j) printMove(line[j], stdout);
    printf("\n");
}

// Whether the line played is printed even from the first two iterations:
// no scored line came yet, and a reply without one leaves a GUI without
// an evaluation (and fails a match runner's check).
bool owesScoredLine(const SearchWorker& worker) {
    const Protocol* protocol = listeningProtocol(*worker.shared);
    return worker.index == 0 && protocol && !protocol->quitting && !protocol->scoredLineShown;
}

}  // namespace

void printMultiPv(SearchWorker& worker) {
    if (!reportsProgress(worker)) return;
    const RootPlaces& t = worker.root.current;
    int n = worker.shared->settings.multiPv;
    if (uint32_t(n) > worker.root.list.count) n = int(worker.root.list.count);
    for (int r = 0; r < n; ++r) {
        int score = t.scores[r];
        if (score == -ScoreInfinite) break;
        const RootLine& line = placeLine(t, r);
        printLine(worker, r + 1, worker.iteration, score, line.time, line.nodes, line.moves, line.length);
    }
}

void printPlayedLine(SearchWorker& worker, int depth, int score, const Move* line, int length) {
    // Shown when lines were (it must then be the last one), and for a
    // helper's line of the third iteration or later even when the main
    // thread was still in an earlier one.
    if (!reportsProgress(worker) && !reportsDepth(worker, depth) && !owesScoredLine(worker)) return;
    worker.lastTick = searchTicks(*worker.shared);
    printLine(worker, 1, depth, score, sinceStart(worker), searchedNodes(worker), line, length);
}

void printReplyLine(SearchWorker& worker, const SearchReply& reply) {
    // No legal move (or no position): no line is played.
    if (!owesScoredLine(worker) || reply.length == 0) return;
    worker.lastTick = searchTicks(*worker.shared);
    // A search stopped before its first root move had a result (a node
    // limit of 1) has only the static evaluation of the root.
    int depth = reply.depth, score = reply.score;
    if (score == -ScoreInfinite) {
        depth = 1;
        score = evaluate(worker.pos, *worker.shared->tables, worker.pawnCache, FullWindowLow, FullWindowHigh);
    }
    printLine(worker, 1, depth > 0 ? depth : 1, score, sinceStart(worker), searchedNodes(worker), reply.line,
              reply.length);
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
    printf("info hashfull %.0f\n", double(hashfullPermill(worker)));
    int32_t elapsed = sinceStart(worker);
    const uint64_t nodes = searchedNodes(worker);
    printf("info time %d nodes %" PRIu64 " nps %d\n", elapsed, nodes, nodesPerSecond(nodes, elapsed));
}
