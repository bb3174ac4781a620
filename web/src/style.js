// The nine style sliders: each the percentage of one group of the
// evaluation's weights, sent to the engine as its spin option. Their range
// and default come from the engine's own option list.
import { $, escapeHtml } from './dom.js';

export const STYLE_OPTIONS = ['Piece Squares', 'Mobility', 'King Attack', 'Shelter and Storm', 'Pawn Structure',
  'Passed Pawns', 'Rooks and Queens', 'Minor Pieces', 'Endgame King'];

export function createStyle(engine, onChange) {
  const inputs = new Map();
  let timer = null;

  const changed = () => {
    clearTimeout(timer);
    timer = setTimeout(onChange, 150);
  };

  function build() {
    const box = $('#sliders');
    box.innerHTML = '';
    for (const name of STYLE_OPTIONS) {
      const option = engine.options.get(name);
      if (!option || option.type !== 'spin') continue;
      const id = 'style-' + name.toLowerCase().replaceAll(' ', '-');
      const row = document.createElement('label');
      row.className = 'slider';
      row.innerHTML = `<span>${escapeHtml(name)}</span>` +
        `<input type="range" id="${id}" min="${option.min}" max="${option.max}" step="5" value="${option.default}">` +
        `<output>${option.default}</output>`;
      const input = row.querySelector('input');
      input.dataset.option = name;
      input.addEventListener('input', () => {
        row.querySelector('output').textContent = input.value;
        changed();
      });
      box.appendChild(row);
      inputs.set(name, input);
    }
  }

  function reset() {
    for (const [name, input] of inputs) {
      input.value = engine.options.get(name).default;
      input.nextElementSibling.textContent = input.value;
    }
    changed();
  }

  const values = () => Object.fromEntries([...inputs].map(([name, input]) => [name, Number(input.value)]));

  $('#sliders-reset').addEventListener('click', reset);
  return { build, values };
}
