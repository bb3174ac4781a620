// Commands sent ahead in one write, as scripts, bridges and bots send them,
// on the real binary: a "stop" or "ponderhit" read during a search belongs
// to a "go" queued before it, not to the search that runs; one behind a
// queued option or position with no "go" between still stops the running
// search. And "go perft" serves its input as a search does. Every wait is
// bounded, so a hang fails instead of stalling the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/go_support.h"

namespace {

const char* const AfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// The deepest scored line among lines.
int deepestLine(const std::vector<std::string>& lines) {
    int depth = 0;
    for (const std::string& l : lines) {
        const PvLine p = parsePvLine(l);
        if (p.ok && p.depth > depth) depth = p.depth;
    }
    return depth;
}

TEST(BatchedInput, StopAndPonderhitBelongToTheQueuedGo) {
    struct Case {
        const char* queuedGo;
        const char* control;
    } cases[] = {
        {"go infinite", "stop"},
        {"go ponder wtime 1000 btime 1000", "ponderhit"},
        {"go ponder wtime 60000 btime 60000", "stop"},
    };
    for (int threads : {1, 4}) {
        EngineProcess engine;
        engine.send("uci");
        engine.send("setoption name Threads value " + std::to_string(threads));
        startEngine(engine);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + c.queuedGo + " / " + c.control);
            // One write: the first search reads the rest while it runs.
            engine.send(std::string("position startpos\ngo depth 8\nposition startpos moves e2e4\n") + c.queuedGo +
                        "\n" + c.control);
            std::vector<std::string> first, second;
            ASSERT_TRUE(engine.waitFor("bestmove", Generous, &first));
            EXPECT_EQ(deepestLine(first), 8) << "the first search was stopped by the queued search's " << c.control;
            ASSERT_TRUE(engine.waitFor("bestmove", Generous, &second)) << "the queued search never ended";
            EXPECT_TRUE(isLegal(AfterE4, bestMoveOf(second.back()))) << second.back();
            engine.send("isready");
            ASSERT_TRUE(engine.waitFor("readyok", Generous));
        }
    }
}

// A GUI that changes an option or the position during an infinite analysis
// and then stops it: no "go" is queued, so the stop is the running search's,
// and the option holds for the next search.
TEST(BatchedInput, StopBehindQueuedSettingsStopsTheRunningSearch) {
    EngineProcess engine;
    startEngine(engine);
    engine.send("uci");
    engine.send("position startpos");
    engine.send("go infinite");
    EXPECT_TRUE(noBestmoveWithin(engine, 300));
    engine.send("setoption name MultiPV value 2\nposition startpos moves e2e4\nucinewgame\nposition startpos moves e2e4\nstop");
    std::vector<std::string> lines;
    ASSERT_TRUE(engine.waitFor("bestmove", Generous, &lines)) << "the stop behind the settings was not served";
    EXPECT_TRUE(isLegal(StartFen, bestMoveOf(lines.back()))) << lines.back();
    ASSERT_TRUE(goAndWait(engine, "go depth 4", lines));
    EXPECT_TRUE(isLegal(AfterE4, bestMoveOf(lines.back()))) << lines.back();
    int second = 0;
    for (const std::string& l : lines) second += l.rfind("info multipv 2 ", 0) == 0;
    EXPECT_GT(second, 0);
}

// The leaf counts of the lines "MOVE: N" among lines, and the total after
// "Nodes searched:" (-1 without one).
struct PerftOutput {
    uint64_t sum = 0;
    int moves = 0;
    long long total = -1;
    std::string stopped;
};
PerftOutput readPerft(const std::vector<std::string>& lines) {
    PerftOutput out;
    for (const std::string& l : lines) {
        const size_t colon = l.find(": ");
        if (l.rfind("Nodes searched: ", 0) == 0) out.total = std::stoll(l.substr(16));
        else if (l.rfind("info string perft stopped", 0) == 0) out.stopped = l;
        else if (colon == 4 || colon == 5) out.sum += std::stoull(l.substr(colon + 2)), ++out.moves;
    }
    return out;
}

// "isready" is answered during a long perft, "stop" ends it with the moves
// counted so far and their total, and the position stays for the next one.
// A stop sent with the perft in one write, and one behind a queued perft,
// are served the same way; "quit" ends even a perft that would never end.
TEST(BatchedInput, PerftServesIsreadyStopAndQuit) {
    EngineProcess engine;
    startEngine(engine);
    engine.send("position startpos");
    engine.send("go perft 8");
    engine.send("isready");
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("readyok", Generous, &seen));
    EXPECT_EQ(readPerft(seen).total, -1) << "readyok only after the perft";
    engine.send("stop");
    ASSERT_TRUE(engine.waitFor("Nodes searched", Generous, &seen));
    PerftOutput stopped = readPerft(seen);
    EXPECT_EQ(stopped.total, (long long)stopped.sum);
    EXPECT_LT(stopped.moves, 20);
    EXPECT_EQ(stopped.stopped,
              "info string perft stopped: " + std::to_string(stopped.moves) + " of 20 moves counted");

    seen.clear();
    engine.send("go perft 3");
    ASSERT_TRUE(engine.waitFor("Nodes searched", Generous, &seen));
    EXPECT_EQ(readPerft(seen).total, 8902);
    EXPECT_EQ(readPerft(seen).moves, 20);
    EXPECT_EQ(readPerft(seen).stopped, "");

    for (const char* input : {"go perft 9\nstop", "go depth 3\ngo perft 9\nstop"}) {
        seen.clear();
        engine.send(input);
        ASSERT_TRUE(engine.waitFor("Nodes searched", Generous, &seen)) << input;
        EXPECT_NE(readPerft(seen).stopped, "") << input;
    }

    engine.send("go perft 64");
    engine.send("isready");
    ASSERT_TRUE(engine.waitFor("readyok", Generous));
    engine.send("quit");
    seen.clear();
    std::string line;
    while (engine.readLine(line, Generous)) seen.push_back(line);
    EXPECT_EQ(readPerft(seen).total, -1);
    EXPECT_EQ(engine.waitExit(Generous), 0);
}

}  // namespace
