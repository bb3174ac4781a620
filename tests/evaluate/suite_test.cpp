// Whole-suite properties of the evaluation over the perft and WAC positions
// and every position one legal move from them: colour-mirror symmetry, the
// lazy exit changing results only outside its window, and the position left
// byte for byte as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/material.h"
#include "evaluate/eval_fixture.h"
#include "support/test_support.h"

namespace {

// Endings the suites hardly reach: opposite bishops, pawn races, pawns
// about to promote, rooks shut in on the back rank.
const char* const Endings[] = {
    "8/5k2/3b4/1p6/1P2B3/8/5K2/8 w - - 0 1",
    "8/2k5/3b4/1p3P2/1P2B3/8/5K2/8 w - - 0 1",
    "8/4k3/8/2b5/8/1P2P3/2K1B3/8 b - - 0 1",
    "8/8/1k6/8/5P2/8/1K6/8 b - - 0 1",
    "8/p7/8/8/8/8/7P/K6k w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
    "r3k2r/pP4pp/8/8/8/8/Pp4PP/R3K2R w KQkq - 0 1",
    "2q1k3/1P6/8/8/8/8/1p6/2Q1K3 w - - 0 1",
    "1r4k1/B4ppp/1p6/8/8/6P1/5P1b/2R3K1 w - - 0 1",
};

// Each accepted root is stored first, followed by one child for each of its legal moves, so a
// neighbouring entry in the result is often the same position one move on. Lines that are blank or
// start with '#' add nothing.
std::vector<Position> suitePositions() {
    std::vector<Position> out;
    const std::vector<std::string> endings(std::begin(Endings), std::end(Endings));
    for (const char* file : {"perft.epd", "wac.epd", ""}) {
        const auto lines = *file ? readLines(dataPath(file)) : endings;
        EXPECT_FALSE(lines.empty()) << file;
        for (const std::string& line : lines) {
            if (line.empty() || line[0] == '#') continue;
            Position pos;
            clearPosition(pos);
            if (!setFromFen(pos, line.c_str())) {
                // A rejected line from a data file is skipped without failing, because *file is
                // then non-zero. A rejected entry of the array above fails the test, since those
                // FENs are written here and must parse.
                EXPECT_NE(*file, 0) << "ending rejected: " << line;
                continue;
            }
            // This comes before the children are copied from pos, so they start from the same
            // piece-square table and makeMove carries its sums on.
            usePieceSquareTable(pos, &baseTables().pst);
            out.push_back(pos);
            MoveList list;
            list.count = 0;
            genLegalMoves(pos, list);
            for (uint32_t i = 0; i < list.count; ++i) {
                // Each move is played on a fresh copy, so nothing has to be unmade and the undo
                // record is simply dropped.
                Position child = pos;
                UndoRecord undo;
                makeMove(child, list.moves[i], undo);
                out.push_back(child);
            }
        }
    }
    return out;
}

const std::vector<Position>& positions() {
    // The list is built on first use and then shared by the tests. It is const while evaluation
    // takes a mutable Position, hence the copy at the top of each loop.
    static const std::vector<Position> all = suitePositions();
    return all;
}

// Byte copies, so that padding takes part in the comparison too.
void copyBytes(Position& to, const Position& from) { std::memcpy(&to, &from, sizeof to); }
// This is only meaningful when both records were filled by copyBytes from one source, as ordinary
// copying need not preserve padding.
bool samePosition(const Position& a, const Position& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Equal pawn counts make Black the defender in the opposite-bishop
// correction whatever the colours, the one place the mirror may differ.
bool mirrorMayDiffer(const Position& pos) {
    if (!(materialEntry(baseTables().material, pos).flags & BishopsOnly)) return false;
    const Bitboard wb = piecesOf(pos, White, Bishop), bb = piecesOf(pos, Black, Bishop);
    const Bitboard light = 0x55AA55AA55AA55AAULL;
    // Only whether the two bishops stand on the same square colour matters, not which colour the
    // mask selects. In the first ending the bishops on e4 and d6 differ and the pawns are 1
    // against 1, so the result is true if the flag is set; the second ending has 2 against 1 and
    // stays comparable.
    if (((wb & light) != 0) == ((bb & light) != 0)) return false;
    return popCount(piecesOf(pos, White, Pawn)) == popCount(piecesOf(pos, Black, Pawn));
}

std::string describe(const Position& pos) { return "mirror FEN " + mirroredFen(pos); }

TEST(EvaluateSuite, ColourMirrorGivesTheSameScore) {
    ASSERT_GT(positions().size(), 5000u);
    int compared = 0;
    for (const Position& original : positions()) {
        Position pos = original;
        EvalTrace t, m;
        const int score = evalFull(pos, &t);
        Position mirror = *newPosition(mirroredFen(pos));
        const int mirrorScore = evalFull(mirror, &m);
        // Every part mirrors term by term (White's point of view flips sign).
        const int parts[][2] = {
            {t.material, m.material},         {t.pstOpening, m.pstOpening},
            {t.pstEndgame, m.pstEndgame},     {t.pawnsOpening, m.pawnsOpening},
            {t.pawnsEndgame, m.pawnsEndgame}, {t.mobilityOpening, m.mobilityOpening},
            {t.mobilityEndgame, m.mobilityEndgame}, {t.kingOpening, m.kingOpening},
            {t.kingEndgame, m.kingEndgame},   {t.passedOpening, m.passedOpening},
            {t.passedEndgame, m.passedEndgame}, {t.patternsOpening, m.patternsOpening},
            {t.patternsEndgame, m.patternsEndgame}};
        // Parts are kept from White's side, so each must change sign in the mirror. This runs
        // before the exception below, which therefore excuses only the final score, result and
        // material correction.
        for (size_t i = 0; i < sizeof parts / sizeof parts[0]; ++i)
            ASSERT_EQ(parts[i][0], -parts[i][1]) << "part " << i << ", " << describe(pos);
        ASSERT_EQ(t.phase, m.phase);
        if (mirrorMayDiffer(pos)) continue;
        ++compared;
        // The score is for the side to move, which is swapped too, so it stays equal while the
        // result flips: White to move with result 30 scores 30, and its mirror has result -30 with
        // Black to move, again 30.
        ASSERT_EQ(score, mirrorScore) << describe(pos);
        ASSERT_EQ(t.result, -m.result) << describe(pos);
        ASSERT_EQ(t.materialCorrection, -m.materialCorrection) << describe(pos);
    }
    EXPECT_GT(compared, 5000);
}

// Trace parts add up to the accumulators, and the result is their blend.
TEST(EvaluateSuite, TracePartsAddUp) {
    for (const Position& original : positions()) {
        Position pos = original;
        EvalTrace t;
        const int score = evalFull(pos, &t);
        // A lazy exit would leave the later terms out, so the sums below need a full evaluation.
        ASSERT_FALSE(t.lazy);
        ASSERT_EQ(t.material + t.pstOpening + t.pawnsOpening + t.mobilityOpening + t.kingOpening +
                      t.passedOpening + t.patternsOpening + t.bishopsOpening,
                  t.opening);
        ASSERT_EQ(t.material + t.pstEndgame + t.pawnsEndgame + t.mobilityEndgame + t.kingEndgame +
                      t.passedEndgame + t.patternsEndgame + t.bishopsEndgame,
                  t.endgame);
        ASSERT_EQ(score, pos.sideToMove == White ? t.result : -t.result);
    }
}

TEST(EvaluateSuite, LazyExitOnlyOutsideItsWindow) {
    int lazyTaken = 0, lazyInside = 0;
    for (const Position& original : positions()) {
        Position pos = original;
        EvalTrace full;
        const int fullScore = evalFull(pos, &full);
        const bool draw = (materialEntry(baseTables().material, pos).flags & MaterialDraw) != 0;
        const bool lazyAllowed = popCount(pos.bySide[White]) > 3 && popCount(pos.bySide[Black]) > 3;
        const int op = full.material + full.pstOpening + full.pawnsOpening;
        const int eg = full.material + full.pstEndgame + full.pawnsEndgame;
        // Rebuilds the early estimate from material, piece-square and pawn terms alone. Phase 24
        // takes only the endgame sum and phase 0 only the opening sum: with phase 6, op 100 and eg
        // 40 it is (6 * 40 + 18 * 100) / 24 = 85.
        const int estimate = draw ? 0 : int16_t((full.phase * eg + (24 - full.phase) * op) / 24);
        const int sideEstimate = pos.sideToMove == White ? estimate : -estimate;
        // The windows put the full score inside, below and above, then use fixed bounds. The last
        // starts one below the estimate, so an estimate of 50 meets 49 to 350 and must not exit.
        const int windows[][2] = {
            {fullScore - 60, fullScore + 60}, {fullScore + 1, fullScore + 400},
            {fullScore - 400, fullScore - 1}, {-200, 200},
            {-1, 1},                           {sideEstimate - 1, sideEstimate + 300},
        };
        for (const auto& w : windows) {
            Position before;
            copyBytes(before, pos);
            EvalTrace lazy;
            const int score = evalWindow(pos, w[0], w[1], baseTables(), &lazy);
            ASSERT_TRUE(samePosition(before, pos));
            // The bounds count as outside: an estimate equal to either one exits. A side with
            // three men or fewer, king included, rules the exit out.
            const bool exits = lazyAllowed && (sideEstimate >= w[1] || sideEstimate <= w[0]);
            ASSERT_EQ(lazy.lazy, exits) << mirroredFen(pos);
            ASSERT_EQ(score, exits ? sideEstimate : fullScore) << mirroredFen(pos);
            // An exit returns a value on or beyond a bound, so a score strictly between them has
            // to be the full one.
            if (score > w[0] && score < w[1]) {
                ASSERT_EQ(score, fullScore);
                ++lazyInside;
            }
            if (exits) ++lazyTaken;
        }
    }
    // These floors keep the test from passing without having exercised both outcomes often enough.
    EXPECT_GT(lazyTaken, 1000);
    EXPECT_GT(lazyInside, 1000);
}

// The weights the table marks inert change no evaluation.
TEST(EvaluateSuite, InertWeightsChangeNothing) {
    std::unique_ptr<EvalTables> changed(new EvalTables());
    changed->weights = baseTables().weights;
    int count, inert = 0;
    const WeightRow* rows = weightRows(count);
    for (int i = 0; i < count; ++i) {
        if (!rows[i].inert) continue;
        ++inert;
        // The row's offset is in bytes from the start of the weights, and its count is the number
        // of consecutive 32-bit values to shift.
        int32_t* field = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&changed->weights) + rows[i].offset);
        for (int j = 0; j < rows[i].count; ++j) field[j] += 1000;
    }
    ASSERT_GT(inert, 0);
    // The tables are built only after the weights have been altered, so that the changes can reach
    // anything derived from them.
    buildEvalTables(*changed);
    for (const Position& original : positions()) {
        // Two copies are needed because evaluation ties a position to the piece-square table of
        // the tables it is given.
        Position base = original, other = original;
        ASSERT_EQ(evalWindow(other, FullWindowLow, FullWindowHigh, *changed), evalFull(base)) << mirroredFen(base);
    }
}

TEST(EvaluateSuite, PositionUnchangedAndRepeatable) {
    for (const Position& original : positions()) {
        Position pos, before;
        copyBytes(pos, original);
        copyBytes(before, original);
        const int first = evalFull(pos);
        ASSERT_TRUE(samePosition(before, pos)) << mirroredFen(pos);
        // The second call may meet pawn results cached by the first, and must still return the
        // same score.
        ASSERT_EQ(evalFull(pos), first);
    }
}

}  // namespace
