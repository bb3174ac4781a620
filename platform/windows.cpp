// Windows platform layer: the millisecond clock, unbuffered output, the raw
// reads on the standard-input handle behind the shared line buffer, the
// pending-input test, and the executable's own path. Standard input is
// either an anonymous pipe (a GUI started us) or a console (a person
// typing); each has its own pending-input test. A pipe that cannot be
// peeked at (under wine, a pipe of the host system) is read by a thread.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <malloc.h>

#include <cstdio>

#include "platform/line_input.h"
#include "platform/platform.h"

namespace {

// A console is set up once, before the first read or test of standard input:
// mouse and window events are switched off, and the events queued before
// the engine started (the key release of the Enter that started it) are
// discarded. Discarding at every test instead would throw away what is
// typed during a search, and discarding at the first test would throw away
// what was typed after the first "go".
void prepareConsole(HANDLE in) {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    DWORD mode = 0;
    if (!GetConsoleMode(in, &mode)) return;
    SetConsoleMode(in, mode & ~DWORD(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
    FlushConsoleInputBuffer(in);
}

// A console read returns only once Enter is pressed, so input counts as
// pending only when the key press of an Enter is among the queued events:
// a half-typed line then never holds the search in the read.
bool consoleInputAvailable(HANDLE in) {
    DWORD events = 0;
    if (!GetNumberOfConsoleInputEvents(in, &events)) return true;  // the read reports the fault
    if (events == 0) return false;
    INPUT_RECORD records[256];
    DWORD peeked = 0;
    if (!PeekConsoleInputA(in, records, events < 256 ? events : 256, &peeked)) return true;
    for (DWORD i = 0; i < peeked; ++i) {
        const INPUT_RECORD& r = records[i];
        if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown &&
            (r.Event.KeyEvent.wVirtualKeyCode == VK_RETURN || r.Event.KeyEvent.uChar.AsciiChar == '\r'))
            return true;
    }
    // A queue too long to look through is read: a line has surely ended in it.
    return peeked == 256;
}

// A pipe that PeekNamedPipe does not serve (wine gives ERROR_NOT_SUPPORTED
// for a pipe of the host system, where every wait on the handle succeeds at
// once) would leave the search no way to look for input without blocking in
// the read. A thread then does the reading into a buffer of its own, which
// the pending test and the reads take from instead.
struct PipeReader {
    CRITICAL_SECTION lock;
    CONDITION_VARIABLE changed;  // data came, the end came, or room was made
    char data[1 << 16];
    size_t begin, end;  // what is waiting: data[begin..end)
    bool ended;         // the read failed or met the end of input
};
PipeReader* pipeReader = nullptr;

DWORD WINAPI readPipe(void* context) {
    PipeReader& r = *static_cast<PipeReader*>(context);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char chunk[4096];
    for (;;) {
        DWORD n = 0;
        const bool read = ReadFile(in, chunk, sizeof chunk, &n, nullptr) && n > 0;
        EnterCriticalSection(&r.lock);
        // The command loop takes what is waiting; until it does, the
        // thread waits rather than grow the buffer.
        while (read && sizeof r.data - r.end < n) {
            if (r.begin > 0) {
                MoveMemory(r.data, r.data + r.begin, r.end - r.begin);
                r.end -= r.begin;
                r.begin = 0;
            } else {
                SleepConditionVariableCS(&r.changed, &r.lock, INFINITE);
            }
        }
        if (read) {
            CopyMemory(r.data + r.end, chunk, n);
            r.end += n;
        } else {
            r.ended = true;
        }
        WakeAllConditionVariable(&r.changed);
        LeaveCriticalSection(&r.lock);
        if (!read) return 0;
    }
}

// Starts the reader once; false when the thread cannot be had.
bool startPipeReader() {
    if (pipeReader) return true;
    static PipeReader reader;
    InitializeCriticalSection(&reader.lock);
    InitializeConditionVariable(&reader.changed);
    HANDLE thread = CreateThread(nullptr, 0, readPipe, &reader, 0, nullptr);
    if (!thread) return false;
    CloseHandle(thread);
    pipeReader = &reader;
    return true;
}

size_t takeFromPipeReader(char* buffer, size_t size) {
    PipeReader& r = *pipeReader;
    EnterCriticalSection(&r.lock);
    while (r.begin == r.end && !r.ended) SleepConditionVariableCS(&r.changed, &r.lock, INFINITE);
    size_t n = r.end - r.begin;
    if (n > size) n = size;
    CopyMemory(buffer, r.data + r.begin, n);
    r.begin += n;
    if (r.begin == r.end) r.begin = r.end = 0;
    WakeAllConditionVariable(&r.changed);
    LeaveCriticalSection(&r.lock);
    return n;
}

bool pipeReaderPending() {
    PipeReader& r = *pipeReader;
    EnterCriticalSection(&r.lock);
    const bool pending = r.begin != r.end || r.ended;
    LeaveCriticalSection(&r.lock);
    return pending;
}

}  // namespace

// A pipe whose writer has gone fails with ERROR_BROKEN_PIPE; a file returns
// 0 bytes at its end; a console returns one line (with "\r\n") at a time,
// and is asked for a few kilobytes only, as some Windows versions fail
// console reads into large buffers (a longer line takes several reads).
size_t readStandardInput(char* buffer, size_t size) {
    if (pipeReader) return takeFromPipeReader(buffer, size);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    prepareConsole(in);
    DWORD mode = 0;
    if (size > 4096 && GetConsoleMode(in, &mode)) size = 4096;
    DWORD n = 0;
    if (!ReadFile(in, buffer, DWORD(size), &n, nullptr)) return 0;
    return n;
}

// The performance counter rather than GetTickCount, which moves in steps of
// about 16 ms: too coarse for the clock checks of a very short time limit.
uint32_t tickCount() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return int64_t(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    int64_t t = now.QuadPart;
    return uint32_t(t / frequency * 1000 + t % frequency * 1000 / frequency);
}

void initConsole() { setvbuf(stdout, nullptr, _IONBF, 0); }

bool standardInputPending() {
    if (pipeReader) return pipeReaderPending();
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    prepareConsole(in);
    DWORD mode = 0;
    if (GetConsoleMode(in, &mode)) return consoleInputAvailable(in);
    // A pipe. A failing query (standard input closed, missing, or redirected
    // from a file) counts as pending: the next read then meets the data or
    // the end of input, and the engine exits instead of waiting forever. A
    // pipe that is open but cannot be peeked at goes to the reader thread.
    DWORD waiting = 0;
    if (!PeekNamedPipe(in, nullptr, 0, nullptr, &waiting, nullptr)) {
        const DWORD error = GetLastError();
        if (error != ERROR_BROKEN_PIPE && GetFileType(in) == FILE_TYPE_PIPE && startPipeReader())
            return pipeReaderPending();
        return true;
    }
    // Bytes in the pipe: a read returns what is there without waiting for
    // more, a line feed or not.
    return waiting > 0;
}

// Large pages on Windows need a privilege that users rarely hold: a plain
// allocation aligned to cache lines.
void* allocateLargeArray(size_t bytes) { return _aligned_malloc(bytes, 64); }

void freeLargeArray(void* memory) { _aligned_free(memory); }

// The path of the running .exe; "" when it does not fit (paths longer than
// the buffer are rare and the working directory is searched first anyway).
std::string executablePath() {
    char path[32768];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return "";
    return std::string(path, n);
}
