// Input while a search or a perft runs: the poll between the nodes, the wait
// of an infinite or ponder search for its "stop", and the one handler both
// use. "isready" is answered and "quit" noted at once. "stop" and
// "ponderhit" go to the running search at once too, unless a "go" waits in
// the command queue: a script or a bridge that sends its commands in one go
// means them for that search, so they are queued behind it and its search
// takes them out when it looks at its input. Every other line is queued for
// the command loop to run after the reply. What a line asks of the search
// is handed back as a SearchInput, which the search applies.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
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

SearchInput controlInput(LineKind kind) { return kind == LineKind::Stop ? SearchInput::Stop : SearchInput::PonderHit; }

void queueForLoop(const char* line, QueuedKind kind) {
    // The line is dropped, and said to be, rather than leave input unread:
    // a "stop" behind it would go unanswered.
    if (!queueLine(line, kind)) printf("info string too many commands waiting: one was dropped\n");
}

// The next "stop" or "ponderhit" read ahead of this search's "go" behind
// it (those before the next queued "go" are this search's), taken out of
// the queue; None when there is none.
SearchInput queuedControl() {
    static char line[MaxLineLength + 1];
    return takeLeadingControl(line, sizeof line) ? controlInput(kindOf(line)) : SearchInput::None;
}

// Input one poll takes in at most: twice what the queue holds, so that any
// backlog the queue can keep is read through in one poll, while a writer
// that never pauses cannot hold the search in the poll for good.
constexpr size_t PollBudget = size_t(2) << 20;

}  // namespace

SearchInput serveSearchInput(Protocol& protocol, const char* line) {
    if (!line) return SearchInput::EndOfInput;
    const LineKind kind = kindOf(line);
    switch (kind) {
        case LineKind::Quit:
            // The search unwinds and the command loop ends; nothing more is said.
            protocol.quitting = 1;
            return SearchInput::Quit;
        case LineKind::Stop:
        case LineKind::Ponderhit:
            if (!queueHoldsGo()) return controlInput(kind);
            queueForLoop(line, QueuedKind::Control);
            break;
        case LineKind::Isready:
            printf("readyok\n");
            break;
        case LineKind::Other:
            // "position", "go", "setoption" sent ahead: after the reply.
            queueForLoop(line, isGoLine(line) ? QueuedKind::Go : QueuedKind::Other);
            break;
    }
    return SearchInput::None;
}

SearchInput pollArrivedInput(Protocol& protocol, bool pollStart) {
    if (pollStart) protocol.pollTaken = 0;
    const SearchInput queued = queuedControl();
    if (queued != SearchInput::None) return queued;
    // Everything that has arrived is read, line after line, so that a
    // "stop" behind a backlog is answered at this poll, not lines later. A
    // line still arriving waits in the line buffer while the search goes on.
    static char line[MaxLineLength + 1];
    while (protocol.pollTaken < PollBudget && inputAvailable()) {
        if (!readLine(line, sizeof line)) return SearchInput::EndOfInput;
        protocol.pollTaken += strlen(line) + 1;
        const SearchInput input = serveSearchInput(protocol, line);
        if (input != SearchInput::None) return input;
    }
    return SearchInput::None;
}

SearchInput waitForInput(Protocol& protocol) {
    const SearchInput queued = queuedControl();
    if (queued != SearchInput::None) return queued;
    static char line[MaxLineLength + 1];
    return serveSearchInput(protocol, readLine(line, sizeof line) ? line : nullptr);
}
