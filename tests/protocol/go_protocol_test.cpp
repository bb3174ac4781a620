// The "go" command on the real binary through pipes: the bestmove reply and
// its format, the info lines (a scored line before every reply, with
// win/draw/loss rates when asked for), searchmoves, infinite and ponder
// searches with stop and ponderhit, input served during a search, and the
// time limits.
// Every wait is bounded, so a hang fails instead of stalling the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/go_support.h"

namespace {

TEST(GoCommand, ReplyFormatAndInfoLines) {
    EngineProcess engine;
    startEngine(engine);
    engine.send("position startpos");
    std::vector<std::string> lines;
    ASSERT_TRUE(goAndWait(engine, "go depth 6", lines));
    Reply reply = parseReply(lines.back());
    EXPECT_TRUE(reply.wellFormed && !reply.ponder.empty()) << "[" << lines.back() << "]";
    int depthLines = 0, pvLines = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& l = lines[i];
        EXPECT_EQ(l.rfind("info depth 1", 0), std::string::npos) << l;  // nothing in iterations 1, 2
        EXPECT_EQ(l.rfind("info depth 2", 0), std::string::npos) << l;
        if (l.rfind("info depth ", 0) == 0) {
            ++depthLines;
            ASSERT_LT(i + 2, lines.size());
            EXPECT_EQ(lines[i + 1].rfind("info seldepth ", 0), 0u) << lines[i + 1];
            EXPECT_EQ(lines[i + 2].rfind("info time ", 0), 0u) << lines[i + 2];
        }
        if (l.rfind("info multipv", 0) == 0) {
            ++pvLines;
            EXPECT_TRUE(isPvLine(l, 3, 6)) << "[" << l << "]";
        }
    }
    EXPECT_EQ(depthLines, 4);  // iterations 3 to 6
    EXPECT_GE(pvLines, 4);
    EXPECT_TRUE(isLegal(Positions[0], bestMoveOf(lines.back())));
}

TEST(GoCommand, DepthOneAndOneMoveLine) {
    EngineProcess engine;
    startEngine(engine);
    engine.send("position startpos");
    std::vector<std::string> lines;
    ASSERT_TRUE(goAndWait(engine, "go depth 1", lines));
    // Nothing of iteration 1 but the scored line of the reply.
    ASSERT_EQ(lines.size(), 2u) << lines.front();
    EXPECT_TRUE(isPvLine(lines[0], 1, 1)) << lines[0];
    // A quiet position: the line of depth 1 is the root move alone, so no ponder move.
    Reply reply = parseReply(lines.back());
    EXPECT_TRUE(reply.wellFormed && reply.ponder.empty()) << "[" << lines.back() << "]";
    EXPECT_EQ(parsePvLine(lines[0]).moves, std::vector<std::string>{reply.move});
}

TEST(GoCommand, ScoredLineBeforeEveryReply) {
    EngineProcess engine;
    startEngine(engine);
    expectScoredLineBeforeEveryReply(engine);
}

// With UCI_ShowWDL every scored line carries rates in permille that add up
// to 1000, a mate a certain result, and the advantage ranks win over loss.
TEST(GoCommand, ShowWdlOnScoredLines) {
    EngineProcess engine;
    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok", Generous));
    engine.send("setoption name UCI_ShowWDL value true");
    const struct {
        const char* fen;
        const char* go;
        int sign;  // of win - loss in the last line: 1, -1, 0 for either
    } cases[] = {
        {Positions[0], "go depth 6", 0},
        {Positions[5], "go depth 6", 1},  // the pawn queens
        {"4k3/8/8/8/8/8/q7/4K3 w - - 0 1", "go depth 6", -1},
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "go mate 2", 1},
        {Positions[2], "go nodes 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " / " + c.go);
        engine.send(std::string("position fen ") + c.fen);
        std::vector<std::string> lines;
        ASSERT_TRUE(goAndWait(engine, c.go, lines));
        PvLine last;
        for (const std::string& l : lines) {
            if (l.find(" score ") == std::string::npos) continue;
            last = parsePvLine(l);
            ASSERT_TRUE(last.ok && last.hasWdl) << l;
            EXPECT_EQ(last.wdl[0] + last.wdl[1] + last.wdl[2], 1000) << l;
            if (last.mate) {
                EXPECT_EQ(last.wdl[last.score > 0 ? 0 : 2], 1000) << l;
            }
        }
        ASSERT_TRUE(last.ok);
        if (c.sign) {
            EXPECT_GT(c.sign * (last.wdl[0] - last.wdl[2]), 0);
        }
    }
    engine.send("setoption name UCI_ShowWDL value false");
    engine.send("position startpos");
    std::vector<std::string> lines;
    ASSERT_TRUE(goAndWait(engine, "go depth 4", lines));
    for (const std::string& l : lines) EXPECT_EQ(l.find(" wdl "), std::string::npos) << l;
}

