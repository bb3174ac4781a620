// WebAssembly platform layer (emscripten), for the engine under node and in
// a browser's worker: the clock, unbuffered output, the table's memory, and
// standard input as the bytes the host hands over (wasm_input.js: node's
// standard input, or the worker's messages) behind the shared line buffer.
// One thread runs everything, so a wait for input must give the host's
// event loop its turn: the blocking read and the pending-input test are
// asynchronous imports, and the search's poll, which reaches the test,
// is suspended and resumed by Asyncify (the functions on its way are
// listed in wasm_async_functions.txt).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "platform/line_input.h"
#include "platform/platform.h"

// The host's half, in wasm_input.js.
EM_JS(int, hostInputPending, (), { return Module.tovrikInput.pending(); });
EM_ASYNC_JS(int, hostInputRead, (char* buffer, int size), { return await Module.tovrikInput.read(buffer, size); });
EM_ASYNC_JS(void, hostYield, (), { await Module.tovrikInput.yieldToHost(); });

size_t readStandardInput(char* buffer, size_t size) {
    const int n = hostInputRead(buffer, size > 0x7fffffff ? 0x7fffffff : int(size));
    return n > 0 ? size_t(n) : 0;
}

bool standardInputPending() {
    // The host takes in what has arrived only while the engine yields, so
    // each test lets it run first: a test comes every few thousand nodes,
    // a turn of an idle event loop costs some microseconds.
    hostYield();
    return hostInputPending() != 0;
}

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
