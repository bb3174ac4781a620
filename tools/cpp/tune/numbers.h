// The raw numbers of a weights file as the fit and the game-driven tuner see
// them: each one's kind, label, step and bounds, the signs the weights'
// meanings ask for, the sanity list, the rewrite of a file with new numbers
// in place, and the --describe and --clamped listings.
#pragma once
#include <string>
#include <vector>

#include "eval/tables.h"

// Step size, smallest step and bounds of one raw number (the loader's rule).
using Range = NumberRange;

// The kind letter and a readable label of every raw number, from the weight
// table that the assignment uses.
struct RawNumber {
    char kind;
    std::string label;
    bool inert;  // of a weight no term reads: the fit leaves it
};
std::vector<RawNumber> rawNumbers();

// The step and bounds of every raw number of v; with keepSigns a signed
// weight's numbers keep its sign (a plain weight's numbers are its values or
// factors of a non-negative rank shape).
std::vector<Range> numberRanges(const std::vector<double>& v, bool keepSigns);

// Prints the weights whose sign contradicts their name or meaning, a
// piece's king-attack weight larger against a good shelter than against a
// bad one, and a MAX_SHELTER_VALUE below the best shelter the table reaches.
void printSanity(const EvalTables& tables);

// The starting text with the numbers the loader reads replaced in place, at
// the spans the loader's own scanner reports. A number equal to the one it
// replaces keeps its original spelling.
std::string rewriteNumbers(const std::string& text, const std::vector<double>& original,
                           const std::vector<double>& v);

// --describe: every raw number of the weights text, in stream order, with
// where it stands in the text, its kind, the bounds a fit keeps it in and its
// first step, so that a tool outside (the game-driven tuner) takes the rules
// from here rather than copying them. Returns the exit status.
int describeNumbers(const std::string& text, bool keepSigns);

// --clamped: for each weights file, one line with the first weight the
// loader would clamp ("none" when it keeps them all, "unreadable" for a file
// that is missing or does not give every number).
int printClamped(const std::vector<const char*>& files);

// A whole file as text (empty when it cannot be read), and back.
std::string readText(const char* path);
bool writeText(const std::string& path, const std::string& text);
