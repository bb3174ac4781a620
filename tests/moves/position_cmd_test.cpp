// The "position" command: set-up from startpos or FEN, the move list looked
// up among the legal moves, its stopping rules, and a long game that must
// stay inside the key history while repetitions are still seen.
#include "moves/moves_test_util.h"
#include "uci/commands.h"

namespace {

const char* const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Fields of the game position, the key history aside.
std::string boardDifference(const Position& a, const Position& b) {
    std::unique_ptr<Position> x(new Position), y(new Position);
    std::memcpy(x.get(), &a, sizeof(Position));
    std::memcpy(y.get(), &b, sizeof(Position));
    x->historyCount = y->historyCount = 0;
    return positionDifference(*x, *y);
}

// The position reached by the command, starting from a known other position.
std::unique_ptr<Position> afterCommand(const std::string& line) {
    auto pos = newPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    handlePosition(line.c_str(), *pos);
    EXPECT_TRUE(positionIsConsistent(*pos)) << line;
    return pos;
}

std::unique_ptr<Position> played(const std::string& fen, const std::vector<const char*>& moves) {
    auto pos = newPosition(fen);
    for (const char* text : moves) {
        Move m = findLegalMove(*pos, text);
        EXPECT_NE(m, MoveNone) << text;
        UndoRecord undo;
        makeMove(*pos, m, undo);
    }
    return pos;
}

TEST(PositionCommand, SetsUpAndPlays) {
    const std::string fen = Kiwipete;
    struct Case {
        std::string line;
        std::string fen;
        std::vector<const char*> moves;  // expected: the FEN with these moves played
    } cases[] = {
        {"startpos moves e2e4 e7e5\n", StartFen, {"e2e4", "e7e5"}},
        {"startpos\n", StartFen, {}},
        {"startpos", StartFen, {}},
        {"fen " + fen + "\n", fen, {}},
        {"fen " + fen, fen, {}},
        {"fen " + fen + " moves e1g1 h3g2\n", fen, {"e1g1", "h3g2"}},
        {"fen " + fen + " moves e1c1 e8g8 d5e6\n", fen, {"e1c1", "e8g8", "d5e6"}},
        {"fen " + fen + " moves e1g1  h3g2   \n", fen, {"e1g1", "h3g2"}},           // extra blanks
        {"fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 startpos moves e2e4\n", StartFen, {"e2e4"}},  // startpos wins
        {"startpos fen " + fen + " moves e2e4\n", StartFen, {"e2e4"}},
        {"startpos moves e2e4 a7a6 e4e5 d7d5 e5d6\n", StartFen, {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"}},
        // The list stops at the first token that names no legal move.
        {"startpos moves e2e4 e2e4 d7d5\n", StartFen, {"e2e4"}},
        {"startpos moves e2e4 zz99 d7d5\n", StartFen, {"e2e4"}},
        {"startpos moves e2e4 e7e\n", StartFen, {"e2e4"}},
        {"startpos moves e2e4 e7e5xxxx d7d5\n", StartFen, {"e2e4"}},
        {"startpos moves e2e4 e7e5q\n", StartFen, {"e2e4"}},
        {"startpos moves e1g1\n", StartFen, {}},                                 // castling through pieces
        {"startpos moves g1f3 g8f6 e1g1\n", StartFen, {"g1f3", "g8f6"}},
        {"startpos moves e2e4 d7d5 e4d5 d8d5 e1e2 d5e5 g1f3 e5e2\n", StartFen,  // leaves the king in check
         {"e2e4", "d7d5", "e4d5", "d8d5", "e1e2", "d5e5"}},
        {"fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1 moves b7b8\n", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", {}},
        {"fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1 moves b7b8n e8e7\n", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         {"b7b8n", "e8e7"}},
        {"fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1 moves b7b8n e8d7 b8c6\n", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         {"b7b8n"}},  // the king may not step next to the new knight's reach
    };
    for (const Case& c : cases) {
        auto got = afterCommand(c.line);
        auto want = played(c.fen, c.moves);
        EXPECT_EQ(boardDifference(*got, *want), "") << c.line;
        EXPECT_EQ(got->historyCount, int32_t(c.moves.size())) << c.line;
    }
}

TEST(PositionCommand, SpecialMovesFromTokens) {
    auto pos = afterCommand("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1\n");
    EXPECT_EQ(pos->board[6], King);
    EXPECT_EQ(pos->board[5], Rook);
    EXPECT_EQ(pos->board[7], NoPiece);
    EXPECT_EQ(pos->castleRights, BlackKingSide | BlackQueenSide);

    pos = afterCommand("startpos moves e2e4 a7a6 e4e5 d7d5\n");
    EXPECT_EQ(pos->epFile, 4);  // the double step lands beside the e5 pawn
    pos = afterCommand("startpos moves e2e4 a7a6 e4e5 d7d5 e5d6\n");
    EXPECT_EQ(pos->board[35], NoPiece);  // d5 taken en passant
    EXPECT_EQ(pos->board[43], Pawn);
    pos = afterCommand("startpos moves e2e4\n");
    EXPECT_EQ(pos->board[28], Pawn);
    EXPECT_EQ(pos->epFile, 0);
}

// A line that names no usable position must not leave the previous game
// to be searched: the position is emptied (the next "go" answers 0000).
TEST(PositionCommand, UnusableLinesLeaveNoPosition) {
    const char* lines[] = {
        "\n",
        "",
        "moves e2e4\n",
        "fen\n",
        "fen \n",
        "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1 moves e2e4\n",  // seven files
        "fen 8/8/8/8/8/8/8/8 w - - 0 1\n",                                          // no kings
        "fenx startpo moves e2e4\n",
    };
    Position empty;
    clearPosition(empty);
    for (const char* line : lines) {
        auto pos = newPosition(Kiwipete);
        handlePosition(line, *pos);
        EXPECT_FALSE(isPlayable(*pos)) << line;
        EXPECT_EQ(positionDifference(*pos, empty), "") << line;
    }
    // A FEN far longer than any real one.
    std::string longLine = "fen " + std::string(5000, '8') + " w - - 0 1 moves e2e4\n";
    auto pos = newPosition(Kiwipete);
    handlePosition(longLine.c_str(), *pos);
    EXPECT_EQ(positionDifference(*pos, empty), "");
}

TEST(FindLegalMove, TokenForms) {
    auto pos = newPosition("r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    struct Case {
        const char* token;
        bool found;
        Move flags;
    } cases[] = {
        {"e1g1", true, CastlingFlag}, {"e1c1", true, CastlingFlag}, {"e5d6", true, EnPassantFlag},
        {"b7a8q", true, PromotionFlag}, {"b7b8r", true, PromotionFlag}, {"b7b8", false, 0},
        {"b7b8k", false, 0}, {"e1f1", true, 0}, {"e1", false, 0}, {"", false, 0}, {"e1g1 ", false, 0},
        {"E1G1", false, 0}, {"e1g1q", false, 0}, {"a1a8", true, 0}, {"a1a9", false, 0}, {"i1a1", false, 0},
    };
    for (const Case& c : cases) {
        Move m = findLegalMove(*pos, c.token);
        EXPECT_EQ(m != MoveNone, c.found) << c.token;
        if (c.found) {
            EXPECT_EQ(moveText(m), c.token);
            EXPECT_EQ(m & c.flags, c.flags) << c.token;
        }
    }
    EXPECT_EQ(findLegalMove(*pos, nullptr), MoveNone);
}

// A game of 1,500 plies: knights shuffle between their squares, a pawn
// moves now and then so that the fifty-move count stays below 100.
TEST(PositionCommand, LongGameStaysInsideTheKeyHistory) {
    const char* pawnMoves[] = {"a2a3", "a7a6", "b2b3", "b7b6", "c2c3", "c7c6", "h2h3", "h7h6",
                               "a3a4", "a6a5", "b3b4", "b6b5", "c3c4", "c6c5", "h3h4", "h6h5"};
    const char* shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string line = "startpos moves";
    auto ref = newPosition(StartFen);
    std::vector<uint64_t> keys;  // the key before each move
    int nextPawn = 0, sinceIrreversible = 0;
    for (int ply = 0; ply < 1500; ++ply) {
        const char* text;
        if (sinceIrreversible >= 90 && nextPawn < 16 && ref->sideToMove == (nextPawn & 1)) {
            text = pawnMoves[nextPawn++];
        } else {
            // Pick the knight move that continues the shuffle of this side.
            text = nullptr;
            for (const char* k : shuffle) {
                if (findLegalMove(*ref, k) != MoveNone) {
                    text = k;
                    break;
                }
            }
        }
        ASSERT_NE(text, nullptr) << "ply " << ply;
        Move m = findLegalMove(*ref, text);
        ASSERT_NE(m, MoveNone) << text << " at ply " << ply;
        keys.push_back(ref->key);
        UndoRecord undo;
        makeMove(*ref, m, undo);
        sinceIrreversible = ref->fiftyCount;
        if (ref->historyCount > 900) ref->historyCount = 0;  // the reference keeps no history
        line += " ";
        line += text;
    }
    line += "\n";
    ASSERT_EQ(nextPawn, 16);

    auto pos = newPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    handlePosition(line.c_str(), *pos);
    EXPECT_TRUE(positionIsConsistent(*pos));
    EXPECT_EQ(boardDifference(*pos, *ref), "");
    EXPECT_LE(pos->historyCount, KeyHistorySize - 128);
    EXPECT_GE(pos->historyCount, int32_t(pos->fiftyCount));
    EXPECT_LT(pos->fiftyCount, 100);
    // The last four plies were a knight shuffle: the position repeats.
    EXPECT_TRUE(isRuleDraw(*pos));
    // The kept keys are the most recent ones, in order.
    for (int i = 1; i <= pos->historyCount; ++i)
        ASSERT_EQ(pos->keyHistory[pos->historyCount - i], keys[keys.size() - size_t(i)]) << i;
}

}  // namespace