// A game of a match runner (fastchess) that refused a line: the 100th
// half-move without a capture or pawn move gives check, which the search
// looks past (it might be mate), but the game ends there by the fifty-move
// rule, and a shown line must end with it.
TEST(GoCommand, ShownLinesEndWithTheFiftyMoveRule) {
    const std::string game =
        "position fen rnbqkb1r/pp3ppp/4pn2/2pp4/3P4/3BPN2/PPP2PPP/RNBQK2R w KQkq - 0 5 moves "
    "b2b3 c5d4 e3d4 b8c6 e1g1 f8b4 a2a3 b4d6 c2c4 b7b6 b1c3 e8g8 f1e1 h7h6 c4d5 f6d5 c3d5 e6d5 c1b2 "
    "c8e6 a1c1 a8c8 f3e5 d6e5 d4e5 d8g5 d3b5 c6a5 c1c8 f8c8 b3b4 a5c4 b2c1 g5g6 d1d4 g6g4 d4g4 e6g4 "
    "f2f3 g4e6 f3f4 e6g4 h2h3 g4e6 e1d1 g7g6 f4f5 g6f5 c1h6 c4e5 d1c1 d5d4 c1c8 e6c8 h6f4 f7f6 g1f2 "
    "c8b7 h3h4 g8g7 h4h5 e5g4 f2g3 g4e3 f4e3 d4e3 g3f4 g7h6 f4e3 b7g2 e3f4 g2e4 b5e8 e4d3 e8g6 a7a6 "
    "g6f5 d3b5 f5e4 h6h5 f4f5 a6a5 f5f6 h5g4 f6e5 b5c4 e5d4 c4e2 b4a5 b6a5 e4c6 g4f4 c6g2 e2h5 d4c5 "
    "h5e2 g2d5 a5a4 d5c6 f4e5 c6a4 e2g4 a4b5 g4d1 b5c4 d1c2 c5b4 e5d6 c4b3 c2e4 a3a4 d6c6 a4a5 c6b7 "
    "b3c4 b7a7 b4c5 e4f3 c4b5 f3e4 c5d4 e4b7 b5e2 b7g2 d4c5 g2b7 e2f1 b7e4 c5d4 e4b7 f1d3 b7a6 d3c4 "
    "a6c8 d4c3 c8b7 c4f1 b7e4 c3b4 a7b7 b4b5 b7a7 b5c5 e4f3 c5b4 f3d5 f1d3 d5a8 b4c3 a8c6 c3d4 c6h1 "
    "d4c5 h1g2 d3f5 a7a6 c5b4 g2f1 f5e6 f1d3 e6d7 d3e2 d7c8 a6a7 b4c5 e2f3 c5b5 f3e2 b5b4 e2f1 c8e6 "
    "f1d3 e6h3 d3e2 h3g2 a7a6 g2e4 a6a7 e4c6 a7a6 c6d7 e2f1 d7g4 a6a7 g4d1 a7a6 d1f3 f1d3 f3h1 d3f1 "
    "h1a8 f1d3 a8d5 d3f1 d5e4 a6a7 e4b1 a7a6 b1a2 f1d3 a2f7 d3e2 f7b3 e2b5 b3c2 b5e2 c2g6 e2f1 g6h5"
        " f1c4 h5g4 c4d5";  // 99 half-moves without a capture or pawn move
    EngineProcess engine;
    startEngine(engine);
    engine.send(game);
    for (const char* go : {"go depth 5 searchmoves g4e2", "go depth 5", "go nodes 1"}) {
        SCOPED_TRACE(go);
        std::vector<std::string> lines;
        ASSERT_TRUE(goAndWait(engine, go, lines));
        int scored = 0;
        for (const std::string& l : lines) {
            if (l.find(" score ") == std::string::npos) continue;
            ++scored;
            const PvLine pv = parsePvLine(l);
            ASSERT_TRUE(pv.ok) << l;
            EXPECT_EQ(pv.moves.size(), 1u) << l;
        }
        EXPECT_GT(scored, 0);
    }
}

