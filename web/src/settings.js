// The engine's resources: its threads (more than one only where the page
// is cross-origin isolated and the engine announces more) and its table.
import { $ } from './dom.js';

const HASH_MB = 64;

export function createSettings(engine) {
  const select = $('#threads');

  function build() {
    const option = engine.options.get('Threads');
    const cores = navigator.hardwareConcurrency || 1;
    const most = self.crossOriginIsolated && option ? Math.min(option.max, cores) : 1;
    select.innerHTML = Array.from({ length: most }, (_, i) => `<option>${i + 1}</option>`).join('');
    // Half the cores by default: the page, the browser and the rest of the
    // machine keep theirs.
    select.value = String(Math.max(1, Math.min(most, Math.floor(cores / 2))));
    $('#threads-label').hidden = most === 1;
  }

  const values = () => ({ Threads: Number(select.value || 1), Hash: HASH_MB });
  return { build, values };
}
