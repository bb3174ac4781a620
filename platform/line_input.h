// Line input shared by the platform layers: readLine cuts lines out of a
// buffer of our own, which each layer fills through readStandardInput, and
// inputAvailable takes in what has arrived (never waiting for more) and
// says whether a whole line is there.
//
// The source of the bytes is these two functions alone, so a new platform
// (a browser or node.js build, say) provides only them: the search's poll
// asks standardInputPending and, when it says yes, takes one
// readStandardInput, which then must not wait; it calls inputAvailable and
// readLine again and again until no whole line is left, so whatever a
// source hands over per read, the poll reads all that has arrived. Only
// the command loop, idle between commands, calls readStandardInput without
// asking first and may wait there for input.
#pragma once
#include <cstddef>

// Reads up to size bytes from standard input, blocking until some arrive;
// returns the number read, 0 at the end of input or on an error. Once
// standardInputPending has said true, one call returns without waiting.
// Provided by each platform layer.
size_t readStandardInput(char* buffer, size_t size);

// True when bytes wait on standard input (or its end, or an error, which
// the next read reports at once). Provided by each platform layer.
bool standardInputPending();
