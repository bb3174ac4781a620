// The "position" command through the real engine's pipes: positions with a
// single legal reply show through "bestmove" which position was reached.
#include "moves/moves_test_util.h"
#include "uci/commands.h"

namespace {

TEST(PositionProtocol, MovesAreLookedUpAndStopAtTheFirstIllegalOne) {
    EngineProcess engine;
    const std::string fen = "6k1/5pp1/8/8/8/8/8/R5K1 w - - 0 1";
    struct Case {
        std::string line;
        std::string best;  // the only legal move of the position reached
    } cases[] = {
        {"position fen R5k1/5pp1/8/8/8/8/8/6K1 b - - 0 1", "g8h7"},
        {"position fen " + fen + " moves a1a8", "g8h7"},
        {"position fen " + fen + " moves a1a8 g8g7 g1g2", "g8h7"},   // g8g7: own pawn there
        {"position fen R5k1/5pp1/8/8/8/8/8/6K1 b - - 0 1 moves toolongtoken g8h7", "g8h7"},
        {"position fen R5k1/5pp1/8/8/8/8/8/6K1 b - - 0 1 moves g8h 7 g8h7", "g8h7"},
        {"position startpos moves e2e4 e7e5 e1e3 g1f3\r", "(legal)"},
    };
    for (const Case& c : cases) {
        const std::string best = bestMoveAfter(engine, c.line);
        if (c.best == "(legal)") {
            // Stopped after e7e5: White to move, e1e3 is no move.
            auto pos = newPosition(StartFen);
            handlePosition("startpos moves e2e4 e7e5\n", *pos);
            EXPECT_NE(findLegalMove(*pos, best.c_str()), MoveNone) << best;
        } else {
            EXPECT_EQ(best, c.best) << c.line;
        }
    }
    engine.send("isready");
    EXPECT_TRUE(engine.waitFor("readyok", 5000));
}

TEST(PositionProtocol, LongGameLine) {
    // 1,600 plies of knight shuffling on one line, then a search on top.
    std::string line = "position startpos moves";
    const char* shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int ply = 0; ply < 1600; ++ply) line += std::string(" ") + shuffle[ply % 4];
    EngineProcess engine;
    const std::string best = bestMoveAfter(engine, line);
    auto pos = newPosition(StartFen);
    EXPECT_NE(findLegalMove(*pos, best.c_str()), MoveNone) << best;
    engine.send("isready");
    EXPECT_TRUE(engine.waitFor("readyok", 5000));
}

}  // namespace
