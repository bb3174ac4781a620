// tovrik-tune: fits the 126 raw weights of Parameters.txt to game results
// (Texel's method). Each position of the data files carries the result of the
// game it came from; the loss is the mean squared difference between that
// result and sigmoid(K * eval / 400), eval being the full static evaluation
// for White under the candidate weights. K is fitted first with the starting
// weights, then coordinate descent walks every raw number up and down by its
// own step, halving steps that stop paying, until a pass gains nothing.
//
//   tovrik-tune [--params FILE] [--out FILE] [--threads N] [--passes N]
//               [--minutes M] [--holdout PERCENT] [--reg LAMBDA]
//               [--fixed I,J,...] [--bound I:LO:HI]... [--loss-only] DATA...
//
// DATA lines are "FEN | RESULT" with RESULT 1, 0.5 or 0 for White (as
// tovrik-selfplay --record writes them). The output keeps the comment block
// and layout of the starting file and replaces only its numbers; it is
// rewritten after every pass. --reg adds LAMBDA times the mean squared
// relative change (change over the parameter's first step) so that weights the
// data hardly sees stay near their starting values. --fixed keeps the listed
// parameter indices unchanged; --bound keeps parameter I within LO..HI.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/bitboard.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/params.h"
#include "eval/pawns.h"

namespace {

// The part of a Position before its key history: all the evaluation reads.
constexpr size_t StoredBytes = offsetof(Position, keyHistory);

struct Sample {
    unsigned char bytes[StoredBytes];
    float result;
};

struct Worker {
    std::unique_ptr<PawnCache> cache{new PawnCache()};
    std::unique_ptr<Position> pos{new Position()};
};

// Step size, smallest step and bounds of one raw number.
struct Range {
    double step, minStep, lo, hi;
};

// What kind of number each of the 126 is, in file order: c a whole
// centipawn weight (truncated on assignment), p one that stays positive, n a
// penalty that stays negative, B and N large ones, 1 a whole weight of at
// least 1, f a per-rank factor (g one that stays negative) or a share of another table, e a curve
// exponent, s a multiplier of a small square-table profile or curve, x a small
// fraction (of a rank scale of 100, or a curve base), W kept as it is (a
// whole exponent).
const char KindOf[ParameterCount + 1] =
    // pawn structure (11 penalties)
    "nnnnnnnnnnn"
    // passed pawns: op, eg, unstoppable, 3 blockers, rook pusher, 8 factors
    "ffBfffcffffffff"
    // shelter 4, inner/outer, storm-shelter bonus, 2 penalties, chain, storm 5,
    // inner/outer, second 3
    "ccccffcnncccccc" "ff" "fff"
    // attack weights 9, attack curve x y z, ratio, max, min, defender curve x y z
    "ppppppppp" "sec" "111" "sex"
    // mobility x y (7 curves), queen nearness x y z (2)
    "sesesesesesese" "xsWxsW"
    // rook and queen files and ranks 10, a penalty, trapped and blocked 3
    "cccccccccc" "n" "NNn"
    // piece-square shapes
    "sx" "sx" "ss" "s" "sss" "s" "sx" "ss" "s" "ss" "ss" "ss"
    // more rook and passed-pawn terms
    "ccc" "fgn";

Range rangeOf(int index, double value) {
    switch (KindOf[index]) {
        case 'c': return {2, 1, -400, 400};
        case 'p': return {2, 1, 0, 400};
        case 'n': return {2, 1, -400, 0};
        case 'B': return {8, 1, -2000, 2000};
        case 'N': return {8, 1, -2000, 0};
        case 'f': return {0.05, 0.01, -3, 3};
        case 'g': return {0.05, 0.01, -3, 0};
        case 'e': return {0.05, 0.01, 0.2, 1.5};
        case 's': return {std::max(0.5, std::fabs(value) * 0.1), 0.1, -200, 200};
        case 'x': return {0.02, 0.005, -2, 2};
        case '1': return {2, 1, 1, 400};
        default: return {0, 0, value, value};  // 'W': kept
    }
}

bool readSamples(const char* path, std::vector<Sample>& out, int& rejected) {
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    static Position pos;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        char* bar = std::strchr(line, '|');
        if (!bar) continue;
        *bar = '\0';
        Sample s;
        s.result = float(std::atof(bar + 1));
        clearPosition(pos);
        if (!setFromFen(pos, line) || !(s.result == 0 || s.result == 0.5f || s.result == 1)) {
            ++rejected;
            continue;
        }
        pos.historyCount = 0;
        std::memcpy(s.bytes, &pos, StoredBytes);
        out.push_back(s);
    }
    std::fclose(f);
    return true;
}

struct Tuner {
    std::vector<Sample> train, test;
    std::vector<std::unique_ptr<Worker>> workers;
    std::unique_ptr<EvalParams> params{new EvalParams()};
    std::unique_ptr<NumberList> numbers{new NumberList()};
    double K = 1.0;
    std::vector<double> start, firstStep;
    double lambda = 0;

