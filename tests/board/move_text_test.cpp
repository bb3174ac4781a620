// Move words built from coordinate text and printed back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board_test_util.h"

namespace {

// Checks both directions between coordinate text and packed move words. moveFromText reads the
// position as well as the text, so the piece, the captured piece and the castling, en-passant and
// double-step flags come from the board, while printMove and moveToText need only the word.
// printed catches the output of printMove in a memory-backed stream, and that stream must be
// closed before the buffer is read, because the text may sit in stdio until then.
std::string printed(Move m) {
    char buf[64] = {};
    FILE* f = fmemopen(buf, sizeof buf, "w");
    printMove(m, f);
    std::fclose(f);
    return buf;
}

}  // namespace

TEST(MoveText, WordsFromText) {
    ensureTables();
    struct Case { const char* fen; const char* text; Move word; };
    // The first word is written out in raw bits to pin the layout apart from makeMoveWord: e2 is
    // 12, e4 is 28 in the next six bits, then the piece. The promotion choice starts at bit 22,
    // with 0 queen, 1 knight, 2 rook and 3 bishop, so the flag plus 1 << 22 is 0x600000. An
    // unknown fifth letter is dropped, while short text or unreadable squares give MoveNone.
    const Case cases[] = {
        {StartFen, "e2e4", 12u | 28u << 6 | Move(Pawn) << 12 | 0x80000},
        {StartFen, "g1f3", makeMoveWord(sq("g1"), sq("f3"), Knight, 0)},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", makeMoveWord(sq("e7"), sq("e8"), Pawn, 0) | PromotionFlag},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8b", makeMoveWord(sq("e7"), sq("e8"), Pawn, 0) | 0xE00000},
        {"rn2k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8n", makeMoveWord(sq("b7"), sq("a8"), Pawn, Rook) | 0x600000},
        {"rn2k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8r", makeMoveWord(sq("b7"), sq("a8"), Pawn, Rook) | 0xA00000},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8x", makeMoveWord(sq("e7"), sq("e8"), Pawn, 0)},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", makeMoveWord(sq("e1"), sq("g1"), King, 0) | CastlingFlag},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1f1", makeMoveWord(sq("e1"), sq("f1"), King, 0)},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", makeMoveWord(sq("e8"), sq("c8"), King, 0) | CastlingFlag},
        // No en-passant file in the FEN: the word is built from the board alone.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", makeMoveWord(sq("e5"), sq("d6"), Pawn, Pawn) | EnPassantFlag},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", makeMoveWord(sq("d4"), sq("e3"), Pawn, Pawn) | EnPassantFlag},
        {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "d7d5", makeMoveWord(sq("d7"), sq("d5"), Pawn, 0) | DoubleStepFlag},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1e", MoveNone},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", MoveNone},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e9e1", MoveNone},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "i1e1", MoveNone},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "E1E2", MoveNone},
    };
    for (const Case& c : cases) {
        Position pos;
        clearPosition(pos);
        ASSERT_TRUE(setFromFen(pos, c.fen)) << c.fen;
        EXPECT_EQ(moveFromText(c.text, pos), c.word) << c.text;
    }
}

TEST(MoveText, Printing) {
    struct Case { Move word; const char* text; };
    // Ordinary moves print with a trailing space; the two special words print without one.
    const Case cases[] = {
        {MoveNull, "null"},
        {MoveNone, "none"},
        {12u | 28u << 6 | Move(Pawn) << 12 | 0x80000, "e2e4 "},
        {makeMoveWord(sq("e7"), sq("e8"), Pawn, 0) | PromotionFlag, "e7e8q "},
        {makeMoveWord(sq("b7"), sq("a8"), Pawn, Rook) | 0x600000, "b7a8n "},
        {makeMoveWord(sq("a2"), sq("a1"), Pawn, 0) | 0xE00000, "a2a1b "},
        {makeMoveWord(sq("e8"), sq("c8"), King, 0) | CastlingFlag, "e8c8 "},
        {makeMoveWord(sq("h7"), sq("h8"), Pawn, 0) | 0xA00000, "h7h8r "},
    };
    for (const Case& c : cases) EXPECT_EQ(printed(c.word), c.text);
    // Room for five characters, as in e7e8q, and the terminator.
    char buf[6];
    moveToText(makeMoveWord(sq("a1"), sq("h8"), Bishop, 0), buf);
    EXPECT_STREQ(buf, "a1h8");
}
