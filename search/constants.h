// The numbers that shape the search, in one place: the ply and iteration
// bounds every record is sized by, the root's line count, the margins,
// depths and extensions of the alpha-beta and quiescence searches
// (SearchTuning), the time plan and the checks between nodes, the history
// counters, the move ordering, and what the search tells its listener and
// when. None is a UCI option; a new rule's number goes into SearchTuning,
// any other search number here, by the part of the search it belongs to.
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
// the root places (RootPlaces) of the best lines.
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
    // A check that loses more than this (static exchange) is extended less
    // off the principal variation.
    int32_t checkExtensionSeeFloor = -100;
    // A passed pawn push is extended from this rank on (0: the mover's first).
    int32_t passedPawnExtensionRank = 5;
    // Late-move reductions start with the move handed out this many.
    int32_t lmrMinMoves = 3;
    float lmrReduction = 1.0f;
    float lmrMinDepth = 2.5f;
    float iidMinDepth = 3.0f;
    float ttMinDepth = 1.0f;
    float razorMaxDepth = 3.0f;
    float historyPruneMaxDepth = 4.5f;
    float iidReduction = 2.0f;
    float iidDepthShare = 0.5f;  // the internal search runs at most this share of the depth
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

// The time plan (search/timeman.cpp). A move gets this share of the clock
// at each rate of play (slow, normal, fast), plus its share of the
// increments to come; its maximum is the same clock over a horizon this many
// times shorter, so that a move may take up to that many targets.
constexpr double TimeShareByRate[3] = {0.045, 0.034, 0.024};
constexpr double MaximumTimeFactor = 8;
// A ponder search may take this much longer: the opponent's time is free.
constexpr double PonderTargetFactor = 1.3;
// No move takes more than this share of the clock less the overhead, nor
// is held below the smaller share when the overhead no longer fits.
constexpr double ClockCapShare = 0.9;
constexpr double ClockCapFloorShare = 0.09;
// Sudden death (no increment, no movestogo): every reply costs a little
// beyond what the search spends (reading the position, the first nodes
// before a check, the pipes and the GUI), and only this clock pays for all
// the moves still to come. The plan keeps this much of the clock for those
// costs.
constexpr double SuddenDeathReserveMs = 100;
// The time rules after an iteration and at the checks apply from this
// iteration on: the first ones are too short to judge by.
constexpr int TimeRulesFromIteration = 4;
// After an iteration: extra time for each change of the best move, in
// percent of the target; more when the best score fell by more than the
// margin; a stop once mate scores came in iterations adding up to more
// than the bound; no new iteration past this share of the target and its
// extra time, nor past the easy move's share of the target.
constexpr int64_t BestMoveChangeExtraPercent = 30;
constexpr int32_t ScoreDropMargin = 36;
constexpr int64_t ScoreDropExtraPercent = 130;
constexpr int32_t MateIterationsBound = 6;
constexpr int64_t NewIterationPercent = 60;
constexpr int64_t EasyMovePercent = 10;

// The checks between nodes (search/timeman.cpp, search/root.cpp): input,
// clock and node limits every this many nodes, at most every node-limit
// interval with a node limit; every short-move interval when the move has
// less than the short-move time; every very-short interval, first check
// included, when it has less than that; the first check sooner below the
// two first-check times (half as soon below each). The root also polls
// after each root move from an iteration on. A node limit ends any
// iteration but the second, whose one-ply result costs a few thousand nodes.
constexpr int32_t PollInterval = 10000;
constexpr int32_t NodeLimitPollInterval = 1000;
constexpr int32_t ShortMoveMs = 400;
constexpr int32_t ShortMovePollInterval = 1000;
constexpr int32_t VeryShortMoveMs = 10;
constexpr int32_t VeryShortPollInterval = 300;
constexpr int32_t FirstPollSoonerMs[2] = {800, 400};
constexpr int RootPollFromIteration = 4;
constexpr int NodeLimitSparedIteration = 2;

// The history counters (search/history.cpp): halved when one reaches the
// cap, so that old statistics fade. History pruning needs a move's tries to
// exceed its cutoffs times this factor of the depth; a reduction, its tries
// to exceed this percentage of its cutoffs.
constexpr int32_t HistoryCap = 32000;
constexpr double HistoryPruneTriesPerDepth = 1.25;
constexpr int32_t HistoryReduceCutoffPercent = 30;

// Move ordering (search/movepick.cpp): among evasions the hash move first,
// then captures that do not lose material above every quiet move; the
// killers of two plies up are tried from this ply on.
constexpr int32_t EvasionHashMoveScore = 64000;
constexpr int32_t EvasionGoodCaptureScore = 32000;
constexpr int GrandparentKillersFromPly = 4;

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
