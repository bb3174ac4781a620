// Leaf count of the legal move tree, for the perft tool, the tests and the
// "go perft" command.
#pragma once
#include <cstdint>
#include <cstdio>

#include "board/position.h"

// Counts the leaves depth plies below the position with make/unmake,
// counting the legal list at the last ply instead of visiting it.
uint64_t perft(Position& pos, int depth);

// How a caller ends a long count early: stopNow is asked every
// PerftPollNodes inner nodes (a few milliseconds apart) and a true answer
// ends the count. The divide then says how far it got.
constexpr uint32_t PerftPollNodes = 256;
struct PerftPoll {
    bool (*stopNow)(void* context);
    void* context;
    uint32_t countdown = PerftPollNodes;
    bool stopped = false;       // the count was ended early
    uint32_t movesCounted = 0;  // root moves whose whole count was printed
    uint32_t moveCount = 0;     // legal root moves
};

// The divide: one "MOVE: COUNT" line per legal move (the leaves below it,
// depth - 1 plies further) in generation order; returns the total (1 at
// depth 0 and below, with no line). With a poll that stops it, the move
// being counted gets no line and the total is that of the moves printed.
uint64_t perftDivide(Position& pos, int depth, FILE* out, PerftPoll* poll = nullptr);
