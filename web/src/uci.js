// Reading what the engine prints: the option list of its reply to "uci" and
// the scored lines of a search. Only the text is taken apart here; what it
// means for the page is decided by the panels.

// "option name Piece Squares type spin default 100 min 0 max 200"
export function parseOption(line) {
  const m = /^option name (.+?) type (\w+)(.*)$/.exec(line);
  if (!m) return undefined;
  const option = { name: m[1], type: m[2] };
  const rest = m[3];
  for (const key of ['default', 'min', 'max']) {
    const v = new RegExp(`\\b${key} (\\S+)`).exec(rest);
    if (v) option[key] = m[2] === 'spin' ? Number(v[1]) : v[1];
  }
  return option;
}

// "info multipv 1 depth 12 seldepth 18 score cp 31 wdl 320 520 160 ... pv e2e4 e7e5"
// gives { multipv, depth, seldepth, score: { cp } or { mate }, bound, wdl, nodes, nps, time, pv };
// a line without a score (currmove, hashfull) gives undefined.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info' || words[1] === 'string' || !words.includes('score')) return undefined;
  const info = { multipv: 1, pv: [] };
  for (let i = 1; i < words.length; i++) {
    const w = words[i];
    switch (w) {
      case 'multipv': case 'depth': case 'seldepth': case 'nodes': case 'nps': case 'time': case 'hashfull':
        info[w] = Number(words[++i]);
        break;
      case 'score':
        info.score = { [words[i + 1]]: Number(words[i + 2]) };
        i += 2;
        if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') info.bound = words[++i];
        break;
      case 'wdl':
        info.wdl = words.slice(i + 1, i + 4).map(Number);
        i += 3;
        break;
      case 'pv':
        info.pv = words.slice(i + 1);
        i = words.length;
        break;
      default:
        break;
    }
  }
  return info.score && info.depth !== undefined ? info : undefined;
}

// "bestmove e2e4 ponder e7e5" gives { move, ponder }.
export function parseBestmove(line) {
  const words = line.trim().split(/\s+/);
  return { move: words[1], ponder: words[2] === 'ponder' ? words[3] : undefined };
}
