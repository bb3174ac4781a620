// FEN set-up: values of the start position, the key parts, the optional
// trailing fields, and the rejection of text that describes no usable
// position (the position must then stay exactly as it was).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "board/perft.h"
#include "board_test_util.h"

TEST(Fen, StartPosition) {
    ScopedTestPst pst;
    Position pos = *newPosition(StartFen);
    EXPECT_EQ(pos.material, 0);
    EXPECT_EQ(pos.materialKey, 236195);
    EXPECT_EQ(pos.castleRights, 15);
    EXPECT_EQ(pos.epFile, 0);
    EXPECT_EQ(pos.sideToMove, White);
    EXPECT_EQ(pos.kingSquare[White], sq("e1"));
    EXPECT_EQ(pos.kingSquare[Black], sq("e8"));
    EXPECT_EQ(pos.historyCount, 0);
    EXPECT_EQ(pos.fiftyCount, 0);
    EXPECT_EQ(pos.board[sq("d8")], Queen);
    EXPECT_EQ(popCount(pos.occupied), 32);
    EXPECT_NE(pos.pstOpening, 0);
    EXPECT_TRUE(positionIsConsistent(pos));
}

TEST(Fen, KeyParts) {
    const char* placement = "r3k2r/8/8/8/4P3/8/8/R3K2R";
    Position w = *newPosition((std::string(placement) + " w KQkq - 0 1").c_str());
    Position b = *newPosition((std::string(placement) + " b KQkq - 0 1").c_str());
    Position none = *newPosition((std::string(placement) + " w - - 0 1").c_str());
    Position kOnly = *newPosition((std::string(placement) + " w K - 0 1").c_str());
    Position ep = *newPosition((std::string(placement) + " b KQkq e3 0 1").c_str());
    EXPECT_EQ(w.key ^ b.key, SideKey);
    EXPECT_EQ(w.key ^ none.key, w.castling.keys[15]);
    EXPECT_EQ(kOnly.key ^ none.key, CastleRookKeys[0][7]);
    EXPECT_EQ(ep.epFile, 5);
    EXPECT_EQ(ep.key ^ b.key, EnPassantKeys[4]);
    EXPECT_EQ(w.pawnKey, PawnKeys[White][sq("e4")]);
    for (const Position* p : {&w, &b, &none, &ep}) EXPECT_TRUE(positionIsConsistent(*p));
}

TEST(Fen, OptionalAndIgnoredFields) {
    Position full = *newPosition("4k3/8/8/8/8/8/8/4K2R w K - 99 80");
    EXPECT_EQ(full.fiftyCount, 0);
    struct Case { const char* fen; int rights; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w", 0},
        {"4k3/8/8/8/8/8/8/4K2R w K", 1},
        {"   4k3/8/8/8/8/8/8/4K2R w K -", 1},
        {"4k3/8/8/8/8/8/8/4K2R w K - ", 1},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0", 1},
        {"4k3/8/8/8/8/8/8/4K2R w K\r\n", 1},
        {"4k3/8/8/8/8/8/8/4K2R w\r\n", 0},
    };
    for (const Case& c : cases) {
        Position pos = *newPosition(c.fen);
        EXPECT_EQ(pos.castleRights, c.rights) << c.fen;
        EXPECT_EQ(pos.key ^ full.key, full.castling.keys[c.rights ^ 1]) << c.fen;
    }
}

// Rights need their king and rook at home; an en-passant file needs the pawn
// that could just have double-stepped, with the squares it crossed empty.
TEST(Fen, ImplausibleRightsAndEnPassantAreDropped) {
    struct Case { const char* fen; int rights; int epFile; };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 15, 0},
        {"r3k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 13, 0},    // no rook on h8
        {"r3k2r/8/8/8/8/8/8/1R2K2R w KQkq - 0 1", 11, 0},  // no rook on a1
        {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", 10, 0},   // king off e1
        {"4k3/8/8/8/8/8/8/4K2R w Q - 0 1", 0, 0},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 0, 5},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", 0, 5},        // accepted even with no capturer
        {"4k3/8/8/8/3pP3/8/8/4K3 b - d3 0 1", 0, 0},       // no white pawn on d4
        {"4k3/8/8/8/3pP3/8/8/4K3 w - e3 0 1", 0, 0},       // wrong side just moved
        {"4k3/8/8/8/3pP3/4N3/8/4K3 b - e3 0 1", 0, 0},     // passed-over square occupied
        {"4k3/8/8/8/3pP3/8/4N3/4K3 b - e3 0 1", 0, 0},     // start square occupied
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0, 4},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - i6 0 1", 0, 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - D6 0 1", 0, 0},
    };
    for (const Case& c : cases) {
        Position pos = *newPosition(c.fen);
        EXPECT_EQ(pos.castleRights, c.rights) << c.fen;
        EXPECT_EQ(pos.epFile, c.epFile) << c.fen;
        EXPECT_TRUE(positionIsConsistent(pos)) << c.fen;
    }
}

