// Chess960 positions: the castling field in its Shredder-FEN and X-FEN
// forms and its refusals, the FEN written back, castling moves of every
// geometry made and unmade, their text, the castling keys by rook file, and
// the consistency check's view of the castling set-up.
#include <gtest/gtest.h>

#include <string>

#include "board/castling.h"
#include "board/movegen.h"
#include "board_test_util.h"

namespace {

std::string fenOf(const Position& pos) {
    char buffer[FenSize];
    writeFen(pos, buffer);
    return buffer;
}

std::string castlingText(const Position& pos) {
    std::string text;
    MoveList list;
    list.count = 0;
    genLegalMoves(pos, list);
    char buf[8];
    for (uint32_t i = 0; i < list.count; ++i)
        if (isCastling(list.moves[i])) {
            moveToText(list.moves[i], buf);
            text += std::string(text.empty() ? "" : " ") + buf;
        }
    return text;
}

TEST(Chess960, CastlingFieldNamesTheRooks) {
    struct Case {
        const char* fen;
        const char* rooks[4];  // by right: White O-O, Black O-O, White O-O-O, Black O-O-O
        const char* written;   // the castling field writeFen gives back
    } cases[] = {
        {"bqnb1rkr/pppppppp/8/8/8/8/PPPPPPPP/BQNB1RKR w HFhf - 0 1", {"h1", "h8", "f1", "f8"}, "KQkq"},
        {"bqnb1rkr/pppppppp/8/8/8/8/PPPPPPPP/BQNB1RKR w KQkq - 0 1", {"h1", "h8", "f1", "f8"}, "KQkq"},
        {"bqnb1rkr/pppppppp/8/8/8/8/PPPPPPPP/BQNB1RKR w Hf - 0 1", {"h1", "", "", "f8"}, "Kq"},
        // X-FEN K is the outermost rook; the inner one goes by its file.
        {"r1r1k2r/1ppppppp/8/8/8/8/1PPPPPPP/R3KR1R w Fkc - 0 1", {"f1", "h8", "", "c8"}, "Fkc"},
        {"r1r1k2r/1ppppppp/8/8/8/8/1PPPPPPP/R3KR1R w FAkc - 0 1", {"f1", "h8", "a1", "c8"}, "FQkc"},
        {"r1r1k2r/1ppppppp/8/8/8/8/1PPPPPPP/R3KR1R w Kq - 0 1", {"h1", "", "", "a8"}, "Kq"},
        // A rook may stand next to its king, or on the king's destination.
        {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1", {"h1", "h8", "a1", "a8"}, "KQkq"},
        {"4k3/8/8/8/8/8/8/5RKR w KQ - 0 1", {"h1", "", "f1", ""}, "KQ"},
        // '-' and other characters add nothing, as in standard chess.
        {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w - - 0 1", {"", "", "", ""}, "-"},
        {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w", {"", "", "", ""}, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const auto pos = newPosition(c.fen, true);
        for (int right = 0; right < 4; ++right) {
            const bool held = c.rooks[right][0] != '\0';
            EXPECT_EQ((pos->castleRights >> right) & 1, held ? 1 : 0) << right;
            if (held) {
                EXPECT_EQ(pos->castling.rookSquare[right], sq(c.rooks[right])) << right;
            }
        }
        EXPECT_TRUE(positionIsConsistent(*pos));
        const std::string written = fenOf(*pos);
        EXPECT_EQ(written.substr(written.find(' ') + 3, std::string(c.written).size() + 1), std::string(c.written) + " ");
        // The written FEN reads back as the same position.
        const auto again = newPosition(written, true);
        EXPECT_EQ(again->key, pos->key);
        EXPECT_EQ(std::memcmp(&again->castling, &pos->castling, sizeof pos->castling), 0);
    }
}

TEST(Chess960, RefusedCastlingFields) {
    struct Case {
        const char* fen;
        const char* reason;
    } cases[] = {
        {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w C - 0 1",
         "a castling letter names no rook of that colour on its first rank"},
        {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w B - 0 1",
         "a castling letter names no rook of that colour on its first rank"},
        {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkqc - 0 1",
         "a castling letter names no rook of that colour on its first rank"},
        {"4k3/8/8/8/8/8/8/6KR w Q - 0 1", "a castling letter names no rook of that colour on its first rank"},
        {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", "a castling letter names no rook of that colour on its first rank"},
        {"4k3/8/8/8/8/8/8/r3K2R w Q - 0 1", "a castling letter names no rook of that colour on its first rank"},
        {"4k3/8/8/8/8/8/7R/4K3 w H - 0 1", "a castling letter names no rook of that colour on its first rank"},
        {"4k3/8/8/8/8/8/8/RR2K3 w AB - 0 1", "the king does not stand between its castling rooks"},
        {"r1r1k2r/1ppppppp/8/8/8/8/1PPPPPPP/R3KR1R w KF - 0 1", "the king does not stand between its castling rooks"},
        {"4k3/8/8/8/8/8/4K3/R6R w KQ - 0 1", "a castling right belongs to a king off its first rank"},
        {"r6r/4k3/8/8/8/8/8/4K3 w a - 0 1", "a castling right belongs to a king off its first rank"},
    };
    for (const Case& c : cases) {
        ensureTables();
        Position pos, untouched;
        clearPosition(pos);
        ASSERT_TRUE(setFromFen(pos, StartFen));
        untouched = pos;
        const char* reason = nullptr;
        EXPECT_FALSE(setFromFen(pos, c.fen, &reason, true)) << c.fen;
        EXPECT_STREQ(reason, c.reason) << c.fen;
        EXPECT_EQ(std::memcmp(&pos, &untouched, sizeof pos), 0) << c.fen;
        // Standard chess reads the same text and keeps only the plausible KQkq rights.
        Position standard;
        clearPosition(standard);
        EXPECT_TRUE(setFromFen(standard, c.fen)) << c.fen;
    }
}

TEST(Chess960, StandardChessIgnoresFileLetters) {
    const auto letters = newPosition("rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1");
    const auto offHome = newPosition("rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1");
    EXPECT_EQ(letters->castleRights, 0);
    EXPECT_EQ(offHome->castleRights, 0);
    // The standard start in Chess960 mode: same key, same rights, same FEN text.
    const auto standard = newPosition(StartFen);
    const auto chess960 = newPosition(StartFen, true);
    EXPECT_EQ(chess960->key, standard->key);
    EXPECT_EQ(chess960->castleRights, 15);
    EXPECT_EQ(fenOf(*chess960), fenOf(*standard));
}

// Castling keys depend on the rook's file: the same placement and rights
// with another castling rook is another position.
TEST(Chess960, CastlingKeysByRookFile) {
    const auto outer = newPosition("4k3/8/8/8/8/8/8/R2RK2R w HA - 0 1", true);
    const auto inner = newPosition("4k3/8/8/8/8/8/8/R2RK2R w HD - 0 1", true);
    const auto none = newPosition("4k3/8/8/8/8/8/8/R2RK2R w H - 0 1", true);
    EXPECT_NE(outer->key, inner->key);
    EXPECT_EQ(outer->key ^ none->key, CastleRookKeys[2][0]);
    EXPECT_EQ(inner->key ^ none->key, CastleRookKeys[2][3]);
}

// Each geometry: the castling moves' text, then the position after the
// named castling move, and make/unmake restoring every field.
TEST(Chess960, CastlingMovesOfEveryGeometry) {
    struct Case {
        const char* fen;
        const char* castlings;  // castling moves of the side to move, in generation order
        const char* played;
        const char* after;
    } cases[] = {
        // The king does not move (g1, c1), or moves one square; the rook does not move.
        {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", "g1h1 g1a1", "g1h1", "4k3/8/8/8/8/8/8/R4RK1 b - - 1 1"},
        {"4k3/8/8/8/8/8/8/R1K4R w HA - 0 1", "c1h1 c1a1", "c1a1", "4k3/8/8/8/8/8/8/2KR3R b - - 1 1"},
        {"4k3/8/8/8/8/8/8/1R2KR2 w FB - 0 1", "e1f1 e1b1", "e1f1", "4k3/8/8/8/8/8/8/1R3RK1 b - - 1 1"},
        {"4k3/8/8/8/8/8/8/3RK2R w HD - 0 1", "e1h1 e1d1", "e1d1", "4k3/8/8/8/8/8/8/2KR3R b - - 1 1"},
        // King and rook swap squares.
        {"4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1", "f1g1 f1a1", "f1g1", "4k3/8/8/8/8/8/8/R4RK1 b - - 1 1"},
        {"4k3/8/8/8/8/8/8/2RK3R w HC - 0 1", "d1h1 d1c1", "d1c1", "4k3/8/8/8/8/8/8/2KR3R b - - 1 1"},
        // The far-travelling king: b1 to g1.
        {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1h1 b1a1", "b1h1", "4k3/8/8/8/8/8/8/R4RK1 b - - 1 1"},
        // Black, and the standard squares in Chess960 notation.
        {"rk5r/8/8/8/8/8/8/4K3 b ha - 0 1", "b8h8 b8a8", "b8a8", "2kr3r/8/8/8/8/8/8/4K3 w - - 1 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1 e1a1", "e1a1", "r3k2r/8/8/8/8/8/8/2KR3R b kq - 1 1"},
        // Refused: a square on the way taken, the king crossing an attacked
        // square, the rook shielding the king from a rook or queen beyond it.
        {"4k3/8/8/8/8/8/8/RN2K2R w HA - 0 1", "e1h1", "e1h1", "4k3/8/8/8/8/8/8/RN3RK1 b - - 1 1"},
        {"4k3/8/8/8/8/8/8/1R2KB1R w HB - 0 1", "e1b1", "e1b1", "4k3/8/8/8/8/8/8/2KR1B1R b - - 1 1"},
        {"4k3/8/8/8/8/3r4/8/R3K2R w HA - 0 1", "e1h1", "e1h1", "4k3/8/8/8/8/3r4/8/R4RK1 b - - 1 1"},
        {"1r2k3/8/8/8/8/8/8/qRK4R w KB - 0 1", "c1h1", "c1h1", "1r2k3/8/8/8/8/8/8/qR3RK1 b - - 1 1"},
        {"4k3/8/8/8/8/8/8/r1RK3R w HC - 0 1", "d1h1", "d1h1", "4k3/8/8/8/8/8/8/r1R2RK1 b - - 1 1"},
        {"4k3/8/8/8/8/8/8/R4KRr w AG - 0 1", "f1a1", "f1a1", "4k3/8/8/8/8/8/8/2KR2Rr b - - 1 1"},
        {"4k3/8/8/8/8/8/8/qNR1K2R w HC - 0 1", "e1h1 e1c1", "e1c1", "4k3/8/8/8/8/8/8/qNKR3R b - - 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const auto pos = newPosition(c.fen, true);
        EXPECT_EQ(castlingText(*pos), c.castlings);
        const Position before = *pos;
        const Move m = findLegalMove(*pos, c.played);
        ASSERT_NE(m, MoveNone);
        EXPECT_TRUE(isCastling(m));
        EXPECT_EQ(moveFromText(c.played, *pos), m);
        UndoRecord undo;
        makeMove(*pos, m, undo);
        EXPECT_TRUE(positionIsConsistent(*pos));
        EXPECT_EQ(fenOf(*pos), c.after);
        EXPECT_EQ(pos->key, newPosition(c.after, true)->key);
        unmakeMove(*pos, m, undo);
        EXPECT_EQ(std::memcmp(pos.get(), &before, offsetof(Position, keyHistory)), 0);
    }
}

// Standard chess keeps the king's two-square move, and no king-takes-rook text.
TEST(Chess960, StandardNotationOutsideChess960) {
    const char* fen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const auto standard = newPosition(fen);
    EXPECT_EQ(castlingText(*standard), "e1g1 e1c1");
    EXPECT_EQ(findLegalMove(*standard, "e1h1"), MoveNone);
    EXPECT_EQ(moveFromText("e1g1", *standard), findLegalMove(*standard, "e1g1"));
    const auto chess960 = newPosition(fen, true);
    EXPECT_EQ(findLegalMove(*chess960, "e1g1"), MoveNone);
    EXPECT_EQ(findLegalMove(*chess960, "e1c1"), MoveNone);
}

// The consistency check compares the castling set-up with the one its
// squares give, and a right with its king and rook at home.
TEST(Chess960, ConsistencyCheckCoversCastling) {
    const auto pos = newPosition("r1r1k2r/1ppppppp/8/8/8/8/1PPPPPPP/R3KR1R w FAkc - 0 1", true);
    ASSERT_TRUE(positionIsConsistent(*pos));
    const auto broken = [&](void (*change)(Position&)) {
        Position copy = *pos;
        change(copy);
        return !positionIsConsistent(copy);
    };
    EXPECT_TRUE(broken([](Position& p) { p.castling.rookSquare[0] = uint8_t(sq("h1")); }));
    EXPECT_TRUE(broken([](Position& p) { p.castling.mask[sq("f1")] = 0xFF; }));
    EXPECT_TRUE(broken([](Position& p) { p.castling.empty[2] = 0; }));
    EXPECT_TRUE(broken([](Position& p) { p.castling.kingPath[1] ^= SquareBit[sq("g8")]; }));
    EXPECT_TRUE(broken([](Position& p) { p.castling.keys[3] ^= 1; }));
    EXPECT_TRUE(broken([](Position& p) { p.castling.kingHome[White] = uint8_t(sq("d1")); }));
    // A right whose rook has gone.
    EXPECT_TRUE(broken([](Position& p) {
        p.board[sq("c8")] = NoPiece;
        p.pieces[Rook] ^= SquareBit[sq("c8")];
        p.bySide[Black] ^= SquareBit[sq("c8")];
        computeOccupancy(p);
        p.key = computeKey(p);
        p.material = computeMaterial(p);
        p.materialKey = computeMaterialKey(p);
        computePstSums(p);
    }));
}

}  // namespace