TEST(GoCommand, NoLegalMoveRepliesNullMove) {
    EngineProcess engine;
    startEngine(engine);
    std::vector<std::string> lines;
    // A search with a line first, so that a stale line would show.
    engine.send("position startpos");
    ASSERT_TRUE(goAndWait(engine, "go depth 3", lines));
    const char* noMoves[] = {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"};
    for (const char* fen : noMoves) {
        engine.send(std::string("position fen ") + fen);
        ASSERT_TRUE(goAndWait(engine, "go wtime 1000 btime 1000", lines)) << fen;
        EXPECT_EQ(lines.back(), "bestmove 0000 ") << fen;
    }
    // An infinite search without a move still waits for stop.
    engine.send(std::string("position fen ") + noMoves[0]);
    engine.send("go infinite");
    EXPECT_TRUE(noBestmoveWithin(engine, 300));
    engine.send("stop");
    ASSERT_TRUE(engine.waitFor("bestmove", Generous, &lines));
    EXPECT_EQ(lines.back(), "bestmove 0000 ");
}

TEST(GoCommand, SearchMovesRestrictTheRoot) {
    EngineProcess engine;
    startEngine(engine);
    engine.send("position startpos");
    std::vector<std::string> lines;
    struct Case {
        const char* go;
        std::vector<std::string> allowed;
    } cases[] = {
        {"go depth 5 searchmoves e2e4 d2d4", {"e2e4", "d2d4"}},
        {"go depth 5 searchmoves h2h3", {"h2h3"}},
        {"go depth 5 searchmoves  a2a3   a2a3 e7e5 zz h2h3 ", {"a2a3", "h2h3"}},  // illegal and repeated tokens dropped
        {"go depth 3 searchmoves e7e5 x", {}},  // nothing legal: all moves
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(goAndWait(engine, c.go, lines)) << c.go;
        std::string move = bestMoveOf(lines.back());
        EXPECT_TRUE(isLegal(Positions[0], move)) << c.go << ": " << lines.back();
        if (!c.allowed.empty()) {
            bool ok = false;
            for (const std::string& a : c.allowed) ok = ok || a == move;
            EXPECT_TRUE(ok) << c.go << ": " << lines.back();
        }
        for (const std::string& l : lines) {
            if (l.rfind("info multipv", 0) != 0 || c.allowed.empty()) continue;
            std::string first = l.substr(l.find(" pv ") + 4, 4);
            bool ok = false;
            for (const std::string& a : c.allowed) ok = ok || a == first;
            EXPECT_TRUE(ok) << l;
        }
    }
}

TEST(GoCommand, InfiniteAnswersOnlyAfterStop) {
    for (int delay : {0, 400}) {
        EngineProcess engine;
        startEngine(engine);
        engine.send("position startpos moves e2e4");
        engine.send("go infinite");
        if (delay) {
            EXPECT_TRUE(noBestmoveWithin(engine, delay));
        }
        engine.send("stop");  // with no delay it arrives during iteration 1
        std::vector<std::string> lines;
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &lines)) << delay;
        EXPECT_TRUE(isLegal("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", bestMoveOf(lines.back())))
            << lines.back();
        // The engine is back in its loop.
        engine.send("isready");
        EXPECT_TRUE(engine.waitFor("readyok", Generous));
    }
}

TEST(GoCommand, InfiniteWithDepthWaitsAfterItsIterations) {
    EngineProcess engine;
    startEngine(engine);
    engine.send("position startpos");
    engine.send("go infinite depth 2");
    EXPECT_TRUE(noBestmoveWithin(engine, 500));
    engine.send("ponderhit");  // also ends the wait
    EXPECT_TRUE(engine.waitFor("bestmove", Generous));
}

