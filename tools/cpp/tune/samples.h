// Labelled positions for the fit: "FEN | RESULT [| CP]" lines read into
// compact samples, and the --prepare filter that keeps the distinct quiet
// positions of such files.
#pragma once
#include <cstddef>
#include <vector>

#include "board/position.h"

// The part of a Position before its key history: all the evaluation reads.
constexpr size_t SampleBytes = offsetof(Position, keyHistory);

struct Sample {
    unsigned char bytes[SampleBytes];
    float result;   // of the game, for White
    float teacher;  // teacher's score in centipawns for White; NaN without one
    float target;   // what the fit aims at
};

// Appends the file's positions to out, counting unreadable lines in
// rejected; false when the file cannot be opened.
bool readSamples(const char* path, std::vector<Sample>& out, int& rejected);

// Writes the distinct quiet positions of the data files to outPath: the
// first line of each position, and only where the engine's quiescence
// search at depth 0 with a full window returns the static evaluation.
// Returns the program's exit status.
int preparePositions(const char* outPath, const std::vector<const char*>& data);
