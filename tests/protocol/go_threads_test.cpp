// The "go" command of the real binary searching on four threads: mates at
// their depth, the node limit summed over the threads, stop, ponderhit and
// quit reaching every thread, MultiPV and searchmoves, and the helpers kept
// between searches and ended when fewer threads are asked for, the last
// line shown starting with the reply (at the depth asked for), and a
// scored line before every reply. The
// ThreadSanitizer stage of the test command runs these on its build: each
// test ends with the engine's exit status, which a data race would spoil.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/go_support.h"

namespace {

constexpr const char* MateInTwo = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1";

// An engine told "uci", then "setoption name Threads value 4"; at the end of
// each test it is told "quit" and must exit cleanly.
struct GoThreads : ::testing::Test {
    EngineProcess engine;

    void SetUp() override {
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", Generous));
        engine.send("setoption name Threads value 4");
        startEngine(engine);
    }
    void TearDown() override {
        engine.send("quit");
        EXPECT_EQ(engine.waitExit(Generous), 0);
    }
    void position(const char* fen) { engine.send(std::string("position fen ") + fen); }
    // The reply of a go line, checked for form and legality.
    std::string legalReply(const char* fen, const std::string& go, std::vector<std::string>& lines) {
        if (!goAndWait(engine, go, lines)) return "no reply to " + go;
        Reply reply = parseReply(lines.back());
        if (!reply.wellFormed || !isLegal(fen, reply.move)) return "bad reply to " + go + ": " + lines.back();
        return reply.move;
    }
};

// The last principal-variation line of a search.
std::string lastPvLine(const std::vector<std::string>& lines) {
    std::string last;
    for (const std::string& l : lines)
        if (l.rfind("info multipv 1 ", 0) == 0) last = l;
    return last;
}

// The depth a principal-variation line gives (0 when it gives none).
int depthOf(const std::string& pv) {
    size_t at = pv.find(" depth ");
    return at == std::string::npos ? 0 : std::atoi(pv.c_str() + at + 7);
}

TEST_F(GoThreads, ScoredLineBeforeEveryReply) { expectScoredLineBeforeEveryReply(engine); }

TEST_F(GoThreads, MateFoundAtItsDepth) {
    for (const char* go : {"go depth 3", "go mate 2"}) {
        SCOPED_TRACE(go);
        position(MateInTwo);
        std::vector<std::string> lines;
        EXPECT_EQ(legalReply(MateInTwo, go, lines), "d5f6");
        // The main thread's line, or that of a helper that completed the
        // depth first: never one of a deeper iteration.
        const std::string pv = lastPvLine(lines);
        EXPECT_EQ(depthOf(pv), 3) << pv;
        EXPECT_NE(pv.find(" score mate 2 "), std::string::npos) << pv;
    }
}

TEST_F(GoThreads, NodeLimitCountsEveryThread) {
    // The main thread checks the sum every 1000 of its nodes and each
    // helper publishes its count as often: beyond the limit by a few
    // thousand nodes a thread at most.
    // On a loaded machine the helpers may reach the limit while the main
    // thread is still in its first two iterations, which print no line with
    // a node count: such a search is tried again, a few times at most.
    for (int limit : {100000, 300000}) {
        SCOPED_TRACE(limit);
        const char* fen = Positions[1];
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 5 && lastInfoNodes(lines) == 0; ++attempt) {
            position(fen);
            lines.clear();
            EXPECT_TRUE(isLegal(fen, legalReply(fen, "go nodes " + std::to_string(limit), lines)));
        }
        EXPECT_GT(lastInfoNodes(lines), 0u);
        EXPECT_LE(lastInfoNodes(lines), uint64_t(limit) + 4 * 5000);
    }
}

// A search that only the interface ends: "stop" ends it, "ponderhit" hands
// it to the clock; either way every thread stops and the reply is legal.
TEST_F(GoThreads, StopAndPonderhitReachEveryThread) {
    struct Case {
        const char* fen;
        const char* go;
        const char* command;
    } cases[] = {
        {Positions[2], "go infinite", "stop"},
        {Positions[0], "go ponder wtime 2000 btime 2000", "ponderhit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        position(c.fen);
        engine.send(c.go);
        EXPECT_TRUE(noBestmoveWithin(engine, 400));
        engine.send(c.command);
        std::vector<std::string> lines;
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &lines));
        EXPECT_TRUE(isLegal(c.fen, bestMoveOf(lines.back()))) << lines.back();
    }
}

TEST_F(GoThreads, MultiPvAndSearchMoves) {
    const char* fen = Positions[0];
    position(fen);
    engine.send("setoption name MultiPV value 3");
    std::vector<std::string> lines;
    EXPECT_TRUE(isLegal(fen, legalReply(fen, "go depth 6", lines)));
    int sixes = 0;
    for (const std::string& l : lines)
        for (const char* place : {"info multipv 1 depth 6 ", "info multipv 2 depth 6 ", "info multipv 3 depth 6 "})
            if (l.rfind(place, 0) == 0) ++sixes;
    EXPECT_GE(sixes, 3);
    engine.send("setoption name MultiPV value 1");
    position(fen);
    std::string move = legalReply(fen, "go depth 6 searchmoves a2a3 h2h4", lines);
    EXPECT_TRUE(move == "a2a3" || move == "h2h4") << move;
}

