// The static evaluation: tapered opening/endgame score with material,
// piece-square sums, pawn structure, piece terms, king safety, passed pawns
// in play and endgame corrections.
#pragma once
#include <cstdint>
#include <cstdio>

#include "board/position.h"
#include "eval/pawns.h"
#include "eval/tables.h"

// The main parts of one evaluation, from White's point of view, for tools.
// The opening parts add up to opening and the endgame parts to endgame
// (material counts in both).
struct EvalTrace {
    int material;      // material balance (running sum)
    int pstOpening, pstEndgame;
    int pawnsOpening, pawnsEndgame;
    int mobilityOpening, mobilityEndgame;  // all piece terms: mobility, outposts, files, ranks
    int kingOpening, kingEndgame;          // king safety
    int passedOpening, passedEndgame;      // passed pawns in play and the unstoppable race
    int patternsOpening, patternsEndgame;  // king-zone pawns, trapped bishops, blocked rooks
    int bishopsOpening, bishopsEndgame;    // change made by the opposite-bishop correction
    int materialCorrection;  // material-table score (after the opposite-bishop correction)
    int opening, endgame;    // final accumulators
    int phase;
    int result;              // White's point of view
    bool lazy;               // the lazy exit was taken
};

// The opening and endgame scores weighed by the phase (0 all pieces on the
// board, 24 none), truncated toward zero as the evaluation does.
inline int blendPhase(int opening, int endgame, int phase) {
    return (phase * endgame + (24 - phase) * opening) / 24;
}

// The trace term by term (opening and endgame parts, phase, total) with the
// side to move's score, one line per term.
void printEvalTrace(const EvalTrace& trace, int score, FILE* out);

// The static evaluation stays within +-EvalScoreLimit whatever the weights
// and sliders, below every mate score of the search (search/search.h
// checks it), so that absurd weights cannot make a search report a mate
// that is not there. The sum is clamped, not wrapped to 16 bits: no
// shipped weight comes near the limit, and a wrapped sum turns a huge
// advantage into a huge deficit.
constexpr int EvalScoreLimit = 32635;
inline int clampEvalScore(int v) { return v < -EvalScoreLimit ? -EvalScoreLimit : v > EvalScoreLimit ? EvalScoreLimit : v; }

// A lazy window no estimate leaves: every term is computed.
constexpr int FullWindowLow = -32768, FullWindowHigh = 32767;

// Score for the side to move under the tables (shared, read only), with the
// caller's own pawn cache. The position must sum the tables' piece-square
// table (usePieceSquareTable). An estimate at or outside the lazy window
// (lazyLow, lazyHigh), from the side to move's point of view, is returned
// without the piece, king and passed-pawn terms.
int evaluate(const Position& pos, const EvalTables& tables, PawnCache& cache, int lazyLow, int lazyHigh,
             EvalTrace* trace = nullptr);
