// Leaf count of the legal move tree.
#include "board/perft.h"

#include <cinttypes>

#include "board/makemove.h"
#include "board/movegen.h"

uint64_t perft(Position& pos, int depth) {
    MoveList list;
    list.count = 0;
    genLegalMoves(pos, list);
    if (depth <= 1) return depth == 1 ? list.count : 1;
    uint64_t nodes = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        UndoRecord undo;
        makeMove(pos, list.moves[i], undo);
        nodes += perft(pos, depth - 1);
        unmakeMove(pos, list.moves[i], undo);
    }
    return nodes;
}

uint64_t perftDivide(Position& pos, int depth, FILE* out) {
    if (depth < 1) return 1;
    MoveList list;
    list.count = 0;
    genLegalMoves(pos, list);
    uint64_t total = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        UndoRecord undo;
        makeMove(pos, list.moves[i], undo);
        const uint64_t n = perft(pos, depth - 1);
        unmakeMove(pos, list.moves[i], undo);
        char text[8];
        moveToText(list.moves[i], text);
        fprintf(out, "%s: %" PRIu64 "\n", text, n);
        total += n;
    }
    return total;
}
