// The host's half of the threaded WebAssembly platform layer
// (platform/wasm.cpp with pthreads): the engine runs on a thread of its
// own and this, on the host's thread (the page's worker), writes the bytes
// of standard input into the ring in the engine's memory and wakes it.
// Bytes that do not fit wait here and are written as the engine takes
// room. The worker (web/tovrik-worker.js) hands each message over with
// Module.tovrikInput.push. Included with --pre-js.
Module.tovrikInput = (function () {
    const encoder = new TextEncoder();
    const waiting = [];  // Uint8Array pieces not written yet
    let closed = false;
    let retry = null;
    let runtimeReady = false;
    function flush() {
        retry = null;
        if (!runtimeReady) return;  // written from preRun, once the memory is there
        const ring = Module._tovrikInputRing();
        const size = Module._tovrikInputRingBytes();
        const words = new Int32Array(wasmMemory.buffer);
        const bytes = new Uint8Array(wasmMemory.buffer);
        let written = Atomics.load(words, ring >> 2) >>> 0;
        while (waiting.length) {
            const room = size - ((written - (Atomics.load(words, (ring >> 2) + 1) >>> 0)) >>> 0);
            if (room === 0) break;
            const first = waiting[0];
            const n = Math.min(room, first.length);
            for (let i = 0; i < n; ++i) bytes[ring + 12 + ((written + i) % size)] = first[i];
            written = (written + n) >>> 0;
            Atomics.store(words, ring >> 2, written | 0);
            Atomics.notify(words, ring >> 2);
            if (n < first.length) waiting[0] = first.subarray(n);
            else waiting.shift();
        }
        if (waiting.length) retry = setTimeout(flush, 1);
        else if (closed) {
            Atomics.store(words, (ring >> 2) + 2, 1);
            Atomics.notify(words, ring >> 2);
        }
    }
    return {
        push(data) {
            if (closed) return;
            const bytes = typeof data === "string" ? encoder.encode(data) : new Uint8Array(data);
            if (bytes.length) waiting.push(bytes);
            if (!retry) flush();
        },
        close() {
            closed = true;
            if (!retry) flush();
        },
        flush() {
            runtimeReady = true;
            flush();
        },
    };
})();
// Lines posted before the runtime started are written once it has.
Module.preRun = [].concat(Module.preRun || [], [() => Module.tovrikInput.flush()]);
