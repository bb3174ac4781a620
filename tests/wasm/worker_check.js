// The browser's engine (build-wasm/engine/) behind web/tovrik-worker.js,
// run in a node worker thread dressed as a Web Worker: self, postMessage,
// onmessage, importScripts, close, and fetch of the engine's own files. A
// message reaches the worker only when its event loop runs, as in a
// browser, so each check fails if the search holds the loop: isready and
// stop during go infinite and go perft, quit, the lines posted before the engine loaded,
// and a file written into the engine's file system for EvalFile; with
// --isolated, the same for the threaded engine of isolated pages, its
// threads being node threads dressed likewise.
//   node tests/wasm/worker_check.js BUILD_WASM_DIR [--isolated]
"use strict";
const path = require("path");
const fs = require("fs");
const { Worker, isMainThread, parentPort, workerData } = require("worker_threads");

if (!isMainThread) {
    // The Web Worker's globals over a node worker thread: its script, the
    // scripts it imports and the workers it starts (the threaded engine's
    // threads) are files of the site, addressed by file: URLs.
    const { pathToFileURL, fileURLToPath } = require("url");
    const vm = require("vm");
    const { site, script, isolated } = workerData;
    globalThis.self = globalThis;
    self.location = { href: script };
    self.crossOriginIsolated = isolated;
    if (typeof navigator === "undefined") self.navigator = { hardwareConcurrency: require("os").cpus().length };
    self.postMessage = (message, transfer) => parentPort.postMessage(message, transfer);
    self.close = () => { parentPort.postMessage({ closed: true }); process.exit(0); };
    self.importScripts = (...names) => {
        for (const name of names) {
            const file = fileURLToPath(new URL(name, self.location.href));
            vm.runInThisContext(fs.readFileSync(file, "utf8"), { filename: file });
        }
    };
    self.fetch = async url => new Response(fs.readFileSync(fileURLToPath(new URL(String(url), self.location.href))),
                                           { headers: { "Content-Type": "application/wasm" } });
    self.Worker = class {
        constructor(url) {
            const href = new URL(String(url), self.location.href).href;
            this.thread = new Worker(__filename, { workerData: { site, script: href, isolated } });
            this.thread.on("message", data => this.onmessage && this.onmessage({ data }));
            this.thread.on("error", e => this.onerror && this.onerror(e));
        }
        postMessage(message, transfer) { this.thread.postMessage(message, transfer); }
        terminate() { this.thread.terminate(); }
    };
    parentPort.on("message", data => self.onmessage({ data }));
    self.importScripts(script);
    return;
}

const build = path.resolve(process.argv[2] || "build-wasm");
// --isolated: the page is cross-origin isolated, and the worker runs the
// threaded engine (engine/tovrik-mt.*), searching on two threads here.
const isolated = process.argv.includes("--isolated");
const source = path.resolve(__dirname, "..", "..");
// The site as a page serves it: the worker, and engine/ beside it.
const site = fs.mkdtempSync(path.join(require("os").tmpdir(), "tovrik-worker-"));
fs.copyFileSync(path.join(source, "web", "tovrik-worker.js"), path.join(site, "tovrik-worker.js"));
fs.mkdirSync(path.join(site, "engine"));
for (const f of fs.readdirSync(path.join(build, "engine"))) fs.copyFileSync(path.join(build, "engine", f), path.join(site, "engine", f));

const { pathToFileURL } = require("url");
const script = pathToFileURL(path.join(site, "tovrik-worker.js")).href;
const worker = new Worker(__filename, { workerData: { site, script, isolated } });
const lines = [];
let waiting = null;  // {test, resolve}
let closed = false;
worker.on("message", m => {
    if (m && m.closed) closed = true;
    else lines.push(m);
    if (waiting && waiting.test()) { const w = waiting; waiting = null; w.resolve(true); }
});
worker.on("error", e => { console.log("FAIL worker error: " + e); process.exitCode = 1; });

// Resolves true when test() holds, false after the timeout.
function until(test, ms = 30000) {
    if (test()) return Promise.resolve(true);
    return new Promise(resolve => {
        const timer = setTimeout(() => { waiting = null; resolve(false); }, ms);
        waiting = { test, resolve: v => { clearTimeout(timer); resolve(v); } };
    });
}
const seen = (prefix, from = 0) => () => lines.slice(from).some(l => l.startsWith(prefix));
let passed = 0, failed = 0;
function check(name, ok, detail) {
    console.log((ok ? "ok   " : "FAIL ") + name + (ok || !detail ? "" : ": " + detail));
    if (ok) passed++; else failed++;
}

(async () => {
    // Posted at once: the engine is still loading and takes them in order.
    worker.postMessage("uci");
    worker.postMessage("isready");
    check("uci and isready posted before the engine loaded", await until(seen("readyok")) &&
          lines.indexOf("uciok") >= 0 && lines.indexOf("uciok") < lines.indexOf("readyok"));
    check("each message is one line without its line feed", lines.every(l => typeof l === "string" && !l.includes("\n")));

    let from = lines.length;
    if (isolated) {
        worker.postMessage("setoption name Threads value 2");
        worker.postMessage("isready");
        await until(seen("readyok", from));
        check("the threaded engine starts a second thread", !lines.slice(from).some(l => l.includes("threads started")),
              lines.slice(from).join(" | "));
        from = lines.length;
    }
    worker.postMessage("position startpos\ngo infinite");  // two lines in one message
    await until(seen("info depth 6", from));
    worker.postMessage("isready");
    const ready = await until(seen("readyok", from));
    check("isready answered during go infinite", ready && !seen("bestmove", from)());
    const sent = Date.now();
    worker.postMessage("stop");
    check("stop answered with bestmove", await until(seen("bestmove", from), 10000));
    console.log("     stop to bestmove: " + (Date.now() - sent) + " ms");

    from = lines.length;
    worker.postMessage("go perft 8");
    await new Promise(resolve => setTimeout(resolve, 300));
    worker.postMessage("isready");
    const perftReady = await until(seen("readyok", from));
    worker.postMessage("stop");
    check("go perft serves isready and stops on stop", perftReady && await until(seen("Nodes searched", from), 10000) &&
          lines.slice(from).some(l => l.startsWith("info string perft stopped")));

    from = lines.length;
    worker.postMessage({ writeFile: "weights.txt", data: fs.readFileSync(path.join(source, "Parameters.txt")) });
    worker.postMessage("setoption name EvalFile value weights.txt");
    worker.postMessage("isready");
    await until(seen("readyok", from));
    check("a file written into the engine's file system is read by EvalFile",
          lines.slice(from).some(l => l.startsWith("info string EvalFile weights.txt") && l.includes("numbers read")),
          lines.slice(from).join(" | "));

    from = lines.length;
    worker.postMessage("go infinite");
    await until(seen("info depth 4", from));
    worker.postMessage("quit");
    check("quit during go infinite closes the worker", await until(() => closed, 10000));
    console.log(passed + " passed, " + failed + " failed");
    fs.rmSync(site, { recursive: true, force: true });
    await worker.terminate();
    process.exit(failed ? 1 : 0);
})();
