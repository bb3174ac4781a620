// Option names as GUIs spell them, through the real binary: UCI names are
// not case-sensitive, so "MultiPv" (Scid) and "multipv" set MultiPV, and
// blanks around a name do not count, while a name that differs in more than
// case still changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// The highest "multipv" index of the info lines of a short search after the
// given setoption line.
int linesShown(const std::string& setoption) {
    EngineProcess engine;
    engine.send("uci");
    EXPECT_TRUE(engine.waitFor("uciok", 10000));
    engine.send(setoption);
    engine.send("position startpos");
    engine.send("go depth 4");
    std::vector<std::string> seen;
    EXPECT_TRUE(engine.waitFor("bestmove", 30000, &seen));
    engine.send("quit");
    int most = 0;
    for (const std::string& line : seen) {
        const size_t at = line.find(" multipv ");
        if (at != std::string::npos) most = std::max(most, std::stoi(line.substr(at + 9)));
    }
    return most;
}

TEST(OptionNames, MultiPvSpellings) {
    struct Case {
        const char* line;
        int lines;
    } cases[] = {
        {"setoption name MultiPV value 3", 3},
        {"setoption name MultiPv value 3", 3},
        {"setoption name multipv value 3", 3},
        {"setoption name MULTIPV value 3", 3},
        {"setoption name mUlTiPv value 3\r", 3},
        {"setoption name Multi PV value 3", 1},
        {"setoption name MultiPV  value 3", 3},
        {"setoption name  MultiPV value 3", 3},
        {"setoption name MultiPV \t value 3", 3},
        {"setoption name MultiPVs value 3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(linesShown(c.line), c.lines);
    }
}

}  // namespace
