// The protocol's listener: the functions through which a search run from
// the command loop prints its info lines and reads its input, each handed
// the protocol as the listener's context.
#include <cstdio>

#include "platform/platform.h"
#include "uci/commands.h"
#include "uci/protocol.h"

namespace {

Protocol& protocolOf(void* context) { return *static_cast<Protocol*>(context); }

void onIterationStart(void* context, const IterationInfo& info) { printIterationStart(protocolOf(context), info); }
void onCurrentMove(void* context, const CurrentMoveInfo& info) { printCurrentMove(protocolOf(context), info); }
void onLine(void* context, const LineInfo& info) { printLine(protocolOf(context), info); }
void onProgress(void* context, const ProgressInfo& info) { printProgress(protocolOf(context), info); }

// Input is read however much arrives: with no room left to keep a line for
// later, "stop", "isready" and the like are still served and the line that
// cannot be kept is dropped (and said), since leaving input unread would
// leave a "stop" behind it unanswered. A line still arriving waits in the
// line buffer while the search goes on.
SearchInput pollLine(void* context) {
    if (!inputAvailable()) return SearchInput::None;
    static char line[MaxLineLength + 1];
    return serveSearchInput(protocolOf(context), readLine(line, sizeof line) ? line : nullptr);
}

SearchInput waitLine(void* context) {
    static char line[MaxLineLength + 1];
    return serveSearchInput(protocolOf(context), readLine(line, sizeof line) ? line : nullptr);
}

}  // namespace

SearchListener protocolListener(Protocol& protocol) {
    SearchListener listener;
    listener.context = &protocol;
    listener.iterationStart = onIterationStart;
    listener.currentMove = onCurrentMove;
    listener.line = onLine;
    listener.progress = onProgress;
    listener.pollInput = pollLine;
    listener.waitInput = waitLine;
    return listener;
}
