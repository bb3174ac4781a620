// A game as the page keeps it: the starting position, the moves played and
// the position after each, how it ended, and its PGN. The rules are those of
// chessops; what chessops leaves to a GUI (repetition, the fifty-move count,
// a fallen flag) is decided here.
import { Chess, castlingSide, normalizeMove } from 'chessops/chess';
import { makeFen, parseFen, INITIAL_FEN } from 'chessops/fen';
import { makeSanAndPlay, parseSan } from 'chessops/san';
import { parseUci, makeUci, makeSquare } from 'chessops/util';
import { parsePgn, startingPosition, makePgn, defaultGame, ChildNode } from 'chessops/pgn';

// The position of a FEN, or an error text a user can act on.
export function positionFromFen(fen) {
  const setup = parseFen(fen.trim());
  if (setup.isErr) return { error: `not a FEN (${setup.error.message})` };
  const pos = Chess.fromSetup(setup.value);
  if (pos.isErr) return { error: `not a legal position (${pos.error.message})` };
  return { pos: pos.value };
}

export const fenOf = pos => makeFen(pos.toSetup());

// What repeats for the repetition rule: the placement, the side to move,
// the castling rights and a capture en passant that can really be made
// (chessops' setup keeps only a legal en-passant square).
const repetitionKey = pos => fenOf(pos).split(' ').slice(0, 4).join(' ');

// The move in the notation the engine takes: castling as the king's two
// steps (chessops keeps it as the king taking its rook).
export function uciOf(pos, move) {
  const side = castlingSide(pos, move);
  if (!side) return makeUci(move);
  const rank = pos.turn === 'white' ? '1' : '8';
  return makeSquare(move.from) + (side === 'h' ? 'g' : 'c') + rank;
}

// A move given as UCI text (from the engine or the board), if legal here.
export function moveFromUci(pos, text) {
  const move = parseUci(text);
  if (!move || move.from === undefined) return undefined;
  const normal = normalizeMove(pos, move);
  return pos.isLegal(normal) ? normal : undefined;
}

export function newGame(startFen = INITIAL_FEN) {
  const start = positionFromFen(startFen);
  if (start.error) return { error: start.error };
  const pos = start.pos;
  return {
    startFen: fenOf(pos),
    start: pos.clone(),
    moves: [], // { move, uci, san }
    positions: [pos.clone()],
    counts: new Map([[repetitionKey(pos), 1]]),
    end: endOf(pos, 1),
  };
}

export const current = game => game.positions[game.positions.length - 1];

// The same game cut after its first `ply` moves.
export function prefix(game, ply) {
  const cut = newGame(game.startFen);
  for (const m of game.moves.slice(0, ply)) play(cut, m.move, { pastDraws: true });
  return cut;
}

// Plays a legal move (a chessops move); returns false, changing nothing,
// for an illegal one or after the end. With `pastDraws` (analysis) a line
// goes on after a repetition or the fifty moves.
export function play(game, move, { pastDraws = false } = {}) {
  if (game.end && !pastDraws) return false;
  const pos = current(game).clone();
  if (!pos.isLegal(move)) return false;
  const uci = uciOf(pos, move);
  const san = makeSanAndPlay(pos, move);
  game.moves.push({ move, uci, san });
  game.positions.push(pos);
  const key = repetitionKey(pos);
  const seen = (game.counts.get(key) || 0) + 1;
  game.counts.set(key, seen);
  game.end = endOf(pos, seen);
  return true;
}

// The end after a move, checked in the order the rules give: a mate or
// stalemate on the move that also completes fifty moves or a repetition
// stands.
function endOf(pos, repetitions) {
  if (pos.isCheckmate()) {
    const winner = pos.turn === 'white' ? 'black' : 'white';
    return { winner, reason: 'checkmate' };
  }
  if (pos.isStalemate()) return { winner: undefined, reason: 'stalemate' };
  if (pos.isInsufficientMaterial()) return { winner: undefined, reason: 'insufficient material' };
  if (repetitions >= 3) return { winner: undefined, reason: 'threefold repetition' };
  if (pos.halfmoves >= 100) return { winner: undefined, reason: 'fifty-move rule' };
  return undefined;
}

// A flag fell: the side that ran out loses, unless the other side has no
// way to mate at all.
export function timeOut(game, color) {
  if (game.end) return;
  const other = color === 'white' ? 'black' : 'white';
  game.end = current(game).hasInsufficientMaterial(other)
    ? { winner: undefined, reason: `${color} out of time, ${other} cannot mate` }
    : { winner: other, reason: `${color} out of time` };
}

export function resign(game, color) {
  if (game.end) return;
  game.end = { winner: color === 'white' ? 'black' : 'white', reason: `${color} resigned` };
}

export const resultText = end => !end ? '*' : end.winner === 'white' ? '1-0' : end.winner === 'black' ? '0-1' : '1/2-1/2';

// The game as PGN, headers first; a game from a set position carries its FEN.
export function pgnOf(game, headers = {}) {
  const pgn = defaultGame(() => new Map());
  const today = new Date().toISOString().slice(0, 10).replaceAll('-', '.');
  const all = { Event: 'Casual game', Site: 'Tovrik in the browser', Date: today, White: '?', Black: '?', ...headers };
  for (const [k, v] of Object.entries(all)) pgn.headers.set(k, v);
  pgn.headers.set('Result', resultText(game.end));
  if (game.startFen !== INITIAL_FEN) {
    pgn.headers.set('SetUp', '1');
    pgn.headers.set('FEN', game.startFen);
  }
  if (game.end) pgn.headers.set('Termination', game.end.reason);
  let node = pgn.moves;
  for (const m of game.moves) {
    const child = new ChildNode({ san: m.san });
    node.children.push(child);
    node = child;
  }
  return makePgn(pgn);
}

// The main line of the first game of a PGN text, as a game of the page.
export function gameFromPgn(text) {
  const games = parsePgn(text);
  if (games.length === 0) return { error: 'no game in this PGN' };
  const start = startingPosition(games[0].headers);
  if (start.isErr) return { error: `the PGN's start: ${start.error.message}` };
  const game = newGame(fenOf(start.value));
  if (game.error) return game;
  let ply = 0;
  for (const node of games[0].moves.mainline()) {
    const move = parseSan(current(game), node.san);
    if (!move || !play(game, move)) return { error: `move ${Math.floor(ply / 2) + 1}: "${node.san}" is not legal here`, game };
    ply++;
  }
  return { game };
}
