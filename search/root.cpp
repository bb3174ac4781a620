// The root search: the one entry from a "go" to its reply (set-up, the
// helpers woken, iterative deepening, the wait for "stop" or "ponderhit",
// the thread whose line is played and a limited level's choice), and the
// deepening itself over the root move list (full windows for the first
// lines, zero-window tests and re-searches for the others), with the
// principal variation written back into the transposition table after each
// iteration. The main thread and every helper run the same deepening; the
// helpers skip some iterations so that they reach into different parts of
// the tree than the main thread.
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/engine.h"
#include "search/report.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/thread_pool.h"
#include "search/timeman.h"

namespace {

// The best move of the last completed iteration (none before the first).
Move completedBest(const SearchWorker& worker) {
    const RootPlaces& done = worker.root.completed;
    return hasLine(done) ? placeLine(done, 0).moves[0] : MoveNone;
}

// The easy move: at iteration 2 the best move, when the first two root
// moves' scores of iteration 1 lie far apart; dropped once another move
// leads.
void updateEasyMove(SearchWorker& worker) {
    RootMoves& root = worker.root;
    int d = worker.iteration;
    Move best = completedBest(worker);
    if (d <= 1) {
        root.easyMove = MoveNone;
    } else if (d == 2) {
        bool clear = root.count >= 2 && root.moves[0].orderKey - root.moves[1].orderKey >= Tuning.easyMoveMargin;
        root.easyMove = clear ? best : MoveNone;
    } else if (best != root.easyMove) {
        root.easyMove = MoveNone;
    }
}

// A root move's exact score, its key in the root order and its line.
void scoreRootMove(SearchWorker& worker, RootMove& rm, int score) {
    rm.score = score;
    rm.orderKey = rootOrderKey(worker.iteration, score);
    const PlyRecord& child = worker.stack->ply[1];
    RootMoveLine& line = worker.root.lines[rm.lineSlot];
    const uint32_t childLength = child.pvLength < MaxPly ? child.pvLength : MaxPly - 1;
    line.moves[0] = rm.move;
    for (uint32_t j = 0; j < childLength; ++j) line.moves[j + 1] = child.pv[j];
    line.length = int32_t(childLength) + 1;
}

// Searches every root move once at iteration d; false when the search was stopped.
bool runIteration(SearchWorker& worker) {
    SearchShared& shared = *worker.shared;
    Position& pos = worker.pos;
    const int d = worker.iteration;
    RootMoves& root = worker.root;
    RootPlaces& places = root.current;
    if (worker.index == 0) shared.limits.extraTime = 0;
    clearPlaces(places, d);
    sortRootMoves(root);
    for (uint32_t j = 0; j < root.count; ++j) {
        root.moves[j].previousScore = root.moves[j].score;
        root.moves[j].score = -ScoreInfinite;
    }
    updateEasyMove(worker);
    reportIterationStart(worker);

    PlyRecord& child = worker.stack->ply[1];
    const float depth = float(d - 1);
    int threshold = -ScoreInfinite;
    for (uint32_t j = 0; j < root.count; ++j) {
        RootMove& rm = root.moves[j];
        const Move m = rm.move;
        UndoRecord undo;
        makeMove(pos, m, undo);
        child.staticEval = evaluate(pos, *shared.tables, worker.pawnCache, -ScoreInfinite, ScoreInfinite);
        reportCurrentMove(worker, m, int(j) + 1);
        worker.zeroWindow = 0;
        worker.researching = 0;
        // The seldepth of this move alone; the search's own stays the
        // deepest of all.
        const int32_t seldepthBefore = worker.seldepth;
        const uint64_t nodesBefore = worker.nodeCount;
        worker.seldepth = 0;
        int v;
        if (d <= 1 || int64_t(j) < shared.limits.fullWindowLines) {
            v = -search(worker, -ScoreInfinite, ScoreInfinite, depth, 1, true);
            scoreRootMove(worker, rm, v);
            threshold = -ScoreInfinite;
        } else {
            worker.zeroWindow = 1;
            v = -search(worker, -threshold - 1, -threshold, depth, 1, true);
            if (threshold < v && v < ScoreInfinite) {
                worker.researching = 1;
                v = -search(worker, -ScoreInfinite, -threshold, depth, 1, true);
                scoreRootMove(worker, rm, v);
            } else {
                v = -ScoreInfinite;
            }
        }
        rm.seldepth = worker.seldepth;
        rm.nodes += worker.nodeCount - nodesBefore;
        if (worker.seldepth < seldepthBefore) worker.seldepth = seldepthBefore;
        unmakeMove(pos, m, undo);
        // A limited strength keeps more lines than it shows: a change below them prints nothing.
        const int shownFloor = places.scores[shared.settings.multiPv - 1];
        if (recordRootResult(worker, v, m) && v > shownFloor) reportLines(worker);
        if (v > threshold) threshold = v;
        if (d >= RootPollFromIteration) pollSearchInput(worker);
        if (stopRequested(shared)) return false;
    }
    return true;
}

// Which iterations a helper skips: see SkipSize and SkipPhase.
bool skipsIteration(const SearchWorker& worker, int d) {
    if (worker.index == 0 || d <= 1) return false;
    const int k = (worker.index - 1) % SkipPatterns;
    return ((d + SkipPhase[k]) / SkipSize[k]) % 2 != 0;
}

// The main thread's own reply: the best line it has found, in the iteration
// under way if it has one there, else the last completed one's; a limit or
// a stop can end the first iteration before any root move has a score, and
// the reply is then the first root move, without a ponder move.
SearchReply mainReply(const SearchWorker& main) {
    const RootMoves& root = main.root;
    const RootPlaces& places = hasLine(root.current) ? root.current : root.completed;
    if (hasLine(places)) {
        const RootLine& line = placeLine(places, 0);
        return replyFromLine(places.iteration, places.scores[0], line.moves, line.length);
    }
    if (root.count == 0) return SearchReply{};
    return replyFromLine(0, -ScoreInfinite, &root.moves[0].move, 1);
}

// The thread whose line is played, with one line asked for: a helper that
// completed the last iteration, when the main thread did not, gives the
// result asked for; otherwise a helper's deeper iteration replaces the main
// thread's only with a better score. Only this search's results count:
// every worker's completed lines were cleared at its start, and none deeper
// than the last iteration was kept.
const SearchWorker& replyWorker(const SearchShared& shared) {
    const SearchWorker* best = &mainWorker(shared);
    if (shared.limits.fullWindowLines != 1) return *best;
    const int end = shared.limits.helperMayEnd ? shared.limits.lastIteration : 0;
    const bool mainShort = end > 0 && best->root.completed.iteration < end;
    for (int i = 1; i < searchThreads(shared); ++i) {
        const SearchWorker& helper = searchWorker(shared, i);
        const RootPlaces& done = helper.root.completed;
        if (!hasLine(done) || done.iteration <= best->root.completed.iteration) continue;
        const bool asked = mainShort && done.iteration >= end;
        if (asked || done.scores[0] > best->root.completed.scores[0]) best = &helper;
    }
    return *best;
}

// The per-search reset of the shared record, before any worker's: the root
// (the position, which sums the tables' piece-square table, and its moves),
// the table's age and its rule for helpers' stores, the limits, the time
// plan, the stop request and the node counts (setSearchLimits), a limited
// level's lines and last iteration. Returns the main thread's last iteration.
int beginSharedSearch(SearchShared& shared, const Position& rootPosition, const GoParams& go) {
    const uint32_t now = searchTicks(shared);
    shared.rootPosition = rootPosition;
    Position& pos = shared.rootPosition;
    usePieceSquareTable(pos, &shared.tables->pst);
    SearchLimits& l = shared.limits;
    l.searchStartTick = now;
    l.extraTime = 0;
    shared.tt.newSearch();
    const bool clock = (pos.sideToMove == White ? go.wtime : go.btime) > 0;
    setSearchLimits(shared, go.depth, go.nodes, go.mate, go.movetime, go.ponder, go.infinite, clock);
    allocateTime(shared, pos, go.wtime, go.btime, go.winc, go.binc, go.movestogo, go.ponder);

    // Before the first "position" the board is empty: with a king missing
    // there is nothing to search (and the generators need both kings).
    MoveList& rootMoves = shared.rootMoves;
    rootMoves = go.searchMoves;
    if (!isPlayable(pos)) rootMoves.count = 0;
    else if (rootMoves.count == 0) genLegalMoves(pos, rootMoves);
    for (uint32_t j = 0; j < rootMoves.count; ++j) rootMoves.scores[j] = 0;
    if (l.depthLimit == 0) l.depthLimit = MaxPly;
    int last = l.depthLimit;
    if (last > MaxIterations) last = MaxIterations;
    if (last < 1) last = 1;
    l.fullWindowLines = shared.settings.multiPv;
    beginStrengthSearch(shared, last);
    l.lastIteration = last;
    // Not when the search waits for "stop" or "ponderhit" after its last
    // iteration, nor with several lines (the main thread's table holds them).
    l.helperMayEnd = !go.infinite && !go.ponder && l.fullWindowLines == 1;
    l.awaitsStop = go.infinite || go.ponder;
    // The table's rule for one thread unless helpers store into it too.
    shared.tt.sharedStores = helpersSearch(shared);
    return last;
}

// The one rule for when a reply waits for "stop" or "ponderhit" once the
// iterations are over: never once one of them (or "quit", or the end of
// input) has come; a ponder search however it ended (its iterations, a node
// count or a move time), since a GUI takes no reply before its "ponderhit"
// or "stop" and would wait for one after it; an infinite search only when
// it ran out of iterations without being stopped and had no node limit.
bool replyWaits(const SearchShared& shared, const GoParams& go) {
    if (!shared.limits.awaitsStop) return false;
    if (go.ponder) return true;
    return !stopRequested(shared) && shared.limits.nodeLimit == 0;
}

}  // namespace

