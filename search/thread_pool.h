// The pool of a search's workers: worker 0 is the main thread's (the thread
// that calls runSearch, which alone reads input, keeps the clock and tells
// the listener), every other worker has a helper thread of its own that
// searches the main thread's root beside it, sharing only the
// transposition table and the stop request. Helpers start when more
// threads are asked for, sleep between searches, and end when fewer are
// asked for or the engine ends.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/position.h"
#include "search/worker.h"

// The "Threads" range: the main thread and up to 255 helpers, one
// used-entry counter of the table each.
constexpr int MaxSearchThreads = TranspositionCounterSlots;
// The main thread alone, until the option asks for more.
constexpr int DefaultSearchThreads = 1;

// The pool with its main worker alone; false when the memory cannot be had.
bool createPool(SearchShared& shared);
// Starts or ends helpers until the pool holds threads workers (threads
// clamped to 1..MaxSearchThreads); returns the number of threads that will
// search. Called while no search runs. Fewer than asked for when the system
// refuses threads or memory. Creates the pool when there is none.
int setSearchThreads(SearchShared& shared, int threads);
// Helpers beyond which a start is treated as refused (0: no limit). Lets
// tests exercise the refusal.
extern int HelperStartLimit;
// The number of threads a search uses now (1 without helpers).
int searchThreads(const SearchShared& shared);
// The workers, 0 (the main thread's) to searchThreads - 1, for the main
// thread while the helpers sleep.
SearchWorker& searchWorker(const SearchShared& shared, int index);
inline SearchWorker& mainWorker(const SearchShared& shared) { return searchWorker(shared, 0); }
// Whether helpers search beside the main thread in this search: not at a
// limited strength, whose levels were fitted on one thread.
bool helpersSearch(const SearchShared& shared);

// Wakes every helper to search the shared record's root, once the main
// thread has written the search's limits and root and reset every worker;
// the limits say where they stop.
void startHelpers(SearchShared& shared);
// Stops the helpers' search and returns once every helper sleeps again.
void finishHelpers(SearchShared& shared);

// The nodes of the search so far: the total every thread has published and
// the main thread's nodes since its last poll (a helper's: its own).
uint64_t searchedNodes(const SearchWorker& worker);
