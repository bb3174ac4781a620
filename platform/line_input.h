// Line input shared by the platform layers: readLine cuts lines out of a
// buffer of our own, which each layer fills through readStandardInput. Its
// inputAvailable asks inputBuffered first, so that bytes already read but
// not yet handed out count as pending input.
#pragma once
#include <cstddef>

// Reads up to size bytes from standard input, blocking until some arrive;
// returns the number read, 0 at the end of input or on an error.
// Provided by each platform layer.
size_t readStandardInput(char* buffer, size_t size);

// True when read bytes wait in the buffer, or the end of input has been met
// (the next readLine then reports it at once).
bool inputBuffered();
