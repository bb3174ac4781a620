// Bit primitives, sliding lookups against a ray walk, and the geometry and
// mask tables at their edges.
#include <gtest/gtest.h>

#include "board_test_util.h"

namespace {

// Compares table lookups with slow walks on random boards, and checks the geometry, mask and key
// tables against answers written out for corners, edges and neighbouring squares. rotate turns one
// plain occupancy into the three reordered copies held in Rotated, and the sliding test loads
// these into a Position beside the plain one, so that lookups and walks see the same board. Tests
// that read the attack, line, mask or castling tables call ensureTables first.
struct Rotated {
    Bitboard file = 0, diag = 0, anti = 0;
};

Rotated rotate(Bitboard occ) {
    Rotated r;
    for (Bitboard b = occ; b; b &= b - 1) {
        Square s = bitScan(b);
        r.file |= RotatedFileBit[s];
        r.diag |= RotatedDiagBit[s];
        r.anti |= RotatedAntiBit[s];
    }
    return r;
}

// In two's complement this leaves the lowest set bit, so 12 gives 4 and 0 gives 0.
Bitboard lowestBit(Bitboard b) { return b & (0 - b); }

}  // namespace

TEST(BitPrimitives, PopCountAndBitScan) {
    EXPECT_EQ(popCount(0), 0);
    EXPECT_EQ(popCount(~0ULL), 64);
    EXPECT_EQ(popCount(0x8000000000000001ULL), 2);
    EXPECT_EQ(bitScan(1ULL << 63), 63);
    EXPECT_EQ(bitScan(0x8000000000000001ULL), 0);
    TestRng rng(1);
    for (int i = 0; i < 2000; ++i) {
        Bitboard b = rng.next() & rng.next();
        int naive = 0;
        for (int k = 0; k < 64; ++k) naive += int((b >> k) & 1);
        ASSERT_EQ(popCount(b), naive) << std::hex << b;
    }
}

TEST(BitPrimitives, DeBruijnIndexFindsEveryBit) {
    EXPECT_EQ(DeBruijnIndex[0], 0);
    // Multiplying by bit 7 shifts the constant left by seven, and the top six bits are then
    // 000011, so entry 3 holds 7.
    EXPECT_EQ(DeBruijnIndex[3], 7);
    EXPECT_EQ(DeBruijnIndex[7], 19);
    for (int i = 0; i < 64; ++i) {
        // Bits above i are filled so that isolating the lowest one matters. The test for 63 avoids
        // a shift by 64, which C++ leaves undefined.
        Bitboard b = (1ULL << i) | (i < 63 ? ~0ULL << (i + 1) : 0);
        EXPECT_EQ(DeBruijnIndex[(lowestBit(b) * 0x0218A392CFD376AFULL) >> 58], i);
        EXPECT_EQ(bitScan(b), i);
    }
}

// Every direction of every square on random occupancies (with and without
// the square itself occupied) against the ray walk.
TEST(SlidingLookups, MatchRayWalk) {
    ensureTables();
    // Each pair is a file step followed by a rank step.
    static const int rank[2][2] = {{1, 0}, {-1, 0}}, file[2][2] = {{0, 1}, {0, -1}};
    static const int diag[2][2] = {{1, 1}, {-1, -1}}, anti[2][2] = {{1, -1}, {-1, 1}};
    TestRng rng(2);
    Position pos;
    clearPosition(pos);
    for (int trial = 0; trial < 400; ++trial) {
        Bitboard occ = rng.next();
        if (trial % 3 == 1) occ &= rng.next();
        if (trial % 3 == 2) occ &= rng.next() & rng.next();
        Rotated r = rotate(occ);
        pos.occupied = occ;
        pos.occupiedFile = r.file;
        pos.occupiedDiag = r.diag;
        pos.occupiedAnti = r.anti;
        for (Square s = 0; s < 64; ++s) {
            ASSERT_EQ(rankAttacksOcc(occ, s), walkRays(s, occ, rank, 2)) << s;
            ASSERT_EQ(fileAttacksOcc(r.file, s), walkRays(s, occ, file, 2)) << s;
            ASSERT_EQ(diagAttacksOcc(r.diag, s), walkRays(s, occ, diag, 2)) << s;
            ASSERT_EQ(antiAttacksOcc(r.anti, s), walkRays(s, occ, anti, 2)) << s;
            ASSERT_EQ(rookAttacks(pos, s), walkRook(s, occ)) << s;
            ASSERT_EQ(bishopAttacks(pos, s), walkBishop(s, occ)) << s;
            ASSERT_EQ(queenAttacks(pos, s), walkRook(s, occ) | walkBishop(s, occ)) << s;
        }
    }
    for (Square s = 0; s < 64; ++s) {
        EXPECT_EQ(RookRays[s], walkRook(s, 0));
        EXPECT_EQ(BishopRays[s], walkBishop(s, 0));
    }
}

