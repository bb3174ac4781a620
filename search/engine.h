// The Engine record: everything the search and the protocol layer above it
// own for the whole run (search stack, weights, result table, limits,
// settings and tuning, history, transposition table).
#pragma once
#include <cstdint>

#include "board/move.h"
#include "eval/params.h"
#include "search/movepick.h"
#include "search/score.h"
#include "search/stack.h"
#include "search/strength.h"
#include "search/tt.h"

enum SearchMode : int32_t { ModeStopped = 0, ModeTimed = 1, ModeUntimed = 3 };

constexpr int MaxMultiPv = 16;

struct MultiPvTable {
    Move lines[MaxMultiPv][MaxPly];
    uint64_t nodes[MaxMultiPv];
    int32_t lengths[MaxMultiPv];
    int32_t times[MaxMultiPv];
    int32_t scores[MaxMultiPv];  // ordered, best first; -ScoreInfinite marks an empty place
    int32_t slots[MaxMultiPv];   // slot holding the line of each place
};

struct SearchLimits {
    int32_t targetTime;
    int32_t maximumTime;
    int32_t extraTime;
    int32_t depthLimit;
    int32_t nodeLimit;
    int32_t moveTime;
    int32_t pollInterval;
    int32_t pollCountdown;
    int32_t iteration;
    int32_t mode;  // SearchMode
    uint64_t nodeCount;
};

// Search tuning constants; none is a UCI option.
struct SearchTuning {
    int32_t qsDeltaPawn = 220;
    int32_t qsDeltaMinor = 450;
    int32_t qsDeltaRook = 650;
    int32_t qsDeltaQueen = 1050;
    int32_t razorMargin = 300;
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
    float recaptureExtension[2] = {0.0f, 1.0f};
    float checkExtension[2] = {0.5f, 1.0f};
    float singleReplyExtension[2] = {1.0f, 1.0f};
    float passedPawnExtension[2] = {0.0f, 1.0f};
    float qsCheckExtension = 1.0f;
};

struct EngineSettings {
    int32_t hashMegabytes = 16;
    int32_t multiPv = 1;
    int32_t rateOfPlay = 1;
    uint8_t chess960 = 0;
    uint8_t clearHash = 0;
    uint8_t ponder = 0;
    uint8_t showCurrLine = 0;
    SearchTuning tuning;
    uint8_t limitStrength = 0;  // UCI_LimitStrength
    int32_t uciElo = 1500;      // UCI_Elo, within MinStrengthElo..MaxStrengthElo
};

struct Engine {
    SearchStack* stack;
    EvalParams* params;
    MultiPvTable multiPvTable;
    uint32_t rootMoveCount;
    int32_t multiPv;     // search copies of the options
    int32_t rateOfPlay;
    SearchLimits limits;
    // root-search state
    uint8_t researching;  // a later root move is re-searched after failing high
    int32_t mateIterations;
    int32_t seldepth;
    int32_t lastBestScore;
    uint8_t zeroWindow;   // a later root move is under its zero-window test
    int32_t bestMoveChanges[64];
    Move easyMove;
    // clock readings
    uint32_t lastReportTick;
    uint32_t lastTick;
    uint32_t searchStartTick;
    EngineSettings settings;
    HistoryTables history;
    TranspositionTable tt;
    StrengthState strength;
    uint8_t outputEnabled;
    uint8_t quiet;  // tools: no output at all during a search (never set by the protocol)
    uint8_t waitsForStop;  // "go infinite" or "go ponder": only stop, ponderhit or the end of input ends it
};

// Builds the engine as start-up needs it: result table reset, settings
// defaulted, histories zeroed, a 16 MB table, the weights loaded from
// "Parameters.txt", the search stack allocated.
Engine* createEngine();

// The whole start-up of the engine and the process-wide tables, in order:
// the engine (which loads the weights), the board tables, the material
// table, then the storm and shelter tables from the loaded weights.
Engine* startEngine();
