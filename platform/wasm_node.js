// The WebAssembly engine under node, as a console engine: the process's
// standard input goes to the engine's input (Module.tovrikInput, from
// wasm_input.js or wasm_input_threads.js, included before this), on the
// process's main thread only (a search thread is a node worker thread that
// loads this file too). Included with --pre-js after the input's file.
if (require("worker_threads").isMainThread) {
    // The wasm beside this file is read here: node's global fetch, which the
    // loader would try first, takes no file path.
    if (!Module.wasmBinary && typeof __filename === "string")
        Module.wasmBinary = require("fs").readFileSync(__filename.replace(/\.js$/, ".wasm"));
    process.stdin.on("data", data => Module.tovrikInput.push(data));
    process.stdin.on("end", () => Module.tovrikInput.close());
    process.stdin.on("error", () => Module.tovrikInput.close());
}
