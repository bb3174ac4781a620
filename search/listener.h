// What the search tells and asks whoever listens while it runs: the info
// lines, the poll of the input and the wait for "stop" or "ponderhit". The
// listener is a record of function pointers on the shared record, set by
// the protocol layer; the bench and the tools leave it empty, and their
// searches print nothing and read no input. Only the main thread calls it:
// the wrappers below check, so that no helper ever reaches the protocol.
#pragma once
#include "board/move.h"

struct SearchShared;
struct SearchWorker;

struct SearchListener {
    void* context = nullptr;  // the listener's own state, handed back through the shared record
    // The start of an iteration, the root move under search and its number.
    void (*iterationStart)(SearchWorker& main) = nullptr;
    void (*currentMove)(SearchWorker& main, Move m, int number) = nullptr;
    // The ordered principal variations of the result table.
    void (*lines)(SearchWorker& main) = nullptr;
    // One more principal variation, when the reply plays a line other than
    // the last one shown (a helper's deeper line, a limited level's choice).
    void (*playedLine)(SearchWorker& main, int depth, int score, const Move* line, int length) = nullptr;
    // Hash use and speed, at most about once a second.
    void (*progress)(SearchWorker& main) = nullptr;
    // Serves "stop", "ponderhit", "isready" and "quit" while a search runs.
    void (*pollInput)(SearchWorker& main) = nullptr;
    // After the last iteration of a search that only "stop" or "ponderhit"
    // ends: serves input until one of them (or "quit", or the end of input).
    void (*waitForStop)(SearchShared& shared) = nullptr;
};
