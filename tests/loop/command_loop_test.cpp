// The command loop driven through pipes on the real binary.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

TEST(CommandLoop, UciReplyOrder) {
    int status = 0;
    auto lines = splitLines(runEngine("uci\nquit\n", status));
    ASSERT_EQ(status, 0);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("id name Tovrik ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "id author Lemuan Tarvish");
    EXPECT_EQ(lines.back(), "uciok");
    for (size_t i = 2; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("option name ", 0), 0u) << lines[i];
}

// Lines that are not commands (or are commands of a running search) get no
// reply; the replies that do come keep their order.
TEST(CommandLoop, RepliesAndSilentLines) {
    struct Case {
        const char* input;
        const char* output;
    } cases[] = {
        {"isready\n", "readyok\n"},
        {"stop\nponderhit\nucinewgame\n", ""},
        {" isready\n", ""},                 // a leading blank matches no command
        {"debug on\nregister later\nhello\n\n", ""},
        {"isreadyx\n", "readyok\n"},        // recognised by its first characters
        {"isready\r\nisready\n", "readyok\nreadyok\n"},
        {"setoption name Nothing value 1\nisready\n", "readyok\n"},
        {"quit\nisready\n", ""},
    };
    for (const Case& c : cases) {
        int status = 1;
        std::string out = runEngine(c.input, status);
        EXPECT_EQ(out, c.output) << "input: " << c.input;
        EXPECT_EQ(status, 0) << "input: " << c.input;
    }
}

TEST(CommandLoop, EndOfInputWithoutQuitExitsCleanly) {
    int status = 1;
    runEngine("", status);
    EXPECT_EQ(status, 0);
    EngineProcess engine;
    engine.send("isready");
    std::string line;
    ASSERT_TRUE(engine.readLine(line, 10000));
    EXPECT_EQ(line, "readyok");
    engine.closeInput();
    EXPECT_EQ(engine.waitExit(10000), 0);
}

TEST(CommandLoop, OverlongLinesDoNotBreakTheLoop) {
    std::string longLine(200000, 'x');
    std::string garbage = "position fen " + std::string(100000, '8') + "\n";
    int status = 1;
    std::string out = runEngine(longLine + "\n" + garbage + "isready\n", status);
    EXPECT_EQ(out, "info string invalid FEN: the FEN text is too long\nreadyok\n");
    EXPECT_EQ(status, 0);
}

// Only the first 65535 characters of a line are read; the rest is thrown
// away, so a tail never runs as a command of its own.
TEST(CommandLoop, TailOfAnOverlongLineIsDiscarded) {
    struct Case {
        std::string input;
        const char* output;
    } cases[] = {
        {std::string(65535, 'x') + "quit\nisready\n", "readyok\n"},
        {std::string(65535, 'x') + "isready\nisready\n", "readyok\n"},
        {std::string(65534, 'x') + "\nisready\n", "readyok\n"},  // 65534 + line feed fits
        {std::string(65535, 'x') + "\nisready\n", "readyok\n"},
        {std::string(200000, ' ') + "isready", ""},  // unfinished at the end of input
    };
    for (const Case& c : cases) {
        int status = 1;
        EXPECT_EQ(runEngine(c.input, status), c.output) << c.input.size();
        EXPECT_EQ(status, 0);
    }
}

// A copy of the engine in a folder without the weights (the build folder
// has them beside the engine), started there: the info string comes before
// anything else, and the engine answers as usual.
TEST(CommandLoop, MissingWeightsFileIsReportedFirst) {
    TempDir dir;
    int status = 1;
    runCommand("cp " + shellQuoted(engineBinary()) + " " + shellQuoted(dir.file("tovrik")), status);
    ASSERT_EQ(status, 0);
    EngineProcess engine(dir.path, dir.file("tovrik"));
    engine.send("uci");
    engine.send("isready");
    engine.closeInput();
    std::vector<std::string> lines;
    for (std::string line; engine.readLine(line, 20000);) lines.push_back(line);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "info string no weights file Parameters.txt found: using the built-in weights");
    EXPECT_EQ(lines[1].rfind("id name Tovrik ", 0), 0u);
    EXPECT_EQ(lines.back(), "readyok");
    EXPECT_EQ(engine.waitExit(20000), 0);
}

}  // namespace
