// Measures the page in headless chromium and prints a Markdown summary:
// the size of what it downloads (as served and gzipped), the time from
// opening it to the engine's uciok, and the time from "stop" during an
// infinite analysis to the bestmove. Build the page first (make web).
//
//   node web/measure.mjs [--loads 10] [--stops 20] [--threads N] [--plain]
//
// The page is served cross-origin isolated (tools/web/serve-web.py: the
// threaded engine) unless --plain (python's http.server: one thread).
//
// Pin it for numbers to compare: taskset -c 12-14 node web/measure.mjs
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { startServer, launchBrowser, watchedPage, webRoot } from './test/browser-lib.mjs';

const arg = (name, def) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : def;
};
const loads = arg('--loads', 10);
const stops = arg('--stops', 20);
const FEN = 'r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8';

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const summary = xs => `median ${quantile(xs, 0.5).toFixed(0)}, min ${Math.min(...xs).toFixed(0)}, ` +
  `90th percentile ${quantile(xs, 0.9).toFixed(0)}, max ${Math.max(...xs).toFixed(0)}`;

const plain = process.argv.includes('--plain');
const server = await startServer({ isolated: !plain });
const { browser, close } = await launchBrowser();
const problems = [];
try {
  // Each load in a context of its own: nothing cached from the one before.
  const ready = [];
  const wall = [];
  let files = [];
  let isolated;
  for (let i = 0; i < loads; i++) {
    const context = await browser.createBrowserContext();
    const page = await watchedPage(context, problems);
    const got = [];
    page.on('response', res => { if (res.url().startsWith('http')) got.push(new URL(res.url()).pathname); });
    const t0 = Date.now();
    await page.goto(server.url + 'index.html');
    await page.waitForFunction(() => document.body.dataset.engine === 'ready', { timeout: 60000, polling: 'mutation' });
    wall.push(Date.now() - t0);
    ready.push(Number(await page.evaluate(() => document.body.dataset.engineMs)));
    isolated = await page.evaluate(() => self.crossOriginIsolated);
    files = got;
    await context.close();
  }

  const rows = [...new Set(files)].map(p => {
    const data = readFileSync(path.join(webRoot, p === '/' ? 'index.html' : p));
    return { p, raw: data.length, gz: gzipSync(data, { level: 9 }).length };
  });
  console.log('### What the page downloads\n');
  console.log('| file | bytes | gzipped |\n|---|---:|---:|');
  for (const r of rows) console.log(`| ${r.p.slice(1)} | ${r.raw} | ${r.gz} |`);
  const total = rows.reduce((a, r) => ({ raw: a.raw + r.raw, gz: a.gz + r.gz }), { raw: 0, gz: 0 });
  console.log(`| total | ${total.raw} | ${total.gz} |\n`);

  console.log(`### Opening the page to uciok (${loads} loads, each in a fresh browser context; cross-origin isolated: ${isolated})\n`);
  console.log(`- in the page (performance.now() at uciok): ${summary(ready)} ms`);
  console.log(`- from the test's goto to the ready hook: ${summary(wall)} ms\n`);

  // The worker alone, in a page of its own context: from new Worker() to
  // its first line and to uciok, and the page's own start (DOMContentLoaded).
  const first = [];
  const uciok = [];
  const dom = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.createBrowserContext();
    const page = await watchedPage(context, problems);
    await page.goto(server.url + 'index.html');
    dom.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd));
    await page.waitForFunction(() => document.body.dataset.engine === 'ready', { timeout: 60000 });
    const t = await page.evaluate(() => new Promise(resolve => {
      const t0 = performance.now();
      let t1;
      const w = new Worker('tovrik-worker.js');
      w.onmessage = e => {
        if (t1 === undefined) t1 = performance.now() - t0;
        if (e.data === 'uciok') { w.terminate(); resolve([t1, performance.now() - t0]); }
      };
      w.postMessage('uci');
    }));
    first.push(t[0]);
    uciok.push(t[1]);
    await context.close();
  }
  console.log(`- of which the page itself, to DOMContentLoaded: ${summary(dom)} ms`);
  console.log(`- a second worker on a loaded page, new Worker() to its first line: ${summary(first)} ms, to uciok: ${summary(uciok)} ms\n`);

  // Stop during "go infinite": the page times it from its postMessage of
  // "stop" to the bestmove's arrival.
  const page = await watchedPage(browser, problems);
  await page.goto(server.url + `index.html#fen=${encodeURIComponent(FEN)}`);
  await page.waitForFunction(() => document.body.dataset.engine === 'ready', { timeout: 60000 });
  const threadsWanted = arg('--threads', 0);
  if (threadsWanted && !(await page.$eval('#threads-label', el => el.hidden))) await page.select('#threads', String(threadsWanted));
  const threads = await page.$eval('#threads', el => el.value || '1');
  const times = [];
  for (let i = 0; i < stops; i++) {
    await page.click('#analyse-toggle');
    await page.waitForFunction(() => document.querySelectorAll('.pv').length > 0, { timeout: 30000 });
    await new Promise(r => setTimeout(r, 500 + 100 * (i % 10)));
    await page.evaluate(() => { delete document.body.dataset.stopMs; });
    await page.click('#analyse-toggle');
    await page.waitForFunction(() => document.body.dataset.stopMs, { timeout: 10000 });
    times.push(Number(await page.evaluate(() => document.body.dataset.stopMs)));
  }
  console.log(`### "stop" during go infinite to bestmove (${stops} stops, 0.5 to 1.4 s into the search, MultiPV 3, Threads ${threads})\n`);
  console.log(`- ${summary(times)} ms; all: ${times.map(t => t.toFixed(1)).join(' ')}\n`);
  if (problems.length) console.log('Problems seen:\n' + problems.map(p => `- ${p}`).join('\n'));
} finally {
  await close();
  server.close();
}
