// The protocol's own state, beside the engine: what the command loop and
// the search's listener know of the conversation with the interface. The
// search holds the protocol as its listener's context and never looks
// inside; the listener sees only the value records the search tells it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "search/listener.h"

struct SearchReply;

struct Protocol {
    uint8_t optionsAnnounced;  // the first "uci" came: "setoption" is taken from then on
    uint8_t quitting;          // "quit" was read: no more output, the loop ends
    // Started as "tovrik tuning": the reply to "uci" also announces every
    // raw number of the weights, for match runners that set only the
    // options an engine announced.
    uint8_t announcesWeights;
    size_t pollTaken;  // bytes of input the poll under way has taken in
};

// One line read while a search or a perft runs or its reply waits (null:
// the end of input): "isready" is answered at once; "quit" (which also ends
// the loop), "stop" and "ponderhit" are handed to the search, unless a "go"
// waits in the command queue (then "stop" and "ponderhit" are queued behind
// it, for its search); every other line waits for the command loop.
SearchInput serveSearchInput(Protocol& protocol, const char* line);
// What has arrived on standard input, without waiting, one thing for the
// search at a time: first the "stop" and "ponderhit" queued for this search
// behind its "go", then what the whole lines that have come ask of it; None
// once no whole line is left or the poll has taken its budget (pollStart:
// the first call of a poll, whose budget starts again).
SearchInput pollArrivedInput(Protocol& protocol, bool pollStart);
// The same waiting for a line: for a reply that waits for "stop".
SearchInput waitForInput(Protocol& protocol);

// The info lines (uci/output.cpp); nothing once "quit" has been read.
void printIterationStart(const Protocol& protocol, const IterationInfo& info);
void printCurrentMove(const Protocol& protocol, const CurrentMoveInfo& info);
void printLine(const Protocol& protocol, const LineInfo& info);
void printProgress(const Protocol& protocol, const ProgressInfo& info);

// The listener that serves protocol: its info lines and its input; set on
// the shared record for the program's searches.
SearchListener protocolListener(Protocol& protocol);
