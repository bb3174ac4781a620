// The browser's engine (build-wasm/engine/) behind web/tovrik-worker.js,
// run in a node worker thread dressed as a Web Worker: self, postMessage,
// onmessage, importScripts, close, and fetch of the engine's own files. A
// message reaches the worker only when its event loop runs, as in a
// browser, so each check fails if the search holds the loop: isready and
// stop during go infinite, quit, the lines posted before the engine loaded,
// and a file written into the engine's file system for EvalFile.
//   node tests/wasm/worker_check.js BUILD_WASM_DIR
"use strict";
const path = require("path");
const fs = require("fs");
const { Worker, isMainThread, parentPort, workerData } = require("worker_threads");

if (!isMainThread) {
    // The Web Worker's globals over a node worker thread.
    const { pathToFileURL, fileURLToPath } = require("url");
    const vm = require("vm");
    const site = workerData.site;  // tovrik-worker.js and engine/ in it
    globalThis.self = globalThis;
    self.location = { href: pathToFileURL(path.join(site, "tovrik-worker.js")).href };
    self.postMessage = line => parentPort.postMessage(line);
    self.close = () => { parentPort.postMessage({ closed: true }); process.exit(0); };
    self.importScripts = (...names) => {
        for (const name of names) vm.runInThisContext(fs.readFileSync(path.join(site, name), "utf8"), { filename: name });
    };
    self.fetch = async url => new Response(fs.readFileSync(fileURLToPath(String(url))),
                                           { headers: { "Content-Type": "application/wasm" } });
    parentPort.on("message", data => self.onmessage({ data }));
    self.importScripts("tovrik-worker.js");
    return;
}

const build = path.resolve(process.argv[2] || "build-wasm");
const source = path.resolve(__dirname, "..", "..");
// The site as a page serves it: the worker, and engine/ beside it.
const site = fs.mkdtempSync(path.join(require("os").tmpdir(), "tovrik-worker-"));
fs.copyFileSync(path.join(source, "web", "tovrik-worker.js"), path.join(site, "tovrik-worker.js"));
fs.mkdirSync(path.join(site, "engine"));
for (const f of ["tovrik.js", "tovrik.wasm"]) fs.copyFileSync(path.join(build, "engine", f), path.join(site, "engine", f));

const worker = new Worker(__filename, { workerData: { site } });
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
