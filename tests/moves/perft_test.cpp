// Leaf counts of the legal move tree for every position of the perft suite,
// at every depth whose count stays small enough for a unit test.
#include "board/perft.h"
#include "moves/moves_test_util.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t MaxLeaves = 1000000;  // the instrumented build is many times slower
#else
constexpr uint64_t MaxLeaves = 10000000;
#endif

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

// Counts from Debian's stockfish in Chess960 mode: the 960 start positions,
// then positions with castling still allowed. The start positions go to
// depth 3 (depth 4 in optimised builds); the others to the leaf limit.
TEST(Perft, Chess960SuiteCountsMatch) {
    const auto& suite = chess960Suite();
    ASSERT_GE(suite.size(), Chess960StartCount + 40);
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
    constexpr int StartDepth = 4;
#else
    constexpr int StartDepth = 3;
#endif
    int checked = 0;
    for (size_t i = 0; i < suite.size(); ++i) {
        const SuiteEntry& e = suite[i];
        auto pos = newPosition(e.fen, true);
        for (auto [depth, expected] : e.counts) {
            if (i < Chess960StartCount ? depth > StartDepth : expected >= MaxLeaves) continue;
            EXPECT_EQ(perft(*pos, depth), expected) << e.fen << " depth " << depth;
            ++checked;
        }
        EXPECT_TRUE(positionIsConsistent(*pos)) << e.fen;
    }
    EXPECT_GT(checked, 3000);
}

}  // namespace
