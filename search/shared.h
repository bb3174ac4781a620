// What every worker of a search reads and the search as a whole owns: the
// transposition table, the weights, the settings the options set, the
// limits of the running "go", the stop request, the protocol that listens
// (none for a tool's silent search) and the helper threads. While helpers
// search, only the stop request and the table change; the main thread
// writes the rest before it wakes them.
#pragma once
#include <atomic>
#include <cstdint>

#include "eval/tables.h"
#include "platform/platform.h"
#include "search/strength.h"
#include "search/tt.h"

// Which rules end the search: the clock plan (timed) or only the fixed
// limits and "stop" (untimed). A ponder search is untimed until "ponderhit".
enum SearchMode : int32_t { ModeTimed = 1, ModeUntimed = 3 };

enum RateOfPlay : int32_t { RateSlow = 0, RateNormal = 1, RateFast = 2 };

struct SearchLimits {
    int32_t targetTime;
    int32_t maximumTime;
    int32_t extraTime;
    int32_t depthLimit;
    int32_t nodeLimit;
    int32_t moveTime;
    int32_t pollInterval;
    int32_t mode;  // SearchMode
    uint32_t searchStartTick;
    // Root moves searched with full windows and kept in the result table:
    // MultiPV, or more for the choice of a limited strength.
    int32_t rootLines;
    // A helper that completes this iteration ends the search (0: none may):
    // the last iteration of a search that ends by itself, with one line.
    int32_t helperDepthEnd;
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

// What the options set. The initial values are the options' defaults: the
// option table announces them from here, and a search before any option is
// set runs with them.
struct SearchSettings {
    int32_t hashMegabytes = 16;
    int32_t multiPv = 1;  // 1 to MaxMultiPv, as the option table keeps it
    int32_t rateOfPlay = RateNormal;
    int32_t moveOverhead = 100;  // milliseconds a reply costs beyond the search, 0 to 5000
    int32_t threads = 1;  // searching threads: the main one and threads - 1 helpers
    uint8_t chess960 = 0;  // UCI_Chess960: how "position" reads castling fields and moves
    uint8_t limitStrength = 0;  // play at the level of uciElo
    int32_t uciElo = 1500;      // MinStrengthElo to MaxStrengthElo
    SearchTuning tuning;
};

constexpr SearchSettings DefaultSettings{};

struct Protocol;     // the listener of search/report.h, defined by the protocol layer
struct HelperPool;   // the helper threads of search/helpers.h

struct SearchShared {
    TranspositionTable tt;
    const EvalTables* tables = nullptr;  // the weights and all that follows from them, read only
    SearchSettings settings;
    SearchLimits limits{};
    // Set by the limit checks or by "stop" (or "quit") read during the
    // search; cleared when the next search starts.
    std::atomic<bool> stop{false};
    // For the helpers' own check of a node limit: the nodes every thread
    // has published at its polls, and the main thread's iteration.
    std::atomic<uint64_t> publishedNodes{0};
    std::atomic<int32_t> mainIteration{0};
    Protocol* protocol = nullptr;
    // None until a second thread is asked for.
    HelperPool* helpers = nullptr;
    uint32_t (*tickSource)() = nullptr;  // the search's clock; null: the platform's (tests drive their own)
    StrengthState strength;  // the main thread's alone
};

// The millisecond clock of the search: every reading of the time plan and
// of the search output comes from here.
inline uint32_t searchTicks(const SearchShared& shared) {
    return shared.tickSource ? shared.tickSource() : tickCount();
}

inline bool stopRequested(const SearchShared& shared) { return shared.stop.load(std::memory_order_relaxed); }
inline void requestStop(SearchShared& shared) { shared.stop.store(true, std::memory_order_relaxed); }
