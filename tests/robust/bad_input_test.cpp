// Bad input on the real binary through pipes: a refused position or move is
// named in one "info string" line and never answered from an earlier game,
// piped input loses no command (end of input lets a limited search finish,
// lines sent behind a "go" run after its reply), and a hostile weights file
// can neither block the start, fill the memory nor overflow the evaluation
// (the sanitizer build runs the same tests on its own binary).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "support/test_support.h"

namespace {

constexpr int Generous = 60000;  // ms for a whole session, sanitizer builds included

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : splitLines(text))
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
}

// The move of a "bestmove" line.
std::string replyMove(const std::string& line) {
    std::istringstream in(line);
    std::string word, move;
    in >> word >> move;
    return move;
}

// The reply is a legal move of the position the FEN and moves give.
void expectLegalReply(const std::string& reply, const char* fen, const std::vector<const char*>& moves = {}) {
    initTables();
    Position pos;
    clearPosition(pos);
    ASSERT_TRUE(setFromFen(pos, fen)) << fen;
    for (const char* m : moves) {
        Move move = findLegalMove(pos, m);
        ASSERT_NE(move, MoveNone) << m;
        UndoRecord undo;
        makeMove(pos, move, undo);
    }
    EXPECT_NE(findLegalMove(pos, replyMove(reply).c_str()), MoveNone) << reply << " for " << fen;
}

