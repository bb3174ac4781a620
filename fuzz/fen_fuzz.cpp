// Fuzzing harness for the FEN reader. A refused text must come with a
// reason and leave the position untouched; an accepted one must be
// consistent, every generated move must be legal (the mover's king is not
// left attacked) and make/unmake must restore the position exactly, the
// perft of two plies must equal the sum over the root moves, and a short
// search must reply with one of the legal moves.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/queries.h"
#include "fuzz/fuzz_support.h"
#include "search/search.h"

namespace {

bool samePosition(const Position& a, const Position& b) {
    return std::memcmp(&a, &b, offsetof(Position, keyHistory)) == 0;
}

// Every legal move, depth plies deep: legal, consistent, restored; returns the leaf count.
uint64_t walk(Position& pos, int depth) {
    MoveList list;
    list.count = 0;
    genRootMoves(pos, list);
    if (depth <= 1) return list.count;
    uint64_t leaves = 0;
    static Position before[4];
    for (uint32_t i = 0; i < list.count; ++i) {
        before[depth] = pos;
        const int mover = pos.sideToMove;
        UndoRecord undo;
        makeMove(pos, list.moves[i], undo);
        FUZZ_CHECK(positionIsConsistent(pos));
        FUZZ_CHECK(!isSquareAttacked(pos, mover ^ 1, pos.kingSquare[mover]));
        leaves += walk(pos, depth - 1);
        unmakeMove(pos, list.moves[i], undo);
        FUZZ_CHECK(samePosition(pos, before[depth]));
    }
    return leaves;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 300) return 0;  // "position" takes at most 255 characters of FEN
    Engine& engine = fuzzEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    static Position pos, untouched;
    clearPosition(pos);
    untouched = pos;
    const char* reason = nullptr;
    if (!setFromFen(pos, text.c_str(), &reason)) {
        FUZZ_CHECK(reason != nullptr && reason[0] != '\0');
        FUZZ_CHECK(samePosition(pos, untouched));
        return 0;
    }
    FUZZ_CHECK(reason == nullptr);
    FUZZ_CHECK(positionIsConsistent(pos));
    // Summing the engine's piece-square table, as the search makes it do.
    usePieceSquareTable(pos, &engine.shared.tables->pst);
    FUZZ_CHECK(positionIsConsistent(pos));
    const Position start = pos;
    const uint64_t leaves = walk(pos, 2);
    FUZZ_CHECK(samePosition(pos, start));
    FUZZ_CHECK(perft(pos, 2) == leaves);

    static MoveList legal;
    legal.count = 0;
    genRootMoves(pos, legal);
    static MoveList rootMoves;
    rootMoves.count = 0;
    GoParams go{};
    go.depth = 3;
    go.nodes = 2000;
    rootSearch(*engine.worker, pos, go, rootMoves);
    FUZZ_CHECK(samePosition(pos, start));
    FUZZ_CHECK(samePosition(engine.worker->pos, start));
    const PlyRecord& root = engine.worker->stack->ply[0];
    if (legal.count == 0) {
        FUZZ_CHECK(root.pvLength == 0);
    } else {
        bool found = false;
        for (uint32_t i = 0; i < legal.count; ++i) found |= root.pvLength > 0 && legal.moves[i] == root.pv[0];
        FUZZ_CHECK(found);
    }
    return 0;
}
