// Short-lived worker threads for jobs split into slices (clearing a large
// table): POSIX threads or Windows threads, no C++ thread library, so that
// every toolchain the engine is built with can use it.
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
