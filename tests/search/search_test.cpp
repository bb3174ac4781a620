// The root places (RootPlaces) and their info lines, and the search itself (short
// mates, reproducible node counts) on an engine built in-process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "search/report.h"
#include "search/search.h"
#include "support/test_support.h"
#include "search/engine.h"
#include "uci/protocol.h"

namespace {

// Everything f prints on standard output.
template <typename F>
std::string captureStdout(F f) {
    TempDir dir;
    std::string path = dir.file("out.txt");
    fflush(stdout);
    int saved = dup(1);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
    f();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    return readFile(path);
}

// A protocol lent to the test engine for a scope, as main sets one up: its
// searches then poll the input and print their info lines.
struct ListeningProtocol {
    Protocol protocol{};
    ListeningProtocol() { testEngine().shared.listener = protocolListener(protocol); }
    ~ListeningProtocol() { testEngine().shared.listener = SearchListener{}; }
};

void resetResults(SearchWorker& w, int multiPv, uint32_t rootMoves, int iteration) {
    w.shared->settings.multiPv = multiPv;
    w.shared->limits.fullWindowLines = multiPv;  // as a search sets it from the option
    w.root.count = rootMoves;
    w.iteration = iteration;
    w.shared->limits.mode = ModeUntimed;
    w.shared->stop = false;
    clearPlaces(w.root.current, iteration);
    for (int32_t& changes : w.root.bestMoveChanges) changes = -1;
    w.stack->ply[1].pvLength = 0;
    w.seldepth = 0;
    w.root.lineShown = 0;
}

TEST(RootPlaces, InfoLineFormat) {
    SearchWorker& e = testWorker();
    ListeningProtocol listening;
    Position pos = *newPosition(StartFen);
    Move e2e4 = moveFromText("e2e4", pos);
    Move d2d4 = moveFromText("d2d4", pos);
    Move e7e5 = 0x0;
    {
        Position after = pos;
        ASSERT_TRUE(setFromFen(after, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
        e7e5 = moveFromText("e7e5", after);
    }
    struct Case {
        int score;
        uint64_t nodes;
        int ms;
        const char* expected;
    } cases[] = {
        {25, 5000, 50, "info multipv 1 depth 9 seldepth 14 score cp 25 hashfull 0 time 50 nodes 5000 nps 39062 pv e2e4 e7e5 \n"},
        {-32635, 640, 640, "info multipv 1 depth 9 seldepth 14 score cp -32635 hashfull 0 time 640 nodes 640 nps 1000 pv e2e4 e7e5 \n"},
        {32699, 1, 0, "info multipv 1 depth 9 seldepth 14 score mate 1 hashfull 0 time 0 nodes 1 nps 7 pv e2e4 e7e5 \n"},
        {-32698, 10000000000ULL, 1000,
         "info multipv 1 depth 9 seldepth 14 score mate -1 hashfull 0 time 1000 nodes 10000000000 nps 1410065408 pv e2e4 e7e5 \n"},
        {32636, 0, 0, "info multipv 1 depth 9 seldepth 14 score mate 32 hashfull 0 time 0 nodes 0 nps 0 pv e2e4 e7e5 \n"},
    };
    e.shared->tt.clear();  // hashfull 0
    for (const Case& c : cases) {
        resetResults(e, 1, 20, 9);
        e.seldepth = 14;
        RootPlaces& t = e.root.current;
        t.scores[0] = c.score;
        t.slots[0] = 3;
        t.lines[3].nodes = c.nodes;
        t.lines[3].time = c.ms;
        t.lines[3].moves[0] = e2e4;
        t.lines[3].moves[1] = e7e5;
        t.lines[3].length = 2;
        EXPECT_EQ(captureStdout([&] { reportLines(e); }), c.expected);
    }
    // With UCI_ShowWDL the rates follow the score (here the mate of the last case).
    e.shared->settings.showWdl = 1;
    EXPECT_EQ(captureStdout([&] { reportLines(e); }),
              "info multipv 1 depth 9 seldepth 14 score mate 32 wdl 1000 0 0 hashfull 0 time 0 nodes 0 nps 0 pv e2e4 "
              "e7e5 \n");
    e.shared->settings.showWdl = 0;
    // Silent in the first two iterations, once "quit" has been read, and
    // without a protocol.
    e.iteration = 2;
    EXPECT_EQ(captureStdout([&] { reportLines(e); }), "");
    e.iteration = 9;
    listening.protocol.quitting = 1;
    EXPECT_EQ(captureStdout([&] { reportLines(e); }), "");
    e.shared->listener = SearchListener{};
    EXPECT_EQ(captureStdout([&] { reportLines(e); }), "");
    (void)d2d4;
}

TEST(RootPlaces, OrderingAndMultiPv) {
    SearchWorker& e = testWorker();
    ListeningProtocol listening;
    Position pos = *newPosition(StartFen);
    const char* names[] = {"a2a3", "b2b3", "c2c3", "d2d4"};
    Move m[4];
    for (int i = 0; i < 4; ++i) m[i] = moveFromText(names[i], pos);

    // MultiPV 3 with only two legal moves: the block stops at two lines.
    resetResults(e, 3, 2, 5);
    e.nodeCount = 0;
    e.shared->limits.searchStartTick = e.lastTick = 0;
    EXPECT_TRUE(recordRootResult(e, 10, m[0]));
    EXPECT_TRUE(recordRootResult(e, 30, m[1]));
    std::string out = captureStdout([&] { reportLines(e); });
    EXPECT_NE(out.find("info multipv 1 depth 5 seldepth 0 score cp 30 "), std::string::npos) << out;
    EXPECT_NE(out.find("info multipv 2 depth 5 seldepth 0 score cp 10 "), std::string::npos) << out;
    EXPECT_EQ(out.find("multipv 3"), std::string::npos) << out;
    EXPECT_NE(out.find(" pv b2b3 \n"), std::string::npos) << out;

    // Insertion keeps the best three; equal scores keep the earlier ahead;
    // the first place holds the best; bestMoveChanges counts new leaders.
    resetResults(e, 3, 4, 5);
    EXPECT_TRUE(recordRootResult(e, 10, m[0]));
    EXPECT_TRUE(recordRootResult(e, 30, m[1]));
    EXPECT_TRUE(recordRootResult(e, 10, m[2]));
    EXPECT_FALSE(recordRootResult(e, 10, m[3]));  // not above the third place
    EXPECT_EQ(e.root.current.scores[0], 30);
    EXPECT_EQ(e.root.current.scores[1], 10);
    EXPECT_EQ(placeLine(e.root.current, 1).moves[0], m[0]);
    EXPECT_EQ(placeLine(e.root.current, 2).moves[0], m[2]);
    EXPECT_EQ(placeLine(e.root.current, 0).moves[0], m[1]);
    EXPECT_EQ(placeLine(e.root.current, 0).length, 1);
    EXPECT_EQ(e.root.bestMoveChanges[5], 1);

    // A result of a stopped search is dropped unless it is the only root move.
    resetResults(e, 1, 4, 5);
    e.shared->stop = true;
    EXPECT_FALSE(recordRootResult(e, 50, m[0]));
    e.root.count = 1;
    EXPECT_TRUE(recordRootResult(e, 50, m[0]));
}

// Standard input replaced by a pipe holding text, for the input poll.
struct FakeInput {
    int saved = -1;
    int writer = -1;  // kept open: the end of input would end the process
    explicit FakeInput(const std::string& text) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        EXPECT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
        writer = fds[1];
        saved = dup(0);
        dup2(fds[0], 0);
        close(fds[0]);
    }
    ~FakeInput() {
        dup2(saved, 0);
        close(saved);
        close(writer);
    }
};

TEST(InputPoll, LinesDuringASearch) {
    // The one handler of the poll and of the wait for "stop", line by line
    // (null: the end of input), and what the search makes of its answer.
    SearchShared& shared = testEngine().shared;
    struct Case {
        const char* line;
        bool stopBefore, waitsBefore;
        SearchMode modeBefore;
        bool stopAfter, waitsAfter;
        SearchMode modeAfter;
        bool quitting;
        const char* output;
    } cases[] = {
        {"stop\n", false, true, ModeUntimed, true, false, ModeUntimed, false, ""},
        {"stop\n", false, false, ModeTimed, true, false, ModeTimed, false, ""},
        {"ponderhit\n", false, true, ModeUntimed, false, false, ModeTimed, false, ""},
        {"ponderhit\n", true, false, ModeUntimed, true, false, ModeUntimed, false, ""},  // stays stopped
        {"isready\n", false, true, ModeUntimed, false, true, ModeUntimed, false, "readyok\n"},
        {"position startpos\n", false, true, ModeTimed, false, true, ModeTimed, false, ""},
        {"quit\n", false, true, ModeUntimed, true, false, ModeUntimed, true, ""},
        {"quit\n", false, false, ModeTimed, true, false, ModeTimed, true, ""},
        // The end of input stops what only a stop could end, nothing else.
        {nullptr, false, true, ModeUntimed, true, false, ModeUntimed, false, ""},
        {nullptr, false, false, ModeUntimed, false, false, ModeUntimed, false, ""},
        {nullptr, false, false, ModeTimed, false, false, ModeTimed, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "end of input");
        Protocol protocol{};
        shared.limits.awaitsStop = c.waitsBefore;
        shared.stop = c.stopBefore;
        shared.limits.mode = c.modeBefore;
        std::string out = captureStdout([&] { applySearchInput(shared, serveSearchInput(protocol, c.line)); });
        EXPECT_EQ(stopRequested(shared), c.stopAfter);
        EXPECT_EQ(shared.limits.awaitsStop != 0, c.waitsAfter);
        EXPECT_EQ(shared.limits.mode, c.modeAfter);
        EXPECT_EQ(protocol.quitting != 0, c.quitting);
        EXPECT_EQ(out, c.output);
    }
    shared.stop = false;
}

TEST(InputPoll, PollAndWaitReadThroughTheHandler) {
    SearchWorker& e = testWorker();
    {
        // Without a protocol (the tools) the poll leaves the input alone.
        FakeInput input("stop\n");
        e.shared->stop = false;
        pollSearchInput(e);
        EXPECT_FALSE(stopRequested(*e.shared));
        ListeningProtocol listening;
        e.iteration = 1;  // the first iteration too
        EXPECT_EQ(captureStdout([&] { pollSearchInput(e); }), "");
        EXPECT_TRUE(stopRequested(*e.shared));
    }
    {
        // Once stopped, the poll reads nothing more: the loop reads it after the reply.
        FakeInput input("isready\n");
        ListeningProtocol listening;
        EXPECT_EQ(captureStdout([&] { pollSearchInput(e); }), "");
        e.shared->stop = false;
        EXPECT_EQ(captureStdout([&] { pollSearchInput(e); }), "readyok\n");
    }
    {
        // The wait serves lines until its stop.
        FakeInput input("isready\nisready\nponderhit\nisready\n");
        ListeningProtocol listening;
        e.shared->limits.awaitsStop = 1;
        e.shared->limits.mode = ModeUntimed;
        EXPECT_EQ(captureStdout([&] { waitForStop(*e.shared); }), "readyok\nreadyok\n");
        EXPECT_EQ(e.shared->limits.mode, ModeTimed);
        EXPECT_EQ(captureStdout([&] { pollSearchInput(e); }), "readyok\n");
    }
}

// Positions whose first iteration (a quiescence search of every root move,
// with checks and the check extension) runs to hundreds of thousands of nodes.
const char* const SlowFirstIteration[] = {
    "rnbqkbnr/8/PPPPPPPP/8/8/pppppppp/8/RNBQKBNR w KQkq - 0 1",
    "r3k3/3pqpb1/b3P2r/pBNn2p1/1p2n1Q1/2N4p/PPPB1PPP/1R1R2K1 w q - 0 10",
    "r3k2r/Pppp1ppp/1bn1NnbN/1PB2R2/B1P1P3/1q6/P1bP2PP/1R1Q3K w kq - 10 7",
};

bool isRootMove(const RootMoves& root, Move m) {
    for (uint32_t i = 0; i < root.count; ++i)
        if (root.moves[i].move == m) return true;
    return false;
}

// A search from a cleared table and history, as a new game would start it.
SearchReply searchAfresh(SearchWorker& e, Position& pos, const GoParams& go) {
    e.shared->tt.clear();
    e.history = HistoryTables();
    initSearchStack(*e.stack);
    e.shared->settings.multiPv = 1;
    return runSearch(testEngine(), pos, go);
}

TEST(FirstIteration, StopEndsIt) {
    SearchWorker& e = testWorker();
    for (const char* fen : SlowFirstIteration) {
        Position pos = *newPosition(fen);
        GoParams go{};
        go.infinite = true;
        FakeInput input("stop\n");
        ListeningProtocol listening;
        SearchReply reply{};
        std::string out = captureStdout([&] { reply = searchAfresh(e, pos, go); });
        EXPECT_EQ(out, "") << fen;
        EXPECT_TRUE(stopRequested(*e.shared)) << fen;
        EXPECT_EQ(e.iteration, 1) << fen;
        EXPECT_LE(e.nodeCount, 20000u) << fen;  // the first check reads the stop
        ASSERT_GT(reply.best, MoveNone) << fen;
        EXPECT_TRUE(isRootMove(e.root, reply.best)) << fen;
    }
}

TEST(FirstIteration, HardLimitsEndIt) {
    SearchWorker& e = testWorker();
    struct Case {
        int wtime, nodes;
        uint64_t maxNodes;
    } cases[] = {
        {0, 0, 1000},      // a timed search with no time: the first check, 301 nodes in
        {-500, 0, 1000},
        {0, 1000, 3000},   // checks 251 nodes in, then every 1001 nodes
        {0, 5000, 7000},
    };
    for (const char* fen : SlowFirstIteration) {
        for (const Case& c : cases) {
            Position pos = *newPosition(fen);
            GoParams go{};
            go.wtime = go.btime = c.wtime;
            go.nodes = c.nodes;
            const SearchReply reply = searchAfresh(e, pos, go);
            EXPECT_TRUE(stopRequested(*e.shared)) << fen << " nodes " << c.nodes;
            EXPECT_EQ(e.iteration, 1) << fen << " nodes " << c.nodes;
            EXPECT_LE(e.nodeCount, c.maxNodes) << fen << " nodes " << c.nodes;
            ASSERT_GT(reply.best, MoveNone) << fen;
            EXPECT_TRUE(isRootMove(e.root, reply.best)) << fen;
        }
    }
}

TEST(FirstIteration, ReplyWithoutAnyScoreIsTheFirstRootMove) {
    // Stopped inside the first root move's quiescence search: no move has a
    // score, the reply is the first move in root order and has no ponder move.
    SearchWorker& e = testWorker();
    Position pos = *newPosition(SlowFirstIteration[0]);
    GoParams go{};
    const SearchReply reply = searchAfresh(e, pos, go);  // wtime 0: stopped at the first check
    EXPECT_EQ(e.root.current.scores[0], -ScoreInfinite);
    MoveList generated;
    generated.count = 0;
    genLegalMoves(pos, generated);
    ASSERT_GT(generated.count, 0u);
    EXPECT_EQ(reply.best, generated.moves[0]);
    EXPECT_EQ(reply.ponder, MoveNone);
    EXPECT_EQ(reply.length, 1);
}

TEST(FirstIteration, BestScoredMoveWhenSomeHaveScores) {
    // The start position's root moves take a few nodes each: stopped after
    // some of them, the reply is the best of those searched.
    SearchWorker& e = testWorker();
    Position pos = *newPosition(StartFen);
    GoParams go{};
    go.nodes = 10;  // checks 3 and 14 nodes in: about half of the 20 root moves searched
    const SearchReply reply = searchAfresh(e, pos, go);
    EXPECT_EQ(e.iteration, 1);
    const RootPlaces& t = e.root.current;
    ASSERT_GT(t.scores[0], -ScoreInfinite);
    EXPECT_EQ(reply.best, placeLine(t, 0).moves[0]);
}

TEST(FirstIteration, NodeLimitOnTheReplyTimePositions) {
    // Every position of the reply-time benchmark: "go nodes 1000" stays
    // within a few thousand nodes and replies with a root move. (The second
    // iteration is never ended by the node limit; it adds up to about 3000.)
    SearchWorker& e = testWorker();
    std::vector<std::string> lines = readLines(dataPath("replytime.epd"));
    int positions = 0;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#') continue;
        Position pos = *newPosition(line.c_str());
        GoParams go{};
        go.nodes = 1000;
        const SearchReply reply = searchAfresh(e, pos, go);
        ++positions;
        EXPECT_LE(e.nodeCount, 6000u) << line;
        ASSERT_GT(reply.best, MoveNone) << line;
        EXPECT_TRUE(isRootMove(e.root, reply.best)) << line;
    }
    EXPECT_GE(positions, 300);
}

struct SearchOutcome {
    int score;
    std::string move;
    uint64_t nodes;
};

SearchOutcome searchFresh(const char* fen, int depth) {
    SearchWorker& e = testWorker();
    Position pos = *newPosition(fen);
    e.shared->tt.clear();
    e.history = HistoryTables();
    initSearchStack(*e.stack);
    e.shared->settings.multiPv = 1;
    GoParams go{};
    go.depth = depth;
    uint64_t keyBefore = pos.key;
    const SearchReply reply = runSearch(testEngine(), pos, go);
    EXPECT_EQ(pos.key, keyBefore);
    SearchOutcome r{e.root.current.scores[0], "0000", e.nodeCount};
    if (reply.best > MoveNone) {
        char text[8];
        moveToText(reply.best, text);
        r.move = text;
    }
    return r;
}

TEST(Search, FindsShortMates) {
    struct Case {
        const char* fen;
        int mateIn;
        const char* move;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 1, "d1d8"},
        {"rn1qr1k1/1p2np2/2p3p1/8/1pPb4/7Q/PB1P1PP1/2KR1B1R w - - 0 1", 2, "h3h8"},
        {"5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - - 0 1", 2, "c6c4"},
        {"r1bq1r1k/1pp1Np1p/p2p2pQ/4R3/n7/8/PPPP1PPP/R1B3K1 w - - 0 1", 2, "e5h5"},
        {"r3q1kr/ppp5/3p2pQ/8/3PP1b1/5R2/PPP3P1/5RK1 w - - 0 1", 3, "f3f8"},
        {"6kr/1q2r1p1/1p2N1Q1/5p2/1P1p4/6R1/7P/2R3K1 w - - 0 1", 3, "c1c8"},
        {"5r1k/p5pp/8/1P1pq3/P1p2nR1/Q7/5BPP/6K1 b - - 0 1", 3, "e5e1"},
        {"2r1Rn1k/1p1q2pp/p7/5p2/3P4/1B4P1/P1P1QP1P/6K1 w - - 0 1", 3, "e2c4"},  // quiet first move
    };
    for (const Case& c : cases) {
        SearchOutcome r = searchFresh(c.fen, 8);
        EXPECT_EQ(r.score, ScoreMate - (2 * c.mateIn - 1)) << c.fen;
        EXPECT_EQ(r.move, c.move) << c.fen;
    }
}

