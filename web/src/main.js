// The page: one engine worker shared by the Play and Analyse panels, the
// board they take turns on, and the address's #fen=...&analyse=1 that opens
// a position (and starts its analysis).
import 'chessground/assets/chessground.base.css';
import 'chessground/assets/chessground.brown.css';
import 'chessground/assets/chessground.cburnett.css';
import '../style.css';
import { createEngine } from './engine.js';
import { createBoard } from './board.js';
import { createStyle } from './style.js';
import { createSettings } from './settings.js';
import { createPlay } from './play.js';
import { createAnalyse } from './analyse.js';
import { $ } from './dom.js';
import { prefix } from './game.js';

// What a browser test reads: data-engine (and data-engine-ms, its time from
// the page's start), data-fen, data-turn, data-result,
// data-thinking, data-analysing, data-evaluated, data-stop-ms on <body>.
const hooks = {
  set(values) {
    for (const [k, v] of Object.entries(values)) {
      if (v === '' || v === undefined) delete document.body.dataset[k];
      else document.body.dataset[k] = v;
    }
  },
};

const engineState = $('#engine-state');
const engine = createEngine('tovrik-worker.js', {
  onState: state => {
    hooks.set({ engine: state, engineMs: performance.now().toFixed(0) });
    engineState.textContent = state === 'ready' ? `${engine.name} ready` : 'the engine could not start';
    engineState.classList.toggle('failed', state === 'failed');
  },
});
const board = createBoard($('#board'));
let analyse;
const style = createStyle(engine, () => analyse.sliderMoved());
const settings = createSettings(engine);
const play = createPlay({ engine, board, style, settings, hooks });
analyse = createAnalyse({ engine, board, style, settings, hooks });

function showTab(name) {
  $('#tab-play').setAttribute('aria-pressed', String(name === 'play'));
  $('#tab-analyse').setAttribute('aria-pressed', String(name === 'analyse'));
  // The panel left first, so that it stops what it ran before the other starts.
  if (name === 'play') { analyse.show(false); play.show(true); } else { play.show(false); analyse.show(true); }
}

function openFromAddress() {
  const params = new URLSearchParams(location.hash.slice(1));
  const fen = params.get('fen');
  if (!fen) return false;
  showTab('analyse');
  analyse.openFen(fen, params.get('analyse') === '1');
  return true;
}

$('#tab-play').addEventListener('click', () => showTab('play'));
$('#tab-analyse').addEventListener('click', () => showTab('analyse'));
$('#game-to-analysis').addEventListener('click', () => {
  const game = play.game();
  showTab('analyse');
  if (game) analyse.setLine(prefix(game, game.moves.length), undefined, play.human()); // a copy: the game may go on
});
$('#play-from-here').addEventListener('click', () => {
  const fen = analyse.fen();
  showTab('play');
  play.start(fen);
});
window.addEventListener('hashchange', openFromAddress);

engine.ready.then(() => {
  style.build();
  settings.build();
  play.buildLevels();
});
if (!openFromAddress()) showTab('play');
