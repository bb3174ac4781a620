// Single evaluation terms on small positions. A term is observed by moving
// one weight by a large amount and watching how far the opening and
// endgame accumulators move: the step shows whether, and how often, the
// term fired, without restating its formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "eval/material.h"
#include "eval/pawns.h"
#include "evaluate/eval_fixture.h"

namespace {

// Checks evaluation terms one at a time, mostly by comparing the traces of two evaluations of the
// same position. termDelta evaluates with the base tables and with a changed copy, and the first
// test runs it over a table of positions, each paired with the function that changes one term. The
// later tests read a single trace or score directly, for rules that a weight step cannot show:
// king safety, drawn material, sign, lazy exit and opposite bishops.
struct Delta {
    int op, eg;
};

// Returns how far each accumulator moves, from White's point of view. The changed tables are
// allocated once and overwritten with the base tables on each call, so no earlier change carries
// over. Nothing is rebuilt after `change` runs, so it must alter a value the evaluation reads
// directly; a weight used only while building the tables would show no step. The window spans the
// whole 16-bit range to keep the lazy exit from hiding later terms.
Delta termDelta(const std::string& fen, void (*change)(EvalTables&)) {
    Position pos = *newPosition(fen);
    static EvalTables* changed = new EvalTables();
    *changed = baseTables();
    change(*changed);
    EvalTrace before, after;
    evalWindow(pos, -32768, 32767, baseTables(), &before);
    evalWindow(pos, -32768, 32767, *changed, &after);
    return {after.opening - before.opening, after.endgame - before.endgame};
}

// The expected op and eg are steps, not scores, so a term that counts for Black or is subtracted
// gives the opposite sign to the change in its weight.
struct TermCase {
    const char* what;
    const char* fen;
    void (*change)(EvalTables&);
    int op, eg;
};

// Raises the whole array, so the step is 1000 whichever entry the queen's square count selects.
void queenMob1(EvalTables& t) {
    for (int& v : t.weights.OP_QUEEN_MOB_1) v += 1000;
}
// The entry read is 14 minus the distance d to the enemy king, where d adds the file and rank
// steps: e7 to e8 gives 1 and entry 13, d7 to e8 gives 2 and entry 12.
void queenNear13(EvalTables& t) { t.weights.OP_QUEEN_MOB_2[13] += 1000; }
void queenNear12(EvalTables& t) { t.weights.EG_QUEEN_MOB_2[12] += 1000; }
void connectedRooks(EvalTables& t) { t.weights.CONNECTED_ROOKS += 1000; }
void rookOn7th(EvalTables& t) { t.weights.OP_ROOK_ON_7TH += 1000; }
void rookOn8th(EvalTables& t) { t.weights.ROOK_ON_8TH += 1000; }
void unstoppable(EvalTables& t) { t.weights.EG_UNSTOPPABLE_PASSED_PAWN += 1000; }
// The two amounts tell the pawns apart. Entries go by rank counted from zero, so d5 reads entry 4
// and e4 entry 3. A step of 1000 means only d5 chained, 1 only e4, and 1001 both.
void chain(EvalTables& t) {
    t.weights.OP_PASSED_CHAIN[4] += 1000;  // d5
    t.weights.OP_PASSED_CHAIN[3] += 1;     // e4
}
void blocked(EvalTables& t) { t.weights.BLOCKED_PENALTY += 1000; }
void trapped1(EvalTables& t) { t.weights.TRAPPED_PENALTY_1 += 1000; }
void trapped2(EvalTables& t) { t.weights.TRAPPED_PENALTY_2 += 1000; }
// Square 28 is e4, counting from a1 = 0 along the ranks: 3 * 8 + 4. Black's entries are added with
// their sign as they stand, so lowering one by 1000 lowers White's score by 1000.
void blackOutpostE4(EvalTables& t) { t.knightOutpost[Black][28] -= 1000; }
void kingZonePawn(EvalTables& t) { t.weights.EG_KING_ZONE_PENALTY += 1000; }
// In this and the other passed-pawn changes below, entry 4 is the one read for the white pawn on
// e5 that their cases share.
void passedAttacker(EvalTables& t) { t.weights.EG_PASSED_PAWN_ATTACKER[4] += 1000; }
void passedDefender(EvalTables& t) { t.weights.EG_PASSED_PAWN_DEFENDER[4] += 1000; }
void withoutOurBlocker(EvalTables& t) { t.weights.EG_PASSED_PAWN_WO_OUR_BLOCKER[4] += 1000; }
void withoutOppBlocker(EvalTables& t) { t.weights.EG_PASSED_PAWN_WO_OPP_BLOCKER[4] += 1000; }
void withoutMobBlocker(EvalTables& t) { t.weights.EG_PASSED_PAWN_WO_MOB_BLOCKER[4] += 1000; }
// Uses unequal steps again: 1000 means the file counted as half-open only, 1 as open only, and
// 1001 as both.
void halfOpenFile(EvalTables& t) {
    t.weights.OP_ROOK_HALF_OPEN_FILE += 1000;
    t.weights.OP_ROOK_OPEN_FILE += 1;
}

TEST(EvaluateTerms, OneWeightMovesTheScoreByItsCount) {
    const TermCase cases[] = {
        {"queen with 27 squares: no first mobility term", "4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1",
         queenMob1, 0, 0},
        {"boxed-in queen: first mobility term", "4k3/8/8/8/8/8/PP6/QN2K3 w - - 0 1", queenMob1,
         1000, 0},
        {"queen next to the king (d = 1) reads entry 13", "4k3/4Q3/8/8/8/8/8/4K3 b - - 0 1",
         queenNear13, 1000, 0},
        {"queen diagonally next to the king (d = 2) reads entry 12",
         "4k3/3Q4/8/8/8/8/8/4K3 b - - 0 1", queenNear12, 0, 1000},
        {"two rooks seeing each other: counted once", "4k3/8/8/8/R7/8/8/R3K3 w - - 0 1",
         connectedRooks, 1000, 1000},
        {"rook on a1 while a black pawn stands on rank 7", "4k3/7p/8/8/8/8/8/R3K3 w - - 0 1",
         rookOn7th, 1000, 0},
        {"rook on a1, black pawn gone from rank 7", "4k3/8/7p/8/8/8/8/R3K3 w - - 0 1", rookOn7th,
         0, 0},
        {"rook on the 7th with the king on the 8th", "4k3/R7/8/8/8/8/8/4K3 w - - 0 1", rookOn7th,
         1000, 0},
        {"rook on the 8th sees a bishop beyond the lifted queen",
         "R1bqk3/8/8/8/8/8/8/4K3 w - - 0 1", rookOn8th, 1000, 1000},
        {"rook on the 8th, only an own piece in between", "R1Bqk3/8/8/8/8/8/8/4K3 w - - 0 1",
         rookOn8th, 0, 0},
        {"rook file ahead without own pawn: half-open only", "4k3/4p3/8/8/8/8/8/4RK2 w - - 0 1",
         halfOpenFile, 1000, 0},
        {"pawn a7, king h1, black to move: outside the square", "8/P7/8/8/8/8/K7/7k b - - 0 1",
         unstoppable, 0, 1000},
        {"pawn a7, king c6: inside the square", "8/P7/2k5/8/8/8/K7/8 b - - 0 1", unstoppable, 0,
         0},
        {"pawn a7, defender has a knight: no race", "8/P7/8/8/8/8/K7/n6k b - - 0 1", unstoppable,
         0, 0},
        // White passed pawn e5, stop square e6; black king h8 (3 away), white king e1 (5 away).
        {"attacking king distance", "7k/4n3/8/4P3/8/8/8/4K3 w - - 0 1", passedAttacker, 0, 3000},
        {"defending king distance", "7k/4n3/8/4P3/8/8/8/4K3 w - - 0 1", passedDefender, 0, -5000},
        {"no own unit ahead", "7k/4n3/8/4P3/8/8/8/4K3 w - - 0 1", withoutOurBlocker, 0, 1000},
        {"black knight ahead on e7", "7k/4n3/8/4P3/8/8/8/4K3 w - - 0 1", withoutOppBlocker, 0, 0},
        {"front span not controlled by the knight on e7", "7k/4n3/8/4P3/8/8/8/4K3 w - - 0 1",
         withoutMobBlocker, 0, 1000},
        {"knight on c7 controls e6 and e8", "7k/2n5/8/4P3/8/8/8/4K3 w - - 0 1", withoutMobBlocker,
         0, 0},
        {"knight on c7, nothing on the file", "7k/2n5/8/4P3/8/8/8/4K3 w - - 0 1", withoutOppBlocker,
         0, 1000},
        {"passed d5 supported by e4: only d5 chains", "4k3/8/8/3P4/4P3/8/8/4K3 w - - 0 1", chain,
         1000, 0},
        {"king g1, rooks h1 and h2: blocked once", "4k3/8/8/8/8/8/7R/6KR w - - 0 1", blocked, 1000,
         0},
        {"black king b8, rook a8: blocked", "rk6/8/8/8/8/8/8/4K3 w - - 0 1", blocked, -1000, 0},
        {"bishops a7 and b8 hemmed in by b6 and c7: one row", "1B2k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1",
         trapped1, 1000, 1000},
        {"black bishop h3 behind pawn g4", "4k3/8/8/8/6P1/7b/8/4K3 w - - 0 1", trapped2, -1000,
         -1000},
        {"black knight outpost e4 lowers White's score", "4k3/8/8/3p4/4n3/8/8/4K3 w - - 0 1",
         blackOutpostE4, -1000, 0},
        {"e4 knight with a white pawn on f2: no outpost", "4k3/8/8/3p4/4n3/8/5P2/4K3 w - - 0 1",
         blackOutpostE4, 0, 0},
        {"unprotected white pawn in the black king zone", "8/8/4k3/8/4P3/8/8/4K3 w - - 0 1",
         kingZonePawn, 0, 1000},
        {"protected white pawn in the black king zone", "8/8/4k3/8/4P3/3P4/8/4K3 w - - 0 1",
         kingZonePawn, 0, 0},
    };
    for (const TermCase& c : cases) {
        const Delta d = termDelta(c.fen, c.change);
        // Both accumulators are checked even when one should stay still, which catches an opening
        // weight leaking into the endgame or the reverse. EXPECT lets the remaining cases run
        // after a failure.
        EXPECT_EQ(d.op, c.op) << c.what << ": " << c.fen;
        EXPECT_EQ(d.eg, c.eg) << c.what << ": " << c.fen;
    }
}

// In the first two cases one side has a lone queen and the other only a rook, so neither king term
// may count and both values must be exactly zero. Adding a black knight to the second case is
// enough to switch the term on.
TEST(EvaluateTerms, KingSafetyNeedsAnEnemyQueenAndPiece) {
    const struct {
        const char* fen;
        bool active;
    } cases[] = {
        {"r3k3/pppppppp/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", false},  // lone white queen, no black one
        {"3qk3/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - - 0 1", false},  // lone black queen
        {"2nqk3/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - - 0 1", true},  // black queen and knight
    };
    for (const auto& c : cases) {
        Position pos = *newPosition(c.fen);
        EvalTrace t;
        evalFull(pos, &t);
        EXPECT_EQ(t.kingOpening != 0 || t.kingEndgame != 0, c.active) << c.fen;
    }
}

// With no attacker near the king, White's king term is the shelter value
// alone: that of its zone, or halfway to the best zone it may castle to.
TEST(EvaluateTerms, CastlingRightsLiftTheShelterHalfway) {
    for (const char* rights : {"KQ", "K", "Q", "-"}) {
        Position pos = *newPosition(std::string("rnq1k3/ppp5/8/8/8/8/P4PPP/R3K2R w ") + rights + " - 0 1");
        PawnCacheEntry e;
        // Computed directly rather than read from a cache, with the same tables evalFull uses, so
        // the shelter values compared below match those behind the trace.
        computePawnEntry(e, baseTables(), pos);
        // Zone 1 is the one the king on e1 stands in. Zones 2 and 0 are where it would go by
        // castling king side or queen side, and each is considered only while that right remains.
        const int o = e.zoneValue[1];
        int t = o;
        if (pos.castleRights & WhiteKingSide) t = std::max<int>(t, e.zoneValue[2]);
        if (pos.castleRights & WhiteQueenSide) t = std::max<int>(t, e.zoneValue[0]);
        EvalTrace trace;
        evalFull(pos, &trace);
        // With o = 10 and a best zone of 30 the term is 20. Without rights, or with no better
        // zone, t equals o and the term is plain o. White has no queen, so Black's king adds
        // nothing to the trace value.
        EXPECT_EQ(trace.kingOpening, (o + t) / 2) << rights;
    }
}

TEST(EvaluateTerms, DrawnMaterialScoresZero) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", "4k3/8/8/8/8/8/8/4KN2 b - - 0 1",
                            "4kb2/8/8/8/8/8/8/4KB2 w - - 0 1", "4k3/8/8/8/8/8/8/2NNK3 b - - 0 1"}) {
        Position pos = *newPosition(fen);
        // Makes sure the zero comes from the drawn-material rule and not from terms that happen to
        // cancel.
        ASSERT_TRUE(materialEntry(baseTables().material, pos).flags & MaterialDraw) << fen;
        EXPECT_EQ(evalFull(pos), 0) << fen;
        // No side here has four units, so the narrow window cannot trigger the lazy exit and must
        // leave the score as it was.
        EXPECT_EQ(evalWindow(pos, -1, 1, baseTables()), 0) << fen;
    }
}

