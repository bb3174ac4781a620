// Start-up for the evaluation tests (as the engine and tovrik-eval do it,
// weights loaded in a scratch directory) and small helpers shared by them.
#pragma once
#include <string>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/params.h"
#include "eval/tables.h"
#include "support/test_support.h"

// The tables of the shipped Parameters.txt, loaded once for the binary.
const EvalTables& baseTables();

// FEN of the colour mirror: board flipped top to bottom, colours, side to
// move, castling rights and en passant swapped.
std::string mirroredFen(const Position& pos);

// Evaluates with a given window and tables (the position is made to sum
// their piece-square table; tables other than the base ones get an empty
// pawn cache each time).
int evalWindow(Position& pos, int low, int high, const EvalTables& tables, EvalTrace* trace = nullptr);
int evalFull(Position& pos, EvalTrace* trace = nullptr);
