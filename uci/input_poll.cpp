// Input while a search or a perft runs: the poll between the nodes, the wait
// of an infinite or ponder search for its "stop", and the one handler both
// use. "isready" and "quit" act at once. "stop" and "ponderhit" act at once
// too, unless a "go" waits in the command queue: a script or a bridge that
// sends its commands in one go means them for that search, so they are
// queued behind it and its search takes them out when it looks at its
// input. Every other line is queued for the command loop to run after the
// reply.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "search/worker.h"
#include "uci/command_queue.h"
#include "uci/commands.h"
#include "uci/protocol.h"

namespace {

enum class LineKind { Quit, Stop, Ponderhit, Isready, Other };

// Any line that contains the word counts, tested in this order.
LineKind kindOf(const char* line) {
    if (strstr(line, "quit")) return LineKind::Quit;
    if (strstr(line, "stop")) return LineKind::Stop;
    if (strstr(line, "ponderhit")) return LineKind::Ponderhit;
    if (strstr(line, "isready")) return LineKind::Isready;
    return LineKind::Other;
}

// A "stop" or "ponderhit" for the search now running.
void actOnControl(Protocol& protocol, SearchShared& shared, LineKind kind) {
    if (kind == LineKind::Stop) {
        // In any iteration: the GUI wants the move now, and the root always
        // has one to give (see runSearchOn).
        requestStop(shared);
    } else if (!stopRequested(shared)) {
        // ponderhit: the clock plan rules from now on; a search that is
        // already stopping stays stopped.
        shared.limits.mode = ModeTimed;
    }
    protocol.waitsForStop = 0;
}

void queueForLoop(const char* line, QueuedKind kind) {
    // The line is dropped, and said to be, rather than leave input unread:
    // a "stop" behind it would go unanswered.
    if (!queueLine(line, kind)) printf("info string too many commands waiting: one was dropped\n");
}

// The "stop" and "ponderhit" read ahead of this search's "go" behind it:
// those before the next queued "go" are this search's. The poll takes them
// until one stops the search; the wait for "stop" until one ends the wait
// (a search stopped by its own limit still waits for them).
void serveQueuedControls(Protocol& protocol, SearchShared& shared, bool waiting) {
    static char line[MaxLineLength + 1];
    while ((waiting ? protocol.waitsForStop != 0 : !stopRequested(shared)) &&
           takeLeadingControl(line, sizeof line))
        actOnControl(protocol, shared, kindOf(line));
}

// Input one poll takes in at most: twice what the queue holds, so that any
// backlog the queue can keep is read through in one poll, while a writer
// that never pauses cannot hold the search in the poll for good.
constexpr size_t PollBudget = size_t(2) << 20;

}  // namespace

void serveSearchInput(Protocol& protocol, SearchShared& shared, const char* line) {
    if (!line) {
        // End of input: a search with a limit runs to its end and replies;
        // one that only a stop or ponderhit could end stops now.
        if (protocol.waitsForStop) requestStop(shared);
        protocol.waitsForStop = 0;
        return;
    }
    const LineKind kind = kindOf(line);
    switch (kind) {
        case LineKind::Quit:
            // The search unwinds and the command loop ends; nothing more is said.
            protocol.quitting = 1;
            protocol.waitsForStop = 0;
            requestStop(shared);
            break;
        case LineKind::Stop:
        case LineKind::Ponderhit:
            if (queueHoldsGo()) queueForLoop(line, QueuedKind::Control);
            else actOnControl(protocol, shared, kind);
            break;
        case LineKind::Isready:
            printf("readyok\n");
            break;
        case LineKind::Other:
            // "position", "go", "setoption" sent ahead: after the reply.
            queueForLoop(line, isGoLine(line) ? QueuedKind::Go : QueuedKind::Other);
            break;
    }
}

void serveArrivedInput(Protocol& protocol, SearchShared& shared) {
    serveQueuedControls(protocol, shared, false);
    // Everything that has arrived is read, line after line, so that a
    // "stop" behind a backlog is answered at this poll, not lines later;
    // once a stop has been read, whatever follows it ("position", "go" of
    // the next move, sent at once by a GUI whose ponder move was wrong) is
    // the command loop's to read after the reply. A line still arriving
    // waits in the line buffer while the search goes on.
    static char line[MaxLineLength + 1];
    size_t taken = 0;
    while (taken < PollBudget && !stopRequested(shared) && inputAvailable()) {
        if (!readLine(line, sizeof line)) {
            serveSearchInput(protocol, shared, nullptr);
            return;
        }
        taken += strlen(line) + 1;
        serveSearchInput(protocol, shared, line);
    }
}

void pollInput(SearchWorker& worker) {
    SearchShared& shared = *worker.shared;
    // Tools search without a protocol on standard input: nothing to serve;
    // and only the main thread reads it.
    Protocol* protocol = listeningProtocol(shared);
    if (!protocol || worker.index != 0 || stopRequested(shared)) return;
    serveArrivedInput(*protocol, shared);
}

void waitForStop(SearchShared& shared) {
    Protocol& protocol = *listeningProtocol(shared);
    serveQueuedControls(protocol, shared, true);
    static char line[MaxLineLength + 1];
    while (protocol.waitsForStop) serveSearchInput(protocol, shared, readLine(line, sizeof line) ? line : nullptr);
}
