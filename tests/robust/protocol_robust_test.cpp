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

}  // namespace
