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

// The node count of the last info line before the bestmove: the nodes
// searched up to the last result the search recorded.
long long nodesOfOneSearch(EngineProcess& engine, const std::string& position) {
    engine.send("ucinewgame");
    engine.send("position " + position);
    engine.send("go wtime 2950 btime 2950");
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

long long median(std::vector<long long> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST(MoveOverhead, NoneBuysALongerSearchOnAShortClock) {
    // 2950 ms at the normal rate: the default plans 50 ms (the maximum 237),
    // no overhead 100 ms (326). A slow build on a loaded machine can end
    // both after the same iteration, or one search late: the two engines
    // take turns, three searches a position, and the medians of six
    // positions are summed.
    std::vector<std::string> positions = {"startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"};
    std::vector<std::string> openings = readLines(dataPath("openings.epd"));
    for (size_t i = 0; i < openings.size() && positions.size() < 6; ++i)
        if (!openings[i].empty()) positions.push_back("fen " + openings[i]);
    EngineProcess usualEngine, noneEngine;
    startWith(usualEngine, "");
    startWith(noneEngine, "setoption name Move Overhead value 0");
    long long usual = 0, none = 0;
    for (const std::string& position : positions) {
        std::vector<long long> u, n;
        for (int i = 0; i < 3; ++i) {
            u.push_back(nodesOfOneSearch(usualEngine, position));
            n.push_back(nodesOfOneSearch(noneEngine, position));
        }
        usual += median(u);
        none += median(n);
    }
    EXPECT_GT(usual, 0);
    EXPECT_GT(none, usual);
    for (EngineProcess* engine : {&usualEngine, &noneEngine}) {
        engine->send("quit");
        EXPECT_EQ(engine->waitExit(Generous), 0);
    }
}

}  // namespace
