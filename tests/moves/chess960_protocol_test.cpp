// Chess960 through the "position" command and through the real engine's
// pipes: castling in either notation by the option's value, refused
// castling fields, and a search that castles.
#include "moves/moves_test_util.h"
#include "uci/commands.h"

namespace {

std::string fenAfter(const std::string& line, bool chess960) {
    auto pos = newPosition(StartFen);
    testing::internal::CaptureStdout();
    handlePosition(line.c_str(), *pos, chess960);
    const std::string said = testing::internal::GetCapturedStdout();
    if (!said.empty()) return said;
    char buffer[FenSize];
    writeFen(*pos, buffer);
    return buffer;
}

TEST(Chess960Position, CastlingTokensByMode) {
    struct Case {
        const char* line;
        bool chess960;
        const char* result;  // the FEN reached, or the engine's words
    } cases[] = {
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", false,
         "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 1"},
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1", true,
         "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 1"},
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1", false,
         "info string invalid move e1h1: not a legal move in this position; the position before it is kept\n"},
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", true,
         "info string invalid move e1g1: not a legal move in this position; the position before it is kept\n"},
        // King on g1 that does not move, and a rook that does not move, for both colours.
        {"fen r5kr/8/8/8/8/8/8/R5KR w KQkq - 0 1 moves g1h1 g8h8", true, "r4rk1/8/8/8/8/8/8/R4RK1 w - - 2 1"},
        {"fen 1r2k2r/8/8/8/8/8/8/1R2KR2 w FBhb - 0 1 moves e1f1 e8b8", true, "2kr3r/8/8/8/8/8/8/1R3RK1 w - - 2 1"},
        {"fen rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1 moves b1a1 b8a8", true, "2kr3r/8/8/8/8/8/8/2KR3R w - - 2 1"},
        // The rook on d1 attacks d8, which Black's king would cross.
        {"fen rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1 moves b1a1 b8h8", true,
         "info string invalid move b8h8: not a legal move in this position; the position before it is kept\n"},
        // Refused castling fields; startpos is the standard start in both modes.
        {"fen rk5r/8/8/8/8/8/8/RK5R w C - 0 1", true,
         "info string invalid FEN: a castling letter names no rook of that colour on its first rank\n"},
        {"fen 4k3/8/8/8/8/8/8/RR2K3 w AB - 0 1", true,
         "info string invalid FEN: the king does not stand between its castling rooks\n"},
        {"fen rk5r/8/8/8/8/8/8/RK5R w C - 0 1", false, "rk5r/8/8/8/8/8/8/RK5R w - - 0 1"},
        {"startpos", true, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(fenAfter(c.line, c.chess960), c.result) << c.line;
}

std::string bestMove(EngineProcess& engine, const std::string& positionLine) {
    return bestMoveAfter(engine, positionLine, "go depth 4");
}

// Castling that mates, and castling whose only answer shows where king and
// rook went; with the option off, the same text is standard chess.
TEST(Chess960Protocol, CastlingThroughTheBinary) {
    EngineProcess engine;
    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok", 5000));
    struct Case {
        const char* line;
        const char* best;
    } chess960[] = {
        {"position fen 2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1", "b1a1"},  // O-O-O mates
        {"position fen 2rkr3/2p1p3/8/8/8/8/8/R1K5 w Q - 0 1", "c1a1"},  // the king stays on c1
        {"position fen 2rkrn2/2p1p3/8/8/8/8/8/R1K5 w A - 0 1 moves c1a1", "f8d7"},
        {"position fen 2rkrn2/2p1p3/8/8/8/8/8/R3K3 w Q - 0 1 moves e1a1", "f8d7"},
        {"position fen 2rkrn2/2p1p3/8/8/8/8/8/RK6 w Q - 0 1 moves b1a1", "f8d7"},
    }, standard[] = {
        {"position fen 2rkrn2/2p1p3/8/8/8/8/8/R3K3 w Q - 0 1 moves e1c1", "f8d7"},
    };
    engine.send("setoption name UCI_Chess960 value true");
    for (const Case& c : chess960) EXPECT_EQ(bestMove(engine, c.line), c.best) << c.line;
    engine.send("setoption name UCI_Chess960 value false");
    for (const Case& c : standard) EXPECT_EQ(bestMove(engine, c.line), c.best) << c.line;
    // A refused token keeps the position before it: White (king and rook
    // on the e- and a-file) still to move.
    engine.send("setoption name UCI_Chess960 value true");
    const std::string reply = bestMove(engine, "position fen 2rkrn2/2p1p3/8/8/8/8/8/R3K3 w Q - 0 1 moves e1c1");
    EXPECT_TRUE(reply[0] == 'a' || reply[0] == 'e') << reply;
    engine.send("isready");
    EXPECT_TRUE(engine.waitFor("readyok", 5000));
}

}  // namespace
