// Input while a search runs: the poll between the nodes, the wait of an
// infinite or ponder search for its "stop", and the one handler both use.
// "stop", "ponderhit", "isready" and "quit" act at once; every other line
// is kept for the command loop to run after the reply.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "search/worker.h"
#include "uci/commands.h"
#include "uci/protocol.h"

void serveSearchInput(Protocol& protocol, SearchShared& shared, const char* line) {
    if (!line) {
        // End of input: a search with a limit runs to its end and replies;
        // one that only a stop or ponderhit could end stops now.
        if (protocol.waitsForStop) requestStop(shared);
        protocol.waitsForStop = 0;
        return;
    }
    if (strstr(line, "quit")) {
        // The search unwinds and the command loop ends; nothing more is said.
        protocol.quitting = 1;
        protocol.waitsForStop = 0;
        requestStop(shared);
    } else if (strstr(line, "stop")) {
        // In any iteration: the GUI wants the move now, and the root always
        // has one to give (see runSearchOn).
        requestStop(shared);
        protocol.waitsForStop = 0;
    } else if (strstr(line, "ponderhit")) {
        // The clock plan rules from now on; a search that is already
        // stopping stays stopped.
        if (!stopRequested(shared)) shared.limits.mode = ModeTimed;
        protocol.waitsForStop = 0;
    } else if (strstr(line, "isready")) {
        printf("readyok\n");
    } else if (!deferLine(line)) {
        // Everything else ("position", "go", "setoption" sent ahead) runs after the reply.
        printf("info string too many commands waiting: one was dropped\n");
    }
}

void pollInput(SearchWorker& worker) {
    SearchShared& shared = *worker.shared;
    // Tools search without a protocol on standard input: nothing to serve;
    // and only the main thread reads it.
    Protocol* protocol = listeningProtocol(shared);
    if (!protocol || worker.index != 0) return;
    // Once a stop has been read, whatever follows it ("position", "go" of the
    // next move, sent at once by a GUI whose ponder move was wrong) is the
    // command loop's to read after the reply.
    if (stopRequested(shared)) return;
    // Input is read however much arrives: with no room left to keep a line
    // for later, "stop", "isready" and the like are still served and the
    // line that cannot be kept is dropped (and said), since leaving input
    // unread would leave a "stop" behind it unanswered. A line still
    // arriving waits in the line buffer while the search goes on.
    if (!inputAvailable()) return;
    static char line[MaxLineLength + 1];
    serveSearchInput(*protocol, shared, readLine(line, sizeof line) ? line : nullptr);
}

void waitForStop(SearchShared& shared) {
    Protocol& protocol = *listeningProtocol(shared);
    static char line[MaxLineLength + 1];
    while (protocol.waitsForStop) serveSearchInput(protocol, shared, readLine(line, sizeof line) ? line : nullptr);
}
