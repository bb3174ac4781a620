// A worker's record of the root: one RootMove per root move, in search
// order, with what a root rule needs of it; the places of the best lines of
// the iteration under way and of the last completed one; and the state the
// root's rules keep across iterations (the easy move, the changes of the
// best move, the last best score). The MultiPV lines, the reply, the choice
// of the thread whose line is played and a limited level's candidates are
// all read from here.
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

// The line of a root move's last exact score: the move and the line below it.
struct RootMoveLine {
    int32_t length;
    Move moves[MaxPly];
};

// One root move. Sorting the root moves moves the whole record; its line
// stays in its slot of RootMoves::lines.
struct RootMove {
    Move move;
    int32_t orderKey;       // rootOrderKey of its last exact score (0 before any): the root order
    int32_t score;          // exact score in the iteration under way (-ScoreInfinite: none yet, or below the others)
    int32_t previousScore;  // its score in the iteration before
    uint64_t nodes;         // spent below it in this search
    int32_t seldepth;       // the deepest ply below it in its last search
    int32_t lineSlot;       // its line (that of its last exact score) in RootMoves::lines
};

// The places of the best root lines of one iteration, best first: the
// MultiPV lines. A score enters when it beats the last place that counts
// (fullWindowLines places); the lines sit in slots so that a new entrant
// moves only slot numbers down.
struct RootPlaces {
    int32_t iteration;            // the iteration the places belong to (0: none)
    int32_t scores[MaxMultiPv];   // ordered, best first; -ScoreInfinite marks an empty place
    int32_t slots[MaxMultiPv];    // slot holding the line of each place
    RootLine lines[MaxMultiPv];
};

struct RootMoves {
    uint32_t count;
    RootMove moves[MaxMoves];  // sorted by orderKey at the start of each iteration
    RootMoveLine lines[MaxMoves];  // each root move's line, by its lineSlot
    RootPlaces current;    // the iteration under way
    RootPlaces completed;  // the last iteration searched to its end
    // What the root's rules keep across iterations.
    Move easyMove;  // a move far ahead of the others since iteration 2, or none
    int32_t bestMoveChanges[MaxIterations + 1];  // new leaders of each iteration, from -1
    int32_t lastBestScore;   // the best score of the last completed iteration
    int32_t mateIterations;  // the sum of the iterations that found a mate score
    uint8_t lineShown;       // a scored line of this search was told
};

// The root record of a new search over the given moves: every move at
// order key 0, no score, no place, no root state.
void beginRootMoves(RootMoves& root, const MoveList& moves);
// Orders the root moves by their order keys, best first; moves with equal
// keys keep their order.
void sortRootMoves(RootMoves& root);
// Every place empty, for the given iteration.
void clearPlaces(RootPlaces& places, int iteration);
inline bool hasLine(const RootPlaces& places) { return places.scores[0] != -ScoreInfinite; }
inline const RootLine& placeLine(const RootPlaces& places, int place) {
    return places.lines[places.slots[place]];
}
