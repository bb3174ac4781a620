// A chess clock for two sides with an increment: the running side's time
// is counted from the moment it started, so the display's ticking never
// adds up rounding errors.
export function createClock({ initialMs, incrementMs, onTick = () => {}, onFlag = () => {} }) {
  const left = { white: initialMs, black: initialMs };
  let running = null; // the colour whose time runs
  let since = 0;
  let timer = null;

  const now = () => performance.now();
  const remaining = color => Math.max(0, left[color] - (running === color ? now() - since : 0));

  function tick() {
    onTick();
    if (running && remaining(running) <= 0) {
      const flagged = running;
      pause();
      left[flagged] = 0;
      onFlag(flagged);
    }
  }

  function start(color) {
    pause();
    running = color;
    since = now();
    timer = setInterval(tick, 100);
    onTick();
  }

  function pause() {
    if (running) left[running] = remaining(running);
    running = null;
    clearInterval(timer);
    timer = null;
  }

  // The side to move completed its move: its increment, then the other
  // side's time runs.
  function press(color) {
    if (running !== color) return;
    pause();
    left[color] += incrementMs;
    start(color === 'white' ? 'black' : 'white');
  }

  return { start, pause, press, remaining, running: () => running, incrementMs };
}

export function formatClock(ms) {
  const tenths = Math.floor(ms / 100);
  const s = Math.floor(tenths / 10);
  const mm = Math.floor(s / 60);
  const ss = String(s % 60).padStart(2, '0');
  return s < 10 ? `${mm}:${ss}.${tenths % 10}` : `${mm}:${ss}`;
}
