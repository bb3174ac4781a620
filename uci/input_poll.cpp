// The input poll of a running search: serves "stop", "ponderhit", "isready"
// and "quit" from standard input between the nodes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "search/report.h"

void pollInput(Engine& engine) {
    // Tools search without a protocol on standard input: nothing to serve.
    if (engine.quiet) return;
    // Once a stop has been read, whatever follows it ("position", "go" of the
    // next move, sent at once by a GUI whose ponder move was wrong) is the
    // command loop's to read after the reply: reading it here would drop it.
    if (engine.limits.mode == ModeStopped || engine.pendingStop) return;
    if (!inputAvailable()) return;
    char line[512];
    if (!readLine(line, sizeof line) || strstr(line, "quit")) exit(0);
    SearchLimits& l = engine.limits;
    if (strstr(line, "stop")) {
        // Iteration 1 always completes, so that there is a move to report;
        // the stop is kept and honoured as soon as it has.
        if (l.iteration > 1) l.mode = ModeStopped;
        else engine.pendingStop = 1;
    } else if (strstr(line, "ponderhit")) {
        // A search that is already stopping stays stopped.
        if (l.mode != ModeStopped) l.mode = ModeTimed;
    } else if (strstr(line, "isready")) {
        printf("readyok\n");
    }
}
