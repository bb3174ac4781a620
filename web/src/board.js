// The board: chessground showing a chessops position, letting the user move
// only where chessops says a move is legal, and asking which piece a pawn
// becomes on the last rank.
import { Chessground } from 'chessground';
import { chessgroundDests } from 'chessops/compat';
import { parseSquare } from 'chessops/util';
import { fenOf, moveFromUci } from './game.js';

const PROMOTIONS = ['queen', 'knight', 'rook', 'bishop'];

export function createBoard(el) {
  let onMove = () => {};
  let shown = null; // the chessops position on the board
  const cg = Chessground(el, {
    coordinates: true,
    animation: { duration: 150 },
    premovable: { enabled: false },
    draggable: { showGhost: true },
    movable: { free: false, showDests: true, events: { after: (orig, dest) => userMoved(orig, dest) } },
    drawable: { enabled: true },
  });

  // Chessground keeps the board's place on the screen until a scroll or a
  // resize; anything above it that grows or shrinks (a clock shown, a status
  // line) would make a click land on the wrong square, so the place is
  // measured again on each press.
  for (const type of ['mousedown', 'touchstart']) {
    el.addEventListener(type, () => cg.state.dom.bounds.clear(), { capture: true, passive: true });
  }

  function userMoved(orig, dest) {
    if (!shown) return;
    const pawn = shown.board.get(parseSquare(orig))?.role === 'pawn';
    const lastRank = dest[1] === '1' || dest[1] === '8';
    if (pawn && lastRank) {
      askPromotion(shown.turn, role => {
        const move = role && moveFromUci(shown, orig + dest + (role === 'knight' ? 'n' : role[0]));
        if (move) onMove(move);
        else show(shown, current); // cancelled: the pawn goes back
      });
      return;
    }
    const move = moveFromUci(shown, orig + dest);
    if (move) onMove(move);
  }

  // Four buttons over the board; a click outside them cancels.
  function askPromotion(color, done) {
    const box = document.createElement('div');
    box.className = 'promotion';
    for (const role of PROMOTIONS) {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.role = role;
      b.title = role;
      b.innerHTML = `<piece class="${role} ${color}"></piece>`;
      b.addEventListener('click', ev => { ev.stopPropagation(); box.remove(); done(role); });
      box.appendChild(b);
    }
    box.addEventListener('click', () => { box.remove(); done(undefined); });
    el.appendChild(box);
  }

  let current = {};
  // Shows `pos`; `opts.movable` is the colour the user may move for
  // (undefined: none), `opts.lastMove` the squares to mark.
  function show(pos, opts = {}) {
    shown = pos;
    current = opts;
    onMove = opts.onMove || (() => {});
    const movable = opts.movable && opts.movable === pos.turn && !pos.isEnd();
    cg.set({
      fen: fenOf(pos),
      turnColor: pos.turn,
      orientation: opts.orientation || 'white',
      check: pos.isCheck() ? pos.turn : false,
      lastMove: opts.lastMove,
      movable: { color: movable ? pos.turn : undefined, dests: movable ? chessgroundDests(pos) : new Map() },
    });
    cg.setAutoShapes(opts.arrows || []);
  }

  return {
    show,
    arrows: shapes => cg.setAutoShapes(shapes),
    orientation: () => cg.state.orientation,
  };
}
