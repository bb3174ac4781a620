// The page in headless chromium, as a user meets it: the engine starts, a
// game against the lowest level is played to its end by clicking random
// legal moves, a position opened from the address is analysed and "stop"
// ends it, a style slider moves the evaluation, a phone-sized screen needs
// no sideways scrolling, and nothing is written to the console as an
// error. Screenshots: play.png, analysis.png, phone.png.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { Chess } from 'chessops/chess';
import { parseFen } from 'chessops/fen';
import { makeSquare, squareFile, squareRank } from 'chessops/util';
import { startServer, launchBrowser, watchedPage, repoRoot } from './browser-lib.mjs';
import { gameFromPgn, fenOf, current } from '../src/game.js';

// The screenshots go to build-web/screenshots/ unless TOVRIK_WEB_SHOTS names
// a folder (reports/web for the committed ones), so that a test run leaves
// the tracked files as they were.
const shots = path.resolve(repoRoot, process.env.TOVRIK_WEB_SHOTS || 'build-web/screenshots');
const problems = [];
let server, browser, closeBrowser;

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = await startServer();
  ({ browser, close: closeBrowser } = await launchBrowser());
});

after(async () => {
  await closeBrowser?.();
  server?.close();
});

// A small seeded generator, so that a failing game can be played again
// (TOVRIK_WEB_SEED).
function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = Math.imul(s ^ (s >>> 15), 1 | s);
    t ^= t + Math.imul(t ^ (t >>> 7), 61 | t);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const body = (page, key) => page.evaluate(k => document.body.dataset[k], key);

async function openPage(hash = '') {
  const page = await watchedPage(browser, problems);
  await page.goto(server.url + 'index.html' + hash);
  await page.waitForFunction(() => document.body.dataset.engine === 'ready', { timeout: 60000 });
  return page;
}

// The middle of a square on the screen, for the board's orientation.
async function squareCentre(page, square, orientation) {
  const box = await (await page.$('#board cg-board')).boundingBox();
  const file = squareFile(square);
  const rank = squareRank(square);
  const col = orientation === 'white' ? file : 7 - file;
  const row = orientation === 'white' ? 7 - rank : rank;
  return { x: box.x + (col + 0.5) * box.width / 8, y: box.y + (row + 0.5) * box.height / 8 };
}

async function clickSquare(page, square, orientation) {
  const { x, y } = await squareCentre(page, square, orientation);
  await page.mouse.click(x, y);
}

test('the engine starts and answers uciok', { timeout: 90000 }, async () => {
  const page = await openPage();
  assert.equal(await body(page, 'engine'), 'ready');
  assert.match(await page.$eval('#engine-state', el => el.textContent), /Tovrik .* ready/);
  await page.close();
});

