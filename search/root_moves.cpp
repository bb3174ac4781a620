// The table of the best root lines (see root_moves.h): each root move's
// score enters it when it beats the last place that counts, with its line
// and the node count and time when it was found.
#include "search/root_moves.h"

#include <cassert>

#include "platform/platform.h"
#include "search/search.h"
#include "search/thread_pool.h"

void clearPlaces(RootPlaces& places, int iteration) {
    places.iteration = iteration;
    for (int i = 0; i < MaxMultiPv; ++i) {
        places.scores[i] = -ScoreInfinite;
        places.slots[i] = i;
    }
}

bool recordRootResult(SearchWorker& worker, int score, Move m) {
    const SearchShared& shared = *worker.shared;
    RootPlaces& t = worker.root.current;
    const int k = shared.limits.fullWindowLines - 1;
    assert(k >= 0 && k < MaxMultiPv);  // the option's range
    if (score <= t.scores[k]) return false;
    if (stopRequested(shared) && worker.root.list.count > 1) return false;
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
        if (it >= 0 && it <= MaxIterations) ++worker.bestMoveChanges[it];
    }
    return true;
}
