// The "Move Overhead" option on the real binary through pipes: with nothing
// taken off, a clock of under 3 s buys a longer search than with the
// default 100 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

constexpr int Generous = 20000;  // ms: a reply that should come "at once"

// The node count of the last info line before the bestmove of one search.
long long nodesOfOneSearch(EngineProcess& engine) {
    engine.send("ucinewgame");
    engine.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6");
    engine.send("go wtime 2950 btime 2950");
    std::vector<std::string> lines;
    EXPECT_TRUE(engine.waitFor("bestmove", Generous, &lines));
    long long nodes = -1;
    for (const std::string& line : lines) {
        size_t at = line.find(" nodes ");
        if (line.rfind("info", 0) == 0 && at != std::string::npos)
            nodes = atoll(line.c_str() + at + 7);
    }
    return nodes;
}

// The median node count of three searches after the setoption lines.
long long medianNodes(const std::vector<std::string>& setoptions) {
    EngineProcess engine;
    engine.send("uci");  // the options exist from here on
    EXPECT_TRUE(engine.waitFor("uciok", Generous));
    for (const std::string& line : setoptions) engine.send(line);
    engine.send("isready");
    EXPECT_TRUE(engine.waitFor("readyok", Generous));
    std::vector<long long> counts;
    for (int i = 0; i < 3; ++i) counts.push_back(nodesOfOneSearch(engine));
    std::sort(counts.begin(), counts.end());
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(Generous), 0);
    return counts[1];
}

TEST(MoveOverhead, NoneBuysALongerSearchOnAShortClock) {
    // 2950 ms at the normal rate: the default plans 50 ms (the maximum 237),
    // no overhead 100 ms (326): about twice the nodes.
    long long usual = medianNodes({});
    long long none = medianNodes({"setoption name Move Overhead value 0"});
    EXPECT_GT(usual, 0);
    EXPECT_GT(none, usual);
}

}  // namespace