    // Puts the candidate numbers in force: weights, square tables, pattern
    // tables, and every worker's pawn cache emptied.
    void apply(const std::vector<double>& v) {
        numbers->count = ParameterCount;
        for (int i = 0; i < ParameterCount; ++i) numbers->values[i] = v[size_t(i)];
        params->valueCursor = 0;
        params->dumpFile = nullptr;
        assignParameters(*params, *numbers);
        buildColourTables(*params);
        buildStormTable(*workers[0]->cache, *params);
        buildShelterTable(*workers[0]->cache, *params);
        for (auto& w : workers) {
            if (w != workers[0]) {
                std::memcpy(w->cache->StormTable, workers[0]->cache->StormTable, sizeof w->cache->StormTable);
                std::memcpy(w->cache->ShelterTable, workers[0]->cache->ShelterTable, sizeof w->cache->ShelterTable);
            }
            std::memset(w->cache->entries, 0, sizeof w->cache->entries);
            w->cache->mask = PawnCacheSize - 1;
        }
    }

    static int whiteEval(Worker& w, const Sample& s, const EvalParams& p) {
        Position& pos = *w.pos;
        std::memcpy(static_cast<void*>(&pos), s.bytes, StoredBytes);
        computePstSums(pos);
        const int v = evaluate(pos, p, *w.cache, FullWindowLow, FullWindowHigh);
        return pos.sideToMove == White ? v : -v;
    }

    // Evaluations of a set under the weights in force, in parallel.
    void evaluateAll(const std::vector<Sample>& set, std::vector<int>& evals) {
        evals.resize(set.size());
        const size_t n = workers.size();
        std::vector<std::thread> threads;
        for (size_t t = 0; t < n; ++t)
            threads.emplace_back([&, t] {
                const size_t from = set.size() * t / n, to = set.size() * (t + 1) / n;
                for (size_t i = from; i < to; ++i) evals[i] = whiteEval(*workers[t], set[i], *params);
            });
        for (auto& th : threads) th.join();
    }

    static double lossOf(const std::vector<Sample>& set, const std::vector<int>& evals, double k) {
        double sum = 0;
        for (size_t i = 0; i < set.size(); ++i) {
            const double p = 1.0 / (1.0 + std::pow(10.0, -k * evals[i] / 400.0));
            const double d = set[i].result - p;
            sum += d * d;
        }
        return set.empty() ? 0 : sum / double(set.size());
    }

    double penalty(const std::vector<double>& v) const {
        if (lambda <= 0) return 0;
        double sum = 0;
        int n = 0;
        for (int i = 0; i < ParameterCount; ++i)
            if (firstStep[size_t(i)] > 0) {
                const double d = (v[size_t(i)] - start[size_t(i)]) / firstStep[size_t(i)];
                sum += d * d;
                ++n;
            }
        return n ? lambda * sum / n : 0;
    }

    double trainLoss(const std::vector<double>& v) {
        apply(v);
        std::vector<int> evals;
        evaluateAll(train, evals);
        return lossOf(train, evals, K) + penalty(v);
    }

    double testLoss(const std::vector<double>& v) {
        apply(v);
        std::vector<int> evals;
        evaluateAll(test, evals);
        return lossOf(test, evals, K);
    }

    // Golden-section search for the K that best fits the starting weights.
    void fitK(const std::vector<double>& v) {
        apply(v);
        std::vector<int> evals;
        evaluateAll(train, evals);
        double a = 0.2, b = 3.0;
        const double g = (std::sqrt(5.0) - 1) / 2;
        for (int i = 0; i < 40; ++i) {
            const double c = b - g * (b - a), d = a + g * (b - a);
            if (lossOf(train, evals, c) < lossOf(train, evals, d)) b = d;
            else a = c;
        }
        K = (a + b) / 2;
    }
};

// The starting text with its numbers replaced in place (the same scanning
// rules as the loader, so that every replaced token is one the loader reads).
// A number equal to the one it replaces keeps its original spelling.
std::string rewriteNumbers(const std::string& text, const std::vector<double>& original,
                           const std::vector<double>& v) {
    std::string out;
    size_t i = 0, index = 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '<' || c == '[') {
            const size_t close = text.find(c == '<' ? '>' : ']', i);
            const size_t end = close == std::string::npos ? text.size() : close + 1;
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        const bool starts = (isDigit(c) || c == '-') &&
                            (i == 0 || !(isDigit(text[i - 1]) || text[i - 1] == '-' || text[i - 1] == '.'));
        if (!starts || index >= v.size()) {
            out += c;
            ++i;
            continue;
        }
        size_t j = i + (c == '-' ? 1 : 0);
        while (j < text.size() && (isDigit(text[j]) || text[j] == '.')) ++j;
        if (v[index] == original[index]) {
            out.append(text, i, j - i);
            ++index;
            i = j;
            continue;
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", v[index++]);
        std::string s = buf;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        if (s == "-0") s = "0";
        out += s;
        i = j;
    }
    return out;
}

