// The few operating-system services the engine needs: a millisecond clock,
// unbuffered output, and line input from standard input that never reads
// ahead of what inputAvailable can see.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Milliseconds from an arbitrary origin; never runs backwards.
uint32_t tickCount();
// Switches standard output to unbuffered operation.
void initConsole();
// True when a line (or part of one, or the end of input) is waiting on standard input.
bool inputAvailable();
// Reads up to size - 1 characters of one line including its line feed
// (a carriage return before it is dropped); of a longer line only the first
// size - 1 characters arrive and the rest is discarded.
// Returns false at the end of input.
bool readLine(char* buffer, size_t size);
// Full path of the running executable ("" when the system cannot tell);
// used to find the files installed beside or above it.
std::string executablePath();