TEST(Fen, MalformedTextLeavesThePositionUnchanged) {
    const char* const bad[] = {
        "",
        "   ",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",           // no side to move
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",  // unknown side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR white",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq -",   // short rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq -", // long rank
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "rnbqkbnr/pppppppp/0/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",    // seven ranks
        "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",// nine ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w KQkq -",
        "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",  // unknown letter
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -",    // no black king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w KQkq -",  // two white kings
        "4k3/8/8/8/8/8/8/4K2p w - -",                            // pawn on rank 1
        "4k2P/8/8/8/8/8/8/4K3 w - -",                            // pawn on rank 8
        "4k3/8/8/8/8/NNNNNNNN/NNNNNNNN/4K3 w - -",               // 17 white pieces
        "4k3/8/8/8/8/8/8/4K2r b - -",                            // White in check, Black to move
        "4k2R/8/8/8/8/8/8/4K3 w - -",                            // Black in check, White to move
        "4k3/8/8/8/8/5n2/8/4K3 b - -",                           // White in check by a knight, Black to move
        "4k3/3P4/8/8/8/8/8/4K3 w - -",                           // Black in check by a pawn
        "8/8/8/8/8/8/3kK3/8 w - -",                              // kings touching
        "4k3/8/8/8/8/8/8/4K3\tq",
    };
    ensureTables();
    Position pos;
    clearPosition(pos);
    ASSERT_TRUE(setFromFen(pos, "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 7 20"));
    Position before = pos;
    for (const char* fen : bad) {
        EXPECT_FALSE(setFromFen(pos, fen)) << fen;
        EXPECT_TRUE(samePrefix(pos, before)) << fen;
    }
    EXPECT_FALSE(setFromFen(pos, nullptr));
    EXPECT_TRUE(samePrefix(pos, before));
}

TEST(Fen, SideToMoveMayBeInCheck) {
    Position pos = *newPosition("4k2R/8/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(pos.sideToMove, Black);
}

// Mutated FEN text: either rejected with the position untouched, or a
// position whose every derived field is right. Under the sanitizers this
// also shows that no text makes the parser read or write out of bounds.
TEST(Fen, MutatedTextIsRejectedOrConsistent) {
    ensureTables();
    const char* seeds[] = {StartFen, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                           "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"};
    const char alphabet[] = "pnbrqkPNBRQK12345678/ wb-KQkqe36\t";
    TestRng rng(3);
    Position pos;
    clearPosition(pos);
    ASSERT_TRUE(setFromFen(pos, StartFen));
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = seeds[rng.next() % 3];
        for (int edits = 1 + int(rng.next() % 3); edits > 0 && !text.empty(); --edits) {
            size_t at = size_t(rng.next() % text.size());
            char c = alphabet[rng.next() % (sizeof alphabet - 1)];
            switch (rng.next() % 4) {
                case 0: text[at] = c; break;
                case 1: text.insert(text.begin() + at, c); break;
                case 2: text.erase(at, 1); break;
                default: text.resize(at); break;
            }
        }
        const Position before = pos;
        if (setFromFen(pos, text.c_str())) {
            ++accepted;
            ASSERT_TRUE(positionIsConsistent(pos)) << text;
            ASSERT_EQ(pos.historyCount, 0) << text;
        } else {
            ASSERT_TRUE(samePrefix(pos, before)) << text;
        }
    }
    EXPECT_GT(accepted, 100);
}

