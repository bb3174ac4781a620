// Shelter and storm pattern tables, pattern gathering, the pawn-structure
// entry (examples, 16-bit wrapping, colour mirror) and the pawn cache.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/position.h"
#include "eval/pawns.h"
#include "evalinputs/evalinputs_support.h"
#include "support/test_support.h"

namespace {

// Hand-picked lists whose sums are easy to follow.
std::unique_ptr<EvalParams> patternParams() {
    std::unique_ptr<EvalParams> p(new EvalParams());
    const int32_t central[4] = {40, 30, 20, 10}, inner[4] = {20, 15, 10, 5}, outer[4] = {30, 40, 15, 7};
    const int32_t second[4] = {4, 3, 2, 1};
    const int32_t centralStorm[5] = {10, 30, 18, 6, 4}, innerStorm[5] = {7, 21, 12, 4, 3},
                  outerStorm[5] = {10, 30, 18, 6, 5};
    for (int i = 0; i < 4; ++i) {
        p->CENTRAL_SHELTER[i] = central[i];
        p->INNER_SIDE_SHELTER[i] = inner[i];
        p->OUTER_SIDE_SHELTER[i] = outer[i];
        p->SECOND_CENTRAL_SHELTER[i] = p->SECOND_INNER_SIDE_SHELTER[i] = p->SECOND_OUTER_SIDE_SHELTER[i] = second[i];
    }
    for (int i = 0; i < 5; ++i) {
        p->CENTRAL_STORM[i] = centralStorm[i];
        p->INNER_SIDE_STORM[i] = innerStorm[i];
        p->OUTER_SIDE_STORM[i] = outerStorm[i];
    }
    p->STORM_SHELTER_PENALTY_2 = -30;
    p->STORM_CHAIN = 10;
    return p;
}

struct CacheFixture : testing::Test {
    static void SetUpTestSuite() { ensureBoardTables(); }
    std::unique_ptr<PawnCache> cache{new PawnCache()};
    std::unique_ptr<EvalTables> tables;
    void build(const EvalParams& p) {
        tables = tablesOf(p);
        clearPawnCache(*cache);
    }
};

TEST_F(CacheFixture, ShelterAndStormPatterns) {
    auto p = patternParams();
    build(*p);
    struct Case {
        int pattern, shelter, storm;
    } cases[] = {
        {7, 90, 27},      // unmoved shelter: 90 plus the outer difference, clamped to the cap
        {0, 7, 9},        // no pawns: outer difference, then the step-4 reduction
        {8 | 2 | 4, 85, 27 - 7 + 21},
        {8 | 16 | 32, 57, 81},  // all three one step up: reduced by -30 * 85 / 90
        {2 | 128, 52, 3 + 10 + 5 - 3},
        {16, 30 + 10 - 13, 3 + 30 + 5 - 3},  // one storming pawn: n <= 1 takes off the inner entry 4
        {0xFC0, 39, 12 + 18 + 18 + 20},  // rows 2 and 3 full: both chain terms
        {0xFF8, 63, 81},         // rows 1 to 3 full: clamped to the cap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tables->shelter[c.pattern], c.shelter) << "pattern " << c.pattern;
        EXPECT_EQ(tables->storm[c.pattern], c.storm) << "pattern " << c.pattern;
    }
    // Negative totals are stored as 0.
    p->OUTER_SIDE_SHELTER[1] = 0;
    build(*p);
    EXPECT_EQ(tables->shelter[0], 0);
}

TEST(ZonePattern, GathersThreeFilesByRowsFromTheKingSide) {
    ensureBoardTables();
    auto sq = [](const char* s) { return SquareBit[makeSquare(s[0] - 'a', s[1] - '1')]; };
    struct Case {
        Bitboard pawns;
        int zone, side, pattern;
    } cases[] = {
        {sq("f2") | sq("g2") | sq("h2"), 2, White, 7},
        {sq("a2") | sq("b3") | sq("c2"), 0, White, 8 | 2 | 4},
        {sq("d2") | sq("e4") | sq("f5"), 1, White, 1 | 128 | (4 << 9)},
        {sq("f7") | sq("g6") | sq("h7"), 2, Black, 1 | 16 | 4},
        {sq("g1") | sq("g6") | sq("g7"), 2, White, 0},  // rank 1 and ranks 6 to 8 lie outside
        {sq("g2") | sq("g3"), 2, Black, 0},
        {sq("g2") | sq("g3"), 2, White, 2 | 16},
    };
    for (const Case& c : cases) EXPECT_EQ(zonePattern(c.pawns, c.zone, c.side), c.pattern) << c.pattern;
}

PawnCacheEntry entryOf(const EvalTables& tables, const char* fen) {
    const Position pos = *newPosition(fen);
    PawnCacheEntry e{};
    computePawnEntry(e, tables, pos);
    EXPECT_EQ(e.key, pos.pawnKey);
    return e;
}

Bitboard squares(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* s : names) b |= SquareBit[makeSquare(s[0] - 'a', s[1] - '1')];
    return b;
}

