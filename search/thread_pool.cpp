// The thread pool: the main worker in slot 0, one sleeping thread per
// helper in the slots after it, woken for each search by a new job number
// under the pool's lock and counted back in as each ends its search. The
// job (the shared record's root and limits, every worker reset) is written
// by the main thread while every helper sleeps; the lock orders that write
// before the helpers' reads, and their results before the main thread's
// reads once they are counted back.
#include "search/thread_pool.h"

#include <new>

#include "platform/threads.h"
#include "search/engine.h"
#include "search/search.h"
#include "search/node_count.h"

struct WorkerSlot {
    ThreadPool* pool;
    SearchWorker* worker;
    PlatformThread* thread;  // null in slot 0: the main thread's
    uint32_t seenJob;        // the job number last taken (under the lock)
    bool leave;              // asked to end (under the lock)
};

struct ThreadPool {
    ThreadSignal* signal;  // null until the first helper
    int32_t count;         // workers in slots 0..count-1 (the main thread's to change)
    WorkerSlot slots[MaxSearchThreads];
    uint32_t job;     // under the lock
    int32_t running;  // helpers not yet back from the job (under the lock)
};

int HelperStartLimit = 0;

namespace {

// A helper's search, on its own copy of the root and of the move list.
void helperSearch(SearchWorker& worker) {
    // Helpers deepen past the depth limit: stopping at it would leave them
    // idle while the main thread finishes its last iteration.
    deepen(worker, MaxIterations);
    publishNodes(worker);  // the whole count, before the main thread reads the sum
}

void helperLoop(void* context) {
    WorkerSlot& slot = *static_cast<WorkerSlot*>(context);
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
    if (HelperStartLimit > 0 && pool.count - 1 >= HelperStartLimit) return false;
    WorkerSlot& slot = pool.slots[pool.count];
    SearchWorker* worker = createWorker(shared);  // with a pawn cache of its own
    if (!worker) return false;
    worker->index = pool.count;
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
    WorkerSlot& slot = pool.slots[pool.count - 1];
    lockSignal(pool.signal);
    slot.leave = true;
    wakeAll(pool.signal);
    unlockSignal(pool.signal);
    joinThread(slot.thread);
    destroyWorker(slot.worker);
    --pool.count;
}

}  // namespace

bool createPool(SearchShared& shared) {
    ThreadPool* pool = new (std::nothrow) ThreadPool();
    if (!pool) return false;
    SearchWorker* main = createWorker(shared);
    if (!main) {
        delete pool;
        return false;
    }
    main->index = 0;
    pool->slots[0] = WorkerSlot{pool, main, nullptr, 0, false};
    pool->count = 1;
    shared.pool = pool;
    return true;
}

int setSearchThreads(SearchShared& shared, int threads) {
    if (threads < 1) threads = 1;
    if (threads > MaxSearchThreads) threads = MaxSearchThreads;
    if (!shared.pool && !createPool(shared)) return 1;
    finishHelpers(shared);
    ThreadPool& pool = *shared.pool;
    if (!pool.signal && threads > 1) pool.signal = createSignal();
    if (!pool.signal) return 1;
    while (pool.count > threads) removeHelper(pool);
    while (pool.count < threads && addHelper(pool, shared)) {
    }
    return pool.count;
}

int searchThreads(const SearchShared& shared) { return shared.pool ? shared.pool->count : 1; }

SearchWorker& searchWorker(const SearchShared& shared, int index) { return *shared.pool->slots[index].worker; }

bool helpersSearch(const SearchShared& shared) { return searchThreads(shared) > 1 && !shared.strength.active; }

void startHelpers(SearchShared& shared) {
    if (!helpersSearch(shared)) return;
    ThreadPool& pool = *shared.pool;
    lockSignal(pool.signal);
    ++pool.job;
    pool.running = pool.count - 1;
    wakeAll(pool.signal);
    unlockSignal(pool.signal);
}

void finishHelpers(SearchShared& shared) {
    ThreadPool* pool = shared.pool;
    if (!pool || !pool->signal) return;
    lockSignal(pool->signal);
    if (pool->running > 0) requestStop(shared);
    while (pool->running > 0) waitSignal(pool->signal);
    unlockSignal(pool->signal);
}

uint64_t searchedNodes(const SearchWorker& worker) {
    if (worker.index != 0 || searchThreads(*worker.shared) == 1) return worker.nodeCount;
    // The shared total, and the main thread's nodes since it last published.
    const uint64_t published = worker.shared->publishedNodes.load(std::memory_order_relaxed);
    return published + (worker.nodeCount - worker.publishedNodes.load(std::memory_order_relaxed));
}
