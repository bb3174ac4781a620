// The input poll of a running search: serves "stop", "ponderhit", "isready"
// and "quit" from standard input between the nodes, and keeps every other
// line for the command loop to run after the reply.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "search/report.h"
#include "uci/commands.h"

void pollInput(Engine& engine) {
    // Tools search without a protocol on standard input: nothing to serve.
    if (engine.quiet) return;
    // Once a stop has been read, whatever follows it ("position", "go" of the
    // next move, sent at once by a GUI whose ponder move was wrong) is the
    // command loop's to read after the reply.
    if (engine.limits.mode == ModeStopped) return;
    // Without room to keep another line, input waits where it is.
    if (!canDeferLine()) return;
    if (!inputAvailable()) return;
    static char line[MaxLineLength + 1];
    SearchLimits& l = engine.limits;
    if (!readLine(line, sizeof line)) {
        // End of input: a search with a limit runs to its end and replies;
        // one that only a stop or ponderhit could end stops now.
        if (engine.waitsForStop && l.mode != ModeTimed) l.mode = ModeStopped;
        return;
    }
    if (strstr(line, "quit")) exit(0);
    if (strstr(line, "stop")) {
        // In any iteration: the GUI wants the move now, and the root always
        // has one to give (see rootSearch).
        l.mode = ModeStopped;
    } else if (strstr(line, "ponderhit")) {
        // A search that is already stopping stays stopped.
        if (l.mode != ModeStopped) l.mode = ModeTimed;
    } else if (strstr(line, "isready")) {
        printf("readyok\n");
    } else {
        // Everything else ("position", "go", "setoption" sent ahead) runs after the reply.
        deferLine(line);
    }
}
