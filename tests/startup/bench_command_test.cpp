// "tovrik bench [DEPTH]" as testing frameworks run it: the same signature as
// tovrik-bench in the same two last lines, then exit; any other argument
// list starts the UCI loop. The options of measurements: threads, table size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Output of a program run in the source tree (where Parameters.txt lives)
// with the given arguments and a short UCI session on its input.
std::string run(const std::string& program, const std::string& arguments, int& status) {
    return runCommand("cd " + shellQuoted(sourcePath("")) + " && printf 'uci\\nquit\\n' | " + shellQuoted(program) +
                          (arguments.empty() ? "" : " " + arguments),
                      status);
}

// "Nodes searched: N" of a bench output whose last two lines are the signature.
std::string signature(const std::string& output) {
    const std::vector<std::string> all = splitLines(output);
    if (all.size() < 2) return "";
    const std::string& nodes = all[all.size() - 2];
    const std::string& speed = all.back();
    if (nodes.compare(0, 16, "Nodes searched: ") != 0 || nodes.size() == 16) return "";
    if (nodes.find_first_not_of("0123456789", 16) != std::string::npos) return "";
    if (speed.compare(0, 14, "Nodes/second: ") != 0 || speed.size() == 14) return "";
    if (speed.find_first_not_of("0123456789", 14) != std::string::npos) return "";
    return nodes;
}

TEST(BenchCommand, SameSignatureAsTheToolAndExits) {
    int status = -1;
    const std::string tool = signature(run(toolBinary("tovrik-bench"), "3", status));
    EXPECT_EQ(status, 0);
    ASSERT_NE(tool, "");
    // One thread named and the default table named keep the signature.
    for (const char* arguments : {"bench 3", "bench 3 -v", "bench 3 -t 1", "bench 3 -v -t 1 -m 16"}) {
        SCOPED_TRACE(arguments);
        const std::string out = run(engineBinary(), arguments, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(signature(out), tool) << out;
        EXPECT_EQ(out.find("uciok"), std::string::npos) << "the bench must not read UCI commands";
    }
}

// On several threads: a line per position with its time, and a signature
// line (not the one of one thread: the threads race for the table).
TEST(BenchCommand, ThreadsAndTableSizeForMeasurements) {
    int status = -1;
    const std::string out = run(toolBinary("tovrik-bench"), "4 -v -t 3 -m 32", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(signature(out), "") << out;
    int timed = 0;
    for (const std::string& line : splitLines(out)) timed += line.find(" ms ") != std::string::npos;
    EXPECT_EQ(timed, 40) << out;
}

TEST(BenchCommand, OtherArgumentsStartUci) {
    struct Case {
        const char* arguments;
        bool uci;
        int status;
    } cases[] = {
        {"", true, 0},          {"uci", true, 0},           {"Bench", true, 0},
        {"--bench 3", true, 0}, {"bench nine", false, 1},   {"bench -3", false, 1},
        {"bench 3 -t", false, 1}, {"bench 3 -t 0", false, 1}, {"bench -m x", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        int status = -1;
        const std::string out = run(engineBinary(), c.arguments, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out.find("\nuciok\n") != std::string::npos, c.uci) << out;
        if (!c.uci) {
            EXPECT_NE(out.find("usage: bench [DEPTH]"), std::string::npos) << out;
        }
    }
}

}  // namespace