TEST(AttackTables, StepAttacks) {
    ensureTables();
    EXPECT_EQ(KnightAttacks[sq("a1")], squares({"b3", "c2"}));
    EXPECT_EQ(KingAttacks[sq("h8")], squares({"g8", "g7", "h7"}));
    EXPECT_EQ(PawnAttacks[White][sq("a2")], squares({"b3"}));
    EXPECT_EQ(PawnAttacks[White][sq("h2")], squares({"g3"}));
    EXPECT_EQ(PawnAttacks[Black][sq("e5")], squares({"d4", "f4"}));
    EXPECT_EQ(PawnAttacks[Black][sq("h7")], squares({"g6"}));
    EXPECT_EQ(PawnAttacks[White][sq("e8")], 0u);
    EXPECT_EQ(PawnAttacks[Black][sq("e1")], 0u);
}

TEST(AttackTables, LineGeometryEdges) {
    ensureTables();
    EXPECT_EQ(popCount(RookRays[sq("a1")]), 14);
    // The blocker itself belongs to the attack set: with a piece on a5 the file part runs from a2
    // to a5 and stops.
    EXPECT_EQ(rankAttacksOcc(0, sq("a1")) | fileAttacksOcc(RotatedFileBit[sq("a5")], sq("a1")),
              squares({"b1", "c1", "d1", "e1", "f1", "g1", "h1", "a2", "a3", "a4", "a5"}));
    for (int p = 0; p < 64; ++p) {
        EXPECT_EQ(AntiAttacks[sq("a1")][p], 0u);
        EXPECT_EQ(AntiAttacks[sq("h8")][p], 0u);
    }
    EXPECT_EQ(AntiShift[sq("h8")], 64);
    // Between leaves out both ends and is empty for squares that are adjacent, equal or not on a
    // common line.
    EXPECT_EQ(Between[sq("a1")][sq("h8")], squares({"b2", "c3", "d4", "e5", "f6", "g7"}));
    EXPECT_EQ(Between[sq("a1")][sq("b3")], 0u);
    EXPECT_EQ(Between[sq("a1")][sq("a2")], 0u);
    EXPECT_EQ(Between[sq("e4")][sq("e4")], 0u);
    EXPECT_EQ(LineThrough[sq("c1")][sq("e3")], squares({"c1", "d2", "e3", "f4", "g5", "h6"}));
    EXPECT_EQ(LineThrough[sq("a1")][sq("h8")], squares({"a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8"}));
    EXPECT_EQ(LineThrough[sq("a1")][sq("b3")], 0u);
    // The entry is the square next to the first one, on the side away from the second; from e1
    // with e4 as the second that would be off the board, so the set is empty.
    EXPECT_EQ(BehindSquare[sq("e1")][sq("e4")], 0u);
    EXPECT_EQ(BehindSquare[sq("e4")][sq("e8")], squares({"e3"}));
    EXPECT_EQ(BehindSquare[sq("e4")][sq("g6")], squares({"d3"}));
    // Adjacent squares: only the square on the far side, never b itself.
    EXPECT_EQ(BehindSquare[sq("e4")][sq("e5")], squares({"e3"}));
    EXPECT_EQ(BehindSquare[sq("e4")][sq("f5")], squares({"d3"}));
    // Symmetry and consistency of the pair tables over all pairs.
    for (Square a = 0; a < 64; ++a)
        for (Square b = 0; b < 64; ++b) {
            ASSERT_EQ(Between[a][b], Between[b][a]);
            ASSERT_EQ(LineThrough[a][b], LineThrough[b][a]);
            ASSERT_EQ(Between[a][b] & ~LineThrough[a][b], 0u);
            ASSERT_LE(popCount(BehindSquare[a][b]), 1);
            ASSERT_EQ(BehindSquare[a][b] & ~LineThrough[a][b], 0u);
        }
}

