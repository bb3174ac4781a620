// The protocol's own state, beside the engine: what the command loop and
// the search's input poll and info lines know of the conversation with the
// interface. The search holds a pointer to it (search/report.h) and never
// looks inside.
#pragma once
#include <cstdint>

struct SearchShared;

struct Protocol {
    uint8_t optionsAnnounced;  // the first "uci" came: "setoption" is taken from then on
    uint8_t waitsForStop;      // "go infinite" or "go ponder": only stop, ponderhit or the end of input ends it
    uint8_t quitting;          // "quit" was read: no more output, the loop ends
    // Started as "tovrik tuning": the reply to "uci" also announces every
    // raw number of the weights, for match runners that set only the
    // options an engine announced.
    uint8_t announcesWeights;
};

// One line read while a search runs or waits for its "stop" (null: the end
// of input): "stop", "ponderhit", "isready" and "quit" act at once, every
// other line waits for the command loop.
void serveSearchInput(Protocol& protocol, SearchShared& shared, const char* line);
// After the iterations of an infinite or ponder search ran out: serves input
// until "stop", "ponderhit", "quit" or the end of input.
void waitForStop(Protocol& protocol, SearchShared& shared);
