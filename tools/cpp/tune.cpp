// tovrik-tune: fits the 126 raw weights of Parameters.txt to labelled
// positions (Texel's method). Each position carries the result of the game it
// came from and, optionally, a teacher's score; the target is a blend of the
// result and the teacher's expected result (the teacher's score through a
// logistic curve fitted to the results), and the loss is the mean squared
// difference between target and sigmoid(K * eval / 400), eval being the full
// static evaluation for White under the candidate weights, computed exactly
// as the engine computes it. K is fitted first with the starting weights.
// Then Adam walks all raw numbers at once on gradients taken by central
// differences over a rotating part of the training set (--adam N steps), and
// the coordinate walk moves one number at a time by its own step, halving
// steps that stop paying, until a pass gains nothing (--passes).
//
//   tovrik-tune [--params FILE] [--out FILE] [--threads N] [--passes N]
//               [--minutes M] [--holdout PERCENT] [--reg LAMBDA]
//               [--fixed I,J,...] [--bound I:LO:HI]... [--keep-signs] [--loss-only]
//               [--blend B] [--adam STEPS] [--batch N] [--rate R] [--sanity] DATA...
//   tovrik-tune --prepare OUT DATA...   distinct quiet positions of DATA to OUT
//   tovrik-tune [--params FILE] --scores DATA...   White's evaluation of each
//   tovrik-tune [--params FILE] [--keep-signs] --describe   each raw number:
//               index, span in the text, kind, bounds, step, value, label,
//               1 when no term reads it (else 0)
//   tovrik-tune --clamped WEIGHTS...   the first weight the loader would clamp
//
// --describe and --clamped serve the game-driven tuner (tools/weights/spsa.py), so
// that the bounds and the loader's clamp stay defined here only.
//
// DATA lines are "FEN | RESULT" with RESULT 1, 0.5 or 0 for White (as
// tovrik-selfplay --record writes them), optionally followed by " | CP", the
// teacher's score in centipawns for White. --blend B fits B times the result
// plus 1 - B times the teacher's expected result (1 without teacher scores).
// --prepare keeps the first of equal positions and only those where the
// quiescence search adds nothing to the static evaluation. The output keeps
// the comment block and layout of the starting file and replaces exactly the
// numbers the loader reads; it is rewritten after every pass. --reg adds
// LAMBDA times the mean squared relative change (change over the parameter's
// first step) so that weights the data hardly sees stay near their starting
// values. --fixed keeps the listed parameter indices unchanged; --bound keeps
// parameter I within LO..HI; --keep-signs keeps every penalty at most 0 and
// every bonus at least 0 (the signs --sanity checks). --sanity lists the
// weights whose sign or order contradicts their meaning, at the end (or of
// the starting file with --loss-only).
//
// This file reads the command line and runs the steps; the samples, the
// raw numbers' rules and the fit itself live in tools/cpp/tune/.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/bitboard.h"
#include "eval/derived.h"
#include "eval/params.h"
#include "tools/cpp/tune/fitter.h"
#include "tools/cpp/tune/numbers.h"
#include "tools/cpp/tune/samples.h"

