// The helper pool: one sleeping thread per helper, woken for each search by
// a new job number under the pool's lock and counted back in as each ends
// its search. The job (root position, root moves, last iteration) is
// written by the main thread while every helper sleeps; the lock orders
// that write before the helpers' reads, and their results before the main
// thread's reads once they are counted back.
#include "search/helpers.h"

#include <new>

#include "platform/threads.h"
#include "search/engine.h"
#include "search/report.h"
#include "search/search.h"
#include "search/timeman.h"

struct HelperSlot {
    HelperPool* pool;
    SearchWorker* worker;
    PlatformThread* thread;
    uint32_t seenJob;  // the job number last taken (under the lock)
    bool leave;        // asked to end (under the lock)
};

struct HelperPool {
    ThreadSignal* signal;
    int32_t count;  // helpers, slots 0..count-1 (the main thread's to change)
    HelperSlot slots[MaxSearchThreads - 1];
    uint32_t job;     // under the lock
    int32_t running;  // helpers not yet back from the job (under the lock)
    Position root;
    MoveList rootMoves;
    int32_t last;
};

int HelperStartLimit = 0;

namespace {

// A helper's search, on its own copy of the root and of the move list.
void helperSearch(SearchWorker& worker, const HelperPool& pool) {
    static_assert(sizeof(MoveList) <= 4096, "a helper copies the root move list on its stack");
    MoveList rootMoves = pool.rootMoves;
    worker.pos = pool.root;
    worker.history = HistoryTables();
    worker.zeroWindow = 0;
    worker.researching = 0;
    worker.easyMove = MoveNone;
    worker.rootMoveCount = rootMoves.count;
    worker.pollCountdown = worker.shared->limits.pollInterval;
    worker.lastTick = worker.lastReportTick = worker.shared->limits.searchStartTick;
    worker.stack->ply[0].pvLength = 0;
    worker.stack->ply[0].pv[0] = MoveNull;
    resetSearchCounters(worker);
    deepen(worker, rootMoves, pool.last);
    publishNodes(worker);  // the whole count, before the main thread reads the sum
}

void helperLoop(void* context) {
    HelperSlot& slot = *static_cast<HelperSlot*>(context);
    HelperPool& pool = *slot.pool;
    lockSignal(pool.signal);
    for (;;) {
        while (!slot.leave && slot.seenJob == pool.job) waitSignal(pool.signal);
        if (slot.leave) break;
        slot.seenJob = pool.job;
        unlockSignal(pool.signal);
        helperSearch(*slot.worker, pool);
        lockSignal(pool.signal);
        if (--pool.running == 0) wakeAll(pool.signal);
    }
    unlockSignal(pool.signal);
}

bool addHelper(HelperPool& pool, SearchShared& shared) {
    if (HelperStartLimit > 0 && pool.count >= HelperStartLimit) return false;
    HelperSlot& slot = pool.slots[pool.count];
    SearchWorker* worker = createWorker(shared);  // with a pawn cache of its own
    worker->index = pool.count + 1;
    slot.pool = &pool;
    slot.worker = worker;
    slot.seenJob = pool.job;  // only jobs from now on
    slot.leave = false;
    slot.thread = startThread(helperLoop, &slot);
    if (!slot.thread) {
        destroyWorker(worker);
        return false;
    }
    ++pool.count;
    return true;
}

void removeHelper(HelperPool& pool) {
    HelperSlot& slot = pool.slots[pool.count - 1];
    lockSignal(pool.signal);
    slot.leave = true;
    wakeAll(pool.signal);
    unlockSignal(pool.signal);
    joinThread(slot.thread);
    destroyWorker(slot.worker);
    --pool.count;
}

}  // namespace

int setSearchThreads(SearchShared& shared, int threads) {
    if (threads < 1) threads = 1;
    if (threads > MaxSearchThreads) threads = MaxSearchThreads;
    finishHelpers(shared);
    if (!shared.helpers && threads > 1) {
        HelperPool* pool = new (std::nothrow) HelperPool();
        if (!pool) return 1;
        pool->signal = createSignal();
        shared.helpers = pool;
    }
    HelperPool* pool = shared.helpers;
    if (!pool) return 1;
    while (pool->count > threads - 1) removeHelper(*pool);
    while (pool->count < threads - 1 && addHelper(*pool, shared)) {
    }
    if (pool->count == 0) {
        destroySignal(pool->signal);
        delete pool;
        shared.helpers = nullptr;
        return 1;
    }
    return pool->count + 1;
}

int searchThreads(const SearchShared& shared) { return shared.helpers ? shared.helpers->count + 1 : 1; }

void startHelpers(SearchShared& shared, const Position& root, const MoveList& rootMoves, int last) {
    // The table's rule for one thread unless helpers store into it too.
    shared.tt.sharedStores = false;
    HelperPool* pool = shared.helpers;
    if (!pool) return;
    // A limited level searches alone: its levels were fitted on one thread.
    if (shared.strength.active) return;
    shared.tt.sharedStores = pool->count > 0;
    pool->root = root;
    pool->rootMoves = rootMoves;
    pool->last = last;
    lockSignal(pool->signal);
    ++pool->job;
    pool->running = pool->count;
    wakeAll(pool->signal);
    unlockSignal(pool->signal);
}

void finishHelpers(SearchShared& shared) {
    HelperPool* pool = shared.helpers;
    if (!pool) return;
    lockSignal(pool->signal);
    if (pool->running > 0) requestStop(shared);
    while (pool->running > 0) waitSignal(pool->signal);
    unlockSignal(pool->signal);
}

uint64_t searchedNodes(const SearchWorker& worker) {
    if (worker.index != 0 || !worker.shared->helpers) return worker.nodeCount;
    // The shared total, and the main thread's nodes since it last published.
    const uint64_t published = worker.shared->publishedNodes.load(std::memory_order_relaxed);
    return published + (worker.nodeCount - worker.publishedNodes.load(std::memory_order_relaxed));
}

void adoptHelperReply(SearchWorker& main) {
    const HelperPool* pool = main.shared->helpers;
    if (!pool || main.shared->limits.rootLines != 1) return;
    // A helper that completed the last iteration, when the main thread did
    // not, gives the result asked for; otherwise a helper's deeper iteration
    // replaces the main thread's only with a better score.
    const int end = main.shared->limits.helperDepthEnd;
    const bool mainShort = end > 0 && main.completedDepth < end;
    const SearchWorker* best = &main;
    for (int i = 0; i < pool->count; ++i) {
        const SearchWorker* helper = pool->slots[i].worker;
        if (helper->completedLength == 0 || helper->completedDepth <= best->completedDepth) continue;
        const bool asked = mainShort && helper->completedDepth >= end;
        if (asked || helper->completedScore > best->completedScore) best = helper;
    }
    if (best == &main) return;
    PlyRecord& root = main.stack->ply[0];
    for (uint32_t i = 0; i < best->completedLength; ++i) root.pv[i] = best->completedLine[i];
    root.pvLength = best->completedLength;
    // The last line shown then starts with the move played, as GUIs expect.
    printPlayedLine(main, best->completedDepth, best->completedScore, root.pv, int(root.pvLength));
}

void clearHelperPawnCaches(SearchShared& shared) {
    if (!shared.helpers) return;
    for (int i = 0; i < shared.helpers->count; ++i) clearPawnCache(shared.helpers->slots[i].worker->pawnCache);
}
