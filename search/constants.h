// The numbers that shape the search, in one place: the ply and iteration
// bounds every record is sized by, the root's line count, and the margins,
// depths and extensions of the alpha-beta and quiescence searches. None is
// a UCI option; a new rule's number goes into SearchTuning.
#pragma once
#include <cstdint>

#include "search/score.h"

// The deepest ply the search reaches: the search stack, every principal
// variation and the mate scores (ScoreMateBound) are sized for it.
constexpr int MaxPly = 64;
static_assert(ScoreMateBound == ScoreMate - MaxPly, "a mate within the stack's plies is a mate score");
// Iterations of the deepening at most; an iteration's counters are indexed
// by its number, so they hold MaxIterations + 1 entries.
constexpr int MaxIterations = MaxPly - 1;
// Principal variations shown at most (the MultiPV option's maximum), and so
// the places of the root's result table.
constexpr int MaxMultiPv = 16;

// The root moves are ordered by a key that puts every move scored in a
// later iteration ahead of every move scored in an earlier one, and orders
// the moves of one iteration by score.
constexpr int32_t RootKeyPerIteration = 2 * ScoreInfinite;
constexpr int32_t rootOrderKey(int iteration, int score) { return iteration * RootKeyPerIteration + score; }

struct SearchTuning {
    // Quiescence: a victim class is dropped when the stand-pat score lies
    // this far below alpha.
    int32_t qsDeltaPawn = 220;
    int32_t qsDeltaMinor = 450;
    int32_t qsDeltaRook = 650;
    int32_t qsDeltaQueen = 1050;
    int32_t razorMargin = 300;
    // Internal iterative deepening needs a static evaluation this far above beta.
    int32_t iidMargin = 100;
    // Futility: below futilitySmallDepth the small margin, else the large one.
    int32_t futilityMarginSmall = 100;
    int32_t futilityMargin = 300;
    // History pruning spares the first depth + this many moves.
    int32_t historyPruneMoveSlack = 3;
    // The lazy evaluation of a child widens the parent's window by this much.
    int32_t lazyEvalMargin = 200;
    // At iteration 2 a root move this far ahead of the second becomes the easy move.
    int32_t easyMoveMargin = 150;
    // Late-move reductions start with the move handed out this many.
    int32_t lmrMinMoves = 3;
    float lmrReduction = 1.0f;
    float lmrMinDepth = 2.5f;
    float iidMinDepth = 3.0f;
    float ttMinDepth = 1.0f;
    float razorMaxDepth = 3.0f;
    float historyPruneMaxDepth = 4.5f;
    float iidReduction = 2.0f;
    float futilityMaxDepth = 3.0f;
    float nullMinDepth = 2.0f;
    float futilitySmallDepth = 2.0f;
    float nullReduction = 3.0f;
    float qsCheckDepth = 0.0f;
    float nullVerifyDepth = 4.0f;
    // Extensions, [0] off and [1] on the principal variation (for checks:
    // [0] a check that loses material, [1] any other).
    float recaptureExtension[2] = {0.0f, 1.0f};
    float checkExtension[2] = {0.5f, 1.0f};
    float singleReplyExtension[2] = {1.0f, 1.0f};
    float passedPawnExtension[2] = {0.0f, 1.0f};
    float qsCheckExtension = 1.0f;
    // The depth of the principal variation's moves stored after each iteration.
    float rootPvStoreDepth = float(MaxPly);
};

constexpr SearchTuning Tuning{};

// What the search tells its listener, and when: nothing of the first
// iterations (they pass in a few milliseconds and would only flood a GUI),
// the root move under search once the search has run a while, hash use
// and speed at most about once a second, and a speed with the time floored
// so that a line found in the first milliseconds shows no absurd rate.
constexpr int FirstReportedIteration = 3;
constexpr int32_t CurrentMoveAfterMs = 512;     // currmove lines once more time than this has passed
constexpr int32_t ProgressIntervalMs = 1024;    // more than this between two progress reports
constexpr int32_t NpsMinimumMs = 128;

// Exchange values of captured pieces for the recapture rule (index: PieceType).
constexpr int RecaptureValue[8] = {0, 100, 330, 330, 500, 975, 0, 0};

// Helper k skips iteration d when ((d + phase) / size) is odd, size and
// phase from the tables below: the first two helpers take turns at every
// other iteration, the next four skip pairs in four phases, the next six
// triples in six, and so on, so that no two of the first twenty helpers
// search the same iterations. The first iteration is never skipped, so that
// every helper has a score for each root move.
constexpr int SkipPatterns = 20;
constexpr int SkipSize[SkipPatterns] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SkipPhase[SkipPatterns] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
