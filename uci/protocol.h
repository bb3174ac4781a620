// The protocol's own state, beside the engine: what the command loop and
// the search's input poll and info lines know of the conversation with the
// interface. The search holds a pointer to it (search/report.h) and never
// looks inside.
#pragma once
#include <cstdint>

struct SearchShared;
struct SearchWorker;

struct Protocol {
    uint8_t optionsAnnounced;  // the first "uci" came: "setoption" is taken from then on
    uint8_t waitsForStop;      // "go infinite" or "go ponder": only stop, ponderhit or the end of input ends it
    uint8_t quitting;          // "quit" was read: no more output, the loop ends
    uint8_t showWdl;           // UCI_ShowWDL: scored lines carry "wdl W D L"
    uint8_t scoredLineShown;   // the running "go" printed a line with a score
};

// One line read while a search runs or waits for its "stop" (null: the end
// of input): "stop", "ponderhit", "isready" and "quit" act at once, every
// other line waits for the command loop.
void serveSearchInput(Protocol& protocol, SearchShared& shared, const char* line);
// After the iterations of an infinite or ponder search ran out: serves input
// until "stop", "ponderhit", "quit" or the end of input.
void waitForStop(Protocol& protocol, SearchShared& shared);
// Before "bestmove": the scored line of the line played, when the search
// printed none (it ended in its first two iterations).
void printReplyLine(SearchWorker& worker);
