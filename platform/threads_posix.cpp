// Threads on POSIX systems: pthread_create and pthread_join, and a
// pthread mutex with its condition variable.
#include <pthread.h>
#include <unistd.h>

#include <cstddef>
#include <new>

#include "platform/threads.h"

// Runs work on POSIX threads in two ways: runSlices spreads one job over short-lived threads and
// joins them before it returns, while startThread hands out a heap handle that joinThread waits on
// and frees. In both, a small entry function turns pthread's void pointer back into the task and
// its argument. A ThreadSignal pairs a mutex with a condition variable, so sleepers and wakers
// share one lock around the state they test and change.
struct PlatformThread {
    pthread_t id;
    void (*task)(void*);
    void* context;
};

struct ThreadSignal {
    pthread_mutex_t mutex;
    pthread_cond_t condition;
};

namespace {

void* runSlice(void* argument) {
    const SliceStart* start = static_cast<const SliceStart*>(argument);
    start->task(start->slice, start->context);
    return nullptr;
}

// The search recurses some hundred frames deep: 2 MB holds that with room
// to spare, and 256 of them still fit a 32-bit address space beside a
// large table (the default of some systems, 8 MB, would not).
constexpr size_t ThreadStackBytes = size_t(2) << 20;

void* runTask(void* argument) {
    PlatformThread* thread = static_cast<PlatformThread*>(argument);
    thread->task(thread->context);
    return nullptr;
}

}  // namespace

PlatformThread* startThread(void (*task)(void* context), void* context) {
    // On the heap because the new thread may read task and context after this function has
    // returned. runTask leaves id alone, since pthread_create may store it only once the thread is
    // already running.
    PlatformThread* thread = new (std::nothrow) PlatformThread{pthread_t(), task, context};
    if (!thread) return nullptr;
    pthread_attr_t attributes;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        pthread_attr_setstacksize(&attributes, ThreadStackBytes);
        started = pthread_create(&thread->id, &attributes, runTask, thread) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (started) return thread;
    delete thread;
    return nullptr;
}

void joinThread(PlatformThread* thread) {
    pthread_join(thread->id, nullptr);
    delete thread;
}

ThreadSignal* createSignal() {
    ThreadSignal* signal = new (std::nothrow) ThreadSignal;
    if (!signal) return nullptr;
    pthread_mutex_init(&signal->mutex, nullptr);
    pthread_cond_init(&signal->condition, nullptr);
    return signal;
}

void destroySignal(ThreadSignal* signal) {
    pthread_cond_destroy(&signal->condition);
    pthread_mutex_destroy(&signal->mutex);
    delete signal;
}

void lockSignal(ThreadSignal* signal) { pthread_mutex_lock(&signal->mutex); }
void unlockSignal(ThreadSignal* signal) { pthread_mutex_unlock(&signal->mutex); }
// Unlocking and falling asleep are one atomic step, so a change made under the lock cannot slip in
// between the caller's test and its sleep.
void waitSignal(ThreadSignal* signal) { pthread_cond_wait(&signal->condition, &signal->mutex); }
void wakeAll(ThreadSignal* signal) { pthread_cond_broadcast(&signal->condition); }

int processorCount() {
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : count > MaxSlices ? MaxSlices : int(count);
}

void runSlices(int slices, void (*task)(int slice, void* context), void* context) {
    if (slices > MaxSlices) slices = MaxSlices;
    // The threads point into starts on this stack frame, so each one started must be joined before
    // the return.
    SliceStart starts[MaxSlices];
    pthread_t threads[MaxSlices];
    bool started[MaxSlices] = {};
    for (int i = 1; i < slices; ++i) {
        starts[i] = {task, context, i};
        started[i] = pthread_create(&threads[i], nullptr, runSlice, &starts[i]) == 0;
    }
    if (slices > 0) task(0, context);
    for (int i = 1; i < slices; ++i) {
        // With four slices and a failed start of slice 2, the caller runs 0, joins 1, runs 2
        // itself and then joins 3.
        if (started[i]) pthread_join(threads[i], nullptr);
        else task(i, context);
    }
}
