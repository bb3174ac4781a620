#!/usr/bin/env python3
# Reply choice at several threads: for each STS position, the move the main
# thread had and the helper's move the engine adopted, with the suite's points.
#   tools/measure/reply-choice.py ENGINE THREADS MOVETIME_MS OUT.jsonl   (resumes an unfinished OUT)
# ENGINE prints "info string adopt main ... helper ..." where it adopts a
# helper's line (reports/threads/reply-choice/README.md says how), which
# names both moves.
import json, sys, os
TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess  # noqa: E402
from measure.sts import read_suite  # noqa: E402
engine_path, threads, ms, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
pos = read_suite(os.path.join(ROOT, 'data', 'sts.epd'))
done = set()
if os.path.exists(out):
    for l in open(out): done.add(json.loads(l)['i'])
e = UciProcess([engine_path], cwd=ROOT)
e.start(['Threads=' + threads, 'Hash=64'])
with open(out, 'a') as f:
    for i, (fen, _, pts) in enumerate(pos):
        if i in done: continue
        e.send('ucinewgame'); e.send('position fen ' + fen); e.send('go movetime %d' % ms)
        lines = e.wait_for('bestmove', timeout=30)
        best = lines[-1].split()[1]
        ad = [l.split() for l in lines if l.startswith('info string adopt')]
        rec = {'i': i, 'best': best, 'pts': pts.get(best, 0)}
        if ad:
            a = ad[-1]
            rec.update(main=a[4], mscore=int(a[5]), mdepth=int(a[6]), helper=a[8], hscore=int(a[9]), hdepth=int(a[10]),
                       mpts=pts.get(a[4], 0), hpts=pts.get(a[8], 0))
        f.write(json.dumps(rec) + '\n'); f.flush()
e.close()
