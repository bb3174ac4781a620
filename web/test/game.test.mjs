// The page's game record: every way a game ends, the move notation the
// engine gets, and PGN both ways.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { newGame, play, current, moveFromUci, uciOf, timeOut, pgnOf, gameFromPgn, resultText } from '../src/game.js';

const playAll = (game, moves) => {
  for (const m of moves) {
    const move = moveFromUci(current(game), m);
    assert.ok(move, `${m} legal`);
    assert.ok(play(game, move), `${m} played`);
  }
  return game;
};

test('every game end, and none too early', () => {
  const cases = [
    ['fool\'s mate', undefined, 'f2f3 e7e5 g2g4 d8h4', 'checkmate', '0-1'],
    ['stalemate', 'k7/8/1Q6/8/8/8/8/7K w - - 0 1', 'b6c7', 'stalemate', '1/2-1/2'],
    ['insufficient material after a capture', '7k/8/8/8/8/8/4n3/4KB2 w - - 0 1', 'e1e2', 'insufficient material', '1/2-1/2'],
    ['threefold repetition', undefined, 'g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8', 'threefold repetition', '1/2-1/2'],
    ['fifty moves', '8/8/8/4k3/8/8/8/R3K3 w - - 99 80', 'a1a2', 'fifty-move rule', '1/2-1/2'],
    ['mate on the fiftieth move is mate', '7k/8/6K1/8/8/8/8/R7 w - - 99 80', 'a1a8', 'checkmate', '1-0'],
  ];
  for (const [name, fen, moves, reason, result] of cases) {
    const game = newGame(fen);
    assert.equal(game.error, undefined, name);
    const list = moves.split(' ');
    playAll(game, list.slice(0, -1));
    assert.equal(game.end, undefined, `${name}: not over before the last move`);
    playAll(game, list.slice(-1));
    assert.equal(game.end?.reason, reason, name);
    assert.equal(resultText(game.end), result, name);
    const legal = [...current(game).allDests()].find(([, to]) => to.nonEmpty());
    if (legal) assert.equal(play(game, { from: legal[0], to: legal[1].first() }), false, `${name}: no move after the end`);
  }
});

test('a repetition counts only positions with the same rights', () => {
  // The rooks go out and back: the position repeats on the board, but the
  // first one had castling rights, so the third occurrence is not yet reached.
  const game = newGame('r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1');
  playAll(game, 'a1b1 a8b8 b1a1 b8a8 a1b1 a8b8 b1a1 b8a8'.split(' '));
  assert.equal(game.end, undefined);
  playAll(game, 'a1b1 a8b8'.split(' '));
  assert.equal(game.end?.reason, 'threefold repetition');
});

test('moves go to the engine in its notation', () => {
  const game = newGame('r3k2r/pppq1ppp/8/8/8/8/1p3PPP/R3K2R b KQkq - 0 1');
  const cases = [
    ['e8g8', 'e8g8', 'O-O'], // the king's two steps, kept by chessops as king takes rook
    ['b2a1q', 'b2a1q', 'bxa1=Q+'],
  ];
  for (const [given, uci, san] of cases) {
    const g = newGame(game.startFen);
    const move = moveFromUci(current(g), given);
    assert.equal(uciOf(current(g), move), uci);
    play(g, move);
    assert.equal(g.moves[0].san, san);
  }
  const g = newGame(game.startFen);
  assert.equal(uciOf(current(g), moveFromUci(current(g), 'b2a1n')), 'b2a1n');
  assert.equal(moveFromUci(current(g), 'e8e6'), undefined);
  assert.equal(moveFromUci(current(g), 'junk'), undefined);
});

test('a flag falls: a loss, or a draw when the other side cannot mate', () => {
  const game = newGame();
  timeOut(game, 'white');
  assert.equal(resultText(game.end), '0-1');
  const bare = newGame('4k3/8/8/8/8/8/8/Q3K3 w - - 0 1');
  timeOut(bare, 'white');
  assert.equal(resultText(bare.end), '1/2-1/2');
});

test('PGN out and back in', () => {
  const game = playAll(newGame('r3k2r/pppq1ppp/8/8/8/8/1p3PPP/R3K2R b KQkq - 0 1'), ['e8g8', 'e1g1', 'b2a1q']);
  const pgn = pgnOf(game, { White: 'Tovrik', Black: 'You' });
  assert.match(pgn, /\[FEN "r3k2r\/pppq1ppp\/8\/8\/8\/8\/1p3PPP\/R3K2R b KQkq - 0 1"\]/);
  assert.match(pgn, /1\.\.\. O-O 2\. O-O bxa1=Q \*/);
  const back = gameFromPgn(pgn);
  assert.equal(back.error, undefined);
  assert.deepEqual(back.game.moves.map(m => m.uci), ['e8g8', 'e1g1', 'b2a1q']);
  const mated = gameFromPgn('1. f3 e5 2. g4 Qh4# 0-1');
  assert.equal(mated.game.end.reason, 'checkmate');
  assert.match(gameFromPgn('1. e4 e5 2. Ke3').error, /move 2: "Ke3"/);
  assert.match(gameFromPgn('').error, /no game|is not legal/);
});
