// The page's one link to Tovrik: a Web Worker spoken to in UCI, one command
// line per message out, one printed line per message back. Commands that
// need the engine idle (a new position, an option, "eval") first stop a
// running search and wait for its bestmove, so that two panels never mix
// their commands into one search.
import { parseOption, parseInfo, parseBestmove } from './uci.js';

export function createEngine(workerUrl, { onState = () => {} } = {}) {
  const worker = new Worker(workerUrl);
  const options = new Map(); // name -> announced option
  const values = new Map(); // name -> value last sent
  let search = null; // { onInfo, done, resolve, stopSent }
  let collector = null; // lines gathered until "readyok"
  let chain = Promise.resolve();
  let readyResolve;
  const ready = new Promise(resolve => { readyResolve = resolve; });
  const engine = { options, ready, name: '', lastStopMs: undefined };

  const send = line => worker.postMessage(line);

  worker.onmessage = e => {
    const line = String(e.data).trimEnd();
    if (collector && line !== 'readyok') {
      collector.lines.push(line);
    } else if (line.startsWith('option ')) {
      const option = parseOption(line);
      if (option) options.set(option.name, option);
    } else if (line.startsWith('id name ')) {
      engine.name = line.slice(8);
    } else if (line === 'uciok') {
      onState('ready');
      readyResolve();
    } else if (line === 'readyok') {
      if (collector) {
        const { lines, resolve } = collector;
        collector = null;
        resolve(lines);
      }
    } else if (line.startsWith('bestmove')) {
      if (search) {
        const s = search;
        search = null;
        engine.lastStopMs = s.stopSent === undefined ? undefined : performance.now() - s.stopSent;
        s.resolve(parseBestmove(line));
      }
    } else if (line.startsWith('info ')) {
      const info = parseInfo(line);
      if (info && search) search.onInfo(info);
      if (line.startsWith('info string error')) onState('failed');
    }
  };
  worker.onerror = () => onState('failed');

  // One command group at a time, in the order asked.
  const exclusive = fn => {
    const run = chain.then(fn);
    chain = run.catch(() => {});
    return run;
  };

  // Stops the running search, if any, and waits for its reply.
  const halt = async () => {
    if (!search) return;
    const s = search;
    if (s.stopSent === undefined) {
      s.stopSent = performance.now();
      send('stop');
    }
    await s.done;
  };

  const syncOptions = wanted => {
    for (const [name, value] of Object.entries(wanted)) {
      if (!options.has(name) || values.get(name) === String(value)) continue;
      values.set(name, String(value));
      send(`setoption name ${name} value ${value}`);
    }
  };

  // Starts a search of `position` (a "position ..." command) with the
  // given go arguments; the options are set first where they differ from
  // what the engine has. Resolves with the bestmove once the search ends.
  engine.go = (position, goArgs, onInfo, wanted = {}) => {
    let done;
    const started = exclusive(async () => {
      await ready;
      await halt();
      syncOptions(wanted);
      send(position);
      send('go ' + goArgs);
      let resolve;
      done = new Promise(r => { resolve = r; });
      search = { onInfo, done, resolve, stopSent: undefined };
    });
    return started.then(() => done);
  };

  // Stops any search; resolves once its bestmove came (at once when idle).
  engine.stop = () => exclusive(halt);

  // The engine's own term-by-term evaluation of `position`, as the lines
  // of its "eval" command.
  engine.evaluate = (position, wanted = {}) => exclusive(async () => {
    await ready;
    await halt();
    syncOptions(wanted);
    const lines = new Promise(resolve => { collector = { lines: [], resolve }; });
    send(position);
    send('eval');
    send('isready');
    return lines;
  });

  engine.newGame = () => exclusive(async () => {
    await ready;
    await halt();
    send('ucinewgame');
  });

  send('uci');
  return engine;
}
