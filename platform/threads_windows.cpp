// Slice threads on Windows: CreateThread and WaitForSingleObject (the win32
// thread model of mingw-w64 has no C++ thread library).
#include <windows.h>

#include "platform/threads.h"

namespace {

DWORD WINAPI runSlice(LPVOID argument) {
    const SliceStart* start = static_cast<const SliceStart*>(argument);
    start->task(start->slice, start->context);
    return 0;
}

}  // namespace

int processorCount() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    int count = int(info.dwNumberOfProcessors);
    return count < 1 ? 1 : count > MaxSlices ? MaxSlices : count;
}

void runSlices(int slices, void (*task)(int slice, void* context), void* context) {
    if (slices > MaxSlices) slices = MaxSlices;
    SliceStart starts[MaxSlices];
    HANDLE threads[MaxSlices] = {};
    for (int i = 1; i < slices; ++i) {
        starts[i] = {task, context, i};
        threads[i] = CreateThread(nullptr, 0, runSlice, &starts[i], 0, nullptr);
    }
    if (slices > 0) task(0, context);
    for (int i = 1; i < slices; ++i) {
        if (threads[i]) {
            WaitForSingleObject(threads[i], INFINITE);
            CloseHandle(threads[i]);
        } else {
            task(i, context);
        }
    }
}