TEST(GoCommand, PonderThenPonderhitOrStop) {
    {
        EngineProcess engine;
        startEngine(engine);
        engine.send("position startpos moves e2e4 e7e5");
        engine.send("go ponder wtime 3000 btime 3000");
        EXPECT_TRUE(noBestmoveWithin(engine, 500));
        engine.send("ponderhit");
        // Timed from the start of the ponder search: the plan is long spent.
        auto start = Clock::now();
        std::vector<std::string> lines;
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &lines));
        EXPECT_LT(msSince(start), 3000);
        EXPECT_NE(bestMoveOf(lines.back()).rfind("malformed", 0), 0u) << lines.back();
    }
    {
        EngineProcess engine;
        startEngine(engine);
        engine.send("position startpos moves e2e4 e7e5");
        engine.send("go ponder wtime 60000 btime 60000");
        EXPECT_TRUE(noBestmoveWithin(engine, 500));
        auto start = Clock::now();
        engine.send("stop");
        std::vector<std::string> lines;
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &lines));
        EXPECT_LT(msSince(start), 2000);
    }
}

TEST(GoCommand, PonderWithAFixedLimitWaitsForPonderhitOrStop) {
    // However a ponder search ends, its reply waits: a GUI takes none before
    // its "ponderhit" or "stop", and would then wait for one in vain.
    struct Case {
        const char* go;
        const char* then;
    } cases[] = {
        {"go ponder movetime 100", "ponderhit"},
        {"go ponder nodes 20000", "ponderhit"},
        {"go ponder nodes 20000 wtime 60000 btime 60000", "stop"},
        {"go ponder depth 2", "stop"},
    };
    EngineProcess engine;
    startEngine(engine);
    for (const Case& c : cases) {
        engine.send("position startpos moves e2e4 e7e5");
        engine.send(c.go);
        EXPECT_TRUE(noBestmoveWithin(engine, 600)) << c.go;
        engine.send("isready");
        EXPECT_TRUE(engine.waitFor("readyok", Generous)) << c.go;
        engine.send(c.then);
        std::vector<std::string> lines;
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &lines)) << c.go << ", " << c.then;
        EXPECT_TRUE(isLegal("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", bestMoveOf(lines.back())))
            << c.go << ": " << lines.back();
    }
    // The reply to the search stays the one reply: nothing follows it.
    engine.send("isready");
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("readyok", Generous, &seen));
    for (const std::string& l : seen) EXPECT_EQ(l.rfind("bestmove", 0), std::string::npos) << l;
}

TEST(GoCommand, IsreadyDuringSearchAndQuit) {
    EngineProcess engine;
    startEngine(engine);
    engine.send("position startpos");
    engine.send("go infinite");
    EXPECT_TRUE(noBestmoveWithin(engine, 200));
    engine.send("isready");
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("readyok", Generous, &seen));
    for (const std::string& l : seen) EXPECT_EQ(l.rfind("bestmove", 0), std::string::npos) << l;
    EXPECT_TRUE(noBestmoveWithin(engine, 300));  // the search goes on
    engine.send("quit");
    seen.clear();
    std::string line;
    while (engine.readLine(line, Generous)) seen.push_back(line);
    for (const std::string& l : seen) EXPECT_EQ(l.rfind("bestmove", 0), std::string::npos) << l;
    EXPECT_EQ(engine.waitExit(Generous), 0);
}

TEST(GoCommand, EndOfInputDuringSearchExits) {
    EngineProcess engine;
    startEngine(engine);
    engine.send("position startpos");
    engine.send("go infinite");
    EXPECT_TRUE(noBestmoveWithin(engine, 200));
    engine.closeInput();
    EXPECT_EQ(engine.waitExit(Generous), 0);
}

