// The thread pool: one sleeping thread per helper, woken for each search by
// a new job number under the pool's lock and counted back in as each ends
// its search. The job (the shared record's root and limits, the last
// iteration) is written by the main thread while every helper sleeps; the
// lock orders that write before the helpers' reads, and their results
// before the main thread's reads once they are counted back.
#include "search/thread_pool.h"

#include <new>

#include "platform/threads.h"
#include "search/engine.h"
#include "search/search.h"
#include "search/timeman.h"

struct HelperSlot {
    ThreadPool* pool;
    SearchWorker* worker;
    PlatformThread* thread;
    uint32_t seenJob;  // the job number last taken (under the lock)
    bool leave;        // asked to end (under the lock)
};

struct ThreadPool {
    ThreadSignal* signal;
    int32_t count;  // helpers, slots 0..count-1 (the main thread's to change)
    HelperSlot slots[MaxSearchThreads - 1];
    uint32_t job;     // under the lock
    int32_t running;  // helpers not yet back from the job (under the lock)
};

int HelperStartLimit = 0;

namespace {

// A helper's search, on its own copy of the root and of the move list.
void helperSearch(SearchWorker& worker) {
    beginWorkerSearch(worker);
    // Helpers deepen past the depth limit: stopping at it would leave them
    // idle while the main thread finishes its last iteration.
    deepen(worker, MaxIterations);
    publishNodes(worker);  // the whole count, before the main thread reads the sum
}

void helperLoop(void* context) {
    HelperSlot& slot = *static_cast<HelperSlot*>(context);
    ThreadPool& pool = *slot.pool;
    lockSignal(pool.signal);
    for (;;) {
        while (!slot.leave && slot.seenJob == pool.job) waitSignal(pool.signal);
        if (slot.leave) break;
        slot.seenJob = pool.job;
        unlockSignal(pool.signal);
        helperSearch(*slot.worker);
        lockSignal(pool.signal);
        if (--pool.running == 0) wakeAll(pool.signal);
    }
    unlockSignal(pool.signal);
}

bool addHelper(ThreadPool& pool, SearchShared& shared) {
    if (HelperStartLimit > 0 && pool.count >= HelperStartLimit) return false;
    HelperSlot& slot = pool.slots[pool.count];
    SearchWorker* worker = createWorker(shared);  // with a pawn cache of its own
    if (!worker) return false;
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

void removeHelper(ThreadPool& pool) {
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
    if (!shared.pool && threads > 1) {
        ThreadPool* pool = new (std::nothrow) ThreadPool();
        if (!pool) return 1;
        pool->signal = createSignal();
        if (!pool->signal) {
            delete pool;
            return 1;
        }
        shared.pool = pool;
    }
    ThreadPool* pool = shared.pool;
    if (!pool) return 1;
    while (pool->count > threads - 1) removeHelper(*pool);
    while (pool->count < threads - 1 && addHelper(*pool, shared)) {
    }
    if (pool->count == 0) {
        destroySignal(pool->signal);
        delete pool;
        shared.pool = nullptr;
        return 1;
    }
    return pool->count + 1;
}

int searchThreads(const SearchShared& shared) { return shared.pool ? shared.pool->count + 1 : 1; }

void startHelpers(SearchShared& shared) {
    // The table's rule for one thread unless helpers store into it too.
    shared.tt.sharedStores = false;
    ThreadPool* pool = shared.pool;
    if (!pool) return;
    // A limited level searches alone: its levels were fitted on one thread.
    if (shared.strength.active) return;
    shared.tt.sharedStores = pool->count > 0;
    lockSignal(pool->signal);
    ++pool->job;
    pool->running = pool->count;
    wakeAll(pool->signal);
    unlockSignal(pool->signal);
}

void finishHelpers(SearchShared& shared) {
    ThreadPool* pool = shared.pool;
    if (!pool) return;
    lockSignal(pool->signal);
    if (pool->running > 0) requestStop(shared);
    while (pool->running > 0) waitSignal(pool->signal);
    unlockSignal(pool->signal);
}

uint64_t searchedNodes(const SearchWorker& worker) {
    if (worker.index != 0 || !worker.shared->pool) return worker.nodeCount;
    // The shared total, and the main thread's nodes since it last published.
    const uint64_t published = worker.shared->publishedNodes.load(std::memory_order_relaxed);
    return published + (worker.nodeCount - worker.publishedNodes.load(std::memory_order_relaxed));
}

SearchWorker& helperWorker(const SearchShared& shared, int helper) { return *shared.pool->slots[helper].worker; }
