// The Play panel: a game against Tovrik at a chosen level and clock. The
// engine gets the position and both clocks for each of its moves; the
// page's clock decides a fallen flag, chessops every other end.
import { newGame, play, current, moveFromUci, timeOut, resign, pgnOf, resultText, fenOf } from './game.js';
import { createClock, formatClock } from './clock.js';
import { $, positionCommand, moveListHtml } from './dom.js';

export function createPlay({ engine, board, style, settings, hooks }) {
  const levelSel = $('#level');

  // The levels the engine announces (UCI_Elo's range, in steps of 100),
  // and full strength.
  function buildLevels() {
    const elo = engine.options.get('UCI_Elo') || { min: 1000, max: 2600, default: 1500 };
    const levels = [];
    for (let e = elo.min; e <= elo.max; e += 100) levels.push(e);
    if (levels[levels.length - 1] !== elo.max) levels.push(elo.max);
    const chosen = levelSel.value;
    levelSel.innerHTML = levels.map(e => `<option value="${e}">Elo ${e}</option>`).join('') +
      '<option value="full">full strength</option>';
    levelSel.value = chosen && [...levelSel.options].some(o => o.value === chosen) ? chosen : String(elo.default);
  }
  buildLevels();

  let game = null;
  let human = 'white';
  let clock = null;
  let token = 0; // changes whenever a pending engine reply must be ignored
  let active = true;
  let names = {};

  const status = text => { $('#play-status').textContent = text; };

  function levelOptions() {
    const level = levelSel.value;
    return level === 'full'
      ? { UCI_LimitStrength: false, MultiPV: 1 }
      : { UCI_LimitStrength: true, UCI_Elo: Number(level), MultiPV: 1 };
  }

  function render() {
    if (!active) return;
    const pos = current(game);
    const last = game.moves[game.moves.length - 1];
    board.show(pos, {
      orientation: human,
      movable: !game.end && pos.turn === human && clock.running() === human ? human : undefined,
      lastMove: last ? [last.uci.slice(0, 2), last.uci.slice(2, 4)] : undefined,
      onMove: humanMoved,
    });
    $('#play-moves').innerHTML = moveListHtml(game);
    $('#play-moves').lastElementChild?.scrollIntoView({ block: 'nearest' });
    $('#pgn-out').value = pgnOf(game, names);
    $('#resign').disabled = !!game.end;
    hooks.set({ fen: fenOf(pos), turn: pos.turn, result: game.end ? resultText(game.end) : '' });
    renderClocks();
  }

  function renderClocks() {
    if (!clock) return;
    const top = human === 'white' ? 'black' : 'white';
    for (const [id, color] of [['#clock-top', top], ['#clock-bottom', human]]) {
      const el = $(id);
      el.hidden = !active;
      el.textContent = `${color === human ? 'You' : 'Tovrik'} ${formatClock(clock.remaining(color))}`;
      el.classList.toggle('running', clock.running() === color);
      el.classList.toggle('low', clock.remaining(color) < 10000);
    }
  }

  // The engine's reply still on its way is not wanted any more.
  function forgetReply() {
    token++;
    hooks.set({ thinking: '' });
  }

  function finished() {
    clock.pause();
    forgetReply();
    engine.stop();
    const end = game.end;
    const who = end.winner === undefined ? 'Draw' : end.winner === human ? 'You win' : 'Tovrik wins';
    status(`${who} (${resultText(end)}): ${end.reason}.`);
    render();
  }

  function afterMove() {
    if (game.end) return finished();
    const pos = current(game);
    clock.press(pos.turn === 'white' ? 'black' : 'white');
    render();
    if (pos.turn !== human) think();
    else status('Your move.');
  }

  function humanMoved(move) {
    if (game.end || current(game).turn !== human) return;
    if (!play(game, move)) return render();
    afterMove();
  }

  function think() {
    const mine = ++token;
    const pos = current(game);
    const inc = clock.incrementMs;
    const go = `wtime ${Math.round(clock.remaining('white'))} btime ${Math.round(clock.remaining('black'))} winc ${inc} binc ${inc}`;
    status('Tovrik is thinking…');
    hooks.set({ thinking: 'yes' });
    engine.go(positionCommand(game), go, () => {}, { ...settings.values(), ...style.values(), ...levelOptions() }).then(best => {
      if (mine !== token || game.end) return;
      hooks.set({ thinking: '' });
      const move = best.move && moveFromUci(pos, best.move);
      if (!move || !play(game, move)) {
        status(`Tovrik answered "${best.move}", not a legal move here; the game stops.`);
        clock.pause();
        return;
      }
      afterMove();
    });
  }

  function start(startFen) {
    const g = newGame(startFen);
    if (g.error) return status(`Cannot start from this position: ${g.error}`);
    forgetReply();
    clock?.pause();
    game = g;
    const colour = $('#colour').value;
    human = colour === 'random' ? (Math.random() < 0.5 ? 'white' : 'black') : colour;
    const [base, inc] = $('#time-control').value.split('+').map(Number);
    const level = levelSel.value === 'full' ? 'full strength' : `Elo ${levelSel.value}`;
    names = {
      White: human === 'white' ? 'You' : `Tovrik (${level})`,
      Black: human === 'black' ? 'You' : `Tovrik (${level})`,
      TimeControl: `${base}+${inc}`,
    };
    clock = createClock({
      initialMs: base * 1000,
      incrementMs: inc * 1000,
      onTick: renderClocks,
      onFlag: color => { timeOut(game, color); finished(); },
    });
    engine.newGame();
    if (game.end) return finished();
    clock.start(current(game).turn);
    render();
    if (current(game).turn !== human) think();
    else status('Your move.');
  }

  // Leaving the panel pauses the game (and the engine's thinking);
  // coming back goes on where it was.
  function show(on) {
    active = on;
    $('#play').hidden = !on;
    if (!game) {
      for (const id of ['#clock-top', '#clock-bottom']) $(id).hidden = true;
      if (on) board.show(newGame().positions[0], { orientation: 'white' });
      return;
    }
    if (!on) {
      if (!game.end) {
        clock.pause();
        forgetReply();
        status('Game paused while you analysed.');
      }
      renderClocks();
      return;
    }
    render();
    if (!game.end && !clock.running()) {
      const turn = current(game).turn;
      clock.start(turn);
      render();
      if (turn !== human) think();
      else status('Your move.');
    }
  }

  $('#new-game').addEventListener('click', () => start());
  $('#resign').addEventListener('click', () => {
    if (!game || game.end) return;
    resign(game, human);
    finished();
  });
  $('#copy-pgn').addEventListener('click', () => {
    const text = $('#pgn-out');
    text.select();
    navigator.clipboard?.writeText(text.value).catch(() => document.execCommand('copy'));
  });

  return { show, start, buildLevels, game: () => game, human: () => human };
}
