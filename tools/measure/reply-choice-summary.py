# Counts and points of the adopted replies in the output files of
# tools/measure/reply-choice.py.
import json, sys
for f in sys.argv[1:]:
    r=[json.loads(l) for l in open(f)]
    a=[x for x in r if 'main' in x]
    d=[x for x in a if x['main']!=x['helper']]
    better=sum(x['hpts']>x['mpts'] for x in d); worse=sum(x['hpts']<x['mpts'] for x in d)
    print(f"{f}: {len(r)} positions, adopted {len(a)} ({100*len(a)/len(r):.1f} %), other move {len(d)}: "
          f"main's moves {sum(x['mpts'] for x in d)} points, helpers' {sum(x['hpts'] for x in d)}; "
          f"helper's move better {better}, worse {worse}, equal {len(d)-better-worse}; "
          f"depth gain {sum(x['hdepth']-x['mdepth'] for x in a)/max(1,len(a)):.2f}; total {sum(x['pts'] for x in r)} of {10*len(r)}")