// Every refused FEN gets exactly one line with its reason, and the "go" that
// follows answers the null move: the game given before is gone.
TEST(BadInput, RefusedFensAreNamedAndLeaveNoPosition) {
    struct Case {
        const char* fen;
        const char* reason;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "the side not to move is in check"},
        {"5rKr/8/8/8/8/8/8/k7 w - - 0 1", "the side to move is in check from two pieces on one line"},
        {"4r3/8/8/8/8/8/4K3/k3r3 w - - 0 1", "the side to move is in check from two pieces on one line"},
        {"B6b/8/8/8/2K5/5k2/8/b6B b - - 0 1", "the side to move is in check from two pieces on one line"},
        {"4k3/8/8/8/8/1N6/3p1p2/4K3 w - - 0 1",
         "the side to move is in double check without a checking bishop, rook or queen"},
        {"4k3/8/8/8/8/3n4/5p2/4K3 w - - 0 1",
         "the side to move is in double check without a checking bishop, rook or queen"},
        {"4k3/8/8/8/1b6/3n4/5p2/4K2r w - - 0 1", "the side to move is in check from more than two pieces"},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1",
         "Black has more pawns and promoted pieces than a side starts with"},
        {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1",
         "White has more pawns and promoted pieces than a side starts with"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "White has no king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "White has more than one king"},
        {"4k3/8/8/8/8/NNNNNNNN/NNNNNNNN/4K3 w - - 0 1", "White has more than sixteen pieces"},
        {"4k3/8/8/8/8/8/8/4K2p w - - 0 1", "a pawn stands on the first or the last rank"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "the side to move is neither 'w' nor 'b'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "the side to move is missing"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "a rank holds fewer than eight squares"},
        {"rnbqkbnr/pppppppp/54/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "a rank holds more than eight squares"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "the placement holds a character that is no piece, digit or '/'"},
        {"rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "the placement holds fewer than eight ranks"},
        {"rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "the placement holds more than eight ranks"},
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "the placement holds a character that is no piece, digit or '/'"},
    };
    for (const Case& c : cases) {
        int status = 1;
        std::string out = runEngine(std::string("position startpos moves e2e4\nposition fen ") + c.fen +
                                        "\ngo depth 4\nposition fen " + c.fen + " moves e1e2\ngo depth 1\n",
                                    status, Generous);
        const std::string refusal = std::string("info string invalid FEN: ") + c.reason + "\n";
        EXPECT_EQ(out, refusal + "bestmove 0000 \n" + refusal + "bestmove 0000 \n") << c.fen;
        EXPECT_EQ(status, 0);
    }
    // Neither startpos nor a FEN: nothing to search either.
    int status = 1;
    EXPECT_EQ(runEngine("position startpos\nposition\ngo depth 2\n", status, Generous),
              "info string invalid FEN: neither startpos nor fen given\nbestmove 0000 \n");
}

// The list stops at the first token that names no legal move; the position
// reached before it is searched, and the token is named.
TEST(BadInput, BadMoveTokensAreNamedAndThePositionBeforeIsKept) {
    struct Case {
        const char* moves;
        std::vector<const char*> played;
        const char* message;
    } cases[] = {
        {"e2e4 e7e5 g1g3 b8c6", {"e2e4", "e7e5"},
         "info string invalid move g1g3: not a legal move in this position; the position before it is kept"},
        {"e2e4 e7e5x", {"e2e4"},
         "info string invalid move e7e5x: not a move in coordinate notation; the position before it is kept"},
        {"e2e4 \x01\x7f", {"e2e4"},
         "info string invalid move ??: not a move in coordinate notation; the position before it is kept"},
        {"e2e4 e7e5 abcdefghijabcdefghijabcdefghijabcdefghij", {"e2e4", "e7e5"},
         "info string invalid move abcdefghijabcdefghijabcdefghijab...: not a move in coordinate notation; the "
         "position before it is kept"},
        {"e2e4 e7e5 e1g1", {"e2e4", "e7e5"},
         "info string invalid move e1g1: not a legal move in this position; the position before it is kept"},
    };
    for (const Case& c : cases) {
        int status = 1;
        std::string out = runEngine(std::string("position startpos moves ") + c.moves + "\ngo depth 3\n", status,
                                    Generous);
        auto lines = splitLines(out);
        ASSERT_GE(lines.size(), 2u) << out;
        EXPECT_EQ(lines.front(), c.message);
        expectLegalReply(lines.back(), StartFen, c.played);
        EXPECT_EQ(status, 0);
    }
}

// Scripts pipe their commands and close the input: every "go" is answered.
TEST(BadInput, PipedInputKeepsEveryCommand) {
    int status = 1;
    // End of input during a search with a limit: it runs to its end.
    std::string out = runEngine("position startpos\ngo depth 10\n", status, Generous);
    auto replies = linesStartingWith(out, "bestmove ");
    ASSERT_EQ(replies.size(), 1u) << out;
    expectLegalReply(replies[0], StartFen);
    EXPECT_FALSE(linesStartingWith(out, "info multipv 1 depth 10 ").empty()) << out;
    EXPECT_EQ(status, 0);

    // Commands sent behind a "go" run after its reply, in order.
    out = runEngine("position startpos\ngo depth 7\nposition startpos moves e2e4\ngo depth 7\n", status, Generous);
    replies = linesStartingWith(out, "bestmove ");
    ASSERT_EQ(replies.size(), 2u) << out;
    expectLegalReply(replies[0], StartFen);
    expectLegalReply(replies[1], StartFen, {"e2e4"});

    // An infinite or pondering search stops at the end of input and replies.
    for (const char* go : {"go infinite", "go ponder", "go ponder wtime 1000 btime 1000", "go infinite depth 30"}) {
        out = runEngine(std::string("position startpos moves d2d4\n") + go + "\n", status, Generous);
        replies = linesStartingWith(out, "bestmove ");
        ASSERT_EQ(replies.size(), 1u) << go << "\n" << out;
        expectLegalReply(replies[0], StartFen, {"d2d4"});
        EXPECT_EQ(status, 0) << go;
    }

    // During a search "isready" is answered at once and "stop" ends it; the
    // option and the position sent meanwhile apply to the next search.
    out = runEngine(
        "uci\nposition startpos\ngo infinite\nsetoption name MultiPV value 2\nposition startpos moves e2e4\n"
        "isready\nstop\ngo depth 4\n",
        status, Generous);
    auto lines = splitLines(out);
    replies = linesStartingWith(out, "bestmove ");
    ASSERT_EQ(replies.size(), 2u) << out;
    expectLegalReply(replies[0], StartFen);
    expectLegalReply(replies[1], StartFen, {"e2e4"});
    size_t ready = 0, first = 0, secondPv = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "readyok") ready = i + 1;
        if (lines[i] == replies[0] && !first) first = i + 1;
        if (lines[i].compare(0, 23, "info multipv 2 depth 4 ") == 0) secondPv = i + 1;
    }
    EXPECT_TRUE(ready && first && ready < first) << out;
    EXPECT_GT(secondPv, first) << out;

    // "quit" behind a search still ends the process at once, without a reply.
    // The lines kept for after the reply never run, and a search that waits
    // for its stop ends the same way.
    struct Case {
        const char* input;
        size_t readyoks;
    } cases[] = {
        {"position startpos\ngo depth 30\nquit\n", 0},
        {"position startpos\ngo infinite\nposition startpos moves e2e4\ngo depth 1\nquit\nisready\n", 0},
        {"position startpos\ngo infinite depth 2\nisready\nquit\nisready\n", 1},
        {"position startpos\ngo ponder depth 2\ngo depth 1\nisready\nquit\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        out = runEngine(c.input, status, Generous);
        EXPECT_TRUE(linesStartingWith(out, "bestmove").empty()) << out;
        EXPECT_EQ(linesStartingWith(out, "readyok").size(), c.readyoks) << out;
        EXPECT_EQ(status, 0);
    }
}

std::string shippedWeights() { return readFile(sourcePath("Parameters.txt")); }

// The numbers of one weight, from its name to the next comment or name.
std::string replacedWeight(std::string text, const std::string& name, const std::string& numbers) {
    const size_t at = text.find("<" + name + ">");
    EXPECT_NE(at, std::string::npos) << name;
    if (at == std::string::npos) return text;
    const size_t from = at + name.size() + 2;
    const size_t to = text.find_first_of("[<", from);
    text.replace(from, to - from, " " + numbers + "\n");
    return text;
}

// A weights file whose tables would overflow: clamped, named once, written
// clamped into the dump, and searched without any overflow.
TEST(BadInput, OutOfRangeWeightsAreClampedAndNamed) {
    struct Case {
        std::string weights;
        const char* firstLine;
    } cases[] = {
        {replacedWeight(shippedWeights(), "EG_QUEEN_MOB_2", "-0.435 -5.85 10"),
         "info string 1 weights out of range were clamped to -5000..5000, the first EG_QUEEN_MOB_2"},
        {[] {
             std::string all;
             for (int i = 0; i < 126; ++i) all += "30000 ";
             return all;
         }(),
         "info string 94 weights out of range were clamped to -5000..5000, the first EG_DOUBLED_PAWN_PENALTY"},
        {[] {
             std::string all;
             for (int i = 0; i < 126; ++i) all += i % 2 ? "-1e300 " : "1e300 ";
             return all;
         }(),
         nullptr},
    };
    const char* positions[] = {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1",
                               "r1b2rk1/pp1nqppp/2p1pn2/3p2B1/2PP4/2N1PN2/PPQ2PPP/R3KB1R w KQ - 0 1"};
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("Parameters.txt"), c.weights);
        std::string input;
        for (const char* fen : positions) input += std::string("position fen ") + fen + "\ngo depth 6\n";
        int status = 1;
        std::string out = runEngine(input, status, Generous, dir.path);
        EXPECT_EQ(status, 0) << out;
        auto lines = splitLines(out);
        ASSERT_FALSE(lines.empty());
        if (c.firstLine) {
            EXPECT_EQ(lines[0], c.firstLine);
        }
        EXPECT_EQ(linesStartingWith(out, "info string ").size(), 1u) << out;
        auto replies = linesStartingWith(out, "bestmove ");
        ASSERT_EQ(replies.size(), 3u) << out;
        for (size_t i = 0; i < replies.size(); ++i) expectLegalReply(replies[i], positions[i]);
        // The dump holds the values in use: none beyond the range.
        std::istringstream dump(readFile(dir.file("PERSON INIT.txt")));
        std::string word;
        int numbers = 0;
        while (dump >> word) {
            if (word.find_first_not_of("-0123456789") != std::string::npos) continue;
            ++numbers;
            EXPECT_LE(std::abs(std::stol(word)), 5000) << word;
        }
        EXPECT_GT(numbers, 126);
    }
    // Weights in range are taken as they are: no line about them.
    int status = 1;
    EXPECT_EQ(runEngine("isready\n", status, Generous), "readyok\n");
}

