// Leaf count of the legal move tree, for the perft tool and the tests.
#pragma once
#include <cstdint>

#include "board/position.h"

// Counts the leaves depth plies below the position with make/unmake,
// counting the legal list at the last ply instead of visiting it.
uint64_t perft(Position& pos, int depth);
