// Win, draw and loss rates for the "wdl" field of the info lines: a model
// of how Tovrik's own games ended, as a function of the score it printed
// and the game phase, fitted by tools/measure/wdl-fit.py. Integer arithmetic only,
// so every build prints the same numbers.
#pragma once
#include <cstdint>

struct WdlPermille {
    int32_t win, draw, loss;  // for the side to move; they add up to 1000
};

// Phase as the evaluation counts it: 0 with every piece on the board, 24
// with none but kings and pawns (clamped to that range). A mate score gives
// a certain win or loss.
WdlPermille wdlFromScore(int32_t score, int32_t phase);
