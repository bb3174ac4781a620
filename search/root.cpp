// The root search: set-up of one "go", iterative deepening over the root
// move list (full windows for the first multiPv moves, zero-window tests and
// re-searches for the others), and the principal variation written back into
// the transposition table after each iteration. The main thread and every
// helper run the same deepening; the helpers skip some iterations so that
// they reach into different parts of the tree than the main thread.
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/helpers.h"
#include "search/report.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/timeman.h"

namespace {

constexpr int MaxIterations = 63;  // bestMoveChanges and the search stack are sized for this
constexpr int32_t IterationKeyStep = 2 * ScoreInfinite;

void updateEasyMove(SearchWorker& worker, const MoveList& rootMoves) {
    int d = worker.iteration;
    Move best = worker.stack->ply[0].pvLength > 0 ? worker.stack->ply[0].pv[0] : MoveNone;
    if (d <= 1) {
        worker.easyMove = MoveNone;
    } else if (d == 2) {
        bool clear = rootMoves.count >= 2 && rootMoves.scores[0] - rootMoves.scores[1] >= 150;
        worker.easyMove = clear ? best : MoveNone;
    } else if (best != worker.easyMove) {
        worker.easyMove = MoveNone;
    }
}

// Searches every root move once at iteration d; false when the search was stopped.
bool runIteration(SearchWorker& worker, MoveList& rootMoves) {
    SearchShared& shared = *worker.shared;
    Position& pos = worker.pos;
    const int d = worker.iteration;
    MultiPvTable& table = worker.multiPvTable;
    if (worker.index == 0) shared.limits.extraTime = 0;
    for (int i = 0; i < MaxMultiPv; ++i) {
        table.scores[i] = -ScoreInfinite;
        table.slots[i] = i;
    }
    sortByScore(rootMoves);
    updateEasyMove(worker, rootMoves);
    printIterationStart(worker);

    PlyRecord& child = worker.stack->ply[1];
    const float depth = float(d - 1);
    int threshold = -ScoreInfinite;
    for (uint32_t j = 0; j < rootMoves.count; ++j) {
        Move m = rootMoves.moves[j];
        UndoRecord undo;
        makeMove(pos, m, undo);
        child.staticEval = evaluate(pos, *shared.tables, worker.pawnCache, -ScoreInfinite, ScoreInfinite);
        printCurrMove(worker, m, int(j) + 1);
        worker.zeroWindow = 0;
        worker.researching = 0;
        int v;
        if (d <= 1 || int64_t(j) < shared.limits.rootLines) {
            v = -search(worker, -ScoreInfinite, ScoreInfinite, depth, 1, true);
            rootMoves.scores[j] = d * IterationKeyStep + v;
            threshold = -ScoreInfinite;
        } else {
            worker.zeroWindow = 1;
            v = -search(worker, -threshold - 1, -threshold, depth, 1, true);
            if (threshold < v && v < ScoreInfinite) {
                worker.researching = 1;
                v = -search(worker, -ScoreInfinite, -threshold, depth, 1, true);
                rootMoves.scores[j] = d * IterationKeyStep + v;
            } else {
                v = -ScoreInfinite;
            }
        }
        unmakeMove(pos, m, undo);
        // A limited strength keeps more lines than it shows: a change below them prints nothing.
        const int shownFloor = table.scores[shared.settings.multiPv - 1];
        if (recordRootResult(worker, v, m) && v > shownFloor) printMultiPv(worker);
        if (v > threshold) threshold = v;
        if (d > 3) pollInput(worker);
        if (stopRequested(shared)) return false;
    }
    return true;
}

// Helper k skips iteration d when ((d + phase) / size) is odd, size and
// phase from the tables below: the first two helpers take turns at every
// other iteration, the next four skip pairs in four phases, the next six
// triples in six, and so on, so that no two of the first twenty helpers
// search the same iterations. The first iteration is never skipped, so that
// every helper has a score for each root move.
constexpr int SkipPatterns = 20;
constexpr int SkipSize[SkipPatterns] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SkipPhase[SkipPatterns] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

bool skipsIteration(const SearchWorker& worker, int d) {
    if (worker.index == 0 || d <= 1) return false;
    const int k = (worker.index - 1) % SkipPatterns;
    return ((d + SkipPhase[k]) / SkipSize[k]) % 2 != 0;
}

}  // namespace

