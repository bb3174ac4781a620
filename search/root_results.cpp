// The table of the best root results: each root move's score enters it when
// it beats the last place that counts (MultiPV places), with its line and
// the node count and time when it was found; the best line also becomes the
// root's principal variation.
#include <cassert>

#include "platform/platform.h"
#include "search/helpers.h"
#include "search/search.h"

bool recordRootResult(SearchWorker& worker, int score, Move m) {
    const SearchShared& shared = *worker.shared;
    MultiPvTable& t = worker.multiPvTable;
    const int k = shared.limits.rootLines - 1;
    assert(k >= 0 && k < MaxMultiPv);  // the option's range
    if (score <= t.scores[k]) return false;
    if (stopRequested(shared) && worker.rootMoveCount > 1) return false;
    int s = t.slots[k];
    t.nodes[s] = searchedNodes(worker);
    worker.lastTick = searchTicks(shared);
    t.times[s] = int32_t(worker.lastTick - shared.limits.searchStartTick);
    const PlyRecord& child = worker.stack->ply[1];
    uint32_t childLength = child.pvLength < MaxPly ? child.pvLength : MaxPly - 1;
    t.lines[s][0] = m;
    t.lengths[s] = int32_t(childLength) + 1;
    int i = k;
    while (i > 0 && score > t.scores[i - 1]) {
        t.scores[i] = t.scores[i - 1];
        t.slots[i] = t.slots[i - 1];
        --i;
    }
    t.scores[i] = score;
    t.slots[i] = s;
    if (i == 0) {
        PlyRecord& root = worker.stack->ply[0];
        root.pv[0] = m;
        for (uint32_t j = 0; j < childLength; ++j) root.pv[j + 1] = child.pv[j];
        root.pvLength = childLength + 1;
        int it = worker.iteration;
        if (it >= 0 && it < 64) ++worker.bestMoveChanges[it];
    }
    for (uint32_t j = 0; j < childLength; ++j) t.lines[s][j + 1] = child.pv[j];
    return true;
}
