// Where the engine finds Parameters.txt: the working directory first (then
// nothing extra is printed), else beside the executable, else PREFIX/share/
// tovrik for an executable in PREFIX/bin, each announced by an info string
// on the first line; none: an info string saying so. The dump goes to the
// working directory in every case a file was read.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

// No "Error" in it: a GUI probing the engine takes such a first line for a
// broken program.
const char* const MissingMessage =
    "info string no weights file Parameters.txt found: using the built-in weights";

// A weights file whose first weight (EG_DOUBLED_PAWN_PENALTY) tells the
// copies apart; the rest come from the built-in defaults.
std::string weights(int first) { return "<EG_DOUBLED_PAWN_PENALTY> " + std::to_string(first) + "\n"; }

TEST(WeightsLocation, WorkingDirectoryThenBesideTheExecutableThenShare) {
    TempDir dir;
    char real[PATH_MAX];
    ASSERT_NE(realpath(dir.path.c_str(), real), nullptr);
    const std::string root = real;
    const std::string bin = root + "/prefix/bin", share = root + "/prefix/share/tovrik", work = root + "/work";
    int status = -1;
    runCommand("mkdir -p " + shellQuoted(bin) + " " + shellQuoted(share) + " " + shellQuoted(work) + " && cp " +
                   shellQuoted(engineBinary()) + " " + shellQuoted(bin + "/tovrik"),
               status);
    ASSERT_EQ(status, 0);

    struct Case {
        const char* name;
        bool inWork, besideBinary, inShare;
        std::string firstLine;  // "" : the reply to "uci" comes first
        int weight;             // first value of the dump; 0: no dump
    } cases[] = {
        {"all three", true, true, true, "", -1},
        {"beside and share", false, true, true, "info string weights file " + bin + "/Parameters.txt", -2},
        {"share only", false, false, true, "info string weights file " + share + "/Parameters.txt", -3},
        {"none", false, false, false, MissingMessage, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runCommand("rm -rf " + shellQuoted(work) + "/* " + shellQuoted(bin + "/Parameters.txt") + " " +
                       shellQuoted(share + "/Parameters.txt"),
                   status);
        if (c.inWork) writeFile(work + "/Parameters.txt", weights(-1));
        if (c.besideBinary) writeFile(bin + "/Parameters.txt", weights(-2));
        if (c.inShare) writeFile(share + "/Parameters.txt", weights(-3));

        const std::string out =
            runCommand("cd " + shellQuoted(work) + " && printf 'uci\\nquit\\n' | " + shellQuoted(bin + "/tovrik"), status);
        EXPECT_EQ(status, 0);
        const std::string first = out.substr(0, out.find('\n'));
        if (c.firstLine.empty())
            EXPECT_EQ(first.compare(0, 15, "id name Tovrik "), 0) << out;
        else
            EXPECT_EQ(first, c.firstLine);
        EXPECT_EQ(out.find("info string", first.size()), std::string::npos) << out;

        const std::string dump = readFile(work + "/PERSON INIT.txt");
        if (c.weight == 0)
            EXPECT_EQ(dump, "");
        else
            EXPECT_NE(dump.find("\nEG_DOUBLED_PAWN_PENALTY\n" + std::to_string(c.weight) + "\n"), std::string::npos)
                << dump.substr(0, 60);
    }
}

// The build leaves the shipped file beside the engine it makes, so that the
// engine started anywhere (a GUI probing it in a folder of its own) reads
// the shipped weights and says where from.
TEST(WeightsLocation, TheBuildPutsTheShippedFileBesideTheEngine) {
    const std::string engine = engineBinary();
    const std::string beside = engine.substr(0, engine.rfind('/') + 1) + "Parameters.txt";
    EXPECT_EQ(readFile(beside), readFile(sourcePath("Parameters.txt")));
    TempDir work;
    int status = -1;
    const std::string out = runCommand("cd " + shellQuoted(work.path) + " && printf 'quit\\n' | " + shellQuoted(engine), status);
    EXPECT_EQ(status, 0);
    char real[PATH_MAX];
    ASSERT_NE(realpath(beside.c_str(), real), nullptr);
    EXPECT_EQ(out, "info string weights file " + std::string(real) + "\n");
}

}  // namespace
