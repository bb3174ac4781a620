// Threads on Windows: CreateThread and WaitForSingleObject, and a critical
// section with a condition variable (the win32 thread model of mingw-w64
// has no C++ thread library).
#include <windows.h>

#include <new>

#include "platform/threads.h"

// Serves the thread interface with Win32 primitives: a thread is a kernel handle that has to be
// waited on and then closed, and a signal is a critical section with a condition variable.
// startThread passes its heap object to runTask, and joinThread frees it once the task has
// returned. runSlices keeps its bookkeeping on its own stack instead and finishes each slice
// before returning.
struct PlatformThread {
    HANDLE handle;
    void (*task)(void*);
    void* context;
};

struct ThreadSignal {
    CRITICAL_SECTION lock;
    CONDITION_VARIABLE condition;
};

namespace {

DWORD WINAPI runSlice(LPVOID argument) {
    const SliceStart* start = static_cast<const SliceStart*>(argument);
    start->task(start->slice, start->context);
    return 0;
}

// As on POSIX: room for the search's recursion, and 256 threads within a
// 32-bit address space.
constexpr SIZE_T ThreadStackBytes = SIZE_T(2) << 20;

DWORD WINAPI runTask(LPVOID argument) {
    PlatformThread* thread = static_cast<PlatformThread*>(argument);
    thread->task(thread->context);
    return 0;
}

}  // namespace

PlatformThread* startThread(void (*task)(void* context), void* context) {
    PlatformThread* thread = new (std::nothrow) PlatformThread{nullptr, task, context};
    if (!thread) return nullptr;
    // With this flag the 2 MB is the address space reserved for the stack; without it the size
    // would be the memory committed at the start, and the reservation would follow the
    // executable's default.
    thread->handle = CreateThread(nullptr, ThreadStackBytes, runTask, thread, STACK_SIZE_PARAM_IS_A_RESERVATION,
                                  nullptr);
    if (thread->handle) return thread;
    delete thread;
    return nullptr;
}

void joinThread(PlatformThread* thread) {
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    delete thread;
}

ThreadSignal* createSignal() {
    ThreadSignal* signal = new (std::nothrow) ThreadSignal;
    if (!signal) return nullptr;
    InitializeCriticalSection(&signal->lock);
    InitializeConditionVariable(&signal->condition);
    return signal;
}

void destroySignal(ThreadSignal* signal) {
    // Windows condition variables have no delete call, so only the critical section is torn down.
    // No thread may still hold or wait on the signal here.
    DeleteCriticalSection(&signal->lock);
    delete signal;
}

void lockSignal(ThreadSignal* signal) { EnterCriticalSection(&signal->lock); }
void unlockSignal(ThreadSignal* signal) { LeaveCriticalSection(&signal->lock); }
void waitSignal(ThreadSignal* signal) { SleepConditionVariableCS(&signal->condition, &signal->lock, INFINITE); }
void wakeAll(ThreadSignal* signal) { WakeAllConditionVariable(&signal->condition); }

int processorCount() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    int count = int(info.dwNumberOfProcessors);
    // A reported 300 processors become 256, the size of the arrays in runSlices.
    return count < 1 ? 1 : count > MaxSlices ? MaxSlices : count;
}

void runSlices(int slices, void (*task)(int slice, void* context), void* context) {
    if (slices > MaxSlices) slices = MaxSlices;
    SliceStart starts[MaxSlices];
    HANDLE threads[MaxSlices] = {};
    for (int i = 1; i < slices; ++i) {
        starts[i] = {task, context, i};
        // On failure the null result stays in threads[i] and tells the second loop to run that
        // slice on the caller's thread.
        threads[i] = CreateThread(nullptr, 0, runSlice, &starts[i], 0, nullptr);
    }
    if (slices > 0) task(0, context);
    for (int i = 1; i < slices; ++i) {
        if (threads[i]) {
            // Waiting one by one copes with all 255 possible handles; WaitForMultipleObjects takes
            // at most 64 in a call.
            WaitForSingleObject(threads[i], INFINITE);
            CloseHandle(threads[i]);
        } else {
            task(i, context);
        }
    }
}
