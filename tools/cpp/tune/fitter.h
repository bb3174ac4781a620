// The fit of the weights to labelled positions: the evaluation of every
// sample under candidate numbers on several threads, the losses, K, the
// teacher blend, and the two walks (Adam on central differences, then one
// number at a time) that move the numbers.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "eval/params.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "tools/cpp/tune/numbers.h"
#include "tools/cpp/tune/samples.h"

// What one evaluating thread owns.
struct TuneWorker {
    std::unique_ptr<PawnCache> cache{new PawnCache()};
    std::unique_ptr<Position> pos{new Position()};
};

struct Tuner {
    std::vector<Sample> train, test;
    std::vector<std::unique_ptr<TuneWorker>> workers;
    // The weights change at every apply; the material table is built once.
    std::unique_ptr<EvalTables> tables;
    std::unique_ptr<NumberList> numbers{new NumberList()};
    std::unique_ptr<EvalParams> scratch{new EvalParams()};
    double K = 1.0;
    std::vector<double> start, firstStep;
    double lambda = 0;

    Tuner();
    // The first weight that numbers v put outside the loader's range (the
    // engine would clamp it and say so at every start), or null: a fit never
    // moves there, since a clamped table no longer follows its numbers.
    const char* clampedWeight(const std::vector<double>& v);
    // Puts the candidate numbers in force: weights and every derived table,
    // as at the engine's start-up, and every worker's pawn cache emptied.
    void apply(const std::vector<double>& v);
    // Evaluations for White of set[from, to) under the weights in force, in parallel.
    void evaluateRange(const std::vector<Sample>& set, size_t from, size_t to, std::vector<int>& evals);
    void evaluateAll(const std::vector<Sample>& set, std::vector<int>& evals);
    // Training loss of v over train[from, to), its regularisation included.
    double rangeLoss(const std::vector<double>& v, size_t from, size_t to);
    double trainLoss(const std::vector<double>& v);
    // Held-out loss against the targets and against the game results alone.
    void testLoss(const std::vector<double>& v, double& target, double& results);
    // The K that best fits the starting weights.
    void fitK(const std::vector<double>& v);
    // The logistic curve from the teacher's score to the game result, fitted
    // on the training positions that have a teacher score; then the targets.
    // Returns the curve's scale (0 without teacher scores).
    double blendTargets(double blend);
};

double secondsSince(std::chrono::steady_clock::time_point t0);

// One fit under way: the numbers and their ranges, the best training loss,
// the time cap, and the file every improvement is written to.
struct FitRun {
    Tuner& tuner;
    std::vector<double>& v;
    std::vector<Range>& ranges;
    double& best;
    const std::string& text;
    const std::vector<double>& original;
    const std::string& outPath;
    std::chrono::steady_clock::time_point t0;
    double minutes;
};

// Adam over `steps` slices of `batch` training positions at `rate`; then the
// coordinate walk, up to `passes` passes. Each prints its progress and
// returns false when the output file cannot be written.
bool adamFit(FitRun& run, int steps, size_t batch, double rate);
bool coordinateWalk(FitRun& run, int passes);
