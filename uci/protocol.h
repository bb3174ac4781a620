// The protocol's own state, beside the engine: what the command loop and
// the search's input poll and info lines know of the conversation with the
// interface, and the listener through which the search reaches them. The
// search holds the protocol as its listener's context and never looks
// inside.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "search/shared.h"

struct SearchWorker;
struct SearchReply;

struct Protocol {
    uint8_t optionsAnnounced;  // the first "uci" came: "setoption" is taken from then on
    uint8_t waitsForStop;      // "go infinite" or "go ponder": only stop, ponderhit or the end of input ends it
    uint8_t quitting;          // "quit" was read: no more output, the loop ends
    uint8_t showWdl;           // UCI_ShowWDL: scored lines carry "wdl W D L"
    uint8_t scoredLineShown;   // the running "go" printed a line with a score
    // Started as "tovrik tuning": the reply to "uci" also announces every
    // raw number of the weights, for match runners that set only the
    // options an engine announced.
    uint8_t announcesWeights;
};

// One line read while a search or a perft runs or waits for its "stop"
// (null: the end of input): "isready" and "quit" act at once, and so do
// "stop" and "ponderhit" unless a "go" waits in the command queue (then
// they are queued behind it, for its search); every other line waits for
// the command loop.
void serveSearchInput(Protocol& protocol, SearchShared& shared, const char* line);
// Serves what has arrived on standard input, without waiting: first the
// "stop" and "ponderhit" queued for this search behind its "go", then
// every whole line that has come (up to a bound per call), until one stops
// the search.
void serveArrivedInput(Protocol& protocol, SearchShared& shared);
// After the iterations of an infinite or ponder search ran out: serves input
// until "stop", "ponderhit", "quit" or the end of input (while
// waitsForStop holds).
void waitForStop(SearchShared& shared);
// Between the nodes of the main thread: serves what has arrived.
void pollInput(SearchWorker& worker);

// The info lines (uci/output.cpp).
void printIterationStart(SearchWorker& worker);
void printCurrMove(SearchWorker& worker, Move m, int number);
void printMultiPv(SearchWorker& worker);
void printPlayedLine(SearchWorker& worker, int depth, int score, const Move* line, int length);
void periodicReport(SearchWorker& worker);
// Before "bestmove": the scored line of the line played, when the search
// printed none (it ended in its first two iterations).
void printReplyLine(SearchWorker& worker, const SearchReply& reply);

// The listener that serves protocol: its info lines, its input poll and its
// wait for "stop"; set on the shared record for the program's searches.
SearchListener protocolListener(Protocol& protocol);
// The protocol listening to the searches of shared (null: none, as for the
// bench and the tools).
inline Protocol* listeningProtocol(const SearchShared& shared) {
    return static_cast<Protocol*>(shared.listener.context);
}
