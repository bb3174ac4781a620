// The host's half of the WebAssembly platform layer (platform/wasm.cpp):
// the bytes of standard input wait here until the engine reads them.
// Under node they come from the process's standard input (wasm_node.js);
// in a browser the worker (web/tovrik-worker.js) hands each message over
// with Module.tovrikInput.push. Included with --pre-js.
Module.tovrikInput = (function () {
    const chunks = [];  // Uint8Array pieces not read yet, oldest first
    let closed = false;
    let wake = null;    // resolves the read waiting for bytes
    const encoder = new TextEncoder();
    function wakeReader() {
        if (wake) {
            const w = wake;
            wake = null;
            w();
        }
    }
    // A turn of the event loop without a timer's clamp: setImmediate under
    // node, a message to ourselves in a browser.
    let yieldToHost;
    if (typeof setImmediate === "function") {
        yieldToHost = () => new Promise(resolve => setImmediate(resolve));
    } else {
        const channel = new MessageChannel();
        const waiting = [];
        channel.port1.onmessage = () => waiting.shift()();
        yieldToHost = () => new Promise(resolve => { waiting.push(resolve); channel.port2.postMessage(0); });
    }
    return {
        push(data) {
            if (closed) return;
            const bytes = typeof data === "string" ? encoder.encode(data) : new Uint8Array(data);
            if (bytes.length) chunks.push(bytes);
            wakeReader();
        },
        close() {
            closed = true;
            wakeReader();
        },
        pending() { return chunks.length > 0 || closed ? 1 : 0; },
        async read(buffer, size) {
            while (!chunks.length && !closed) await new Promise(resolve => { wake = resolve; });
            if (!chunks.length) return 0;
            const first = chunks[0];
            const n = Math.min(size, first.length);
            HEAPU8.set(first.subarray(0, n), buffer);
            if (n < first.length) chunks[0] = first.subarray(n);
            else chunks.shift();
            return n;
        },
        yieldToHost,
    };
})();
