// WebAssembly platform layer (emscripten), for the engine under node and in
// a browser's worker: the clock, unbuffered output, the table's memory, and
// standard input as the bytes the host hands over (node's standard input,
// or the worker's messages) behind the shared line buffer.
//
// Two ways to wait for input without holding the host:
//  - one thread (the default build): the engine runs on the host's own
//    thread, so the blocking read and the pending-input test are
//    asynchronous imports (wasm_input.js) and the search's poll, which
//    reaches them, is suspended and resumed by Asyncify while the host's
//    event loop takes in what has arrived (the functions on that way are
//    listed in cmake/wasm.cmake);
//  - threads (emscripten's pthreads on shared memory, where a page is
//    cross-origin isolated): the engine runs on a thread of its own and
//    the host writes the bytes into a ring in the engine's memory
//    (wasm_input_threads.js); the engine reads it with atomic loads and
//    sleeps on it with a futex wait.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/line_input.h"
#include "platform/platform.h"

#if defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten/threading.h>

#include <atomic>
#include <cmath>

namespace {

// Written by the host, read by the engine: the host adds bytes at
// written (a running count, modulo the size), the engine takes them up to
// it and advances taken, which tells the host how much room there is.
constexpr uint32_t RingBytes = 1u << 16;
struct InputRing {
    std::atomic<uint32_t> written;
    std::atomic<uint32_t> taken;
    std::atomic<uint32_t> closed;
    uint8_t bytes[RingBytes];
};
InputRing ring;

}  // namespace

// The host's writer finds the ring here (wasm_input_threads.js).
extern "C" EMSCRIPTEN_KEEPALIVE InputRing* tovrikInputRing() { return &ring; }
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t tovrikInputRingBytes() { return RingBytes; }

size_t readStandardInput(char* buffer, size_t size) {
    uint32_t taken = ring.taken.load(std::memory_order_relaxed);
    uint32_t written = ring.written.load(std::memory_order_acquire);
    while (written == taken) {
        if (ring.closed.load(std::memory_order_acquire)) {
            // Bytes written just before the end still count.
            written = ring.written.load(std::memory_order_acquire);
            if (written == taken) return 0;
            break;
        }
        emscripten_futex_wait(&ring.written, written, INFINITY);
        written = ring.written.load(std::memory_order_acquire);
    }
    size_t n = 0;
    while (taken != written && n < size) buffer[n++] = char(ring.bytes[taken++ % RingBytes]);
    ring.taken.store(taken, std::memory_order_release);
    return n;
}

bool standardInputPending() {
    return ring.written.load(std::memory_order_acquire) != ring.taken.load(std::memory_order_relaxed) ||
           ring.closed.load(std::memory_order_acquire) != 0;
}

#else

// The host's half, in wasm_input.js.
EM_JS(int, hostInputPending, (), { return Module.tovrikInput.pending(); });
EM_ASYNC_JS(int, hostInputRead, (char* buffer, int size), { return await Module.tovrikInput.read(buffer, size); });
EM_ASYNC_JS(void, hostYield, (), { await Module.tovrikInput.yieldToHost(); });

size_t readStandardInput(char* buffer, size_t size) {
    const int n = hostInputRead(buffer, size > 0x7fffffff ? 0x7fffffff : int(size));
    return n > 0 ? size_t(n) : 0;
}

bool standardInputPending() {
    // The host takes in what has arrived only while the engine yields, so a
    // test lets it run first, once a millisecond at most: a test comes
    // every thousand nodes or more, and a turn of the event loop, with the
    // search's stack suspended and resumed, costs tens of microseconds.
    static double lastYield = -1e9;
    const double now = emscripten_get_now();
    if (now - lastYield >= 1.0) {
        hostYield();
        lastYield = emscripten_get_now();
    }
    return hostInputPending() != 0;
}

#endif

uint32_t tickCount() { return uint32_t(uint64_t(emscripten_get_now())); }

void initConsole() { setvbuf(stdout, nullptr, _IONBF, 0); }

void* allocateLargeArray(size_t bytes) {
    void* memory = nullptr;
    return posix_memalign(&memory, 64, bytes) == 0 ? memory : nullptr;
}

void freeLargeArray(void* memory) { free(memory); }

// A page has no executable path, and under node the engine's own file is
// JavaScript: only the working directory is searched for the weights.
std::string executablePath() { return ""; }
