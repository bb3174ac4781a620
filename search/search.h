// The searches: quiescence, alpha-beta with fractional depth, and the root
// search with iterative deepening.
#pragma once
#include "board/move.h"
#include "eval/evaluate.h"
#include "search/engine.h"

// The static evaluation after a move, stored in the child's record. The lazy
// window is the parent's (alpha, beta) seen from the child, widened by 200.
inline void evaluateChild(Engine& engine, const Position& pos, PlyRecord& child, int alpha, int beta) {
    auto clamp16 = [](int v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; };
    child.staticEval = evaluate(pos, *engine.tables, *engine.pawnCache, clamp16(-beta - 200), clamp16(200 - alpha));
}

int quiescence(Engine& engine, Position& pos, int alpha, int beta, float depth, int ply);
int search(Engine& engine, Position& pos, int alpha, int beta, float depth, int ply, bool nullAllowed);
float extendDepth(Engine& engine, const Position& pos, float depth, int ply, Move m, bool pvNode,
                  bool inCheck, const MovePicker& picker);

struct GoParams {
    int32_t wtime, btime, winc, binc, depth, nodes, mate, movestogo, movetime;
    bool ponder, infinite;
};

// Searches pos, which it first makes sum the engine's piece-square table (a
// position from setFromFen sums none); otherwise pos is left as it was.
void rootSearch(Engine& engine, Position& pos, const GoParams& go, MoveList& rootMoves);
void storeRootPv(Engine& engine, const Position& pos);
// Enters a root move's score into the result table; true when it took a place.
bool recordRootResult(Engine& engine, int score, Move m);
