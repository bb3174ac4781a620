// The commands for testers on the real binary: "go perft N" (a divide whose
// lines add up to the known counts, no search started, the position kept),
// "d" (the FEN after moves, a key that a transposition shares, the
// checkers) and "eval" (the term table adding up, colour-mirror symmetry).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

std::vector<std::string> run(const std::string& input) {
    int status = 1;
    std::vector<std::string> lines = splitLines(runEngine(input + "quit\n", status));
    EXPECT_EQ(status, 0) << input;
    return lines;
}

std::string lineStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
    return "(none)";
}

TEST(DebugCommands, GoPerftDividesAndKeepsThePosition) {
    const struct {
        const char* position;
        int depth;
        size_t moves;
        uint64_t total;
    } cases[] = {
        {"position startpos", 3, 20, 8902},
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 48, 2039},
        {"position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 14, 43238},
        {"position startpos moves f2f3 e7e5 g2g4 d8h4", 1, 0, 0},  // mated
        {"position startpos", 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " depth " + std::to_string(c.depth));
        const std::vector<std::string> lines =
            run(std::string(c.position) + "\nd\ngo perft " + std::to_string(c.depth) + "\nd\n");
        uint64_t sum = 0;
        size_t moves = 0;
        std::vector<std::string> fens;
        for (const std::string& l : lines) {
            EXPECT_EQ(l.rfind("bestmove", 0), std::string::npos) << l;
            EXPECT_EQ(l.rfind("info", 0), std::string::npos) << l;
            const size_t colon = l.find(": ");
            if (l.rfind("Fen: ", 0) == 0) {
                fens.push_back(l);
            } else if (colon == 4 || colon == 5) {
                ++moves;
                sum += std::strtoull(l.c_str() + colon + 2, nullptr, 10);
            }
        }
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(sum, c.depth > 0 ? c.total : 0);
        EXPECT_EQ(lineStarting(lines, "Nodes searched: "), std::to_string(c.total));
        ASSERT_EQ(fens.size(), 2u);
        EXPECT_EQ(fens[0], fens[1]);
    }
}

TEST(DebugCommands, DisplayFenKeyAndCheckers) {
    const struct {
        const char* position;
        const char* fen;
        const char* checkers;
    } cases[] = {
        {"position startpos moves e2e4 c7c5 g1f3", "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 1",
         ""},
        {"position fen 4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", "4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", " a1 f3"},
        {"position fen 4k3/8/8/1B6/8/8/8/4K3 b - - 0 1", "4k3/8/8/1B6/8/8/8/4K3 b - - 0 1", " b5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const std::vector<std::string> lines = run(std::string(c.position) + "\nd\n");
        EXPECT_EQ(lineStarting(lines, "Fen: "), c.fen);
        EXPECT_EQ(lineStarting(lines, "Checkers:"), c.checkers);
        const std::string key = lineStarting(lines, "Key: ");
        EXPECT_EQ(key.size(), 16u) << key;
        EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
    }
    // The key belongs to the position, not to the way it was reached.
    EXPECT_EQ(lineStarting(run("position startpos moves g1f3 g8f6 b1c3\nd\n"), "Key: "),
              lineStarting(run("position startpos moves b1c3 g8f6 g1f3\nd\n"), "Key: "));
    EXPECT_NE(lineStarting(run("position startpos moves g1f3\nd\n"), "Key: "),
              lineStarting(run("position startpos moves b1c3\nd\n"), "Key: "));
    // A refused position leaves none to count or evaluate.
    const std::vector<std::string> refused =
        run("position fen 4k3/8/8/8/8/8/8/4K2r b - - 0 1\ngo perft 2\neval\nd\n");
    ASSERT_GE(refused.size(), 3u);
    EXPECT_EQ(refused[1], "info string no position");
    EXPECT_EQ(refused[2], "info string no position");
    EXPECT_EQ(lineStarting(refused, "Fen: "), "8/8/8/8/8/8/8/8 w - - 0 1");
    // "d" is a word of its own: "debug" and "dx" stay silent.
    EXPECT_TRUE(run("debug on\ndx\nevaluate\n").empty());
}

// The rows of a column add up to its total, and a position and its colour
// mirror get the same score for the side to move.
TEST(DebugCommands, EvalTermsAddUpAndMirror) {
    const struct {
        const char* fen;
        const char* mirror;
    } pairs[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         "r3k2r/pppbbppp/2n2q1P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R b KQkq - 0 1"},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "8/4p1p1/8/1r3P1K/kp5R/3P4/2P5/8 b - - 0 1"},
    };
    for (const auto& p : pairs) {
        std::string scores[2];
        for (int side = 0; side < 2; ++side) {
            const std::string fen = side ? p.mirror : p.fen;
            SCOPED_TRACE(fen);
            const std::vector<std::string> lines = run("position fen " + fen + "\neval\n");
            long sums[2] = {0, 0}, totals[2] = {0, 0};
            int rows = 0;
            for (const std::string& l : lines) {
                // The term rows and the total: a name, then two columns of 8.
                if (l.size() != 40 || l[0] == ' ') continue;
                const long opening = std::atol(l.substr(23, 8).c_str());
                const long endgame = std::atol(l.substr(32, 8).c_str());
                if (l.rfind("Total", 0) == 0) {
                    totals[0] = opening;
                    totals[1] = endgame;
                } else {
                    sums[0] += opening;
                    sums[1] += endgame;
                    ++rows;
                }
            }
            EXPECT_EQ(rows, 8);
            EXPECT_EQ(sums[0], totals[0]);
            EXPECT_EQ(sums[1], totals[1]);
            scores[side] = lineStarting(lines, "Score (side to move) ");
            EXPECT_NE(scores[side], "(none)");
        }
        EXPECT_EQ(scores[0], scores[1]);
    }
}

}  // namespace
