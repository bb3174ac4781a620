// What the search tells and asks whoever listens while it runs, in small
// value records: the start of an iteration, the root move under search, each
// scored line, the periodic progress, and the input read during the search.
// The listener never sees a worker or the shared record: the search decides
// what is told and when (search/report.cpp), the listener only shows it, and
// what it reads comes back as a SearchInput that the search applies. The
// bench and the tools leave the listener empty, and their searches print
// nothing and read no input. Only the main thread calls it.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "search/constants.h"
#include "search/tt.h"

// The opening lines of an iteration.
struct IterationInfo {
    int32_t depth;
    int32_t seldepth;
    int32_t time;  // milliseconds since the search started
};

// The root move under search and its number in the root order, from 1.
struct CurrentMoveInfo {
    Move move;
    int32_t number;
};

// One scored line: a place of the root lines, or the line played when it is
// not the last one shown.
struct LineInfo {
    int32_t multipv;  // the place, from 1
    int32_t depth;
    int32_t seldepth;  // as it is when the line is told
    int32_t score;
    int32_t bound;  // BoundType; BoundExact: every line the root keeps has an exact score
    // With UCI_ShowWDL: the line carries win, draw and loss rates, of the
    // score at the root's game phase (0 to 24, as the evaluation counts it).
    uint8_t withWdl;
    int32_t phase;
    int32_t hashfull;  // the table's use in permille
    int32_t time;      // milliseconds since the search started
    uint64_t nodes;    // of all the threads
    int32_t nps;
    int32_t length;  // the moves to show: none past the end of the game
    Move pv[MaxPly];
};

// Hash use and speed, at most about once a second.
struct ProgressInfo {
    int32_t hashfull;
    int32_t time;
    uint64_t nodes;
    int32_t nps;
};

// What a line read during a search asks of it. "isready" is answered and
// every other command kept for later by the listener itself: those ask
// nothing (SearchInput::None is also the answer when no line has come).
enum class SearchInput : int32_t { None, Stop, PonderHit, Quit, EndOfInput };

struct SearchListener {
    void* context = nullptr;  // the listener's own state, handed to each call
    void (*iterationStart)(void* context, const IterationInfo& info) = nullptr;
    void (*currentMove)(void* context, const CurrentMoveInfo& info) = nullptr;
    void (*line)(void* context, const LineInfo& info) = nullptr;
    void (*progress)(void* context, const ProgressInfo& info) = nullptr;
    // What the input that has come asks of the search, one thing a call,
    // without waiting: None once nothing more has come. pollStart: the
    // first call of a poll.
    SearchInput (*pollInput)(void* context, bool pollStart) = nullptr;
    // The next line, waiting for it (EndOfInput when input has ended).
    SearchInput (*waitInput)(void* context) = nullptr;
};
