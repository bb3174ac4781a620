// Square tables and the per-colour piece-square table built from them, and
// the material table with its lookup for material beyond the table's ranges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "board/position.h"
#include "eval/material.h"
#include "evalinputs/evalinputs_support.h"

namespace {

TEST(ColourTables, WhiteReadsTheDiagramBlackTheNegatedMirror) {
    auto p = shippedParams();
    auto t = tablesOf(*p);
    const auto& pst = t->pst.value;
    const int e2 = makeSquare(4, 1), e7 = makeSquare(4, 6);
    EXPECT_EQ(pst[White][Pawn - 1][e2][0], p->PawnOpening[52]);
    EXPECT_EQ(pst[Black][Pawn - 1][e7][0], -p->PawnOpening[52]);
    EXPECT_EQ(pst[White][King - 1][makeSquare(6, 0)][1], p->KingEndgame[62]);
    for (int kind = 0; kind < 6; ++kind)
        for (int s = 0; s < 64; ++s)
            for (int phase = 0; phase < 2; ++phase)
                EXPECT_EQ(pst[Black][kind][s ^ 56][phase], -pst[White][kind][s][phase]) << kind << " " << s;
    for (int s = 0; s < 64; ++s) EXPECT_EQ(t->knightOutpost[Black][s ^ 56], -t->knightOutpost[White][s]);
}

// The shipped shapes: centred tables average to nearly zero, knights prefer
// the centre, the king the castled corner in the opening and the centre later.
TEST(ColourTables, ShippedShapesAreSound) {
    auto p = shippedParams();
    const int32_t* centred[] = {p->KnightOpening, p->KnightEndgame, p->BishopOpening, p->BishopEndgame,
                                p->RookOpening,   p->QueenOpening,  p->QueenEndgame,  p->KingOpening,
                                p->KingEndgame};
    for (const int32_t* t : centred) {
        int sum = 0;
        for (int i = 0; i < 64; ++i) sum += t[i];
        EXPECT_LT(std::abs(sum), 64);
    }
    const int d4 = 8 * 4 + 3, a1 = 56, b1 = 57, c3 = 8 * 5 + 2, e1 = 60, g1 = 62;
    EXPECT_GT(p->KnightOpening[d4], p->KnightOpening[c3]);
    EXPECT_GT(p->KnightOpening[c3], p->KnightOpening[b1]);
    EXPECT_GT(p->KnightEndgame[d4], p->KnightEndgame[a1]);
    EXPECT_GT(p->KingOpening[g1], p->KingOpening[e1]);
    EXPECT_GT(p->KingOpening[e1], p->KingOpening[d4]);
    EXPECT_GT(p->KingEndgame[d4], p->KingEndgame[g1]);
    // A passer with nothing before it earns the plain bonus and the three
    // "without blocker" ones; where the file puts the weight among them is
    // the fit's choice, the sum is what must grow and stay in bounds.
    auto freePasser = [&](int r) {
        return p->EG_PASSED_PAWN[r] + p->EG_PASSED_PAWN_WO_OUR_BLOCKER[r] + p->EG_PASSED_PAWN_WO_OPP_BLOCKER[r] +
               p->EG_PASSED_PAWN_WO_MOB_BLOCKER[r];
    };
    for (int r = 3; r < 7; ++r) EXPECT_GT(freePasser(r + 1) + 1, freePasser(r));
    EXPECT_GE(freePasser(6), 80);
    EXPECT_LE(freePasser(6), 300);
}

struct Counts {
    int wp, bp, wn, bn, wb, bb, wr, br, wq, bq;
};

int tableIndex(const Counts& c) {
    return c.wp * 26244 + c.bp * 2916 + c.wn * 972 + c.bn * 324 + c.wb * 108 + c.bb * 36 + c.wr * 12 + c.br * 4 +
           c.wq * 2 + c.bq;
}

class MaterialTableTest : public testing::Test {
protected:
    static MaterialEntry* MaterialTable;
    static void SetUpTestSuite() {
        ensureBoardTables();
        MaterialTable = new MaterialEntry[MaterialTableSize];
        buildMaterialTable(MaterialTable);
    }
    static void TearDownTestSuite() { delete[] MaterialTable; }
};
MaterialEntry* MaterialTableTest::MaterialTable = nullptr;

TEST_F(MaterialTableTest, Examples) {
    struct Case {
        Counts counts;
        int score;
        int phase;
        uint16_t flags;  // besides the phase
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 24, MaterialDraw},                                       // K v K
        {{8, 8, 2, 2, 2, 2, 2, 2, 1, 1}, 0, 0, WhiteQueenAndPiece | BlackQueenAndPiece},            // start
        {{0, 0, 0, 0, 0, 1, 1, 0, 0, 0}, -153, 21, 0},                                               // KR v KB
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -30, 24, 0},                                                // KP v K
        {{0, 0, 0, 1, 2, 0, 0, 0, 0, 0}, -62, 21, 0},                                                // KBB v KN
        {{0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, -60, 22, MaterialDraw},                                     // KNN v K
        {{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 0, 16, MaterialDraw},                                       // KQ v KQ
        {{3, 2, 0, 0, 1, 1, 0, 0, 0, 0}, -1, 22, BishopsOnly},                                        // opposite bishops
        {{3, 2, 1, 0, 1, 1, 0, 0, 0, 0}, -31, 21, 0},                                                  // plus a knight
        {{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 0, 20, 0},                                                  // KQ v K
    };
    for (const Case& c : cases) {
        const Counts& k = c.counts;
        MaterialEntry e = MaterialTable[tableIndex(k)];
        MaterialEntry direct = computeMaterialEntry(k.wp, k.bp, k.wn, k.bn, k.wb, k.bb, k.wr, k.br, k.wq, k.bq);
        EXPECT_EQ(e.score, direct.score);
        EXPECT_EQ(e.flags, direct.flags);
        EXPECT_EQ(e.flags & MaterialPhaseMask, c.phase) << tableIndex(k);
        EXPECT_EQ(e.flags & ~MaterialPhaseMask, c.flags) << tableIndex(k);
        EXPECT_EQ(e.score, c.score) << tableIndex(k);
    }
    EXPECT_EQ(tableIndex({8, 8, 2, 2, 2, 2, 2, 2, 1, 1}), MaterialTableSize - 1);
}

// Colour-swapped material gives the negated score with the same phase.
TEST_F(MaterialTableTest, ColourSymmetry) {
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) {
        Counts c{int(rng() % 9), int(rng() % 9), int(rng() % 3), int(rng() % 3), int(rng() % 3),
                 int(rng() % 3), int(rng() % 3), int(rng() % 3), int(rng() % 2), int(rng() % 2)};
        Counts m{c.bp, c.wp, c.bn, c.wn, c.bb, c.wb, c.br, c.wr, c.bq, c.wq};
        MaterialEntry a = MaterialTable[tableIndex(c)], b = MaterialTable[tableIndex(m)];
        EXPECT_EQ(a.score, -b.score) << tableIndex(c);
        EXPECT_EQ(a.flags & (MaterialPhaseMask | MaterialDraw | BishopsOnly),
                  b.flags & (MaterialPhaseMask | MaterialDraw | BishopsOnly));
    }
}

// Positions whose counts fit the table read it at their materialKey; others
// (promoted extra pieces) get the entry of the clamped counts. More than
// eight pawns never get here: such a FEN is refused.
TEST_F(MaterialTableTest, LookupForPositions) {
    struct Case {
        const char* fen;
        Counts clamped;
        bool inTable;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {8, 8, 2, 2, 2, 2, 2, 2, 1, 1}, true},
        {"4k3/8/8/8/8/8/8/1NNNK3 w - - 0 1", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, false},
        {"3qk3/8/8/8/8/8/8/QQ2K3 w - - 0 1", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, false},
        {"4k3/8/8/8/8/8/8/RRRRK3 b - - 0 1", {0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, false},
        {"1bbbk3/8/8/8/8/8/3PPP2/4K3 w - - 0 1", {3, 0, 0, 0, 0, 2, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Position pos;
        ASSERT_TRUE(setFromFen(pos, c.fen)) << c.fen;
        const Counts& k = c.clamped;
        MaterialEntry expected = computeMaterialEntry(k.wp, k.bp, k.wn, k.bn, k.wb, k.bb, k.wr, k.br, k.wq, k.bq);
        MaterialEntry got = materialEntry(MaterialTable, pos);
        EXPECT_EQ(got.score, expected.score) << c.fen;
        EXPECT_EQ(got.flags, expected.flags) << c.fen;
        if (c.inTable) {
            EXPECT_EQ(pos.materialKey, tableIndex(k));
        }
    }
}

}  // namespace
