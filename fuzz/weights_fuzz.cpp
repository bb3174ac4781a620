// Fuzzing harness for the weights file: the input becomes "Parameters.txt"
// in the working directory and goes through the loader the program uses
// (bounded read, parser, assignment, derived tables, dump). Every weight
// and table entry must stay within the clamping range, and short searches
// over positions that reach every evaluation term must run clean under the
// sanitizers with the resulting tables.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "eval/derived.h"
#include "eval/params.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "fuzz/fuzz_support.h"
#include "search/search.h"

namespace {

// Opening with queens near the kings, a king attack, rook and passed-pawn
// endings, trapped pieces, opposite bishops, and bare kings with a rook.
const char* const Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1b2rk1/pp1nqppp/2p1pn2/3p2B1/2PP4/2N1PN2/PPQ2PPP/R3KB1R w KQ - 0 1",
    "6k1/5ppp/4p3/3q4/8/2B2N2/1Q3PPP/6K1 w - - 0 1",
    "8/5kp1/R7/5P2/1r6/6K1/8/8 b - - 0 1",
    "B7/p4pk1/1p6/8/8/8/5PPP/6K1 b - - 0 1",
    "8/4kb2/8/3p4/3P4/8/4KB2/8 w - - 0 1",
    "8/8/8/4k3/8/8/8/R3K3 w - - 0 1",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = fuzzEngine();
    FILE* file = std::fopen("Parameters.txt", "wb");
    FUZZ_CHECK(file != nullptr);
    if (size) FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    // The engine's tables, rebuilt from this input as at a start.
    static EvalTables* tables = new EvalTables();
    loadEvalTables(*tables);
    engine.shared.tables = tables;
    clearPawnCache(mainWorker(engine.shared).pawnCache);
    // Every field of the weights is a 32-bit weight or table entry.
    const int32_t* first = &tables->weights.EG_DOUBLED_PAWN_PENALTY;
    const size_t count = sizeof(EvalParams) / sizeof(int32_t);
    for (size_t i = 0; i < count; ++i) FUZZ_CHECK(first[i] >= -WeightLimit && first[i] <= WeightLimit);
    for (int side = 0; side < 2; ++side)
        for (int s = 0; s < 64; ++s) FUZZ_CHECK(tables->knightOutpost[side][s] >= -WeightLimit &&
                                                tables->knightOutpost[side][s] <= WeightLimit);

    static Position pos;
    static GoParams go;
    for (const char* fen : Positions) {
        clearPosition(pos);
        FUZZ_CHECK(setFromFen(pos, fen));
        go = GoParams{};
        go.depth = 2;
        go.nodes = 300;
        runSearch(engine, pos, go);
    }
    return 0;
}