std::string readText(const char* path) {
    std::string text;
    FILE* f = std::fopen(path, "rb");
    if (!f) return text;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
    return text;
}

bool writeText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const char* paramsPath = "Parameters.txt";
    std::string outPath = "Parameters.tuned.txt";
    int threads = int(std::thread::hardware_concurrency());
    int passes = 100, holdout = 10;
    double minutes = 1e9, lambda = 0;
    bool lossOnly = false;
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
        else if (arg == "--loss-only") lossOnly = true;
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
    if (data.empty()) {
        std::fprintf(stderr,
                     "usage: tovrik-tune [--params FILE] [--out FILE] [--threads N] [--passes N]\n"
                     "                   [--minutes M] [--holdout PERCENT] [--reg LAMBDA]\n"
                     "                   [--fixed I,J,...] [--bound I:LO:HI]... [--loss-only] DATA...\n");
        return 2;
    }
    threads = std::max(1, std::min(threads, 64));

    initTables();
    buildMaterialTable();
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
    for (int t = 0; t < threads; ++t) tuner.workers.emplace_back(new Worker());
    std::printf("positions: %zu training, %zu held out, %d rejected; %d threads\n", tuner.train.size(),
                tuner.test.size(), rejected, threads);

    if (std::strlen(KindOf) != size_t(ParameterCount)) {
        std::fprintf(stderr, "the kind table does not cover the weights\n");
        return 2;
    }
    std::vector<Range> ranges;
    for (int i = 0; i < ParameterCount; ++i) ranges.push_back(rangeOf(i, v[size_t(i)]));
    for (const Bound& b : bounds) {
        ranges[size_t(b.index)].lo = b.lo;
        ranges[size_t(b.index)].hi = b.hi;
        // A start outside the bounds is moved in before anything is measured.
        v[size_t(b.index)] = std::min(b.hi, std::max(b.lo, v[size_t(b.index)]));
    }
    tuner.start = v;
    for (int i = 0; i < ParameterCount; ++i) {
        if (fixed[size_t(i)]) ranges[size_t(i)].step = 0;
        tuner.firstStep.push_back(ranges[size_t(i)].step);
    }
    tuner.lambda = lambda;

    const auto t0 = std::chrono::steady_clock::now();
    tuner.fitK(v);
    double best = tuner.trainLoss(v);
    std::printf("K = %.4f  training loss %.6f  held-out loss %.6f  (%.1f s)\n", tuner.K, best,
                tuner.testLoss(v), secondsSince(t0));
    std::fflush(stdout);
    if (lossOnly) return 0;
    if (!writeText(outPath, rewriteNumbers(text, original, v))) {
        std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
        return 1;
    }

    for (int pass = 1; pass <= passes && secondsSince(t0) < minutes * 60; ++pass) {
        int changed = 0;
        for (int i = 0; i < ParameterCount && secondsSince(t0) < minutes * 60; ++i) {
            Range& r = ranges[size_t(i)];
            if (r.step <= 0) continue;
            bool improved = false;
            for (int dir : {1, -1}) {
                // Keep walking while the loss keeps falling, a few steps a pass at most.
                for (int walked = 0; walked < 8; ++walked) {
                    std::vector<double> c = v;
                    // Rounded so that repeated steps do not collect binary fractions.
                    const double next = std::round((v[size_t(i)] + dir * r.step) * 1e6) / 1e6;
                    c[size_t(i)] = std::min(r.hi, std::max(r.lo, next));
                    if (c[size_t(i)] == v[size_t(i)]) break;
                    const double loss = tuner.trainLoss(c);
                    if (loss >= best) break;
                    best = loss;
                    v = c;
                    improved = true;
                }
                if (improved) break;
            }
            if (improved) ++changed;
            else if (r.step > r.minStep) r.step = std::max(r.minStep, r.step / 2);
        }
        const double heldOut = tuner.testLoss(v);
        std::printf("pass %d: training loss %.6f  held-out loss %.6f  %d changed  (%.0f s)\n", pass, best, heldOut,
                    changed, secondsSince(t0));
        std::fflush(stdout);
        if (!writeText(outPath, rewriteNumbers(text, original, v))) {
            std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
            return 1;
        }
        bool stepsLeft = false;
        for (const Range& r : ranges) stepsLeft |= r.step > r.minStep;
        if (changed == 0 && !stepsLeft) break;
    }
    std::printf("final: training loss %.6f  held-out loss %.6f\n", best, tuner.testLoss(v));
    for (int i = 0; i < ParameterCount; ++i)
        if (v[size_t(i)] != tuner.start[size_t(i)])
            std::printf("  %3d: %g -> %g\n", i, tuner.start[size_t(i)], v[size_t(i)]);
    return 0;
}
