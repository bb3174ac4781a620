// What every worker of a search reads and the search as a whole owns: the
// transposition table, the weights, the settings the options set, the
// limits and the root of the running "go", the stop request, the listener
// (empty for a tool's silent search) and the thread pool. The main thread
// writes the limits and the root before it wakes the helpers. While they
// search, the stop request, the table and the node counts change, and the
// main thread alone also writes limits.extraTime (the time plan after each
// iteration), limits.mode (at "ponderhit") and the strength state: a helper
// reads none of those three.
#pragma once
#include <atomic>
#include <cstdint>

#include "eval/tables.h"
#include "board/move.h"
#include "board/position.h"
#include "platform/platform.h"
#include "search/listener.h"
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
    int32_t firstPoll;  // nodes before the first check: fewer when the move has little time
    int32_t mode;  // SearchMode
    uint32_t searchStartTick;
    // Root moves searched with full windows and kept in the result table:
    // MultiPV, or more for the choice of a limited strength.
    int32_t fullWindowLines;
    // The search's last iteration (the depth asked for, or a level's cap):
    // no result of a deeper one is played or shown, though helpers search on.
    int32_t lastIteration;
    // A helper that completes lastIteration ends the search: set for a
    // search that ends by itself, with one line.
    uint8_t helperMayEnd;
};

// What the options set. The initial values are the options' defaults: the
// option table announces them from here, and a search before any option is
// set runs with them.
struct SearchSettings {
    int32_t hashMegabytes = 16;
    int32_t multiPv = 1;  // 1 to MaxMultiPv, as the option table keeps it
    int32_t rateOfPlay = RateNormal;
    int32_t moveOverhead = 100;  // milliseconds a reply costs beyond the search, 0 to 5000
    uint8_t chess960 = 0;  // UCI_Chess960: how "position" reads castling fields and moves
    uint8_t limitStrength = 0;  // play at the level of uciElo
    int32_t uciElo = 1500;      // MinStrengthElo to MaxStrengthElo
};

constexpr SearchSettings DefaultSettings{};

struct ThreadPool;  // the helper threads of search/thread_pool.h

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
    SearchListener listener;
    // None until a second thread is asked for.
    ThreadPool* pool = nullptr;
    // The root of the running search, as every worker copies it at its start.
    Position rootPosition;
    MoveList rootMoves;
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
// For a command that reads its input as a search does (a perft), which no
// search's limits start.
inline void clearStopRequest(SearchShared& shared) { shared.stop.store(false, std::memory_order_relaxed); }
