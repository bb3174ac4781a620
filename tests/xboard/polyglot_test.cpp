// Tovrik behind PolyGlot speaking the xboard protocol, as xboard and
// WinBoard users run it: the repository's polyglot.ini with its paths
// filled in, a short game fragment, every move the adapter relays checked
// for legality.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "support/test_support.h"

namespace {

const char* const Polyglot = "/usr/games/polyglot";
const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The move of the next "move X" line, or "" when none comes in time.
std::string nextMove(EngineProcess& adapter, std::vector<std::string>& seen) {
    if (!adapter.waitFor("move ", 30000, &seen)) return "";
    return seen.back().substr(5);
}

TEST(Polyglot, XboardSessionGetsLegalMoves) {
    if (access(Polyglot, X_OK) != 0) GTEST_SKIP() << Polyglot << " is not installed (scripts/test.sh installs it)";
    initTables();
    TempDir dir;
    writeFile(dir.file("Parameters.txt"), readFile(sourcePath("Parameters.txt")));
    // PolyGlot reads polyglot.ini from its working directory: the example
    // with its two paths pointed at this build and the scratch folder.
    std::string ini;
    int pathsSet = 0;
    for (const std::string& line : readLines(sourcePath("polyglot.ini"))) {
        if (line.compare(0, 9, "EngineDir") == 0) {
            ini += "EngineDir = " + dir.path + "\n";
            ++pathsSet;
        } else if (line.compare(0, 13, "EngineCommand") == 0) {
            ini += "EngineCommand = " + engineBinary() + "\n";
            ++pathsSet;
        } else {
            ini += line + "\n";
        }
    }
    ASSERT_EQ(pathsSet, 2) << "polyglot.ini names EngineDir and EngineCommand once each";
    writeFile(dir.file("polyglot.ini"), ini);
    EngineProcess adapter(dir.path, Polyglot);
    std::vector<std::string> seen;
    adapter.send("xboard");
    adapter.send("protover 2");
    ASSERT_TRUE(adapter.waitFor("feature done=1", 20000, &seen));
    bool named = false;  // the example's EngineName reached the GUI
    for (const std::string& line : seen) named |= line == "feature myname=\"Tovrik\"";
    EXPECT_TRUE(named);

    adapter.send("new");
    adapter.send("level 40 0:10 0");
    adapter.send("time 1000");
    adapter.send("otim 1000");
    adapter.send("go");
    Position pos;
    clearPosition(pos);
    ASSERT_TRUE(setFromFen(pos, StartFen));
    const std::string first = nextMove(adapter, seen);
    const Move white = findLegalMove(pos, first.c_str());
    ASSERT_NE(white, MoveNone) << "engine's first move: " << first;
    UndoRecord undo;
    makeMove(pos, white, undo);

    // Our reply: the first legal move of the position; the engine answers it.
    MoveList legal;
    legal.count = 0;
    genLegalMoves(pos, legal);
    ASSERT_GT(legal.count, 0);
    char reply[8];
    moveToText(legal.moves[0], reply);
    adapter.send("time 900");
    adapter.send("otim 900");
    adapter.send(std::string("usermove ") + reply);
    makeMove(pos, legal.moves[0], undo);
    const std::string second = nextMove(adapter, seen);
    EXPECT_NE(findLegalMove(pos, second.c_str()), MoveNone) << "engine's reply to " << reply << ": " << second;

    adapter.send("force");
    adapter.send("quit");
    EXPECT_EQ(adapter.waitExit(10000), 0);
    for (const std::string& line : seen) {
        EXPECT_EQ(line.find("Illegal"), std::string::npos) << line;
        EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    }
}

}  // namespace