void deepen(SearchWorker& worker, MoveList& rootMoves, int last) {
    worker.completedDepth = 0;
    worker.completedScore = -ScoreInfinite;
    worker.completedLength = 0;
    for (int d = 1; d <= last; ++d) {
        if (skipsIteration(worker, d)) continue;
        worker.iteration = d;
        if (worker.index == 0) worker.shared->mainIteration.store(d, std::memory_order_relaxed);
        if (!runIteration(worker, rootMoves)) break;
        storeRootPv(worker);
        const PlyRecord& root = worker.stack->ply[0];
        worker.completedDepth = d;
        worker.completedScore = worker.multiPvTable.scores[0];
        uint32_t n = 0;
        while (n < root.pvLength && n < uint32_t(MaxPly) && root.pv[n] > MoveNone) {
            worker.completedLine[n] = root.pv[n];
            ++n;
        }
        worker.completedLength = n;
        // The main thread decides when the search ends, except that a
        // helper's completed last iteration is the result the search was
        // asked for: the main thread, still in an earlier one, need not
        // finish its own.
        if (worker.index != 0) {
            const int end = worker.shared->limits.helperDepthEnd;
            if (end > 0 && d >= end) requestStop(*worker.shared);
            continue;
        }
        const bool capped = strengthIterationDone(worker);
        if (endOfIterationStop(worker) || capped) break;
    }
}

void storeRootPv(SearchWorker& worker) {
    Position copy = worker.pos;
    const PlyRecord& root = worker.stack->ply[0];
    for (uint32_t i = 0; i < root.pvLength && i < uint32_t(MaxPly); ++i) {
        Move m = root.pv[i];
        if (m <= MoveNone) return;
        MoveList legal;
        legal.count = 0;
        genRootMoves(copy, legal);
        bool found = false;
        for (uint32_t k = 0; k < legal.count && !found; ++k) found = legal.moves[k] == m;
        if (!found) return;
        worker.shared->tt.store(copy.key, m, -ScoreInfinite, 64.0f, BoundNone, worker.index);
        if (i + 1 == root.pvLength) return;
        UndoRecord undo;
        makeMove(copy, m, undo);
    }
}

void rootSearch(SearchWorker& worker, const Position& rootPosition, const GoParams& go, MoveList& rootMoves) {
    SearchShared& shared = *worker.shared;
    // Helpers still searching a previous root stop first: what follows
    // changes the record they read.
    finishHelpers(shared);
    uint32_t now = searchTicks(shared);
    worker.pos = rootPosition;
    usePieceSquareTable(worker.pos, &shared.tables->pst);
    const Position& pos = worker.pos;
    shared.limits.searchStartTick = worker.lastTick = worker.lastReportTick = now;
    worker.history = HistoryTables();
    shared.tt.newSearch();
    SearchLimits& l = shared.limits;
    worker.iteration = 1;
    l.extraTime = 0;
    worker.zeroWindow = 0;
    worker.researching = 0;
    worker.easyMove = MoveNone;
    setSearchLimits(worker, go.depth, go.nodes, go.mate, go.movetime, go.ponder, go.infinite);
    allocateTime(worker, pos, go.wtime, go.btime, go.winc, go.binc, go.movestogo, go.ponder);
    // The reply reads ply record 0: never let it carry a line of an earlier search.
    worker.stack->ply[0].pvLength = 0;
    worker.stack->ply[0].pv[0] = MoveNull;

    // Before the first "position" the board is empty: with a king missing
    // there is nothing to search (and the generators need both kings).
    bool playable = popCount(piecesOf(pos, White, King)) == 1 && popCount(piecesOf(pos, Black, King)) == 1;
    if (!playable) rootMoves.count = 0;
    else if (rootMoves.count == 0) genRootMoves(pos, rootMoves);
    for (uint32_t j = 0; j < rootMoves.count; ++j) rootMoves.scores[j] = 0;
    worker.rootMoveCount = rootMoves.count;
    if (l.depthLimit == 0) l.depthLimit = 64;
    int last = l.depthLimit;
    if (last > MaxIterations) last = MaxIterations;
    if (last < 1) last = 1;
    l.rootLines = shared.settings.multiPv;
    // Not when the search waits for "stop" or "ponderhit" after its last
    // iteration, nor with several lines (the main thread's table holds them).
    l.helperDepthEnd = go.infinite || go.ponder || l.rootLines != 1 ? 0 : last;
    beginStrengthSearch(shared, last);
    if (rootMoves.count == 0) return;

    // Helpers deepen past the depth limit: stopping at it would leave them
    // idle while the main thread finishes its last iteration.
    startHelpers(shared, pos, rootMoves, MaxIterations);
    deepen(worker, rootMoves, last);
    // A limit or a stop can end the first iteration before any root move has
    // a score: the reply is then the first root move, without a ponder move.
    PlyRecord& root = worker.stack->ply[0];
    if (root.pvLength == 0) {
        root.pv[0] = rootMoves.moves[0];
        root.pvLength = 1;
    }
}
