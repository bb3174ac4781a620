// The protocol's listener: the functions through which a search run from
// the command loop prints its info lines and reads its input, each handed
// the protocol as the listener's context.
#include "uci/protocol.h"

namespace {

Protocol& protocolOf(void* context) { return *static_cast<Protocol*>(context); }

void onIterationStart(void* context, const IterationInfo& info) { printIterationStart(protocolOf(context), info); }
void onCurrentMove(void* context, const CurrentMoveInfo& info) { printCurrentMove(protocolOf(context), info); }
void onLine(void* context, const LineInfo& info) { printLine(protocolOf(context), info); }
void onProgress(void* context, const ProgressInfo& info) { printProgress(protocolOf(context), info); }

SearchInput pollLine(void* context, bool pollStart) { return pollArrivedInput(protocolOf(context), pollStart); }
SearchInput waitLine(void* context) { return waitForInput(protocolOf(context)); }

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
