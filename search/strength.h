// Playing at a chosen strength (UCI_LimitStrength, UCI_Elo): the level's
// depth and node caps, the candidate lines it searches, and the seeded,
// error-prone choice among them that replaces the best move in the reply.
#pragma once
#include <cstdint>

#include "board/move.h"

struct SearchShared;
struct SearchWorker;
struct SearchReply;

constexpr int MinStrengthElo = 1000;
constexpr int MaxStrengthElo = 2600;
constexpr int MaxStrengthCandidates = 8;

// What a level does, interpolated between the rows of the level table.
struct StrengthLevel {
    int32_t depthCap;    // iterations at most
    int32_t nodeCap;     // no new iteration once this many nodes are spent
    int32_t candidates;  // root lines searched with full windows
    int32_t errorCp;     // spread of the random error added to each line's score
    int32_t maxDropCp;   // a line this far below the best is never played
};

// The limited search of one "go" and the game's random stream. The
// candidates are the main worker's lines of its last completed iteration.
struct StrengthState {
    uint64_t random;     // generator state; a new game moves it on
    uint8_t active;      // this search plays at a limited level
    StrengthLevel level; // of this search
};

// The level at elo, for a move with little time planned or (longMove) at
// least a second or so: a level looks further ahead with more time.
StrengthLevel strengthLevel(int elo, bool longMove);

// The first seed of the run: TOVRIK_STRENGTH_SEED when set (tests), else the clock.
void seedStrength(StrengthState& state);
// "ucinewgame": the next game plays from a new seed.
void newStrengthGame(StrengthState& state);

// At the start of a search, once the limits are set and before any helper
// starts: widens the root lines to the level's candidates and lowers the
// last iteration to its cap.
void beginStrengthSearch(SearchShared& shared, int& lastIteration);
// The main thread after each completed iteration: true once the level's
// node cap is spent.
bool strengthIterationDone(SearchWorker& main);
// After the helpers have stopped: replaces the reply with the chosen
// candidate (its move and the move that follows it); true when it did.
bool playAtStrength(SearchWorker& main, SearchReply& reply);
