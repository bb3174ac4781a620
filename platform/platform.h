// The few operating-system services the engine needs: a millisecond clock,
// unbuffered output, line input from standard input that never reads
// ahead of what inputAvailable can see, and the table's memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Milliseconds from an arbitrary origin; never runs backwards.
uint32_t tickCount();
// Switches standard output to unbuffered operation.
void initConsole();
// True when a whole line (or the end of input) is waiting on standard
// input, so that readLine returns without waiting. What has arrived of a
// line not yet ended is taken in and kept; it never blocks.
bool inputAvailable();
// Reads up to size - 1 characters of one line including its line feed
// (a carriage return before it is dropped); of a longer line only the first
// size - 1 characters arrive and the rest is discarded.
// Returns false at the end of input.
bool readLine(char* buffer, size_t size);
// Memory for a large array that is read at random (the transposition
// table): aligned to 64 bytes at least, and where the system offers them on
// 2 MB pages, so that its lookups miss the address cache less often. Null
// when the memory cannot be had; free it with freeLargeArray.
void* allocateLargeArray(size_t bytes);
void freeLargeArray(void* memory);
// Full path of the running executable ("" when the system cannot tell);
// used to find the files installed beside or above it.
std::string executablePath();
