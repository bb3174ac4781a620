// Mate-distance pruning shared by the alpha-beta and quiescence nodes.
#pragma once
#include "board/movegen.h"
#include "search/movepick.h"
#include "search/score.h"

// Narrows the window to the scores still possible at this ply: at best
// mating on the next ply, at worst being mated here (only when the side to
// move really is mated) or two plies later. Returns true, with the node's
// result in score, when the window closes.
inline bool mateDistanceCutoff(const Position& pos, int ply, int checks, const MovePicker& picker,
                               int& alpha, int& beta, int& score) {
    int lower = ply - (ScoreMate - 2), upper = (ScoreMate - 1) - ply;
    if (alpha < lower && checks &&
        isCheckmated(pos, checks, picker.checkers, picker.orthoPinRays, picker.diagPinRays))
        lower = ply - ScoreMate;
    if (lower >= beta) {
        score = lower;
        return true;
    }
    if (alpha < lower) alpha = lower;
    if (upper <= alpha) {
        score = upper;
        return true;
    }
    if (beta > upper) beta = upper;
    return false;
}