// The written text sets up the same position and is written again
// unchanged; the fields the position keeps come back as they were read.
TEST(Fen, WrittenTextRoundTrips) {
    char text[FenSize];
    const std::unique_ptr<Position> moved = newPosition("r3k2r/8/8/8/8/8/8/R3K1NR w Kq - 0 20");
    UndoRecord undo;
    makeMove(*moved, moveFromText("g1f3", *moved), undo);
    writeFen(*moved, text);
    EXPECT_STREQ(text, "r3k2r/8/8/8/8/5N2/8/R3K2R b Kq - 1 1");  // the half-move count is the position's
    writeFen(*newPosition("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 2"), text);
    EXPECT_STREQ(text, "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    writeFen(*newPosition("8/8/8/8/8/8/8/k1K5 b - - 0 1"), text);
    EXPECT_STREQ(text, "8/8/8/8/8/8/8/k1K5 b - - 0 1");

    int checked = 0;
    for (const char* file : {"perft.epd", "wac.epd"}) {
        for (const std::string& line : readLines(dataPath(file))) {
            std::istringstream fields(line);
            std::string placement, side, castling, ep;
            if (!(fields >> placement >> side >> castling >> ep)) continue;
            const std::string read = placement + " " + side + " " + castling + " " + ep;
            const std::unique_ptr<Position> pos = newPosition(read + " 0 1");
            writeFen(*pos, text);
            const std::string written = text;
            EXPECT_EQ(written.substr(0, read.size() + 1), read + " ") << line;
            const std::unique_ptr<Position> again = newPosition(written);
            EXPECT_EQ(again->key, pos->key) << written;
            char twice[FenSize];
            writeFen(*again, twice);
            EXPECT_STREQ(twice, text);
            ++checked;
        }
    }
    EXPECT_GT(checked, 400);
}

// Checks no game can reach are refused with their reason (the generators
// rely on it); double checks that games do reach, by discovery, en passant
// and promotion, are accepted and counted as Stockfish 15.1 counts them.
TEST(Fen, UnreachableChecksAreRefusedAndReachableDoubleChecksCounted) {
    ensureTables();
    struct Refused {
        const char* fen;
        const char* reason;
    } refused[] = {
        {"5rKr/8/8/8/8/8/8/k7 w - - 0 1", "the side to move is in check from two pieces on one line"},
        {"4r3/8/8/8/8/8/4K3/k3r3 w - - 0 1", "the side to move is in check from two pieces on one line"},
        {"k7/8/8/8/8/8/8/r3K2q w - - 0 1", "the side to move is in check from two pieces on one line"},
        {"4k3/8/8/8/8/1N6/3p1p2/4K3 w - - 0 1",
         "the side to move is in double check without a checking bishop, rook or queen"},
        {"4k3/8/8/8/8/3n1n2/8/4K3 w - - 0 1",
         "the side to move is in double check without a checking bishop, rook or queen"},
        {"4k3/8/8/8/1b6/3n4/8/4K2r w - - 0 1", "the side to move is in check from more than two pieces"},
        {"4K3/8/8/8/8/8/8/4k2R w - - 0 1", "the side not to move is in check"},
    };
    for (const Refused& r : refused) {
        Position pos;
        clearPosition(pos);
        const char* reason = nullptr;
        EXPECT_FALSE(setFromFen(pos, r.fen, &reason)) << r.fen;
        EXPECT_STREQ(reason, r.reason) << r.fen;
    }
    struct Reached {
        const char* fen;
        uint64_t perft3;
    } reached[] = {
        {"8/4k3/3P4/8/8/8/8/4RK2 b - - 0 1", 409},    // after e5xd6 e.p.: pawn and rook
        {"6Q1/R6k/8/8/8/8/8/4K3 b - - 0 1", 112},     // after g7-g8=Q: queen and rook
        {"2b3r1/b4nrp/pB1p4/1Pp1N1p1/1PP1P1k1/6P1/4QPRP/2R3K1 b - - 0 46", 851},
        {"6r1/5nr1/pb1p4/1Pp1p1pp/1Pb1P1kP/6P1/1R2QPRN/5K2 b - - 1 50", 520},
        {"1nbb1k1r/r2N4/p4pp1/1n2q1Pp/P3p3/Q1P5/4P3/3RKBR1 b - - 0 36", 5767},
        {"rn3bnr/p3k1pp/b4q2/2p1P2P/2pN2P1/PP4p1/3QPK2/RNB2B2 w - - 0 18", 4551},
    };
    for (const Reached& r : reached) {
        Position pos;
        clearPosition(pos);
        const char* reason = "unset";
        ASSERT_TRUE(setFromFen(pos, r.fen, &reason)) << r.fen << ": " << reason;
        EXPECT_EQ(reason, nullptr);
        EXPECT_EQ(perft(pos, 3), r.perft3) << r.fen;
    }
}