// Weights that bring the static evaluation to the mate scores (8 pawns on
// the sixth rank worth over 32,000 with these tables): it stays within the
// non-mate range where it is summed, so that a bare king is never shown
// mating (it once was, "score mate 8"); a sum past the 16-bit range no
// longer turns into its opposite (it once read +32366 for -33170).
TEST(BadInput, ExtremeWeightsNeverMakeAMateScore) {
    std::string weights = shippedWeights();
    weights = replacedWeight(weights, "PawnOpening", "5000 -5000");
    weights = replacedWeight(weights, "PawnEndgame", "5000 -5000");
    for (const char* name : {"KnightOpening", "BishopOpening"}) weights = replacedWeight(weights, name, "-200 -200 -200");
    for (const char* name : {"KnightEndgame", "BishopEndgame", "QueenEndgame"}) weights = replacedWeight(weights, name, "-200");
    for (const char* name : {"RookOpening", "QueenOpening"}) weights = replacedWeight(weights, name, "-200 -200");
    for (const char* passed : {"4", "5", "5.5", "6"}) {  // the passed-pawn factors
        SCOPED_TRACE(passed);
        TempDir dir;
        writeFile(dir.file("Parameters.txt"),
                  replacedWeight(replacedWeight(weights, "OP_PASSED_PAWN", passed), "EG_PASSED_PAWN", passed));
        // White to move mates in two: only Black's side is searched.
        const std::string input = "position fen 4k3/8/PPPPPPPP/8/8/8/8/RNBQKBNR w - - 0 1\neval\n"
                                  "position fen 4k3/8/PPPPPPPP/8/8/8/8/RNBQKBNR b - - 0 1\neval\ngo depth 1\ngo depth 2\n";
        int status = 1;
        const std::string out = runEngine(input, status, Generous, dir.path);
        EXPECT_EQ(status, 0) << out;
        const auto scores = linesStartingWith(out, "Score (White)");
        ASSERT_EQ(scores.size(), 2u) << out;
        for (const std::string& line : scores) EXPECT_LE(std::abs(std::stol(line.substr(13))), 32635) << line;
        if (std::string(passed) == "4" || std::string(passed) == "5") {
            EXPECT_EQ(std::stol(scores[0].substr(13)), -32635) << scores[0];
        }
        for (const std::string& line : linesStartingWith(out, "info multipv")) {
            const size_t mate = line.find(" score mate ");
            if (mate != std::string::npos) {
                EXPECT_EQ(line[mate + 12], '-') << "a bare king mating: " << line;
            }
        }
        EXPECT_EQ(linesStartingWith(out, "bestmove ").size(), 2u) << out;
    }
}

