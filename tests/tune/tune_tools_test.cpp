// The weight-fitting tools through their command lines: tovrik-tune keeps the
// weights file's layout, rewrites exactly the numbers the loader reads and
// scores every position as the engine does, and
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

// The loader skips a '#' with the digits after it; the rewrite must not take
// "#7" for a weight and shift every replacement by one.
TEST(TuneTool, RewriteReplacesExactlyTheNumbersTheLoaderReads) {
    TempDir dir;
    std::string text = readFile(sourcePath("Parameters.txt"));
    const size_t first = text.find("<EG_DOUBLED_PAWN_PENALTY>");
    ASSERT_NE(first, std::string::npos);
    text.insert(first, "#7 ");
    writeFile(dir.file("params.txt"), text);
    writeFile(dir.file("data.txt"), labelledData());
    std::string printed;
    std::unique_ptr<NumberList> before(new NumberList());
    parseParameterText(text.c_str(), *before);
    ASSERT_EQ(before->count, ParameterCount);
    int status;
    const std::string out = runCommand(toolBinary("tovrik-tune") + " --threads 2 --passes 0 --holdout 0 --bound 2:-5:-5" +
                                           " --bound 125:-3:-3 --params " + shellQuoted(dir.file("params.txt")) +
                                           " --out " + shellQuoted(dir.file("out.txt")) + " " +
                                           shellQuoted(dir.file("data.txt")),
                                       status);
    ASSERT_EQ(status, 0) << out;
    const std::string tuned = readFile(dir.file("out.txt"));
    EXPECT_NE(tuned.find("#7 <EG_DOUBLED_PAWN_PENALTY>"), std::string::npos);
    std::unique_ptr<NumberList> after(new NumberList());
    parseParameterText(tuned.c_str(), *after);
    ASSERT_EQ(after->count, ParameterCount);
    for (int i = 0; i < ParameterCount; ++i) {
        const double expected = i == 2 ? -5 : i == 125 ? -3 : before->values[i];
        EXPECT_EQ(after->values[i], expected) << "weight " << i;
    }
}

// --keep-signs moves the shipped file's wrong-signed bonuses to 0 before
// anything is fitted, and the sanity list then finds no sign to complain of.
TEST(TuneTool, KeepSignsBoundsEveryPenaltyAndBonus) {
    TempDir dir;
    writeFile(dir.file("data.txt"), labelledData());
    int status;
    const std::string out = runCommand(toolBinary("tovrik-tune") + " --threads 2 --passes 1 --holdout 0 --keep-signs" +
                                           " --sanity --params " + shellQuoted(sourcePath("Parameters.txt")) +
                                           " --out " + shellQuoted(dir.file("out.txt")) + " " +
                                           shellQuoted(dir.file("data.txt")),
                                       status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("  sign:"), std::string::npos) << out;
    const std::string tuned = readFile(dir.file("out.txt"));
    for (const char* name : {"<OP_ROOK_ON_7TH> ", "<OP_PASSED_CHAIN> ", "<OP_DEFENDED_PASSED_PAWN> "}) {
        const size_t at = tuned.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GE(std::atof(tuned.c_str() + at + std::string(name).size()), 0) << name;
    }
}

// A start whose curve the loader would clamp is refused: the fit would follow
// numbers the table no longer obeys, and the engine would announce the clamp
// at every start.
TEST(TuneTool, RefusesStartingWeightsTheLoaderWouldClamp) {
    TempDir dir;
    std::string text = readFile(sourcePath("Parameters.txt"));
    const size_t at = text.find("<NON_PAWN_DEFENDER_VALUE>");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('[', at) - at, "<NON_PAWN_DEFENDER_VALUE> 40 1.5 0 ");
    writeFile(dir.file("params.txt"), text);
    writeFile(dir.file("data.txt"), labelledData());
    int status;
    const std::string out = runCommand(toolBinary("tovrik-tune") + " --threads 1 --passes 1 --params " +
                                           shellQuoted(dir.file("params.txt")) + " --out " +
                                           shellQuoted(dir.file("out.txt")) + " " + shellQuoted(dir.file("data.txt")),
                                       status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("the starting weights put NON_PAWN_DEFENDER_VALUE outside -5000..5000"), std::string::npos)
        << out;
    // --clamped names the same weight, one line a file, for the game-driven tuner.
    const std::string lines = runCommand(toolBinary("tovrik-tune") + " --clamped " +
                                             shellQuoted(sourcePath("Parameters.txt")) + " " +
                                             shellQuoted(dir.file("params.txt")) + " " +
                                             shellQuoted(dir.file("missing.txt")),
                                         status);
    EXPECT_EQ(status, 0) << lines;
    EXPECT_EQ(lines, "none\nNON_PAWN_DEFENDER_VALUE\nunreadable\n");
}

