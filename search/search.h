// The searches: quiescence, alpha-beta with fractional depth, and the root
// search with iterative deepening. Each runs on one worker, on the worker's
// copy of the position.
#pragma once
#include "board/move.h"
#include "eval/evaluate.h"
#include "search/worker.h"

// The static evaluation after a move, stored in the child's record. The lazy
// window is the parent's (alpha, beta) seen from the child, widened by 200.
inline void evaluateChild(SearchWorker& worker, PlyRecord& child, int alpha, int beta) {
    auto clamp16 = [](int v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; };
    child.staticEval = evaluate(worker.pos, *worker.shared->tables, worker.pawnCache, clamp16(-beta - 200),
                                clamp16(200 - alpha));
}

int quiescence(SearchWorker& worker, int alpha, int beta, float depth, int ply);
int search(SearchWorker& worker, int alpha, int beta, float depth, int ply, bool nullAllowed);
float extendDepth(const SearchWorker& worker, float depth, int ply, Move m, bool pvNode, bool inCheck,
                  const MovePicker& picker);

struct GoParams {
    int32_t wtime, btime, winc, binc, depth, nodes, mate, movestogo, movetime;
    bool ponder, infinite;
};

// Searches pos, copied into the worker (where it sums the tables'
// piece-square table: a position from setFromFen sums none), and leaves the
// reply's line in ply record 0 of the worker's stack. With helper threads
// (search/helpers.h) they search beside it until finishHelpers is called.
void rootSearch(SearchWorker& worker, const Position& pos, const GoParams& go, MoveList& rootMoves);
void storeRootPv(SearchWorker& worker);
// Iterations 1 to last over the root moves, on the worker's position;
// records each completed iteration's result in the worker.
void deepen(SearchWorker& worker, MoveList& rootMoves, int last);
// Enters a root move's score into the result table; true when it took a place.
bool recordRootResult(SearchWorker& worker, int score, Move m);
