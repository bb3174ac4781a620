// The protocol's listener: the functions through which a search run from
// the command loop prints its info lines and reads its input.
#include "uci/protocol.h"

SearchListener protocolListener(Protocol& protocol) {
    SearchListener listener;
    listener.context = &protocol;
    listener.iterationStart = printIterationStart;
    listener.currentMove = printCurrMove;
    listener.lines = printMultiPv;
    listener.playedLine = printPlayedLine;
    listener.progress = periodicReport;
    listener.pollInput = pollInput;
    listener.waitForStop = waitForStop;
    return listener;
}