int main(int argc, char** argv) {
    const char* paramsPath = "Parameters.txt";
    std::string outPath = "Parameters.tuned.txt";
    const char* preparePath = nullptr;
    int threads = int(std::thread::hardware_concurrency());
    int passes = 100, holdout = 10, adamSteps = 0;
    size_t batch = 200000;
    double minutes = 1e9, lambda = 0, blend = 1.0, rate = 0.5;
    bool lossOnly = false, scores = false, sanity = false, keepSigns = false, describeOnly = false, clamped = false;
    std::vector<bool> fixed(ParameterCount, false);
    struct Bound {
        int index;
        double lo, hi;
    };
    std::vector<Bound> bounds;
    std::vector<const char*> data;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--params") paramsPath = value, ++i;
        else if (arg == "--out") outPath = value, ++i;
        else if (arg == "--threads") threads = std::atoi(value), ++i;
        else if (arg == "--passes") passes = std::atoi(value), ++i;
        else if (arg == "--minutes") minutes = std::atof(value), ++i;
        else if (arg == "--holdout") holdout = std::atoi(value), ++i;
        else if (arg == "--reg") lambda = std::atof(value), ++i;
        else if (arg == "--blend") blend = std::atof(value), ++i;
        else if (arg == "--adam") adamSteps = std::atoi(value), ++i;
        else if (arg == "--batch") batch = size_t(std::max(1000L, std::atol(value))), ++i;
        else if (arg == "--rate") rate = std::atof(value), ++i;
        else if (arg == "--prepare") preparePath = value, ++i;
        else if (arg == "--scores") scores = true;
        else if (arg == "--sanity") sanity = true;
        else if (arg == "--loss-only") lossOnly = true;
        else if (arg == "--keep-signs") keepSigns = true;
        else if (arg == "--describe") describeOnly = true;
        else if (arg == "--clamped") clamped = true;
        else if (arg == "--bound") {
            Bound b{-1, 0, 0};
            if (std::sscanf(value, "%d:%lf:%lf", &b.index, &b.lo, &b.hi) != 3 || b.index < 0 ||
                b.index >= ParameterCount || b.lo > b.hi) {
                std::fprintf(stderr, "bad bound %s\n", value);
                return 2;
            }
            bounds.push_back(b);
            ++i;
        }
        else if (arg == "--fixed") {
            for (const char* p = value; *p;) {
                const int k = std::atoi(p);
                if (k >= 0 && k < ParameterCount) fixed[size_t(k)] = true;
                p = std::strchr(p, ',');
                if (!p) break;
                ++p;
            }
            ++i;
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 2;
        } else data.push_back(argv[i]);
    }
    if (describeOnly) {
        const std::string text = readText(paramsPath);
        if (text.empty()) {
            std::fprintf(stderr, "cannot read %s\n", paramsPath);
            return 2;
        }
        return describeNumbers(text, keepSigns);
    }
    if (clamped && !data.empty()) return printClamped(data);
    if (data.empty()) {
        std::fprintf(stderr,
                     "usage: tovrik-tune [--params FILE] [--out FILE] [--threads N] [--passes N]\n"
                     "                   [--minutes M] [--holdout PERCENT] [--reg LAMBDA]\n"
                     "                   [--fixed I,J,...] [--bound I:LO:HI]... [--keep-signs] [--loss-only]\n"
                     "                   [--blend B] [--adam STEPS] [--batch N] [--rate R] [--sanity] DATA...\n"
                     "       tovrik-tune --prepare OUT DATA...\n"
                     "       tovrik-tune [--params FILE] --scores DATA...\n"
                     "       tovrik-tune [--params FILE] [--keep-signs] --describe\n"
                     "       tovrik-tune --clamped WEIGHTS...\n");
        return 2;
    }
    if (preparePath) return preparePositions(preparePath, data);
    threads = std::max(1, std::min(threads, 64));
    if (blend < 0 || blend > 1) {
        std::fprintf(stderr, "the blend is a share from 0 to 1\n");
        return 2;
    }

    initTables();
    const std::string text = readText(paramsPath);
    if (text.empty()) {
        std::fprintf(stderr, "cannot read %s\n", paramsPath);
        return 2;
    }
    std::unique_ptr<NumberList> parsed(new NumberList());
    parseParameterText(text.c_str(), *parsed);
    if (parsed->count != ParameterCount) {
        std::fprintf(stderr, "%s gives %d numbers, not %d\n", paramsPath, parsed->count, ParameterCount);
        return 2;
    }
    std::vector<double> v(parsed->values, parsed->values + ParameterCount);
    const std::vector<double> original = v;  // as the starting file spells them

    Tuner tuner;
    std::vector<Sample> all;
    int rejected = 0;
    for (const char* path : data)
        if (!readSamples(path, all, rejected)) std::fprintf(stderr, "cannot read %s\n", path);
    for (int t = 0; t < threads; ++t) tuner.workers.emplace_back(new TuneWorker());
    if (scores) {
        // In file order, over all threads: the same numbers the fit works with.
        tuner.apply(v);
        std::vector<int> evals;
        tuner.evaluateAll(all, evals);
        for (int e : evals) std::printf("%d\n", e);
        return 0;
    }
    // A fixed shuffle so that the held-out part is spread over all the games.
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    for (size_t i = all.size(); i > 1; --i) {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        std::swap(all[i - 1], all[size_t(seed % i)]);
    }
    const size_t testCount = all.size() * size_t(std::max(0, std::min(holdout, 90))) / 100;
    tuner.test.assign(all.begin(), all.begin() + std::ptrdiff_t(testCount));
    tuner.train.assign(all.begin() + std::ptrdiff_t(testCount), all.end());
    all.clear();
    all.shrink_to_fit();
    std::printf("positions: %zu training, %zu held out, %d rejected; %d threads\n", tuner.train.size(),
                tuner.test.size(), rejected, threads);
    const double scale = tuner.blendTargets(blend);
    if (scale > 0) std::printf("teacher curve: result = sigmoid(%.4f * cp / 400); blend %.2f\n", scale, blend);

    const std::vector<RawNumber> raw = rawNumbers();
    std::vector<Range> ranges = numberRanges(v, keepSigns);
    // A start of the wrong sign is moved to 0; an explicit --bound below
    // still has the last word.
    if (keepSigns)
        for (int i = 0; i < ParameterCount; ++i)
            v[size_t(i)] = std::min(ranges[size_t(i)].hi, std::max(ranges[size_t(i)].lo, v[size_t(i)]));
    for (const Bound& b : bounds) {
        ranges[size_t(b.index)].lo = b.lo;
        ranges[size_t(b.index)].hi = b.hi;
        // A start outside the bounds is moved in before anything is measured.
        v[size_t(b.index)] = std::min(b.hi, std::max(b.lo, v[size_t(b.index)]));
    }
    if (const char* name = tuner.clampedWeight(v)) {
        std::fprintf(stderr, "the starting weights put %s outside -%d..%d; start from numbers in range\n", name,
                     WeightLimit, WeightLimit);
        return 2;
    }
    tuner.start = v;
    for (int i = 0; i < ParameterCount; ++i) {
        if (fixed[size_t(i)] || raw[size_t(i)].inert) ranges[size_t(i)].step = 0;
        tuner.firstStep.push_back(ranges[size_t(i)].step);
    }
    tuner.lambda = lambda;

    const auto t0 = std::chrono::steady_clock::now();
    tuner.fitK(v);
    const auto p0 = std::chrono::steady_clock::now();
    double best = tuner.trainLoss(v);
    const double passSeconds = secondsSince(p0);
    double heldTarget, heldResults;
    tuner.testLoss(v, heldTarget, heldResults);
    std::printf("K = %.4f  training loss %.6f  held-out loss %.6f (results %.6f)  (%.2f s a pass over the training set)\n",
                tuner.K, best, heldTarget, heldResults, passSeconds);
    std::fflush(stdout);
    if (lossOnly) {
        if (sanity) printSanity(*tuner.tables);
        return 0;
    }
    if (!writeText(outPath, rewriteNumbers(text, original, v))) {
        std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
        return 1;
    }
    FitRun run{tuner, v, ranges, best, text, original, outPath, t0, minutes};
    if (adamSteps > 0 && !adamFit(run, adamSteps, batch, rate)) return 1;
    if (!coordinateWalk(run, passes)) return 1;
    tuner.testLoss(v, heldTarget, heldResults);
    std::printf("final: training loss %.6f  held-out loss %.6f (results %.6f)\n", best, heldTarget, heldResults);
    if (!writeText(outPath, rewriteNumbers(text, original, v))) {
        std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
        return 1;
    }
    if (sanity) {
        tuner.apply(v);
        printSanity(*tuner.tables);
    }
    for (int i = 0; i < ParameterCount; ++i)
        if (v[size_t(i)] != tuner.start[size_t(i)])
            std::printf("  %3d %-40s %g -> %g\n", i, raw[size_t(i)].label.c_str(), tuner.start[size_t(i)],
                        v[size_t(i)]);
    return 0;
}
