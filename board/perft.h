// Leaf count of the legal move tree, for the perft tool and the tests.
#pragma once
#include <cstdint>
#include <cstdio>

#include "board/position.h"

// Counts the leaves depth plies below the position with make/unmake,
// counting the legal list at the last ply instead of visiting it.
uint64_t perft(Position& pos, int depth);
// The divide: one "MOVE: COUNT" line per legal move (the leaves below it,
// depth - 1 plies further) in generation order; returns the total (1 at
// depth 0 and below, with no line).
uint64_t perftDivide(Position& pos, int depth, FILE* out);
