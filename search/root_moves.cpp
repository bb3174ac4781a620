// The root record (see root_moves.h): the root moves and their order, and
// the places of the best root lines, which each root move's score enters
// when it beats the last place that counts, with its line and the node
// count and time when it was found.
#include "search/root_moves.h"

#include <cassert>

#include "platform/platform.h"
#include "search/search.h"
#include "search/thread_pool.h"

void beginRootMoves(RootMoves& root, const MoveList& moves) {
    root.count = moves.count;
    for (uint32_t j = 0; j < moves.count; ++j) {
        RootMove& rm = root.moves[j];
        rm.move = moves.moves[j];
        rm.orderKey = 0;
        rm.score = rm.previousScore = -ScoreInfinite;
        rm.nodes = 0;
        rm.seldepth = 0;
        rm.lineSlot = int32_t(j);
        root.lines[j].length = 0;
    }
    clearPlaces(root.current, 0);
    clearPlaces(root.completed, 0);
    root.easyMove = MoveNone;
    for (int32_t& changes : root.bestMoveChanges) changes = -1;
    root.lastBestScore = 0;
    root.mateIterations = 0;
    root.lineShown = 0;
}

void sortRootMoves(RootMoves& root) {
    // Insertion: the list is nearly in order after the first iteration.
    for (uint32_t i = 1; i < root.count; ++i) {
        const RootMove rm = root.moves[i];
        uint32_t j = i;
        for (; j > 0 && root.moves[j - 1].orderKey < rm.orderKey; --j) root.moves[j] = root.moves[j - 1];
        root.moves[j] = rm;
    }
}

void clearPlaces(RootPlaces& places, int iteration) {
    places.iteration = iteration;
    for (int i = 0; i < MaxMultiPv; ++i) {
        places.scores[i] = -ScoreInfinite;
        places.slots[i] = i;
    }
}

bool recordRootResult(SearchWorker& worker, int score, Move m) {
    const SearchShared& shared = *worker.shared;
    RootMoves& root = worker.root;
    RootPlaces& t = root.current;
    const int k = shared.limits.fullWindowLines - 1;
    assert(k >= 0 && k < MaxMultiPv);  // the option's range
    if (score <= t.scores[k]) return false;
    if (stopRequested(shared) && root.count > 1) return false;
    RootLine& line = t.lines[t.slots[k]];
    line.nodes = searchedNodes(worker);
    line.time = readElapsed(worker);
    const PlyRecord& child = worker.stack->ply[1];
    uint32_t childLength = child.pvLength < MaxPly ? child.pvLength : MaxPly - 1;
    line.moves[0] = m;
    for (uint32_t j = 0; j < childLength; ++j) line.moves[j + 1] = child.pv[j];
    line.length = int32_t(childLength) + 1;
    const int s = t.slots[k];
    int i = k;
    while (i > 0 && score > t.scores[i - 1]) {
        t.scores[i] = t.scores[i - 1];
        t.slots[i] = t.slots[i - 1];
        --i;
    }
    t.scores[i] = score;
    t.slots[i] = s;
    if (i == 0) {
        const int it = worker.iteration;
        if (it >= 0 && it <= MaxIterations) ++root.bestMoveChanges[it];
    }
    return true;
}
