// The "Move Overhead" option on the real binary through pipes: with nothing
// taken off, a clock of under 3 s buys a longer search than with the
// default 100 ms; a large overhead shortens the last move before a control.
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

void quit(EngineProcess& engine) {
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(Generous), 0);
}

const std::string RuyLopez = "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6";

TEST(MoveOverhead, NoneBuysALongerSearchOnAShortClock) {
    // 2950 ms at the normal rate: the default plans 50 ms (the maximum 237),
    // no overhead 100 ms (326). On a loaded machine a search can lose tens
    // of milliseconds to the scheduler and end an iteration early: the two
    // engines take turns, and of five searches a position the deepest
    // (the least disturbed) counts, summed over four positions.
    std::vector<std::string> positions = {RuyLopez};
    std::vector<std::string> openings = readLines(dataPath("openings.epd"));
    for (size_t i = 0; i < openings.size() && positions.size() < 4; ++i)
        if (!openings[i].empty()) positions.push_back("fen " + openings[i]);
    EngineProcess usualEngine, noneEngine;
    startWith(usualEngine, "");
    startWith(noneEngine, "setoption name Move Overhead value 0");
    const std::string go = "go wtime 2950 btime 2950";
    long long usual = 0, none = 0;
    for (const std::string& position : positions) {
        long long u = 0, n = 0;
        for (int i = 0; i < 5; ++i) {
            u = std::max(u, nodesOfOneSearch(usualEngine, position, go));
            n = std::max(n, nodesOfOneSearch(noneEngine, position, go));
        }
        usual += u;
        none += n;
    }
    EXPECT_GT(usual, 0);
    EXPECT_GT(none, usual);
    quit(usualEngine);
    quit(noneEngine);
}

TEST(MoveOverhead, LargeOverheadShortensTheLastMoveBeforeAControl) {
    // 2 s for one move: 1700 ms with the default, 180 ms (9 % of the clock)
    // with 5 s of overhead, which the clock cannot pay.
    EngineProcess usualEngine, largeEngine;
    startWith(usualEngine, "");
    startWith(largeEngine, "setoption name Move Overhead value 5000");
    const std::string go = "go wtime 2000 btime 2000 movestogo 1";
    long long usual = nodesOfOneSearch(usualEngine, RuyLopez, go);
    long long large = nodesOfOneSearch(largeEngine, RuyLopez, go);
    EXPECT_GT(large, 0);
    EXPECT_LT(large, usual);
    quit(usualEngine);
    quit(largeEngine);
}

}  // namespace
