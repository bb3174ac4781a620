// Make/unmake: fixture moves of every kind compared with the position set up
// from the expected FEN, exact restoration after unmaking, the null move, a
// long game, and perft over the suite with a check at every node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_test_util.h"
#include "support/test_support.h"

namespace {

// Everything FEN can express, plus the incremental fields.
void expectSamePlacement(const Position& a, const Position& b, const std::string& label) {
    for (Square s = 0; s < 64; ++s) ASSERT_EQ(a.board[s], b.board[s]) << label << " square " << s;
    for (int t = 0; t < 8; ++t) EXPECT_EQ(a.pieces[t], b.pieces[t]) << label;
    EXPECT_EQ(a.bySide[White], b.bySide[White]) << label;
    EXPECT_EQ(a.bySide[Black], b.bySide[Black]) << label;
    EXPECT_EQ(a.occupiedFile, b.occupiedFile) << label;
    EXPECT_EQ(a.occupiedDiag, b.occupiedDiag) << label;
    EXPECT_EQ(a.occupiedAnti, b.occupiedAnti) << label;
    EXPECT_EQ(a.sideToMove, b.sideToMove) << label;
    EXPECT_EQ(a.castleRights, b.castleRights) << label;
    EXPECT_EQ(a.epFile, b.epFile) << label;
    // b comes from a FEN rather than from the move under test, so equality shows that the
    // incremental updates land on the values a fresh setup gives.
    EXPECT_EQ(a.key, b.key) << label;
    EXPECT_EQ(a.pawnKey, b.pawnKey) << label;
    EXPECT_EQ(a.material, b.material) << label;
    EXPECT_EQ(a.materialKey, b.materialKey) << label;
    EXPECT_EQ(a.pstOpening, b.pstOpening) << label;
    EXPECT_EQ(a.pstEndgame, b.pstEndgame) << label;
    EXPECT_EQ(a.kingSquare[White], b.kingSquare[White]) << label;
    EXPECT_EQ(a.kingSquare[Black], b.kingSquare[Black]) << label;
}

}  // namespace