// --describe gives every number of the stream with the span the loader reads
// it from, and bounds (signs kept) that hold the shipped value.
TEST(TuneTool, DescribeGivesEveryNumberWithItsSpanAndBounds) {
    int status;
    const std::string path = sourcePath("Parameters.txt");
    const std::string out = runCommand(toolBinary("tovrik-tune") + " --describe --keep-signs --params " +
                                           shellQuoted(path),
                                       status);
    ASSERT_EQ(status, 0) << out;
    const std::string text = readFile(path);
    std::unique_ptr<NumberList> parsed(new NumberList());
    parseParameterText(text.c_str(), *parsed);
    const std::vector<std::string> lines = splitLines(out);
    ASSERT_EQ(lines.size(), size_t(ParameterCount + 2)) << out;
    EXPECT_EQ(lines.back(), "clamped none");
    int inertCount = 0;
    for (int i = 0; i < ParameterCount; ++i) {
        int index = -1, start = -1, length = -1;
        char kind = 0, label[128] = {};
        double lo = 0, hi = 0, step = 0, value = 0;
        int inert = -1;
        ASSERT_EQ(std::sscanf(lines[size_t(i + 1)].c_str(), "%d %d %d %c %lf %lf %lf %lf %127s %d", &index, &start,
                              &length, &kind, &lo, &hi, &step, &value, label, &inert),
                  10)
            << lines[size_t(i + 1)];
        inertCount += inert;
        EXPECT_EQ(index, i);
        EXPECT_EQ(value, parsed->values[i]) << label;
        EXPECT_EQ(std::atof(text.substr(size_t(start), size_t(length)).c_str()), value) << label;
        EXPECT_LE(lo, value) << label;
        EXPECT_GE(hi, value) << label;
        if (std::string(label).find("PENALTY") != std::string::npos) {
            EXPECT_LE(hi, 0) << label;
        }
    }
    // The nine weights no term reads take one number each.
    EXPECT_EQ(inertCount, 9);
}

// Every position of the test suites, and pawnless endings (whose pawn
// structure has the key of an untouched cache slot), scored by the tuner over
// several threads and by the engine's own start-up and evaluation.
TEST(TuneTool, ScoresEveryPositionAsTheEngineDoes) {
    TempDir dir;
    std::string fens;
    for (const char* suite : {"wac.epd", "bk.epd", "sts.epd"})
        for (const std::string& line : readLines(dataPath(suite))) {
            if (line.find(' ') == std::string::npos || line[0] == '#') continue;
            std::string fen;
            size_t at = 0;
            for (int field = 0; field < 4 && at != std::string::npos; ++field) {
                const size_t next = line.find(' ', at);
                fen += (field ? " " : "") + line.substr(at, next == std::string::npos ? next : next - at);
                at = next == std::string::npos ? next : next + 1;
            }
            fens += fen + " 0 1\n";
        }
    fens += "3rk3/8/8/8/8/8/8/R3K2Q w - - 0 1\n"
            "4k3/8/3r4/8/8/8/8/Q3K2R b - - 0 1\n"
            "8/8/3k4/8/8/2N5/3BK3/8 w - - 0 1\n";
    writeFile(dir.file("positions.fen"), fens);
    std::string labelled;
    for (const std::string& line : readLines(dir.file("positions.fen"))) labelled += line + " | 0.5\n";
    writeFile(dir.file("data.txt"), labelled);
    writeFile(dir.file("Parameters.txt"), readFile(sourcePath("Parameters.txt")));
    int status;
    const std::string tuner = runCommand("cd " + shellQuoted(dir.path) + " && " + toolBinary("tovrik-tune") +
                                             " --threads 3 --scores data.txt",
                                         status);
    ASSERT_EQ(status, 0) << tuner;
    const std::string engine =
        runCommand("cd " + shellQuoted(dir.path) + " && " + toolBinary("tovrik-eval") + " positions.fen", status);
    ASSERT_EQ(status, 0) << engine;
    std::vector<std::string> a, b;
    for (size_t at = 0; at < tuner.size();) {
        const size_t end = tuner.find('\n', at);
        a.push_back(tuner.substr(at, end - at));
        at = end == std::string::npos ? end : end + 1;
    }
    for (size_t at = 0; at < engine.size();) {
        const size_t end = engine.find('\n', at);
        const std::string line = engine.substr(at, end - at);
        b.push_back(line.substr(0, line.find(' ')));
        at = end == std::string::npos ? end : end + 1;
    }
    const std::vector<std::string> lines = readLines(dir.file("positions.fen"));
    ASSERT_EQ(a.size(), lines.size());
    ASSERT_EQ(b.size(), lines.size());
    int differ = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (a[i] != b[i] && ++differ <= 5) ADD_FAILURE() << lines[i] << ": tuner " << a[i] << ", engine " << b[i];
    EXPECT_EQ(differ, 0);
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
