// The thread pool of a parallel search: each helper thread owns a worker
// (position, root lines, stack, history, pawn cache) and searches the main
// thread's root beside it, sharing only the transposition table and the
// stop request. Helpers start when more threads are asked for, sleep
// between searches, and end when fewer are asked for or the engine ends.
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

// Starts or ends helpers until threads - 1 of them wait (threads clamped
// to 1..MaxSearchThreads); returns the number of threads that will search.
// Called while no search runs. Fewer than asked for when the system
// refuses threads or memory.
int setSearchThreads(SearchShared& shared, int threads);
// Helpers beyond which a start is treated as refused (0: no limit). Lets
// tests exercise the refusal.
extern int HelperStartLimit;
// The number of threads a search uses now (1 without helpers).
int searchThreads(const SearchShared& shared);

// Wakes every helper to search the shared record's root (none at a limited
// strength, which searches alone); the limits say where they stop. The main
// thread calls it once it has written the search's limits and root.
void startHelpers(SearchShared& shared);
// Stops the helpers' search and returns once every helper sleeps again.
void finishHelpers(SearchShared& shared);

// The nodes of the search so far: the total every thread has published and
// the main thread's nodes since its last poll (a helper's: its own).
uint64_t searchedNodes(const SearchWorker& worker);

// The helpers' workers, 0 to searchThreads - 2, for the main thread while
// the helpers sleep.
SearchWorker& helperWorker(const SearchShared& shared, int helper);