TEST_F(GoThreads, HelpersServeSearchAfterSearchAndFewerThreads) {
    // Searches one after another, on four threads, then two, then one.
    for (const char* threads : {"4", "2", "1"}) {
        engine.send(std::string("setoption name Threads value ") + threads);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(threads) + " threads, search " + std::to_string(i));
            const char* fen = Positions[i % 6];
            position(fen);
            std::vector<std::string> lines;
            const std::string go = i % 2 ? "go depth 5" : "go movetime 50";
            EXPECT_TRUE(isLegal(fen, legalReply(fen, go, lines)));
        }
    }
}

TEST_F(GoThreads, TheLastLineShownStartsWithTheReply) {
    // The reply may come from a helper's deeper iteration; its line is then
    // shown last, so that a GUI's principal variation begins with the move.
    // A search to a depth may end when a helper completes it, but its
    // reply always has that depth.
    for (int i = 0; i < 12; ++i) {
        const char* fen = Positions[i % 6];
        SCOPED_TRACE(fen);
        position(fen);
        std::vector<std::string> lines;
        std::string move = legalReply(fen, i < 6 ? "go depth 9" : "go movetime 300", lines);
        std::string pv = lastPvLine(lines);
        // On a loaded machine the main thread can still be in its first two
        // iterations, which show nothing, when the clock ends the search
        // and no helper's line is better: no line then, by design.
        if (pv.empty() && i >= 6) continue;
        size_t at = pv.find(" pv ");
        ASSERT_NE(at, std::string::npos) << pv;
        EXPECT_EQ(pv.substr(at + 4, move.size() + 1), move + " ") << pv;
        if (i < 6) {
            EXPECT_EQ(depthOf(pv), 9) << pv;
        }
    }
}

// The depth of every line that gives one (0 when none does).
int deepestLine(const std::vector<std::string>& lines) {
    int deepest = 0;
    for (const std::string& l : lines)
        if (l.rfind("info ", 0) == 0 && depthOf(l) > deepest) deepest = depthOf(l);
    return deepest;
}

TEST_F(GoThreads, NoLineDeeperThanTheDepthAskedFor) {
    // Helpers search past the depth asked for; no line of theirs from
    // beyond it is shown or played.
    for (int i = 0; i < 24; ++i) {
        const char* fen = Positions[i % 6];
        const int depth = 4 + i % 5;
        SCOPED_TRACE(std::string(fen) + " depth " + std::to_string(depth));
        position(fen);
        std::vector<std::string> lines;
        EXPECT_TRUE(isLegal(fen, legalReply(fen, "go depth " + std::to_string(depth), lines)));
        EXPECT_LE(deepestLine(lines), depth);
    }
}

TEST_F(GoThreads, QuitDuringASearchEndsTheProcess) {
    position(Positions[1]);
    engine.send("go infinite");
    EXPECT_TRUE(noBestmoveWithin(engine, 300));
    // TearDown sends "quit" and expects the process to end cleanly.
}

}  // namespace

namespace {

// After a search with a reply, a position without a legal move: at any
// thread count the reply is "0000" and no line of the earlier search is
// shown, however the helpers stood when it ended.
TEST(GoThreadsNoMove, NullReplyWithoutAnEarlierLine) {
    const char* const NoMove[] = {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"};
    const char* const Before[] = {"go movetime 20", "go depth 5", "go nodes 20000"};
    const char* const Now[] = {"go movetime 10", "go depth 3", "go nodes 5000"};
    for (int threads : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        EngineProcess engine;
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", Generous));
        engine.send("setoption name Threads value " + std::to_string(threads));
        startEngine(engine);
        for (int i = 0; i < 18; ++i) {
            SCOPED_TRACE(i);
            std::vector<std::string> lines;
            engine.send(i % 2 ? "position startpos moves e2e4" : std::string("position fen ") + Positions[i % 6]);
            ASSERT_TRUE(goAndWait(engine, Before[i % 3], lines));
            ASSERT_NE(lines.back(), "bestmove 0000 ");
            engine.send(std::string("position fen ") + NoMove[i % 2]);
            ASSERT_TRUE(goAndWait(engine, Now[(i / 3) % 3], lines));
            EXPECT_EQ(lines.back(), "bestmove 0000 ");
            for (const std::string& l : lines) EXPECT_EQ(l.find(" pv "), std::string::npos) << l;
        }
        engine.send("quit");
        EXPECT_EQ(engine.waitExit(Generous), 0);
    }
}

}  // namespace