// The sign is applied only at the end: the same placement with the other
// side to move gives the negated score (the start position, symmetric, 0).
TEST(EvaluateTerms, SignFollowsSideToMove) {
    const struct {
        const char* placement;
        bool zero;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", false},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R", false},
    };
    for (const auto& c : cases) {
        Position w = *newPosition(std::string(c.placement) + " w KQkq - 0 1");
        Position b = *newPosition(std::string(c.placement) + " b KQkq - 0 1");
        const int white = evalFull(w), black = evalFull(b);
        // Requires a non-zero score for the asymmetric placements; otherwise an evaluation that
        // returned 0 everywhere would satisfy the negation check.
        EXPECT_EQ(white == 0, c.zero) << c.placement;
        // Rules out a bonus for having the move: both scores would gain it, and they would no
        // longer be exact opposites.
        EXPECT_EQ(white, -black) << c.placement;
    }
}

// A window that every estimate leaves: the exit then depends only on the
// units each side owns.
TEST(EvaluateTerms, LazyExitNeedsFourUnitsEachSide) {
    const struct {
        const char* fen;
        bool lazy;
    } cases[] = {
        {"rn2k3/p7/8/8/8/8/P7/RN2K3 w - - 0 1", true},
        {"rn2k3/p7/8/8/8/8/P7/RN2K3 b - - 0 1", true},
        {"rn2k3/p7/8/8/8/8/8/RN2K3 w - - 0 1", false},   // White: king, rook, knight
        {"4k3/8/8/8/8/8/4P3/3RK3 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        Position pos = *newPosition(c.fen);
        EvalTrace t;
        // The bounds are deliberately reversed: with low at 32767 and high at -32768, any 16-bit
        // estimate is at or beyond a bound. King, rook, knight and pawn make the four units
        // required; taking White's pawn away leaves three and forces the full evaluation.
        evalWindow(pos, 32767, -32768, baseTables(), &t);
        EXPECT_EQ(t.lazy, c.lazy) << c.fen;
    }
}

TEST(EvaluateTerms, OppositeBishopsFourPawnsAgainstThreeNoPassers) {
    // Light bishop against dark bishop; Black defends with its king on a dark square.
    Position pos = *newPosition("7k/p5pp/3b4/8/2B5/6P1/P4P1P/6K1 w - - 0 1");
    EvalTrace t;
    evalFull(pos, &t);
    // The trace keeps the bishop correction as a separate part of each accumulator, so subtracting
    // it gives back the sum from before the correction.
    const int op = t.opening - t.bishopsOpening, eg = t.endgame - t.bishopsEndgame;
    // Three fifths are taken first and then half, each division dropping the fraction toward zero:
    // 107 gives 321 / 5 = 64, then 32. Writing the expectation in floating point could differ by
    // one.
    EXPECT_EQ(t.opening, op * 3 / 5 / 2);
    EXPECT_EQ(t.endgame, eg * 3 / 5 / 2);
}

TEST(EvaluateTerms, OppositeBishopsDefenderCoversTheStopSquare) {
    // The black king and bishop hold e5 in front of the only pawn: dead draw.
    Position held = *newPosition("8/8/3b1k2/8/4P3/8/8/4KB2 w - - 0 1");
    EvalTrace t;
    EXPECT_EQ(evalFull(held, &t), 0);
    // The accumulators are checked as well as the score, because opening and endgame values of
    // opposite sign could also blend to zero.
    EXPECT_EQ(t.opening, 0);
    EXPECT_EQ(t.endgame, 0);
    EXPECT_EQ(t.materialCorrection, 0);
    // With the king far away the position is not written off.
    Position free = *newPosition("7k/8/3b4/8/4P3/8/8/4KB2 w - - 0 1");
    EvalTrace f;
    evalFull(free, &f);
    // Only the black king has moved, from f6 to h8. The bishop on d6 still covers e5, so the
    // bishop alone must not be enough for the draw rule.
    EXPECT_NE(f.opening, 0);
    EXPECT_NE(f.materialCorrection, 0);
}

}  // namespace