test('a game against the lowest level is played to its end', { timeout: 400000 }, async () => {
  const seed = Number(process.env.TOVRIK_WEB_SEED || Date.now() % 100000);
  const rand = random(seed);
  const page = await openPage();
  await page.select('#level', '1000');
  await page.select('#colour', 'white');
  await page.select('#time-control', '180+2');
  await page.click('#new-game');
  let plies = 0;
  // The engine mates a random mover long before this; the fifty-move rule
  // and repetitions end a game that wanders.
  for (; plies < 600; plies++) {
    await page.waitForFunction(() => document.body.dataset.result || (document.body.dataset.turn === 'white' && !document.body.dataset.thinking),
      { timeout: 60000 });
    if (await body(page, 'result')) break;
    const fen = await body(page, 'fen');
    const pos = Chess.fromSetup(parseFen(fen).unwrap()).unwrap();
    const moves = [];
    for (const [from, dests] of pos.allDests()) for (const to of dests) moves.push({ from, to });
    const move = moves[Math.floor(rand() * moves.length)];
    // A king taking its own rook is how chessops writes castling; the
    // board takes the king's two steps as well, and a user clicks those.
    let to = move.to;
    if (pos.board.get(move.from).role === 'king' && pos.board.get(move.to)?.color === 'white') {
      to = move.to > move.from ? move.from + 2 : move.from - 2;
    }
    await clickSquare(page, move.from, 'white');
    await clickSquare(page, to, 'white');
    if (await page.$('.promotion')) await page.click('.promotion button[data-role="queen"]');
    await page.waitForFunction(f => document.body.dataset.fen !== f, { timeout: 10000 }, fen)
      .catch(() => { throw new Error(`seed ${seed}: the board took no move ${makeSquare(move.from)}${makeSquare(to)} in ${fen}`); });
  }
  const result = await body(page, 'result');
  assert.ok(['1-0', '0-1', '1/2-1/2'].includes(result), `seed ${seed}: no result after ${plies} moves of ours`);
  const status = await page.$eval('#play-status', el => el.textContent);
  assert.match(status, /checkmate|stalemate|repetition|fifty|insufficient|out of time/, status);
  // The PGN to copy replays to the final position with the same result.
  await page.click('#play details summary');
  const pgn = await page.$eval('#pgn-out', el => el.value);
  assert.match(pgn, new RegExp(`\\[Result "${result.replace('/', '\\/')}"\\]`));
  const back = gameFromPgn(pgn);
  assert.equal(back.error, undefined, pgn);
  assert.equal(fenOf(current(back.game)), await body(page, 'fen'));
  await new Promise(r => setTimeout(r, 400)); // the last move's animation
  await page.screenshot({ path: path.join(shots, 'play.png') });
  console.log(`# game: seed ${seed}, ${back.game.moves.length} plies, ${result}, ${status}`);
  // The finished game goes to the analysis board whole.
  const finalFen = await body(page, 'fen');
  await page.click('#game-to-analysis');
  await page.waitForFunction(() => !document.querySelector('#analyse').hidden, { timeout: 5000 });
  assert.equal(await page.$$eval('#analyse-moves li', els => els.length), back.game.moves.length);
  assert.equal(await page.$eval('#fen', el => el.value), finalFen);
  await page.close();
});

const FEN = 'r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4';

