// Per-ply search records: the static evaluation, the
// move under search, the principal variation below the ply, the hash move,
// the killers and the ply's own move picker. MaxPly of them, allocated once.
#pragma once
#include <cstdint>

#include "search/constants.h"
#include "search/movepick.h"

struct PlyRecord {
    int32_t staticEval;
    Move currentMove;
    uint32_t pvLength;
    Move pv[MaxPly];
    Move hashMove;
    Move mateKiller;
    Move killer1;
    Move killer2;
    MovePicker picker;
};

struct SearchStack {
    PlyRecord ply[MaxPly];
};

// Every move field 1 (none), every line empty.
void initSearchStack(SearchStack& stack);
