// Slice threads on POSIX systems: pthread_create and pthread_join.
#include <pthread.h>
#include <unistd.h>

#include "platform/threads.h"

namespace {

void* runSlice(void* argument) {
    const SliceStart* start = static_cast<const SliceStart*>(argument);
    start->task(start->slice, start->context);
    return nullptr;
}

}  // namespace

int processorCount() {
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : count > MaxSlices ? MaxSlices : int(count);
}

void runSlices(int slices, void (*task)(int slice, void* context), void* context) {
    if (slices > MaxSlices) slices = MaxSlices;
    SliceStart starts[MaxSlices];
    pthread_t threads[MaxSlices];
    bool started[MaxSlices] = {};
    for (int i = 1; i < slices; ++i) {
        starts[i] = {task, context, i};
        started[i] = pthread_create(&threads[i], nullptr, runSlice, &starts[i]) == 0;
    }
    if (slices > 0) task(0, context);
    for (int i = 1; i < slices; ++i) {
        if (started[i]) pthread_join(threads[i], nullptr);
        else task(i, context);
    }
}
