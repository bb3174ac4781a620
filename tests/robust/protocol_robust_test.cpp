// Protocol sequences that once went wrong, on the real binary through pipes:
// each reply is checked for its exact form and its move for legality.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "support/test_support.h"

namespace {

constexpr int Generous = 20000;  // ms

// The move of a "bestmove M [ ponder P ]" line as the engine prints it (one
// blank after every move), or "" when the line is not of that form.
std::string replyMove(const std::string& line) {
    const std::string head = "bestmove ";
    if (line.compare(0, head.size(), head) != 0) return "";
    size_t end = line.find(' ', head.size());
    if (end == std::string::npos) return "";
    std::string rest = line.substr(end);
    if (rest != " " && (rest.compare(0, 9, "  ponder ") != 0 || rest.back() != ' ')) return "";
    return line.substr(head.size(), end - head.size());
}

struct Case {
    const char* name;
    std::vector<std::string> input;  // ends with a go line
    const char* fen;                 // where the reply must be legal; nullptr: no legal move
};

TEST(RobustProtocol, RepliesAreWellFormedAndLegal) {
    const Case cases[] = {
        // The board is empty until the first "position": nothing to move.
        {"go before any position", {"go depth 3"}, nullptr},
        {"clock before any position", {"go wtime 100 btime 100"}, nullptr},
        {"rejected FEN keeps the empty board", {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "go depth 2"}, nullptr},
        {"searchmoves on the empty board", {"go depth 2 searchmoves e2e4"}, nullptr},
    };
    initTables();
    for (const Case& c : cases) {
        EngineProcess engine;
        for (const std::string& line : c.input) engine.send(line);
        std::vector<std::string> seen;
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &seen)) << c.name;
        std::string move = replyMove(seen.back());
        ASSERT_FALSE(move.empty()) << c.name << ": " << seen.back();
        if (!c.fen) {
            EXPECT_EQ(move, "0000") << c.name;
        } else {
            Position pos;
            ASSERT_TRUE(setFromFen(pos, c.fen));
            EXPECT_NE(findLegalMove(pos, move.c_str()), MoveNone) << c.name << ": " << move;
        }
        // Still serving, and a real position is searched afterwards.
        engine.send("position startpos");
        engine.send("go depth 2");
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &seen)) << c.name;
        Position start;
        setFromFen(start, StartFen);
        EXPECT_NE(findLegalMove(start, replyMove(seen.back()).c_str()), MoveNone) << c.name;
        engine.send("quit");
        EXPECT_EQ(engine.waitExit(Generous), 0) << c.name;
    }
}

// A GUI whose ponder move was not played sends "stop" and at once the real
// position and the next "go": the lines after the stop belong to the command
// loop and must not be eaten by the stopping search.
TEST(RobustProtocol, LinesAfterStopReachTheCommandLoop) {
    struct Sequence {
        const char* name;
        const char* go;
        const char* waitFor;  // output line to wait for before the stop; "" sends all at once
    } sequences[] = {
        // A node count as well makes the search poll every 1000 nodes, so the
        // stop is read inside the tree rather than between root moves.
        {"ponder miss deep in the tree", "go ponder nodes 100000000 wtime 10000 btime 10000", "info depth 7"},
        {"infinite stopped deep in the tree", "go infinite nodes 100000000", "info depth 7"},
        {"infinite stopped at once", "go infinite", ""},
        {"ponder stopped at once", "go ponder wtime 10000 btime 10000", ""},
    };
    initTables();
    Position expected;
    ASSERT_TRUE(setFromFen(expected, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"));
    for (const Sequence& s : sequences) {
        EngineProcess engine;
        const std::string after = "stop\nposition startpos moves e2e4 e7e5\ngo depth 3\nisready";
        if (*s.waitFor) {
            engine.send(std::string("position startpos moves e2e4\n") + s.go);
            ASSERT_TRUE(engine.waitFor(s.waitFor, Generous)) << s.name;
            engine.send(after);
        } else {
            engine.send(std::string("position startpos moves e2e4\n") + s.go + "\n" + after);
        }
        std::vector<std::string> seen;
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &seen)) << s.name;  // the stopped search
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &seen)) << s.name;  // the next move
        std::string move = replyMove(seen.back());
        EXPECT_NE(findLegalMove(expected, move.c_str()), MoveNone) << s.name << ": " << seen.back();
        EXPECT_TRUE(engine.waitFor("readyok", Generous)) << s.name;
        engine.send("quit");
        EXPECT_EQ(engine.waitExit(Generous), 0) << s.name;
    }
}

}  // namespace
