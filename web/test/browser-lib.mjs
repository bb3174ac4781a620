// What the browser test and the page measurements share: the page served
// on a free loopback port, and Debian's chromium started
// headless through puppeteer-core (which never downloads a browser).
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webRoot = path.resolve(here, '..');
export const repoRoot = path.resolve(webRoot, '..');

// The page's server on a free port; resolves with { url, close } once it
// listens. Isolated (tools/web/serve-web.py, the headers that let the worker
// run the threaded engine) or plain (python's http.server: one thread).
export function startServer({ isolated = true } = {}) {
  const args = isolated
    ? [path.join(repoRoot, 'tools', 'web', 'serve-web.py'), webRoot, '--port', '0', '--quiet']
    : ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', webRoot, '0'];
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', ...args], { stdio: ['ignore', 'pipe', 'ignore'] });
    const timer = setTimeout(() => { child.kill(); reject(new Error('the page server did not start in 10 s')); }, 10000);
    child.on('error', reject);
    child.on('exit', code => reject(new Error(`the page server ended (${code})`)));
    let out = '';
    child.stdout.on('data', d => {
      out += d;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ url: m[1], close: () => child.kill() });
      }
    });
  });
}

// CHROMIUM or PUPPETEER_EXECUTABLE_PATH if set, else the first of the usual
// names on PATH.
export function findChromium() {
  const given = process.env.CHROMIUM || process.env.PUPPETEER_EXECUTABLE_PATH;
  if (given) return given;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no chromium found: install Debian\'s chromium or set CHROMIUM');
}

export async function launchBrowser() {
  const userDataDir = mkdtempSync(path.join(tmpdir(), 'tovrik-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage', '--mute-audio'];
  // Chromium refuses to start its sandbox as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir,
    args,
    pipe: true,
    protocolTimeout: 120000,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(userDataDir, { recursive: true, force: true });
  };
  return { browser, close };
}

// A page whose console errors, uncaught exceptions, failed requests and
// requests anywhere but the loopback server are gathered in `problems`.
export async function watchedPage(browser, problems, viewport = { width: 1100, height: 800 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('console', msg => { if (msg.type() === 'error') problems.push(`console: ${msg.text()}`); });
  page.on('pageerror', err => problems.push(`page error: ${err.message}`));
  // Closing a page cancels what it still loads (the threaded engine's
  // helper scripts, say): that is no failure of the page.
  let closing = false;
  const close = page.close.bind(page);
  page.close = (...args) => { closing = true; return close(...args); };
  page.on('requestfailed', req => {
    if (!closing) problems.push(`request failed: ${req.url()} ${req.failure()?.errorText}`);
  });
  page.on('response', res => { if (res.status() >= 400) problems.push(`HTTP ${res.status()}: ${res.url()}`); });
  page.on('request', req => {
    if (!/^(http:\/\/127\.0\.0\.1:\d+\/|data:|blob:)/.test(req.url())) problems.push(`request elsewhere: ${req.url()}`);
  });
  return page;
}
