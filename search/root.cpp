// The root search: set-up of one "go", iterative deepening over the root
// move list (full windows for the first multiPv moves, zero-window tests and
// re-searches for the others), and the principal variation written back into
// the transposition table after each iteration.
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/report.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/timeman.h"

namespace {

constexpr int MaxIterations = 63;  // bestMoveChanges and the search stack are sized for this
constexpr int32_t IterationKeyStep = 2 * ScoreInfinite;

void updateEasyMove(Engine& engine, const MoveList& rootMoves) {
    int d = engine.limits.iteration;
    Move best = engine.stack->ply[0].pvLength > 0 ? engine.stack->ply[0].pv[0] : MoveNone;
    if (d <= 1) {
        engine.easyMove = MoveNone;
    } else if (d == 2) {
        bool clear = rootMoves.count >= 2 && rootMoves.scores[0] - rootMoves.scores[1] >= 150;
        engine.easyMove = clear ? best : MoveNone;
    } else if (best != engine.easyMove) {
        engine.easyMove = MoveNone;
    }
}

// Searches every root move once at iteration d; false when the search was stopped.
bool runIteration(Engine& engine, Position& pos, MoveList& rootMoves) {
    SearchLimits& l = engine.limits;
    const int d = l.iteration;
    MultiPvTable& table = engine.multiPvTable;
    l.extraTime = 0;
    for (int i = 0; i < MaxMultiPv; ++i) {
        table.scores[i] = -ScoreInfinite;
        table.slots[i] = i;
    }
    sortByScore(rootMoves);
    updateEasyMove(engine, rootMoves);
    if (d > 2 && !engine.quiet) engine.outputEnabled = 1;
    printIterationStart(engine);

    PlyRecord& child = engine.stack->ply[1];
    const float depth = float(d - 1);
    int threshold = -ScoreInfinite;
    for (uint32_t j = 0; j < rootMoves.count; ++j) {
        Move m = rootMoves.moves[j];
        UndoRecord undo;
        makeMove(pos, m, undo);
        child.staticEval = evaluate(pos, *engine.params, pawnCache, -ScoreInfinite, ScoreInfinite);
        printCurrMove(engine, m, int(j) + 1);
        engine.zeroWindow = 0;
        engine.researching = 0;
        int v;
        if (d <= 1 || int64_t(j) < engine.multiPv) {
            v = -search(engine, pos, -ScoreInfinite, ScoreInfinite, depth, 1, true);
            rootMoves.scores[j] = d * IterationKeyStep + v;
            threshold = -ScoreInfinite;
        } else {
            engine.zeroWindow = 1;
            v = -search(engine, pos, -threshold - 1, -threshold, depth, 1, true);
            if (threshold < v && v < ScoreInfinite) {
                engine.researching = 1;
                v = -search(engine, pos, -ScoreInfinite, -threshold, depth, 1, true);
                rootMoves.scores[j] = d * IterationKeyStep + v;
            } else {
                v = -ScoreInfinite;
            }
        }
        unmakeMove(pos, m, undo);
        // A limited level keeps more lines than it shows: a change below them prints nothing.
        int shownFloor = table.scores[shownPvLines(engine) - 1];
        if (recordRootResult(engine, v, m) && engine.outputEnabled && v > shownFloor) printMultiPv(engine);
        if (v > threshold) threshold = v;
        if (d > 3) pollInput(engine);
        if (l.mode == ModeStopped) return false;
    }
    return true;
}

}  // namespace

void storeRootPv(Engine& engine, const Position& pos) {
    Position copy = pos;
    const PlyRecord& root = engine.stack->ply[0];
    for (uint32_t i = 0; i < root.pvLength && i < uint32_t(MaxPly); ++i) {
        Move m = root.pv[i];
        if (m <= MoveNone) return;
        MoveList legal;
        legal.count = 0;
        genRootMoves(copy, legal);
        bool found = false;
        for (uint32_t k = 0; k < legal.count && !found; ++k) found = legal.moves[k] == m;
        if (!found) return;
        engine.tt.store(copy.key, m, -ScoreInfinite, 64.0f, BoundNone);
        if (i + 1 == root.pvLength) return;
        UndoRecord undo;
        makeMove(copy, m, undo);
    }
}

void rootSearch(Engine& engine, Position& pos, const GoParams& go, MoveList& rootMoves) {
    uint32_t now = tickCount();
    engine.searchStartTick = engine.lastTick = engine.lastReportTick = now;
    engine.history = HistoryTables();
    engine.tt.newSearch();
    SearchLimits& l = engine.limits;
    l.iteration = 1;
    l.extraTime = 0;
    engine.zeroWindow = 0;
    engine.researching = 0;
    engine.easyMove = MoveNone;
    setSearchLimits(engine, go.depth, go.nodes, go.mate, go.movetime, go.ponder, go.infinite);
    allocateTime(engine, pos, go.wtime, go.btime, go.winc, go.binc, go.movestogo, go.ponder);
    // The reply reads ply record 0: never let it carry a line of an earlier search.
    engine.stack->ply[0].pvLength = 0;
    engine.stack->ply[0].pv[0] = MoveNull;

    // Before the first "position" the board is empty: with a king missing
    // there is nothing to search (and the generators need both kings).
    bool playable = popCount(piecesOf(pos, White, King)) == 1 && popCount(piecesOf(pos, Black, King)) == 1;
    if (!playable) rootMoves.count = 0;
    else if (rootMoves.count == 0) genRootMoves(pos, rootMoves);
    for (uint32_t j = 0; j < rootMoves.count; ++j) rootMoves.scores[j] = 0;
    engine.rootMoveCount = rootMoves.count;
    if (l.depthLimit == 0) l.depthLimit = 64;
    int last = l.depthLimit;
    if (last > MaxIterations) last = MaxIterations;
    if (last < 1) last = 1;
    if (rootMoves.count == 0) return;

    beginStrengthSearch(engine, last);
    for (int d = 1; d <= last; ++d) {
        l.iteration = d;
        if (!runIteration(engine, pos, rootMoves)) break;
        storeRootPv(engine, pos);
        bool capped = strengthIterationDone(engine);
        if (endOfIterationStop(engine) || capped) break;
    }
    // A limit or a stop can end the first iteration before any root move has
    // a score: the reply is then the first root move, without a ponder move.
    PlyRecord& root = engine.stack->ply[0];
    if (root.pvLength == 0) {
        root.pv[0] = rootMoves.moves[0];
        root.pvLength = 1;
    }
    endStrengthSearch(engine);
}