TEST(Search, FixedDepthIsReproducible) {
    const char* fens[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    for (const char* fen : fens) {
        SearchOutcome a = searchFresh(fen, 7);
        SearchOutcome b = searchFresh(fen, 7);
        EXPECT_GT(a.nodes, 0u);
        EXPECT_EQ(a.nodes, b.nodes) << fen;
        EXPECT_EQ(a.score, b.score) << fen;
        EXPECT_EQ(a.move, b.move) << fen;
    }
}

TEST(Search, RootWithoutMovesLeavesNoLine) {
    // Checkmate and stalemate: no root result, an empty line for the reply.
    const char* fens[] = {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"};
    for (const char* fen : fens) {
        SearchOutcome before = searchFresh(StartFen, 3);
        ASSERT_NE(before.move, "0000");
        SearchOutcome r = searchFresh(fen, 5);
        EXPECT_EQ(r.move, "0000") << fen;
        EXPECT_EQ(testWorker().root.count, 0u);
    }
}

}  // namespace

namespace {

// A search of fen to depth from an empty table, on the given engine.
SearchOutcome searchOn(Engine& engine, const char* fen, int depth) {
    SearchWorker& w = mainWorker(engine.shared);
    Position pos = *newPosition(fen);
    w.shared->tt.clear();
    initSearchStack(*w.stack);
    GoParams go{};
    go.depth = depth;
    const SearchReply reply = runSearch(engine, pos, go);
    SearchOutcome r{w.root.current.scores[0], "0000", w.nodeCount};
    char text[8];
    moveToText(reply.best, text);
    r.move = text;
    return r;
}

TEST(Workers, ASecondEngineSharesNothingWithTheFirst) {
    // A second engine beside the first: each keeps its own table, stack,
    // counters and root places, and the same search gives the same result
    // on either.
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    SearchWorker& first = testWorker();
    static Engine* secondEngine = createEngine();  // lives for the run, like the first
    ASSERT_NE(secondEngine, nullptr);
    SearchWorker& second = mainWorker(secondEngine->shared);
    ASSERT_NE(second.stack, first.stack);
    SearchOutcome a = searchOn(testEngine(), fen, 7);
    const Move firstBest = placeLine(first.root.completed, 0).moves[0];
    SearchOutcome other = searchOn(*secondEngine, StartFen, 6);
    EXPECT_EQ(first.nodeCount, a.nodes);
    EXPECT_EQ(placeLine(first.root.completed, 0).moves[0], firstBest);
    EXPECT_EQ(first.root.current.scores[0], a.score);
    SearchOutcome b = searchOn(*secondEngine, fen, 7);
    EXPECT_EQ(b.nodes, a.nodes);
    EXPECT_EQ(b.move, a.move);
    EXPECT_EQ(b.score, a.score);
    EXPECT_NE(other.nodes, b.nodes);
}

// The reply read from the root record: the best line of the last completed
// iteration (its move, and the next as the ponder move), and with a limited
// strength one of that iteration's candidates with the move that follows
// it. Without a listener an infinite search ends at its last iteration.
TEST(Reply, ReadFromTheRootRecord) {
    SearchWorker& e = testWorker();
    SearchSettings& settings = e.shared->settings;
    struct Case {
        const char* fen;
        bool limited;
        int elo;
    } cases[] = {
        {StartFen, false, 0},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", false, 0},
        {StartFen, true, 1000},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", true, 1400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + (c.limited ? " limited" : ""));
        Position pos = *newPosition(c.fen);
        settings.limitStrength = c.limited;
        settings.uciElo = c.limited ? c.elo : DefaultSettings.uciElo;
        GoParams go{};
        go.infinite = true;
        go.depth = 5;
        const SearchReply reply = searchAfresh(e, pos, go);
        const RootPlaces& done = e.root.completed;
        EXPECT_FALSE(stopRequested(*e.shared));
        ASSERT_TRUE(hasLine(done));
        const int place = [&] {
            for (int i = 0; i < MaxMultiPv && done.scores[i] != -ScoreInfinite; ++i)
                if (placeLine(done, i).moves[0] == reply.best) return i;
            return -1;
        }();
        ASSERT_GE(place, 0);
        EXPECT_TRUE(c.limited || place == 0);
        const RootLine& line = placeLine(done, place);
        EXPECT_EQ(reply.score, done.scores[place]);
        EXPECT_EQ(reply.depth, done.iteration);
        EXPECT_EQ(reply.ponder, line.length > 1 ? line.moves[1] : MoveNone);
        if (!c.limited) {
            EXPECT_EQ(done.iteration, 5);
        }
    }
    settings.limitStrength = DefaultSettings.limitStrength;
    settings.uciElo = DefaultSettings.uciElo;
}

}  // namespace
