// Line input shared by the platform layers: readLine cuts lines out of a
// buffer of our own, which each layer fills through readStandardInput, and
// inputAvailable takes in what has arrived (never waiting for more) and
// says whether a whole line is there.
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