TEST(MakeMove, FixtureMoves) {
    ScopedTestPst pst;
    // after stops at the en-passant field because the counters are not part of the comparison.
    // fifty works as a yes or no: 0 expects a reset, and other values expect one more than before.
    struct Case { const char* fen; const char* move; const char* after; int fifty; };
    const char* castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1";
    const char* castleBlack = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 1";
    const char* promo = "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
    const char* promoBlack = "4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1";
    // The en-passant file is expected only where an enemy pawn stands ready to take: e2e4 from the
    // start gives none, but with a black pawn on d4 it gives e3. Rook captures between corners
    // cost both sides a right, so h1h8 leaves Qq and a1a8 leaves Kk.
    const Case cases[] = {
        {StartFen, "g1f3", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq -", 1},
        {StartFen, "e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", 0},
        {"rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4",
         "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3", 0},
        {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", 0},
        {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "d7d5", "4k3/8/8/3p4/8/8/8/4K3 w - -", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - -", 0},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", "4k3/8/8/8/8/4p3/8/4K3 w - -", 0},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "e8d8", "3k4/8/8/8/3pP3/8/8/4K3 w - -", 1},
        {castle, "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq -", 1},
        {castle, "e1c1", "r3k2r/8/8/8/8/8/8/2KR3R b kq -", 1},
        {castleBlack, "e8g8", "r4rk1/8/8/8/8/8/8/R3K2R w KQ -", 1},
        {castleBlack, "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ -", 1},
        {castle, "e1e2", "r3k2r/8/8/8/8/8/4K3/R6R b kq -", 1},
        {castle, "h1h8", "r3k2R/8/8/8/8/8/8/R3K3 b Qq -", 0},
        {castle, "a1a8", "R3k2r/8/8/8/8/8/8/4K2R b Kk -", 0},
        {castle, "h1h5", "r3k2r/8/8/7R/8/8/8/R3K3 b Qkq -", 1},
        {castleBlack, "a8a1", "4k2r/8/8/8/8/8/8/r3K2R w Kk -", 0},
        {"4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", "4k3/8/8/3N4/8/8/8/4K3 b - -", 0},
        {"4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1", "d5e4", "4k3/8/8/8/4p3/8/8/4K3 w - -", 0},
        {promo, "a7a8q", "Qr2k3/8/8/8/8/8/8/4K3 b - -", 0},
        {promo, "a7a8n", "Nr2k3/8/8/8/8/8/8/4K3 b - -", 0},
        {promo, "a7a8r", "Rr2k3/8/8/8/8/8/8/4K3 b - -", 0},
        {promo, "a7a8b", "Br2k3/8/8/8/8/8/8/4K3 b - -", 0},
        {promo, "a7b8q", "1Q2k3/8/8/8/8/8/8/4K3 b - -", 0},
        {promo, "a7b8n", "1N2k3/8/8/8/8/8/8/4K3 b - -", 0},
        {promo, "a7b8r", "1R2k3/8/8/8/8/8/8/4K3 b - -", 0},
        {promo, "a7b8b", "1B2k3/8/8/8/8/8/8/4K3 b - -", 0},
        {promoBlack, "a2a1q", "4k3/8/8/8/8/8/8/qR2K3 w - -", 0},
        {promoBlack, "a2b1n", "4k3/8/8/8/8/8/8/1n2K3 w - -", 0},
        {"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", "b7a8q", "Q3k3/8/8/8/8/8/8/4K3 b - -", 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.fen) + " " + c.move;
        Position pos = *newPosition(c.fen);
        // Starting from 3 separates the two outcomes: a reset gives 0 and a quiet move gives 4.
        // Starting from 0, a counter left untouched would look like a reset.
        pos.fiftyCount = 3;
        const Position before = pos;
        const Move m = moveFromText(c.move, pos);
        UndoRecord undo;
        makeMove(pos, m, undo);
        EXPECT_TRUE(positionIsConsistent(pos)) << label;
        expectSamePlacement(pos, *newPosition(c.after), label);
        EXPECT_EQ(pos.fiftyCount, c.fifty == 0 ? 0 : 4) << label;
        EXPECT_EQ(pos.historyCount, 1) << label;
        EXPECT_EQ(pos.keyHistory[0], before.key) << label;
        unmakeMove(pos, m, undo);
        EXPECT_TRUE(samePrefix(pos, before)) << label;
    }
}

TEST(MakeMove, PromotionBookkeeping) {
    Position pos = *newPosition("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    const Position before = pos;
    UndoRecord undo;
    makeMove(pos, moveFromText("a7a8n", pos), undo);
    // Index 0 of the gain table is the knight here, whereas the promotion bits of a move word use
    // 1 for the knight and 0 for the queen. The two numberings must not be mixed.
    EXPECT_EQ(pos.materialKey - before.materialKey, PromotionStrideGain[White][0]);
    // 230 is what a knight gains over the pawn it replaces. material is counted from White's side,
    // so the same promotion by Black gives -230 below.
    EXPECT_EQ(pos.material - before.material, 230);
    pos = *newPosition("4k3/8/8/8/8/8/p7/4K3 b - - 0 1");
    const Position blackBefore = pos;
    makeMove(pos, moveFromText("a2a1n", pos), undo);
    EXPECT_EQ(pos.materialKey - blackBefore.materialKey, PromotionStrideGain[Black][0]);
    EXPECT_EQ(pos.material - blackBefore.material, -230);
}

TEST(MakeMove, NullMove) {
    Position pos = *newPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    pos.fiftyCount = 9;
    const Position before = pos;
    NullUndo undo;
    makeNullMove(pos, undo);
    EXPECT_EQ(pos.sideToMove, Black);
    // 0 means no en-passant file; a file is stored as its number plus one, so d6 had set 4.
    EXPECT_EQ(pos.epFile, 0);
    EXPECT_EQ(pos.fiftyCount, 0);
    EXPECT_EQ(pos.historyCount, 1);
    EXPECT_EQ(pos.keyHistory[0], before.key);
    // Compared with a full recomputation, which catches a key that kept the old en-passant part or
    // missed the change of side.
    EXPECT_EQ(pos.key, computeKey(pos));
    unmakeNullMove(pos, undo);
    EXPECT_TRUE(samePrefix(pos, before));
}

// Far more reversible moves than the history holds: nothing is written past
// it, the half-move counter stops at its maximum, and every step unmakes.
TEST(MakeMove, LongReversibleGame) {
    Position pos = *newPosition(StartFen);
    const Position start = pos;
    // Knights go out and back, so four plies return to the starting placement, and 1400 plies are
    // 350 full rounds.
    const char* cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    const int plies = 1400;
    std::vector<UndoRecord> undos(plies);
    std::vector<Move> moves(plies);
    for (int i = 0; i < plies; ++i) {
        moves[i] = moveFromText(cycle[i % 4], pos);
        makeMove(pos, moves[i], undos[i]);
    }
    EXPECT_TRUE(positionIsConsistent(pos));
    EXPECT_EQ(pos.fiftyCount, 255);
    EXPECT_EQ(pos.historyCount, KeyHistorySize);
    EXPECT_EQ(pos.keyHistory[KeyHistorySize - 1], pos.keyHistory[KeyHistorySize - 5]);
    // Newest first: an undo record fits the position right after its own move and no other.
    for (int i = plies - 1; i >= 0; --i) unmakeMove(pos, moves[i], undos[i]);
    EXPECT_TRUE(samePrefix(pos, start));
}

namespace {

// Counts the legal move sequences of the given length by making a move, counting below it and
// unmaking it. depth must be at least 1, since the recursion ends at exactly 1.
uint64_t perft(Position& pos, int depth) {
    std::vector<Move> moves;
    referenceLegalMoves(pos, moves);
    // The list is legal already, so its size is the count for the last ply and those moves need
    // not be made here.
    if (depth == 1) return moves.size();
    uint64_t nodes = 0;
    // Only the bytes ahead of keyHistory are saved and compared, so a key left behind in the
    // history by an unmade move is not taken for a difference.
    unsigned char saved[offsetof(Position, keyHistory)];
    std::memcpy(saved, &pos, sizeof saved);
    for (Move m : moves) {
        UndoRecord undo;
        makeMove(pos, m, undo);
        if (!positionIsConsistent(pos)) {
            // ADD_FAILURE records the failure and carries on, so the return is what ends this
            // node. The move is still made at that point, leaving pos unfit for further counting.
            ADD_FAILURE() << "inconsistent after move " << std::hex << m;
            return 0;
        }
        nodes += perft(pos, depth - 1);
        unmakeMove(pos, m, undo);
        if (std::memcmp(saved, &pos, sizeof saved) != 0) {
            ADD_FAILURE() << "not restored after move " << std::hex << m;
            return 0;
        }
    }
    return nodes;
}

}  // namespace

// Each suite position to the deepest depth whose count stays within a small
// budget, so the whole suite runs in seconds even under the sanitizers.
TEST(MakeMove, PerftSuiteWithChecksAtEveryNode) {
    ScopedTestPst pst;
    const uint64_t budget = 100000;
    int positions = 0;
    for (const std::string& line : readLines(dataPath("perft.epd"))) {
        if (line.empty()) continue;
        const std::string fen = line.substr(0, line.find(';'));
        Position pos = *newPosition(fen.c_str());
        int bestDepth = 0;
        uint64_t expected = 0;
        // With ";D1 20 ;D2 400", the first hit gives depth 1 from the characters after ;D and
        // count 20 from those after the next space; stoi and stoull stop at the first non-digit.
        for (size_t at = line.find(";D"); at != std::string::npos; at = line.find(";D", at + 1)) {
            int depth = std::stoi(line.substr(at + 2));
            uint64_t count = std::stoull(line.substr(line.find(' ', at) + 1));
            // For counts 20, 400, 8902 and 197281 at depths 1 to 4, this settles on depth 3 and
            // 8902. The depth test makes the order of the entries irrelevant.
            if (count <= budget && depth > bestDepth) {
                bestDepth = depth;
                expected = count;
            }
        }
        if (bestDepth == 0) continue;
        ++positions;
        EXPECT_EQ(perft(pos, bestDepth), expected) << fen << " depth " << bestDepth;
    }
    // Without a floor, an empty or cut-down suite would pass having checked nothing.
    EXPECT_GT(positions, 100);
}
