// Leaf count of the legal move tree. One recursion serves the plain count
// and the one a caller may stop; the plain one compiles without the poll.
#include "board/perft.h"

#include <cinttypes>

#include "board/makemove.h"
#include "board/movegen.h"

namespace {

// With Polled set, `poll` must not be null; the other version never touches it.
template <bool Polled>
uint64_t countLeaves(Position& pos, int depth, PerftPoll* poll) {
    MoveList list;
    list.count = 0;
    genRootMoves(pos, list);
    // At depth 1 the list length is already the answer, so no move is made; depth 0 counts the
    // position itself as one leaf.
    if (depth <= 1) return depth == 1 ? list.count : 1;
    if (Polled) {
        // Last-ply nodes returned above, so only inner nodes run the countdown.
        if (--poll->countdown == 0) {
            poll->countdown = PerftPollNodes;
            if (poll->stopNow(poll->context)) poll->stopped = true;
        }
        if (poll->stopped) return 0;
    }
    uint64_t nodes = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        UndoRecord undo;
        makeMove(pos, list.moves[i], undo);
        nodes += countLeaves<Polled>(pos, depth - 1, poll);
        unmakeMove(pos, list.moves[i], undo);
        // The break follows unmakeMove, so a stopped count still hands the position back unchanged
        // at every level.
        if (Polled && poll->stopped) break;
    }
    return nodes;
}

}  // namespace

uint64_t perft(Position& pos, int depth) { return countLeaves<false>(pos, depth, nullptr); }

uint64_t perftDivide(Position& pos, int depth, FILE* out, PerftPoll* poll) {
    // Returns before the poll is touched, leaving its moveCount as it was.
    if (depth < 1) return 1;
    MoveList list;
    list.count = 0;
    genRootMoves(pos, list);
    if (poll) poll->moveCount = list.count;
    uint64_t total = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        UndoRecord undo;
        makeMove(pos, list.moves[i], undo);
        const uint64_t n = poll ? countLeaves<true>(pos, depth - 1, poll) : countLeaves<false>(pos, depth - 1, nullptr);
        unmakeMove(pos, list.moves[i], undo);
        // A stopped count leaves `n` partial, so this check must precede the printing and summing.
        if (poll && poll->stopped) break;
        char text[8];
        moveToText(list.moves[i], text);
        fprintf(out, "%s: %" PRIu64 "\n", text, n);
        total += n;
        if (poll) ++poll->movesCounted;
    }
    return total;
}