TEST_F(CacheFixture, StructureExamples) {
    auto p = shippedParams();
    build(*p);
    // e2 and e3: both passed; e3 open and isolated, e2 doubled, isolated, closed.
    PawnCacheEntry e = entryOf(*tables, "4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1");
    EXPECT_EQ(e.passed, squares({"e2", "e3"}));
    EXPECT_EQ(e.opening, p->OP_PASSED_PAWN[1] + p->OP_PASSED_PAWN[2] + p->OP_WEAK_ISOLATED_PAWN_PENALTY +
                             p->OP_ISOLATED_PAWN_PENALTY);
    EXPECT_EQ(e.endgame, p->EG_PASSED_PAWN[1] + p->EG_PASSED_PAWN[2] + p->EG_WEAK_ISOLATED_PAWN_PENALTY +
                             p->EG_DOUBLED_PAWN_PENALTY + p->EG_ISOLATED_PAWN_PENALTY +
                             p->EG_ISOLATED_DOUBLED_PAWN_PENALTY);
    PawnCacheEntry m = entryOf(*tables, "4k3/4p3/4p3/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(m.opening, -e.opening);
    EXPECT_EQ(m.endgame, -e.endgame);

    EXPECT_EQ(entryOf(*tables, "4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1").passed, 0u);
    EXPECT_EQ(entryOf(*tables, "4k3/8/8/4P3/3p4/8/8/4K3 w - - 0 1").passed, squares({"e5", "d4"}));

    // d5 defended from e4, not from e6 (which is itself defended by d5).
    e = entryOf(*tables, "4k3/8/8/3P4/4P3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(e.opening, p->OP_PASSED_PAWN[4] + p->OP_DEFENDED_PASSED_PAWN[4] + p->OP_PASSED_PAWN[3]);
    e = entryOf(*tables, "4k3/8/4P3/3P4/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(e.opening, p->OP_PASSED_PAWN[4] + p->OP_PASSED_PAWN[5] + p->OP_DEFENDED_PASSED_PAWN[5]);

    // d4 with e4 beside it against e6: a candidate; e4 is not open; e6 is isolated.
    e = entryOf(*tables, "4k3/8/4p3/8/3PP3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(e.passed, 0u);
    EXPECT_EQ(e.opening, p->OP_CANDIDATE_PASSED_PAWN[3] - p->OP_ISOLATED_PAWN_PENALTY);

    // Zone values: shelter minus storm where each king could stand.
    e = entryOf(*tables, "6k1/5ppp/8/8/8/6p1/5PPP/6K1 w - - 0 1");
    EXPECT_EQ(e.zoneValue[2], tables->shelter[7] - tables->storm[16]);
    EXPECT_EQ(e.zoneValue[5], tables->shelter[7] - tables->storm[0]);
}

TEST_F(CacheFixture, SumsWrapAtSixteenBits) {
    EvalParams p{};
    p.EG_DOUBLED_PAWN_PENALTY = 30000;
    build(p);
    Bitboard white = squares({"a2", "a3", "b2", "b3"});
    PawnCacheEntry e{};
    computePawnEntry(e, *tables, white, 0, 1);
    EXPECT_EQ(e.endgame, int16_t(60000 - 65536));
    tables->weights.EG_DOUBLED_PAWN_PENALTY = 70000;  // used as a 16-bit weight: 4464
    computePawnEntry(e, *tables, squares({"a2", "a3"}), 0, 1);
    EXPECT_EQ(e.endgame, 70000 - 65536);
}

Bitboard flipRanks(Bitboard b) {
    Bitboard r = 0;
    for (int rank = 0; rank < 8; ++rank) r |= ((b >> (8 * rank)) & 0xFF) << (8 * (7 - rank));
    return r;
}

// The colour mirror of a pawn structure gives the negated scores, the
// mirrored passed set and the two kings' zone values swapped.
TEST_F(CacheFixture, ColourMirror) {
    auto p = shippedParams();
    build(*p);
    std::mt19937_64 rng(2024);
    for (int i = 0; i < 3000; ++i) {
        const Bitboard middle = 0x00FFFFFFFFFFFF00ULL;
        Bitboard white = rng() & rng() & middle, black = rng() & rng() & middle & ~white;
        PawnCacheEntry a{}, b{};
        computePawnEntry(a, *tables, white, black, 1);
        computePawnEntry(b, *tables, flipRanks(black), flipRanks(white), 1);
        ASSERT_EQ(b.opening, int16_t(-a.opening)) << std::hex << white << " " << black;
        ASSERT_EQ(b.endgame, int16_t(-a.endgame));
        ASSERT_EQ(b.passed, flipRanks(a.passed));
        for (int z = 0; z < 3; ++z) {
            ASSERT_EQ(b.zoneValue[z], a.zoneValue[3 + z]);
            ASSERT_EQ(b.zoneValue[3 + z], a.zoneValue[z]);
        }
    }
}

TEST_F(CacheFixture, ProbeStoresAndReuses) {
    auto p = shippedParams();
    build(*p);
    Position pos;
    ASSERT_TRUE(setFromFen(pos, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"));
    const PawnCacheEntry& slot = probePawnCache(*cache, pos, *tables);
    EXPECT_EQ(&slot, &cache->entries[pos.pawnKey & (PawnCacheSize - 1)]);
    PawnCacheEntry fresh{};
    computePawnEntry(fresh, *tables, pos);
    EXPECT_EQ(std::memcmp(&slot, &fresh, sizeof fresh), 0);
    // A hit is answered from the slot as it stands.
    cache->entries[pos.pawnKey & (PawnCacheSize - 1)].opening = 1234;
    EXPECT_EQ(probePawnCache(*cache, pos, *tables).opening, 1234);
}

// The pawnless structure has key 0, the key of a zeroed slot: it must get its
// real zone values from a fresh cache and when recomputed.
TEST_F(CacheFixture, PawnlessStructureDoesNotDependOnHistory) {
    auto p = patternParams();
    build(*p);
    Position pos;
    ASSERT_TRUE(setFromFen(pos, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    ASSERT_EQ(pos.pawnKey, 0u);
    PawnCacheEntry first = probePawnCache(*cache, pos, *tables);
    EXPECT_EQ(first.zoneValue[0], tables->shelter[0] - tables->storm[0]);
    EXPECT_NE(first.zoneValue[0], 0);
    cache->entries[0] = PawnCacheEntry{};
    cache->entries[0].key = 77;  // another structure took the slot
    PawnCacheEntry second = probePawnCache(*cache, pos, *tables);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
}

// A cleared cache answers for no structure: no slot holds a key that indexes it.
TEST(PawnCacheObject, ClearedCacheAnswersNothing) {
    std::unique_ptr<PawnCache> cache(new PawnCache());
    std::memset(static_cast<void*>(cache.get()), 0xA5, sizeof(PawnCache));
    clearPawnCache(*cache);
    EXPECT_EQ(cache->mask, 16383u);
    EXPECT_EQ(sizeof(cache->entries) / sizeof(cache->entries[0]), 16384u);
    for (uint32_t i = 0; i < uint32_t(PawnCacheSize); ++i)
        ASSERT_NE(cache->entries[i].key & cache->mask, i) << i;
}

}  // namespace
