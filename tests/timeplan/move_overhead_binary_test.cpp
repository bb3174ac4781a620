// The "Move Overhead" option on the real binary through pipes: with nothing
// taken off, a clock of under 3 s buys a longer search than with the
// default 100 ms.
#include <gtest/gtest.h>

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

// The nodes of one search in each position, summed, after the setoption lines.
long long nodesOverPositions(const std::vector<std::string>& positions, const std::string& setoption) {
    EngineProcess engine;
    engine.send("uci");  // the options exist from here on
    EXPECT_TRUE(engine.waitFor("uciok", Generous));
    if (!setoption.empty()) engine.send(setoption);
    engine.send("isready");
    EXPECT_TRUE(engine.waitFor("readyok", Generous));
    long long sum = 0;
    for (const std::string& position : positions) sum += nodesOfOneSearch(engine, position);
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(Generous), 0);
    return sum;
}

TEST(MoveOverhead, NoneBuysALongerSearchOnAShortClock) {
    // 2950 ms at the normal rate: the default plans 50 ms (the maximum 237),
    // no overhead 100 ms (326). One position alone can end after the same
    // iteration with both on a slow build; over several the longer plan
    // shows.
    std::vector<std::string> positions = {"startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"};
    std::vector<std::string> openings = readLines(dataPath("openings.epd"));
    for (size_t i = 0; i < openings.size() && positions.size() < 6; ++i)
        if (!openings[i].empty()) positions.push_back("fen " + openings[i]);
    long long usual = nodesOverPositions(positions, "");
    long long none = nodesOverPositions(positions, "setoption name Move Overhead value 0");
    EXPECT_GT(usual, 0);
    EXPECT_GT(none, usual);
}

}  // namespace
