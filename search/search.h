// The searches: quiescence, alpha-beta with fractional depth, and the root
// search with iterative deepening.
#pragma once
#include "board/move.h"
#include "uci/engine.h"

int quiescence(Engine& engine, Position& pos, int alpha, int beta, float depth, int ply);
int search(Engine& engine, Position& pos, int alpha, int beta, float depth, int ply, bool nullAllowed);
float extendDepth(Engine& engine, const Position& pos, float depth, int ply, Move m, bool pvNode,
                  bool inCheck, const MovePicker& picker);

struct GoParams {
    int32_t wtime, btime, winc, binc, depth, nodes, mate, movestogo, movetime;
    bool ponder, infinite;
};

void rootSearch(Engine& engine, Position& pos, const GoParams& go, MoveList& rootMoves);
void storeRootPv(Engine& engine, const Position& pos);
