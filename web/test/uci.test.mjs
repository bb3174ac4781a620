// Reading the engine's lines: the scored line in its variants, and the
// lines that carry no score.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseInfo, parseOption, parseBestmove } from '../src/uci.js';

test('scored lines, and lines without a score', () => {
  const cases = [
    ['info multipv 2 depth 12 seldepth 18 score cp -31 wdl 120 500 380 hashfull 3 time 40 nodes 9000 nps 225000 pv e7e5 g1f3 ',
      { multipv: 2, depth: 12, score: { cp: -31 }, wdl: [120, 500, 380], pv: ['e7e5', 'g1f3'] }],
    ['info depth 5 seldepth 5 score mate -3 time 1 nodes 50 nps 50000 pv h7h8 a1a8',
      { multipv: 1, depth: 5, score: { mate: -3 }, pv: ['h7h8', 'a1a8'] }],
    ['info depth 9 score cp 20 lowerbound nodes 10 pv d2d4', { depth: 9, score: { cp: 20 }, bound: 'lowerbound', pv: ['d2d4'] }],
    ['info depth 1 seldepth 1 score cp 0', { depth: 1, score: { cp: 0 }, pv: [] }],
  ];
  for (const [line, want] of cases) {
    const got = parseInfo(line);
    for (const [k, v] of Object.entries(want)) assert.deepEqual(got[k], v, `${k} of "${line}"`);
  }
  for (const line of ['info depth 7', 'info currmove e2e4 currmovenumber 1', 'info string depth 3 score cp 5 from a message', 'info hashfull 10']) {
    assert.equal(parseInfo(line), undefined, line);
  }
});

test('options and the reply', () => {
  assert.deepEqual(parseOption('option name Shelter and Storm type spin default 100 min 0 max 200'),
    { name: 'Shelter and Storm', type: 'spin', default: 100, min: 0, max: 200 });
  assert.deepEqual(parseOption('option name Clear Hash type button'), { name: 'Clear Hash', type: 'button' });
  assert.equal(parseOption('id name Tovrik'), undefined);
  assert.deepEqual(parseBestmove('bestmove e2e4  ponder e7e5 '), { move: 'e2e4', ponder: 'e7e5' });
  assert.deepEqual(parseBestmove('bestmove 0000'), { move: '0000', ponder: undefined });
});
