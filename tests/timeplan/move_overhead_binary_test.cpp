// The "Move Overhead" option on the real binary through pipes: with nothing
// taken off, a clock of under 3 s buys a longer search than with the
// default 100 ms; a large overhead shortens the last move before a control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace {

constexpr int Generous = 20000;  // ms: a reply that should come "at once"

// The node count of the last info line before the bestmove: the nodes
// searched up to the last result the search recorded.
long long nodesOfOneSearch(EngineProcess& engine, const std::string& position, const std::string& go) {
    engine.send("ucinewgame");
    engine.send("position " + position);
    engine.send(go);
    std::vector<std::string> lines;
    EXPECT_TRUE(engine.waitFor("bestmove", Generous, &lines));
    long long nodes = 0;
    for (const std::string& line : lines) {
        size_t at = line.find(" nodes ");
        if (line.rfind("info", 0) == 0 && at != std::string::npos) nodes = atoll(line.c_str() + at + 7);
    }
    return nodes;
}

// The engine past "uci" (the options exist from there on) and the setoption line.
void startWith(EngineProcess& engine, const std::string& setoption) {
    engine.send("uci");
    EXPECT_TRUE(engine.waitFor("uciok", Generous));
    if (!setoption.empty()) engine.send(setoption);
    engine.send("isready");
    EXPECT_TRUE(engine.waitFor("readyok", Generous));
}

// Two engines, the first with the default overhead and the second after
// the setoption line, search each position `repeats` times in turn; of the
// searches of a position the deepest counts, summed over the positions.
// On a loaded machine a search can lose most of its time to the scheduler
// and end early; taking turns and the deepest search keep such bursts from
// deciding the comparison.
std::pair<long long, long long> deepestNodes(const std::string& setoption,
                                             const std::vector<std::string>& positions,
                                             const std::string& go, int repeats) {
    EngineProcess usualEngine, otherEngine;
    startWith(usualEngine, "");
    startWith(otherEngine, setoption);
    long long usual = 0, other = 0;
    for (const std::string& position : positions) {
        long long u = 0, o = 0;
        for (int i = 0; i < repeats; ++i) {
            u = std::max(u, nodesOfOneSearch(usualEngine, position, go));
            o = std::max(o, nodesOfOneSearch(otherEngine, position, go));
        }
        usual += u;
        other += o;
    }
    for (EngineProcess* engine : {&usualEngine, &otherEngine}) {
        engine->send("quit");
        EXPECT_EQ(engine->waitExit(Generous), 0);
    }
    return {usual, other};
}

TEST(MoveOverhead, NoneBuysALongerSearchOnAShortClock) {
    // 2950 ms at the normal rate: the default plans 50 ms (the maximum 237),
    // no overhead 100 ms (326).
    std::vector<std::string> positions = {"startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"};
    std::vector<std::string> openings = readLines(dataPath("openings.epd"));
    for (size_t i = 0; i < openings.size() && positions.size() < 4; ++i)
        if (!openings[i].empty()) positions.push_back("fen " + openings[i]);
    auto [usual, none] =
        deepestNodes("setoption name Move Overhead value 0", positions, "go wtime 2950 btime 2950", 5);
    EXPECT_GT(usual, 0);
    EXPECT_GT(none, usual);
}

TEST(MoveOverhead, LargeOverheadShortensTheLastMoveBeforeAControl) {
    // 2 s for one move: 1700 ms with the default, 180 ms (9 % of the clock)
    // with 5 s of overhead, which the clock cannot pay.
    auto [usual, large] = deepestNodes(
        "setoption name Move Overhead value 5000",
        {"fen r1bqkb1r/1ppp1ppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 2 5"},
        "go wtime 2000 btime 2000 movestogo 1", 3);
    EXPECT_GT(large, 0);
    EXPECT_LT(large, usual);
}

}  // namespace
