// Fuzzing harness for the FEN reader. A refused text must come with a
// reason and leave the position untouched; an accepted one must be
// consistent, every generated move must be legal (the mover's king is not
// left attacked) and make/unmake must restore the position exactly, the
// perft of two plies must equal the sum over the root moves, the FEN
// written back must read as the same position, and a short search must
// reply with one of the legal moves. Every text is read as standard chess
// and as Chess960.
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
    genLegalMoves(pos, list);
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

void checkText(const std::string& text, bool chess960) {
    Engine& engine = fuzzEngine();
    static Position pos, untouched, again;
    clearPosition(pos);
    untouched = pos;
    const char* reason = nullptr;
    if (!setFromFen(pos, text.c_str(), &reason, chess960)) {
        FUZZ_CHECK(reason != nullptr && reason[0] != '\0');
        FUZZ_CHECK(samePosition(pos, untouched));
        return;
    }
    FUZZ_CHECK(reason == nullptr);
    FUZZ_CHECK(positionIsConsistent(pos));
    char written[FenSize];
    writeFen(pos, written);
    clearPosition(again);
    FUZZ_CHECK(setFromFen(again, written, nullptr, chess960));
    FUZZ_CHECK(again.key == pos.key && std::memcmp(&again.castling, &pos.castling, sizeof pos.castling) == 0);
    // Summing the engine's piece-square table, as the search makes it do.
    usePieceSquareTable(pos, &engine.shared.tables->pst);
    FUZZ_CHECK(positionIsConsistent(pos));
    const Position start = pos;
    const uint64_t leaves = walk(pos, 2);
    FUZZ_CHECK(samePosition(pos, start));
    FUZZ_CHECK(perft(pos, 2) == leaves);

    static MoveList legal;
    legal.count = 0;
    genLegalMoves(pos, legal);
    static GoParams go;
    go = GoParams{};
    go.depth = 3;
    go.nodes = 2000;
    const SearchReply reply = runSearch(engine, pos, go);
    FUZZ_CHECK(samePosition(pos, start));
    FUZZ_CHECK(samePosition(mainWorker(engine.shared).pos, start));
    if (legal.count == 0) {
        FUZZ_CHECK(reply.best == MoveNone && reply.length == 0);
    } else {
        bool found = false;
        for (uint32_t i = 0; i < legal.count; ++i) found |= legal.moves[i] == reply.best;
        FUZZ_CHECK(found);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 300) return 0;  // "position" takes at most 255 characters of FEN
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkText(text, false);
    checkText(text, true);
    return 0;
}