TEST(GoCommand, TimeLimitsAreKept) {
    EngineProcess engine;
    startEngine(engine);
    // The bounds only catch a limit that is ignored (a search that runs on
    // to its natural end, many seconds here); how close the replies come to
    // their limits is measured by tools/measure/replytime.py, not by a timed test,
    // which a loaded machine would make flaky.
    struct Case {
        const char* go;
        int limitMs;
    } cases[] = {
        {"go movetime 200", 200 + 3000},
        {"go wtime 1000 btime 1000", 1000 + 3000},
        {"go wtime 3000 btime 3000 winc 100 binc 100", 1000 + 3000},
        {"go wtime 0 btime 0", 3000},
        {"go wtime -500 btime -500", 3000},
        {"go wtime 60000 btime 60000 movestogo 1 movetime 100", 100 + 3000},
        {"go nodes 20000", 5000},
        // A cap sent with the clock (as match runners send a depth or node
        // cap with a time control) leaves the clock in force.
        {"go wtime 1000 btime 1000 depth 60", 1000 + 3000},
        {"go wtime 1000 btime 1000 nodes 2000000000", 1000 + 3000},
        {"go wtime 1000 btime 1000 mate 30", 1000 + 3000},
    };
    for (const char* fen : Positions) {
        for (const Case& c : cases) {
            engine.send(std::string("position fen ") + fen);
            engine.send("isready");
            ASSERT_TRUE(engine.waitFor("readyok", Generous));
            auto start = Clock::now();
            std::vector<std::string> lines;
            ASSERT_TRUE(goAndWait(engine, c.go, lines)) << c.go << " " << fen;
            int ms = msSince(start);
            EXPECT_LE(ms, c.limitMs) << c.go << " " << fen;
            EXPECT_TRUE(isLegal(fen, bestMoveOf(lines.back()))) << c.go << " " << fen << ": " << lines.back();
        }
    }
}

TEST(GoCommand, LimitsAndStopEndASlowFirstIteration) {
    // First iterations of hundreds of thousands of nodes (quiescence with
    // checks), found by playing and fuzzing.
    const char* fens[] = {
        "rnbqkbnr/8/PPPPPPPP/8/8/pppppppp/8/RNBQKBNR w KQkq - 0 1",
        "r3k3/3pqpb1/b3P2r/pBNn2p1/1p2n1Q1/2N4p/PPPB1PPP/1R1R2K1 w q - 0 10",
        "r3k2r/Pppp1ppp/1bn1NnbN/1PB2R2/B1P1P3/1q6/P1bP2PP/1R1Q3K w kq - 10 7",
    };
    EngineProcess engine;
    startEngine(engine);
    for (const char* fen : fens) {
        std::vector<std::string> lines;
        for (const char* go : {"go nodes 1000", "go movetime 1", "go wtime 30 btime 30", "go wtime 0 btime 0"}) {
            engine.send("ucinewgame");
            engine.send(std::string("position fen ") + fen);
            ASSERT_TRUE(goAndWait(engine, go, lines)) << go << " " << fen;
            EXPECT_TRUE(isLegal(fen, bestMoveOf(lines.back()))) << go << " " << fen << ": " << lines.back();
        }
        engine.send("ucinewgame");
        engine.send(std::string("position fen ") + fen);
        ASSERT_TRUE(goAndWait(engine, "go nodes 1000", lines)) << fen;
        EXPECT_LE(lastInfoNodes(lines), 5000u) << fen;
        engine.send("go infinite");
        engine.send("stop");
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &lines)) << fen;
        EXPECT_TRUE(isLegal(fen, bestMoveOf(lines.back()))) << fen << ": " << lines.back();
    }
    engine.send("isready");
    EXPECT_TRUE(engine.waitFor("readyok", Generous));
}

TEST(GoCommand, MalformedNumbersAreHarmless) {
    EngineProcess engine;
    startEngine(engine);
    engine.send("position startpos");
    const char* goLines[] = {
        "go depth",  "go depth x", "go depth 99999999999999999999 movetime 300", "go depth -7",
        "go movetime 99999999999999 depth 2", "go mate 1", "go nodes -3 depth 3", "go wtime",
    };
    for (const char* go : goLines) {
        std::vector<std::string> lines;
        ASSERT_TRUE(goAndWait(engine, go, lines, 60000)) << go;
        EXPECT_TRUE(isLegal(Positions[0], bestMoveOf(lines.back()))) << go << ": " << lines.back();
    }
}

}  // namespace
