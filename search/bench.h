// The bench: a fixed list of positions searched to a fixed depth, each with
// a freshly cleared table, history and search stack. Its total node count is
// the bench signature of the search, the same on every run and build;
// "tovrik bench" and the tovrik-bench tool both run it. It drives the search
// through runSearch like any caller, without a protocol.
#pragma once

// Arguments after the word "bench": [DEPTH] [-v] [-t THREADS] [-m MB] (-v
// prints one line per position, with its time when -t is given; -t and -m
// search on that many threads with a table of that size, for measurements:
// the signature holds only at the defaults). Prints "Nodes searched: N" and
// "Nodes/second: M" as the last lines; returns the exit status.
int runBench(int argc, const char* const* argv);