test('a position from the address is analysed at once, and stop ends it', { timeout: 120000 }, async () => {
  const page = await openPage(`#fen=${encodeURIComponent(FEN)}&analyse=1`);
  await page.waitForFunction(() => {
    const lines = [...document.querySelectorAll('.pv')];
    return lines.length === 3 && lines.every(l => Number(l.dataset.depth) >= 6);
  }, { timeout: 60000 });
  const lines = await page.$$eval('.pv', els => els.map(e => e.textContent));
  for (const line of lines) assert.match(line, /^(#-?\d+|[+-]?\d+\.\d\d) depth \d+ \d+\.(\.\.)? ([KQRBN]?[a-h]?[1-8]?x?[a-h][1-8]|O-O)/, line);
  // Qxf7 mates: the first line says so.
  assert.match(lines[0], /^#1 depth \d+ 4\. Qxf7#/);
  assert.equal(await body(page, 'analysing'), 'yes');
  assert.equal(await page.$eval('#fen', el => el.value), FEN);
  assert.equal(await page.$eval('#link', el => el.getAttribute('href')), '#fen=' + encodeURIComponent(FEN));
  const wdl = await page.$$eval('#wdl span', els => els.map(e => parseFloat(e.style.width)));
  assert.equal(Math.round(wdl.reduce((a, b) => a + b, 0)), 100, `wdl bar ${wdl}`);
  await page.click('#analyse-toggle');
  await page.waitForFunction(() => !document.body.dataset.analysing && document.body.dataset.stopMs, { timeout: 5000 });
  assert.equal(await page.$eval('#analyse-toggle', el => el.textContent), 'Analyse');
  assert.match(await page.$eval('#analyse-status', el => el.textContent), /Stopped: best move h5f7/);
  // Stopped means stopped: the lines stand still.
  const frozen = await page.$$eval('.pv', els => els.map(e => e.textContent).join('\n'));
  await new Promise(r => setTimeout(r, 500));
  assert.equal(await page.$$eval('.pv', els => els.map(e => e.textContent).join('\n')), frozen);
  // A move on the board during the analysis goes into the line and is
  // evaluated; a mate leaves nothing to search.
  await page.click('#analyse-toggle');
  await page.waitForFunction(() => document.querySelectorAll('.pv').length === 3, { timeout: 30000 });
  const evaluated = await body(page, 'evaluated');
  await clickSquare(page, 39, 'white'); // h5
  await clickSquare(page, 53, 'white'); // f7
  await page.waitForFunction(e => document.body.dataset.evaluated !== e, { timeout: 10000 }, evaluated);
  assert.equal(await page.$eval('#analyse-moves', el => el.textContent), '4.Qxf7#');
  assert.equal(await page.$eval('#analyse-status', el => el.textContent), 'Checkmate.');
  assert.equal(await body(page, 'analysing'), undefined);
  assert.equal(await page.$eval('#analyse-toggle', el => el.textContent), 'Analyse');
  assert.equal(await page.$$eval('.pv', els => els.length), 0);
  // A FEN that is no position is refused in words; the position stays.
  const fen = await body(page, 'fen');
  await page.goto(server.url + 'index.html#fen=' + encodeURIComponent('rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1'));
  await page.waitForFunction(() => /FEN not taken/.test(document.querySelector('#analyse-status').textContent), { timeout: 5000 });
  assert.equal(await body(page, 'fen'), fen);
  await page.close();
});

test('a style slider moves the evaluation, term by term', { timeout: 120000 }, async () => {
  const page = await openPage(`#fen=${encodeURIComponent('r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3')}`);
  await page.waitForFunction(() => /Score \(White\)/.test(document.querySelector('#eval').textContent), { timeout: 30000 });
  const row = (text, term) => new RegExp(`${term}\\s+(-?\\d+)\\s+(-?\\d+)`).exec(text)?.slice(1).map(Number);
  const earlier = await page.$eval('#eval', el => el.textContent);
  const evaluated = await body(page, 'evaluated');
  // As a user would: focus the Mobility slider and press End (its maximum).
  await page.focus('input[data-option="Mobility"]');
  await page.keyboard.press('End');
  assert.equal(await page.$eval('input[data-option="Mobility"]', el => el.value), '200');
  await page.waitForFunction(e => document.body.dataset.evaluated !== e, { timeout: 10000 }, evaluated);
  const afterText = await page.$eval('#eval', el => el.textContent);
  assert.notDeepEqual(row(afterText, 'Pieces and mobility'), row(earlier, 'Pieces and mobility'), `the mobility term did not follow the slider:\n${afterText}`);
  for (const term of ['Material', 'Pawn structure', 'Passed pawns']) {
    assert.deepEqual(row(afterText, term), row(earlier, term), `${term} moved with Mobility`);
  }
  // The search takes the slider too, on two threads of the threaded engine
  // (the page is cross-origin isolated): lines come, and stop ends them.
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), true);
  await page.select('#threads', '2');
  await page.click('#analyse-toggle');
  await page.waitForFunction(() => {
    const lines = [...document.querySelectorAll('.pv')];
    return lines.length === 3 && lines.every(l => Number(l.dataset.depth) >= 8);
  }, { timeout: 60000 });
  await page.screenshot({ path: path.join(shots, 'analysis.png') });
  await page.click('#analyse-toggle');
  await page.waitForFunction(() => !document.body.dataset.analysing, { timeout: 5000 });
  await page.close();
});

test('a PGN is loaded and stepped through', { timeout: 60000 }, async () => {
  const page = await openPage();
  await page.click('#tab-analyse');
  await page.click('#analyse details:not([open]) summary'); // "Load PGN"
  await page.type('#pgn-in', '[Event "x"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 {the Ruy Lopez} 4. Ba4 *');
  await page.click('#load-pgn');
  const fen = () => page.$eval('#fen', el => el.value);
  await page.waitForFunction(() => document.querySelectorAll('#analyse-moves li').length === 7, { timeout: 5000 });
  assert.equal(await fen(), 'r1bqkbnr/1ppp1ppp/p1n5/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 1 4');
  await page.click('#nav-first');
  assert.equal(await fen(), 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
  await page.click('#nav-next');
  assert.equal(await fen(), 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1');
  await page.click('#analyse-moves li[data-ply="5"]');
  assert.equal(await fen(), 'r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3');
  assert.equal(await page.$eval('#analyse-moves li.current', el => el.textContent), '3.Bb5');
  // Following the position's own link keeps the line.
  await page.click('#link');
  await page.waitForFunction(() => location.hash.startsWith('#fen='), { timeout: 5000 });
  await new Promise(r => setTimeout(r, 200));
  assert.equal(await page.$$eval('#analyse-moves li', els => els.length), 7);
  assert.equal(await fen(), 'r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3');
  // A PGN with an illegal move is taken up to it, and says where it broke.
  await page.$eval('#pgn-in', el => { el.value = ''; });
  await page.type('#pgn-in', '1. e4 e5 2. Ke3');
  await page.click('#load-pgn');
  await page.waitForFunction(() => /move 2: "Ke3"/.test(document.querySelector('#analyse-status').textContent), { timeout: 5000 });
  assert.equal(await page.$$eval('#analyse-moves li', els => els.length), 2);
  await page.close();
});

test('a game from a set position, and a pawn becomes the piece chosen', { timeout: 60000 }, async () => {
  const page = await openPage(`#fen=${encodeURIComponent('7k/1P5p/8/8/8/8/6K1/8 w - - 0 1')}`);
  await page.select('#colour', 'white');
  await page.click('#play-from-here');
  await page.waitForFunction(() => document.body.dataset.turn === 'white' && !document.body.dataset.thinking, { timeout: 10000 });
  await clickSquare(page, 49, 'white'); // b7
  await clickSquare(page, 57, 'white'); // b8
  await page.waitForSelector('.promotion button[data-role="knight"]', { timeout: 5000 });
  await page.click('.promotion button[data-role="knight"]');
  await page.waitForFunction(() => document.body.dataset.turn === 'white' && !document.body.dataset.thinking, { timeout: 30000 });
  assert.match(await page.$$eval('#play-moves li', els => els.map(e => e.textContent).join(' ')), /^1\.b8=N [Kh]/);
  assert.match(await page.$eval('#pgn-out', el => el.value), /\[FEN "7k\/1P5p\/8\/8\/8\/8\/6K1\/8 w - - 0 1"\][\s\S]*1\. b8=N [Kh]/);
  await page.close();
});

test('a phone-sized screen needs no sideways scrolling', { timeout: 90000 }, async () => {
  const page = await watchedPage(browser, problems, { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.goto(server.url + `index.html#fen=${encodeURIComponent(FEN)}&analyse=1`);
  await page.waitForFunction(() => document.querySelectorAll('.pv').length === 3, { timeout: 60000 });
  const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  assert.ok(widths[0] <= widths[1], `page ${widths[0]} px wide on a ${widths[1]} px screen`);
  const board = await (await page.$('#board cg-board')).boundingBox();
  assert.ok(board.width >= 300 && board.x >= 0 && board.x + board.width <= 390, `board ${JSON.stringify(board)}`);
  await page.click('#analyse-toggle');
  await page.waitForFunction(() => !document.body.dataset.analysing, { timeout: 5000 });
  await page.screenshot({ path: path.join(shots, 'phone.png'), fullPage: false });
  await page.close();
});

test('without cross-origin isolation the one-thread engine serves the page', { timeout: 90000 }, async () => {
  const plain = await startServer({ isolated: false });
  try {
    const page = await watchedPage(browser, problems);
    await page.goto(plain.url + `index.html#fen=${encodeURIComponent(FEN)}&analyse=1`);
    await page.waitForFunction(() => document.body.dataset.engine === 'ready', { timeout: 60000 });
    assert.equal(await page.evaluate(() => self.crossOriginIsolated), false);
    assert.equal(await page.$eval('#threads-label', el => el.hidden), true);
    await page.waitForFunction(() => [...document.querySelectorAll('.pv')].length === 3, { timeout: 60000 });
    assert.match(await page.$eval('.pv', el => el.textContent), /^#1 depth \d+ 4\. Qxf7#/);
    await page.click('#analyse-toggle');
    await page.waitForFunction(() => !document.body.dataset.analysing && document.body.dataset.stopMs, { timeout: 5000 });
    await page.close();
  } finally {
    plain.close();
  }
});

test('nothing went to the console as an error', () => {
  assert.deepEqual(problems, [], problems.join('\n'));
});