SearchReply replyFromLine(int depth, int score, const Move* moves, int length) {
    SearchReply reply{};
    reply.depth = depth;
    reply.score = score;
    while (reply.length < length && reply.length < MaxPly && moves[reply.length] > MoveNone) {
        reply.line[reply.length] = moves[reply.length];
        ++reply.length;
    }
    reply.best = reply.length > 0 ? reply.line[0] : MoveNone;
    reply.ponder = reply.length > 1 ? reply.line[1] : MoveNone;
    return reply;
}

void deepen(SearchWorker& worker, int last) {
    const SearchLimits& l = worker.shared->limits;
    for (int d = 1; d <= last; ++d) {
        if (skipsIteration(worker, d)) continue;
        worker.iteration = d;
        if (worker.index == 0) worker.shared->mainIteration.store(d, std::memory_order_relaxed);
        if (!runIteration(worker)) break;
        storeRootPv(worker);
        // A helper searching past the last iteration only fills the table:
        // its result stays that of an iteration the search was asked for.
        if (d <= l.lastIteration) worker.root.completed = worker.root.current;
        // The main thread decides when the search ends, except that a
        // helper's completed last iteration is the result the search was
        // asked for: the main thread, still in an earlier one, need not
        // finish its own. (A helper that skipped the last iteration has no
        // such result, and searches on until the search ends.)
        if (worker.index != 0) {
            if (l.helperMayEnd && d == l.lastIteration) requestStop(*worker.shared);
            continue;
        }
        const bool capped = strengthIterationDone(worker);
        if (endOfIterationStop(worker) || capped) break;
    }
}

