// The search's side of its listener (search/listener.h): which records are
// told and when, built from the main worker's root lines, its clock and the
// node counts; and the input the listener reads, applied to the search.
// Every function here does nothing on a helper or without a listener.
#pragma once
#include "search/listener.h"
#include "search/worker.h"

struct SearchReply;

// The opening lines of the worker's iteration.
void reportIterationStart(SearchWorker& worker);
// The root move under search, its number from 1.
void reportCurrentMove(SearchWorker& worker, Move m, int number);
// The shown places of the iteration under way, best first.
void reportLines(SearchWorker& worker);
// Hash use and speed, when a report is due (after the clock was read).
void reportProgress(SearchWorker& worker);
// The line played, when it is not the last one shown (a helper's deeper
// line, a limited level's choice).
void reportPlayedLine(SearchWorker& main, const SearchReply& reply);
// The scored line the reply carries when the search showed none (it ended
// in its first iterations): a GUI is then not left without an evaluation.
void addOwedLine(SearchWorker& main, SearchReply& reply);

// Between the nodes of the main thread: what the listener has read, if
// anything, applied; nothing once the search is stopping.
void pollSearchInput(SearchWorker& worker);
// A line read during the search, or while its reply waits: "stop" and
// "quit" stop it, "ponderhit" makes a ponder search timed, the end of input
// stops a search that only "stop" or "ponderhit" ends; each of those ends
// the wait for one.
void applySearchInput(SearchShared& shared, SearchInput input);
// After the iterations: applies what the listener reads until "stop",
// "ponderhit", "quit" or the end of input (returns at once when one has
// come, or without a listener).
void waitForStop(SearchShared& shared);
