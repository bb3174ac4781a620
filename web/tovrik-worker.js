// Tovrik in a Web Worker, speaking UCI by messages:
//
//   const w = new Worker("tovrik-worker.js");   // a classic worker
//   w.onmessage = e => console.log(e.data);     // each line the engine prints
//   w.postMessage("uci");                       // one command line a message
//
// The engine's files are in engine/ beside this file, built by `make wasm`
// (build-wasm/engine/): engine/tovrik.js and engine/tovrik.wasm, one search
// thread, for any page; and where the page is cross-origin isolated (served
// with the headers Cross-Origin-Opener-Policy: same-origin and
// Cross-Origin-Embedder-Policy: require-corp, which allow shared memory)
// engine/tovrik-mt.js, .wasm and .worker.js, which search on as many
// threads as the Threads option asks. Without the threaded files the
// single-threaded engine runs there too. Lines
// posted before the engine has loaded wait and run in order; a message may
// also hold several lines separated by line feeds. The search never holds
// this worker's message loop: "stop", "ponderhit", "isready" and "quit"
// are served while it runs. After "quit" the worker closes itself.
//
// A weights file for EvalFile (or any file the engine should read) goes
// into the engine's file system, which lives in memory, by a message
// {writeFile: "name", data: string or ArrayBuffer or typed array}, then
// "setoption name EvalFile value name".
//
// A failure to load is said as a line "info string error: ...".
"use strict";

const early = [];     // lines and files posted before the engine took them
let engine = null;    // the emscripten module once its runtime runs

function say(line) { self.postMessage(line); }

function writeFile(message) {
    const data = typeof message.data === "string" ? message.data
                 : ArrayBuffer.isView(message.data) ? new Uint8Array(message.data.buffer, message.data.byteOffset, message.data.byteLength)
                 : new Uint8Array(message.data);
    try {
        engine.FS.writeFile(String(message.writeFile), data);
    } catch (e) {
        say("info string error: cannot write " + message.writeFile + ": " + e);
    }
}

function hand(message) {
    if (message && typeof message === "object" && "writeFile" in message) {
        writeFile(message);
        return;
    }
    const text = String(message);
    engine.tovrikInput.push(text.endsWith("\n") ? text : text + "\n");
}

self.onmessage = e => {
    if (engine) hand(e.data);
    else early.push(e.data);
};

const module = {
    print: say,
    printErr: text => console.warn(text),
    // The engine's own files, relative to this worker.
    locateFile: (path, directory) => directory + "engine/" + path,
    // Once the runtime (and its file system) is up, before main reads input.
    preRun: [() => {
        engine = module;
        for (const m of early.splice(0)) hand(m);
    }],
    onExit: () => self.close(),
    onAbort: what => say("info string error: the engine stopped: " + what),
};

// The threaded engine where shared memory is allowed, else (or when its
// files are missing) the single-threaded one.
function load(script, factoryName) {
    // The threads' workers load the same script: its own address, since a
    // worker has no document to tell it.
    module.mainScriptUrlOrBlob = new URL(script, self.location.href).href;
    importScripts(script);
    self[factoryName](module).catch(e => say("info string error: " + e));
}
try {
    if (self.crossOriginIsolated === true && typeof SharedArrayBuffer === "function") {
        try {
            load("engine/tovrik-mt.js", "TovrikThreads");
        } catch (e) {
            console.warn("threaded engine not loaded, one thread: " + e);
            load("engine/tovrik.js", "Tovrik");
        }
    } else {
        load("engine/tovrik.js", "Tovrik");
    }
} catch (e) {
    say("info string error: cannot load the engine: " + e);
}
