// The weight-fitting tools through their command lines: tovrik-tune keeps the
// weights file's layout and writes files the loader reads whole, and
// tovrik-selfplay records only quiet positions with valid result labels
// (at a fixed depth, so that a loaded machine cannot lose a game on time).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/queries.h"
#include "eval/params.h"
#include "support/test_support.h"

namespace {

// A small labelled set: a few ordinary middlegames and endings with results
// that disagree with the material now and then, so that some weight moves.
const char* const LabelledPositions[] = {
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4 | 1",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5 | 0.5",
    "rnbqkb1r/pp3ppp/4pn2/2pp4/3P4/2P1PN2/PP3PPP/RNBQKB1R w KQkq - 0 5 | 0",
    "8/5pk1/6p1/8/3P4/6P1/5PK1/8 w - - 0 1 | 1",
    "8/8/4k3/8/2P5/8/5K2/8 b - - 0 1 | 1",
    "6k1/5ppp/8/8/8/8/r4PPP/1R4K1 w - - 0 1 | 0.5",
    "r4rk1/pp3ppp/2n5/3p4/3P4/2N5/PP3PPP/R4RK1 b - - 0 1 | 0.5",
    "4r1k1/1p3ppp/p7/8/1P6/P4N2/5PPP/6K1 w - - 0 1 | 0",
    "2r3k1/5ppp/8/1p6/1P6/8/5PPP/2R3K1 w - - 0 1 | 0.5",
    "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8 | 1",
};

std::string labelledData() {
    std::string text;
    for (const char* line : LabelledPositions) text += std::string(line) + "\n";
    return text;
}

int parsedCount(const std::string& text, std::string& printed) {
    std::unique_ptr<NumberList> list(new NumberList());
    // The parser reports a format error on standard output.
    fflush(stdout);
    testing::internal::CaptureStdout();
    parseParameterText(text.c_str(), *list);
    printed = testing::internal::GetCapturedStdout();
    return list->count;
}

TEST(TuneTool, UnchangedWeightsAreWrittenBackByteForByte) {
    TempDir dir;
    writeFile(dir.file("data.txt"), labelledData());
    int status;
    const std::string out = runCommand(toolBinary("tovrik-tune") + " --threads 2 --passes 0 --holdout 0 --params " +
                                           shellQuoted(sourcePath("Parameters.txt")) + " --out " +
                                           shellQuoted(dir.file("out.txt")) + " " + shellQuoted(dir.file("data.txt")),
                                       status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("10 training"), std::string::npos) << out;
    EXPECT_EQ(readFile(dir.file("out.txt")), readFile(sourcePath("Parameters.txt")));
}

TEST(TuneTool, TunedFileParsesWholeAndLossDoesNotRise) {
    TempDir dir;
    writeFile(dir.file("data.txt"), labelledData() + "not a position | 1\n8/8/8/8/8/8/8/8 w - - 0 1 | 1\n");
    int status;
    const std::string out = runCommand(toolBinary("tovrik-tune") + " --threads 2 --passes 1 --holdout 0 --params " +
                                           shellQuoted(sourcePath("Parameters.txt")) + " --out " +
                                           shellQuoted(dir.file("out.txt")) + " " + shellQuoted(dir.file("data.txt")),
                                       status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("2 rejected"), std::string::npos) << out;
    double before = -1, after = -1;
    const size_t k = out.find("training loss ");
    const size_t f = out.find("final: training loss ");
    ASSERT_NE(k, std::string::npos) << out;
    ASSERT_NE(f, std::string::npos) << out;
    before = std::atof(out.c_str() + k + 14);
    after = std::atof(out.c_str() + f + 21);
    EXPECT_LE(after, before);
    EXPECT_NE(out.find(" -> "), std::string::npos) << "no weight moved:\n" << out;

    const std::string tuned = readFile(dir.file("out.txt"));
    std::string printed;
    EXPECT_EQ(parsedCount(tuned, printed), ParameterCount);
    EXPECT_EQ(printed, "");
    // The comment block and the names survive.
    EXPECT_EQ(tuned.substr(0, 40), readFile(sourcePath("Parameters.txt")).substr(0, 40));
    EXPECT_NE(tuned.find("<EG_KING_ZONE_PENALTY>"), std::string::npos);

    // The engine loads it whole.
    {
        writeFile(dir.file("Parameters.txt"), tuned);
        int exitStatus;
        runEngine("quit\n", exitStatus, 20000, dir.path);
        EXPECT_NE(readFile(dir.file("PERSON INIT.txt")).find("index = 126"), std::string::npos);
    }
}

// The recorded positions are quiet and labelled; an opening the set-up
// refuses (here: no kings) is reported and not played.
TEST(SelfplayRecord, RecordsQuietPositionsWithResults) {
    TempDir dir;
    writeFile(dir.file("openings.epd"),
              "8/8/8/8/8/8/8/8 w - -\nrnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n");
    writeFile(dir.file("Parameters.txt"), readFile(sourcePath("Parameters.txt")));
    int status;
    const std::string out =
        runCommand(toolBinary("tovrik-selfplay") + " --engine " + shellQuoted(engineBinary()) + " --openings " +
                       shellQuoted(dir.file("openings.epd")) + " --dir " + shellQuoted(dir.path) +
                       " --depth 3 --random-plies 2 --seed 5 --record-skip 4 --record " +
                       shellQuoted(dir.file("rec.txt")),
                   status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("opening refused: 8/8/8/8/8/8/8/8 w - - 0 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Games: 2,"), std::string::npos) << out;
    const std::vector<std::string> lines = readLines(dir.file("rec.txt"));
    ASSERT_FALSE(lines.empty()) << out;
    initTables();
    static Position pos;
    for (const std::string& line : lines) {
        const size_t bar = line.find(" | ");
        ASSERT_NE(bar, std::string::npos) << line;
        const std::string label = line.substr(bar + 3);
        EXPECT_TRUE(label == "1" || label == "0.5" || label == "0") << line;
        ASSERT_TRUE(setFromFen(pos, line.substr(0, bar).c_str())) << line;
        Bitboard checkers;
        EXPECT_FALSE(findCheckers(pos, checkers)) << "in check: " << line;
    }
}

}  // namespace
