// Leaf counts of the legal move tree for every position of the perft suite,
// at every depth whose count stays small enough for a unit test.
#include "moves/moves_test_util.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t MaxLeaves = 1000000;  // the instrumented build is many times slower
#else
constexpr uint64_t MaxLeaves = 10000000;
#endif

uint64_t perft(Position& pos, int depth) {
    MoveList list;
    list.count = 0;
    genRootMoves(pos, list);
    if (depth == 1) return list.count;
    uint64_t nodes = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        UndoRecord undo;
        makeMove(pos, list.moves[i], undo);
        nodes += perft(pos, depth - 1);
        unmakeMove(pos, list.moves[i], undo);
    }
    return nodes;
}

TEST(Perft, SuiteCountsMatch) {
    const auto& suite = perftSuite();
    ASSERT_GE(suite.size(), 100u);
    int checked = 0;
    for (const SuiteEntry& e : suite) {
        auto pos = newPosition(e.fen);
        for (auto [depth, expected] : e.counts) {
            if (expected >= MaxLeaves) continue;
            EXPECT_EQ(perft(*pos, depth), expected) << e.fen << " depth " << depth;
            ++checked;
        }
        EXPECT_TRUE(positionIsConsistent(*pos)) << e.fen;
    }
    EXPECT_GT(checked, 500);
}

}  // namespace