TEST(MaskTables, PawnAndKingDistanceMasks) {
    ensureTables();
    // The set holds squares more than four king steps from the promotion square, one more than the
    // three steps the pawn needs. From e8 that cuts ranks 1 to 3 and no file; from a8 it also cuts
    // files f to h.
    EXPECT_EQ(OutsideSquare[White][sq("e5")], RankMask[0] | RankMask[1] | RankMask[2]);
    EXPECT_EQ(OutsideSquare[White][sq("a5")], RankMask[0] | RankMask[1] | RankMask[2] | FileMask[5] | FileMask[6] | FileMask[7]);
    // d7 and f7 touch e6, e7 and e8, the whole path from e5. From e4 the path also has e5, which
    // neither of them reaches, and on c8 no path is left, so the mask is full.
    EXPECT_EQ(PathGuard[White][sq("e5")], squares({"d7", "f7"}));
    EXPECT_EQ(PathGuard[White][sq("e4")], 0u);
    EXPECT_EQ(PathGuard[White][sq("c8")], ~0ULL);
    EXPECT_EQ(PathGuard[Black][sq("e4")], squares({"d2", "f2"}));
    EXPECT_EQ(FrontSpan[White][sq("e6")], squares({"e7", "e8"}));
    EXPECT_EQ(FrontSpan[Black][sq("e6")], FileMask[4] & RanksBelow[5]);
    EXPECT_EQ(PassedSpan[White][sq("a7")], squares({"a8", "b8"}));
    EXPECT_EQ(AdjacentAhead[Black][sq("h2")], squares({"g1"}));
    EXPECT_EQ(AdjacentAtOrBehind[White][sq("b2")], squares({"a1", "a2", "c1", "c2"}));
    EXPECT_EQ(LeftAtOrBehind[White][sq("a5")], 0u);
    EXPECT_EQ(RightAtOrBehind[Black][sq("g7")], squares({"h7", "h8"}));
    // Behind follows the colour: a lower rank for White, a higher one for Black, so the two sets
    // share just the squares beside e4.
    EXPECT_EQ(ConnectedSquares[White][sq("e4")], squares({"d4", "f4", "d3", "f3"}));
    EXPECT_EQ(ConnectedSquares[Black][sq("e4")], squares({"d4", "f4", "d5", "f5"}));
    EXPECT_EQ(AdjacentFiles[sq("a3")], FileMask[1]);
    EXPECT_EQ(KingRegion[White][sq("a1")], KingAttacks[sq("a2")] | KingAttacks[sq("b1")]);
    EXPECT_EQ(FileGroup[sq("c4")], 0);
    EXPECT_EQ(FileGroup[sq("e4")], 1);
    EXPECT_EQ(FileGroup[sq("f4")], 2);
    const auto start = newPosition(StartFen);
    for (Square s = 0; s < 64; ++s) {
        // A cleared bit is a right lost when a move touches that square. h1 clears bit 0 and h8
        // bit 1, so h1h8 keeps just the two queen-side rights, bits 2 and 3.
        uint8_t expected = s == 0 ? 0xFB : s == 4 ? 0xFA : s == 7 ? 0xFE : s == 56 ? 0xF7 : s == 60 ? 0xF5 : s == 63 ? 0xFD : 0xFF;
        EXPECT_EQ(start->castling.mask[s], expected) << s;
    }
}

TEST(ZobristKeys, CastleKeysAreXorsOfTheBaseKeys) {
    ensureTables();
    const auto start = newPosition(StartFen);
    const uint64_t* keys = start->castling.keys;
    EXPECT_EQ(keys[0], 0u);
    // The index is the set of rights as bits: 15 is the full set, and 5 is bits 0 and 2, White's
    // two rights.
    EXPECT_EQ(keys[15], CastleRookKeys[0][7] ^ CastleRookKeys[1][7] ^ CastleRookKeys[2][0] ^ CastleRookKeys[3][0]);
    EXPECT_EQ(keys[5], CastleRookKeys[0][7] ^ CastleRookKeys[2][0]);
    EXPECT_NE(SideKey, 0u);
    // The keys of standard chess are those the engine had before castling
    // keys depended on the rook's file: the same table behaviour and bench.
    EXPECT_EQ(keys[1], 0xFA8E87EF225163B6ULL);
    EXPECT_EQ(keys[4], 0xDC83C6B2754C4001ULL);
    EXPECT_EQ(keys[15], 0xFCA6043779216261ULL);
    // Absolute values catch a change in how keys are generated, which checks of one computed key
    // against another would miss.
    EXPECT_EQ(start->key, 0xC2A5F43FECB8C7C2ULL);
    EXPECT_EQ(newPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1")->key,
              0xC2E5A7C6A099621CULL);
    // Every rook file has its own key for every right.
    for (int right = 0; right < 4; ++right)
        for (int a = 0; a < 8; ++a)
            for (int b = a + 1; b < 8; ++b) EXPECT_NE(CastleRookKeys[right][a], CastleRookKeys[right][b]);
    // Fixed in every run and on every build.
    EXPECT_EQ(PieceKeys[White][Pawn - 1][0], 0xDED03CC614664D30ULL);
}
