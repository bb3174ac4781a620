// Threads: short-lived ones for jobs split into slices (clearing a large
// table), long-lived ones that sleep between jobs (the search's helpers),
// and the lock with its wake-up call they sleep on. POSIX threads or
// Windows threads, no C++ thread library, so that every toolchain the
// engine is built with can use it.
#pragma once

// Most slices one call runs; the processor count is capped there too.
constexpr int MaxSlices = 256;

// What the thread of a slice starts with.
struct SliceStart {
    void (*task)(int slice, void* context);
    void* context;
    int slice;
};

// Number of processors the system offers (1 to MaxSlices).
int processorCount();

// Runs task(slice, context) for every slice in 0..slices-1 and returns when
// all are done. Slice 0 runs on the caller's thread, each other slice on a
// thread of its own; a slice whose thread cannot be started runs on the
// caller's thread after slice 0, so the work is always done.
void runSlices(int slices, void (*task)(int slice, void* context), void* context);

// A thread that runs task(context) until it returns.
struct PlatformThread;
// Null when the system refuses another thread.
PlatformThread* startThread(void (*task)(void* context), void* context);
// Waits for the thread's task to return and frees the handle.
void joinThread(PlatformThread* thread);

// A mutex with one condition variable: threads wait on it, holding the
// lock, until another changes what they wait for and wakes them all.
struct ThreadSignal;
// Null when the memory for it cannot be had.
ThreadSignal* createSignal();
void destroySignal(ThreadSignal* signal);
void lockSignal(ThreadSignal* signal);
void unlockSignal(ThreadSignal* signal);
// Called holding the lock: releases it while asleep and holds it again on
// return, which may come without a wake-up call (test the condition again).
void waitSignal(ThreadSignal* signal);
// Called holding the lock: wakes every waiting thread.
void wakeAll(ThreadSignal* signal);
