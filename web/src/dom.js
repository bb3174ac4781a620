// Small helpers the panels share: finding elements, the "position" command
// of a game, the numbered move list.
import { INITIAL_FEN } from 'chessops/fen';

export const $ = sel => document.querySelector(sel);

export const escapeHtml = s => s.replace(/[&<>"]/g, c => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

// The game up to `ply` moves (all of them by default) as the engine's
// "position" command.
export function positionCommand(game, ply = game.moves.length) {
  const start = game.startFen === INITIAL_FEN ? 'position startpos' : `position fen ${game.startFen}`;
  const moves = game.moves.slice(0, ply).map(m => m.uci);
  return moves.length ? `${start} moves ${moves.join(' ')}` : start;
}

// The moves as list items, numbered from the game's first move (a game
// from a set position may start with Black); `current` marks one ply.
export function moveListHtml(game, current) {
  const first = game.start;
  let number = first.fullmoves;
  let white = first.turn === 'white';
  const items = [];
  game.moves.forEach((m, i) => {
    const label = white ? `${number}.` : i === 0 ? `${number}…` : '';
    const mark = current === i + 1 ? ' class="current"' : '';
    items.push(`<li data-ply="${i + 1}"${mark}><span class="n">${label}</span>${escapeHtml(m.san)}</li>`);
    if (!white) number++;
    white = !white;
  });
  return items.join('');
}
