// The Analyse panel: a position from a FEN, a PGN or moves on the board,
// searched without end ("go infinite") for up to five lines, with the
// engine's win/draw/loss chances, its evaluation term by term and the
// style sliders. Scores are shown for White, as on most boards.
import { newGame, prefix, play, fenOf, gameFromPgn, moveFromUci } from './game.js';
import { makeSanVariation } from 'chessops/san';
import { $, escapeHtml, positionCommand, moveListHtml } from './dom.js';

export function createAnalyse({ engine, board, style, settings, hooks }) {
  let game = newGame();
  let ply = 0;
  let analysing = false;
  let searchId = 0; // the search whose lines are shown
  let evalId = 0;
  let lines = new Map(); // multipv -> info
  let active = false;
  let orientation = 'white';

  const pos = () => game.positions[ply];
  const status = text => { $('#analyse-status').textContent = text; };
  const wanted = () => ({ ...settings.values(), ...style.values(), UCI_LimitStrength: false, MultiPV: Number($('#multipv').value), UCI_ShowWDL: true });

  function scoreText(score, whiteToMove) {
    const sign = whiteToMove ? 1 : -1;
    if (score.mate !== undefined) return `#${score.mate * sign}`;
    const pawns = (score.cp * sign) / 100;
    return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
  }

  // The engine's moves as SAN from the analysed position, up to the first
  // one that is not legal there (none should be).
  function sanLine(start, uciMoves) {
    const p = start.clone();
    const moves = [];
    for (const u of uciMoves) {
      const m = moveFromUci(p, u);
      if (!m) break;
      moves.push(m);
      p.play(m);
    }
    return makeSanVariation(start, moves);
  }

  function renderLines() {
    const start = pos();
    const white = start.turn === 'white';
    const html = [...lines.values()].sort((a, b) => a.multipv - b.multipv).map(info =>
      `<div class="pv" data-multipv="${info.multipv}" data-depth="${info.depth}">` +
      `<span class="score">${scoreText(info.score, white)}</span> ` +
      `<span class="depth">depth ${info.depth}</span> ` +
      `<span class="line">${escapeHtml(sanLine(start, info.pv))}</span></div>`).join('');
    $('#lines').innerHTML = html;
    const best = lines.get(1);
    if (best?.wdl) {
      const [w, d, l] = white ? best.wdl : [...best.wdl].reverse();
      const bar = $('#wdl');
      bar.hidden = !active;
      bar.querySelector('.w').style.width = `${w / 10}%`;
      bar.querySelector('.d').style.width = `${d / 10}%`;
      bar.querySelector('.l').style.width = `${l / 10}%`;
      bar.title = `White wins ${w / 10} %, draw ${d / 10} %, Black wins ${l / 10} %`;
      const text = $('#wdl-text');
      text.hidden = !active;
      text.textContent = `White wins ${(w / 10).toFixed(1)} % · draw ${(d / 10).toFixed(1)} % · Black wins ${(l / 10).toFixed(1)} %`;
    }
    if (best?.pv[0] && active) {
      board.arrows([{ orig: best.pv[0].slice(0, 2), dest: best.pv[0].slice(2, 4), brush: 'paleBlue' }]);
    }
  }

  function renderButton() {
    $('#analyse-toggle').textContent = analysing ? 'Stop' : 'Analyse';
    $('#analyse-toggle').classList.toggle('on', analysing);
    hooks.set({ analysing: analysing ? 'yes' : '' });
  }

  function startSearch() {
    const id = ++searchId;
    lines = new Map();
    renderLines();
    const p = pos();
    status(endText(p));
    // With no move to make there is nothing to search.
    analysing = !(p.isCheckmate() || p.isStalemate());
    renderButton();
    if (!analysing) return;
    engine.go(positionCommand(game, ply), 'infinite', info => {
      if (id !== searchId) return;
      lines.set(info.multipv, info);
      renderLines();
    }, wanted()).then(best => {
      if (id !== searchId) return;
      analysing = false;
      renderButton();
      const ms = engine.lastStopMs;
      if (ms !== undefined) {
        hooks.set({ stopMs: ms.toFixed(1) });
        status(`Stopped: best move ${best.move}, the reply came ${ms.toFixed(0)} ms after "stop".`);
      }
    });
  }

  function stopSearch() {
    engine.stop();
  }

  const endText = p => p.isCheckmate() ? 'Checkmate.' : p.isStalemate() ? 'Stalemate.' :
    p.isInsufficientMaterial() ? 'Insufficient material.' : '';

  // The engine's "eval" for the position shown, then the search again if
  // it was running.
  async function evaluate() {
    const id = ++evalId;
    const again = analysing;
    if (again) searchId++; // the stopped search's reply is not shown
    const out = await engine.evaluate(positionCommand(game, ply), wanted());
    if (id !== evalId) return;
    $('#eval').textContent = out.join('\n');
    hooks.set({ evaluated: String(id) });
    if (again && active) startSearch();
    else if (again) { analysing = false; renderButton(); }
  }

  function render() {
    if (!active) return;
    const p = pos();
    const last = ply > 0 ? game.moves[ply - 1].uci : undefined;
    board.show(p, {
      orientation,
      movable: p.turn,
      lastMove: last ? [last.slice(0, 2), last.slice(2, 4)] : undefined,
      onMove: userMoved,
    });
    const list = $('#analyse-moves');
    list.innerHTML = moveListHtml(game, ply);
    list.querySelector('.current')?.scrollIntoView({ block: 'nearest' });
    const fen = fenOf(p);
    $('#fen').value = fen;
    $('#link').href = '#fen=' + encodeURIComponent(fen);
    hooks.set({ fen, turn: p.turn });
    $('#wdl').hidden = $('#wdl-text').hidden = !lines.get(1)?.wdl;
  }

  function positionChanged() {
    lines = new Map();
    $('#lines').innerHTML = '';
    render();
    if (!analysing) status(endText(pos()));
    evaluate();
  }

  function userMoved(move) {
    const line = prefix(game, ply);
    if (!play(line, move, { pastDraws: true })) return render();
    game = line;
    ply = game.moves.length;
    positionChanged();
  }

  function go(to) {
    const next = Math.max(0, Math.min(game.moves.length, to));
    if (next === ply) return;
    ply = next;
    positionChanged();
  }

  // A game (from the Play panel, a PGN) or a position to look at.
  function setLine(g, at = g.moves.length, side = orientation) {
    game = g;
    orientation = side;
    ply = at;
    positionChanged();
  }

  function openFen(fen, start = false) {
    const g = newGame(fen);
    if (g.error) {
      status(`FEN not taken: ${g.error}`);
      return false;
    }
    // The position shown already (its own link followed): the line stays.
    if (g.startFen !== fenOf(pos())) setLine(g);
    if (start && !analysing) startSearch();
    return true;
  }

  function show(on) {
    active = on;
    $('#analyse').hidden = !on;
    if (!on) {
      $('#wdl').hidden = $('#wdl-text').hidden = true;
      if (analysing) stopSearch();
      return;
    }
    orientation = board.orientation(); // as the game left it
    render();
    renderLines();
    evaluate();
  }

  $('#analyse-toggle').addEventListener('click', () => (analysing ? stopSearch() : startSearch()));
  $('#multipv').addEventListener('change', () => { if (analysing) startSearch(); });
  $('#threads').addEventListener('change', () => { if (analysing) startSearch(); });
  $('#fen-form').addEventListener('submit', e => {
    e.preventDefault();
    openFen($('#fen').value);
  });
  $('#load-pgn').addEventListener('click', () => {
    const r = gameFromPgn($('#pgn-in').value);
    if (r.error && !r.game) return status(`PGN not taken: ${r.error}`);
    setLine(r.game);
    if (r.error) status(`PGN read up to an error: ${r.error}`);
  });
  $('#nav-first').addEventListener('click', () => go(0));
  $('#nav-prev').addEventListener('click', () => go(ply - 1));
  $('#nav-next').addEventListener('click', () => go(ply + 1));
  $('#nav-last').addEventListener('click', () => go(game.moves.length));
  $('#flip').addEventListener('click', () => {
    orientation = orientation === 'white' ? 'black' : 'white';
    render();
    renderLines();
  });
  $('#analyse-moves').addEventListener('click', e => {
    const li = e.target.closest('li');
    if (li) go(Number(li.dataset.ply));
  });
  document.addEventListener('keydown', e => {
    if (!active || e.target.closest('input, textarea, select')) return;
    if (e.key === 'ArrowLeft') go(ply - 1);
    if (e.key === 'ArrowRight') go(ply + 1);
  });

  // A slider moved: only the panel on show may take the engine (a game in
  // the Play panel keeps its search).
  const sliderMoved = () => { if (active) evaluate(); };

  return { show, setLine, openFen, sliderMoved, fen: () => fenOf(pos()) };
}