void storeRootPv(SearchWorker& worker) {
    Position copy = worker.pos;
    if (!hasLine(worker.root.current)) return;
    const RootLine& line = placeLine(worker.root.current, 0);
    for (int32_t i = 0; i < line.length && i < MaxPly; ++i) {
        Move m = line.moves[i];
        if (m <= MoveNone) return;
        MoveList legal;
        legal.count = 0;
        genLegalMoves(copy, legal);
        bool found = false;
        for (uint32_t k = 0; k < legal.count && !found; ++k) found = legal.moves[k] == m;
        if (!found) return;
        worker.shared->tt.store(copy.key, m, -ScoreInfinite, Tuning.rootPvStoreDepth, BoundNone, worker.index);
        if (i + 1 == line.length) return;
        UndoRecord undo;
        makeMove(copy, m, undo);
    }
}

SearchReply runSearch(Engine& engine, const Position& pos, const GoParams& go) {
    SearchShared& shared = engine.shared;
    // Helpers still searching a previous root stop first: what follows
    // changes the record they read.
    finishHelpers(shared);
    refreshWeights(engine);  // once for all the weights set since the last search
    const int last = beginSharedSearch(shared, pos, go);
    // Every worker starts from nothing, the main thread's and each helper's
    // alike: one that sits this search out keeps no line of an earlier one.
    for (int i = 0; i < searchThreads(shared); ++i) beginWorkerSearch(searchWorker(shared, i));

    SearchWorker& main = mainWorker(shared);
    if (shared.rootMoves.count > 0) {
        startHelpers(shared);
        deepen(main, last);
    }
    if (replyWaits(shared, go)) waitForStop(shared);
    // No helper searches on while the reply is chosen and the commands
    // after it (a new position, a new table) run.
    finishHelpers(shared);

    SearchReply reply = mainReply(main);
    const SearchWorker& chosen = replyWorker(shared);
    if (&chosen != &main) {
        const RootPlaces& done = chosen.root.completed;
        const RootLine& line = placeLine(done, 0);
        reply = replyFromLine(done.iteration, done.scores[0], line.moves, line.length);
    }
    // The last line shown then starts with the move played, as GUIs expect.
    if (playAtStrength(main, reply) || &chosen != &main) reportPlayedLine(main, reply);
    addOwedLine(main, reply);
    return reply;
}
