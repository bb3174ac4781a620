// A worker's record of the root: its root moves in search order, the lines
// of the iteration under way and those of the last completed one. The
// MultiPV lines, the reply, the choice of the thread whose line is played
// and a limited level's candidates are all read from here.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "search/constants.h"
#include "search/score.h"

// A root move and the line that follows it, with what was spent when it
// was found.
struct RootLine {
    uint64_t nodes;  // of all the threads
    int32_t time;    // milliseconds since the search started
    int32_t length;
    Move moves[MaxPly];
};

// The best root lines of one iteration, best first. A score enters when it
// beats the last place that counts (fullWindowLines places); the lines sit
// in slots so that a new entrant moves only slot numbers down.
struct RootPlaces {
    int32_t iteration;            // the iteration the places belong to (0: none)
    int32_t scores[MaxMultiPv];   // ordered, best first; -ScoreInfinite marks an empty place
    int32_t slots[MaxMultiPv];    // slot holding the line of each place
    RootLine lines[MaxMultiPv];
};

struct RootMoves {
    // The moves to search; their scores are the order keys (rootOrderKey),
    // sorted at the start of each iteration.
    MoveList list;
    RootPlaces current;    // the iteration under way
    RootPlaces completed;  // the last iteration searched to its end
};

// Every place empty, for the given iteration.
void clearPlaces(RootPlaces& places, int iteration);
inline bool hasLine(const RootPlaces& places) { return places.scores[0] != -ScoreInfinite; }
inline const RootLine& placeLine(const RootPlaces& places, int place) {
    return places.lines[places.slots[place]];
}