// Only a regular file is read, and only its first megabyte: a pipe without a
// writer or a link to a device cannot block or exhaust the start.
TEST(BadInput, WeightsFileMustBeARegularFileOfBoundedSize) {
    const std::string notRegular =
        "info string Parameters.txt is not a readable regular file: using the built-in weights\n";
    {
        TempDir dir;
        ASSERT_EQ(mkfifo(dir.file("Parameters.txt").c_str(), 0644), 0);
        int status = 1;
        EXPECT_EQ(runEngine("isready\n", status, Generous, dir.path), notRegular + "readyok\n");
        EXPECT_EQ(status, 0);
    }
    {
        TempDir dir;
        ASSERT_EQ(symlink("/dev/zero", dir.file("Parameters.txt").c_str()), 0);
        int status = 1;
        EXPECT_EQ(runEngine("isready\n", status, Generous, dir.path), notRegular + "readyok\n");
        EXPECT_EQ(status, 0);
    }
    {
        TempDir dir;
        ASSERT_EQ(mkdir(dir.file("Parameters.txt").c_str(), 0755), 0);
        int status = 1;
        EXPECT_EQ(runEngine("isready\n", status, Generous, dir.path), notRegular + "readyok\n");
    }
    // Two megabytes: the weights come from the start, the rest is not read.
    TempDir plain, padded;
    writeFile(plain.file("Parameters.txt"), shippedWeights());
    writeFile(padded.file("Parameters.txt"), shippedWeights() + std::string(2 << 20, ' ') + "error");
    int status = 1;
    EXPECT_EQ(runEngine("isready\n", status, Generous, plain.path), "readyok\n");
    EXPECT_EQ(runEngine("isready\n", status, Generous, padded.path),
              "info string Parameters.txt is longer than 1048576 bytes: only its start is read\nreadyok\n");
    EXPECT_EQ(readFile(padded.file("PERSON INIT.txt")), readFile(plain.file("PERSON INIT.txt")));
}

}  // namespace
