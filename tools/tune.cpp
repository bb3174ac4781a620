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
// --describe and --clamped serve the game-driven tuner (tools/spsa.py), so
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
#include "eval/derived.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/params.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "eval/pawns.h"
#include "search/engine.h"
#include "search/search.h"
#include "search/stack.h"

namespace {

// The part of a Position before its key history: all the evaluation reads.
constexpr size_t StoredBytes = offsetof(Position, keyHistory);

struct Sample {
    unsigned char bytes[StoredBytes];
    float result;   // of the game, for White
    float teacher;  // teacher's score in centipawns for White; NaN without one
    float target;   // what the fit aims at
};

struct Worker {
    std::unique_ptr<PawnCache> cache{new PawnCache()};
    std::unique_ptr<Position> pos{new Position()};
};

// Step size, smallest step and bounds of one raw number.
struct Range {
    double step, minStep, lo, hi;
};

// The kind letter and a readable label of every raw number, from the weight
// table that the assignment uses.
struct RawNumber {
    char kind;
    std::string label;
    bool inert;  // of a weight no term reads: the fit leaves it
};
std::vector<RawNumber> rawNumbers() {
    std::vector<RawNumber> out;
    int count;
    const WeightSpec* specs = weightSpecs(count);
    for (int s = 0; s < count; ++s) {
        const int n = rawNumberCount(specs[s]);
        for (int k = 0; k < n; ++k)
            out.push_back({specs[s].kinds[k],
                           n == 1 ? std::string(specs[s].name) : std::string(specs[s].name) + "." + std::to_string(k),
                           specs[s].inert});
    }
    return out;
}

Range rangeOf(char kind, double value) {
    switch (kind) {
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

double sigmoid(double k, double cp) { return 1.0 / (1.0 + std::pow(10.0, -k * cp / 400.0)); }

// Reads "FEN | RESULT [| CP]" lines; returns false when the file cannot be opened.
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
        const char* second = std::strchr(bar + 1, '|');
        s.teacher = second ? float(std::atof(second + 1)) : std::nanf("");
        s.target = s.result;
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
    // The weights change at every apply; the material table is built once.
    std::unique_ptr<EvalTables> tables{[] {
        EvalTables* t = new EvalTables();
        buildEvalTables(*t);
        return t;
    }()};
    std::unique_ptr<NumberList> numbers{new NumberList()};
    double K = 1.0;
    std::vector<double> start, firstStep;
    double lambda = 0;

    // The first weight that numbers v put outside the loader's range (the
    // engine would clamp it and say so at every start), or null: a fit never
    // moves there, since a clamped table no longer follows its numbers.
    std::unique_ptr<EvalParams> scratch{new EvalParams()};
    const char* clampedWeight(const std::vector<double>& v) {
        for (int i = 0; i < ParameterCount; ++i) numbers->values[i] = v[size_t(i)];
        numbers->count = ParameterCount;
        return assignParameters(*scratch, *numbers).first;
    }

    // Puts the candidate numbers in force: weights and every derived table,
    // as at the engine's start-up, and every worker's pawn cache emptied.
    void apply(const std::vector<double>& v) {
        numbers->count = ParameterCount;
        for (int i = 0; i < ParameterCount; ++i) numbers->values[i] = v[size_t(i)];
        assignParameters(tables->weights, *numbers);
        buildWeightTables(*tables);
        for (auto& w : workers) clearPawnCache(*w->cache);
    }

    static int whiteEval(Worker& w, const Sample& s, const EvalTables& t) {
        Position& pos = *w.pos;
        std::memcpy(static_cast<void*>(&pos), s.bytes, StoredBytes);
        usePieceSquareTable(pos, &t.pst);
        const int v = evaluate(pos, t, *w.cache, FullWindowLow, FullWindowHigh);
        return pos.sideToMove == White ? v : -v;
    }

    // Evaluations of set[from, to) under the weights in force, in parallel.
    void evaluateRange(const std::vector<Sample>& set, size_t from, size_t to, std::vector<int>& evals) {
        evals.resize(to - from);
        const size_t n = workers.size(), count = to - from;
        std::vector<std::thread> threads;
        for (size_t t = 0; t < n; ++t)
            threads.emplace_back([&, t] {
                const size_t a = count * t / n, b = count * (t + 1) / n;
                for (size_t i = a; i < b; ++i) evals[i] = whiteEval(*workers[t], set[from + i], *tables);
            });
        for (auto& th : threads) th.join();
    }
    void evaluateAll(const std::vector<Sample>& set, std::vector<int>& evals) {
        evaluateRange(set, 0, set.size(), evals);
    }

    // Mean squared error against the targets (or the game results) of set[from, from + evals.size()).
    static double lossOf(const std::vector<Sample>& set, size_t from, const std::vector<int>& evals, double k,
                         bool results = false) {
        double sum = 0;
        for (size_t i = 0; i < evals.size(); ++i) {
            const Sample& s = set[from + i];
            const double d = (results ? s.result : s.target) - sigmoid(k, evals[i]);
            sum += d * d;
        }
        return evals.empty() ? 0 : sum / double(evals.size());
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

    double rangeLoss(const std::vector<double>& v, size_t from, size_t to) {
        apply(v);
        std::vector<int> evals;
        evaluateRange(train, from, to, evals);
        return lossOf(train, from, evals, K) + penalty(v);
    }
    double trainLoss(const std::vector<double>& v) { return rangeLoss(v, 0, train.size()); }

    // Held-out loss against the targets and against the game results alone.
    void testLoss(const std::vector<double>& v, double& target, double& results) {
        apply(v);
        std::vector<int> evals;
        evaluateAll(test, evals);
        target = lossOf(test, 0, evals, K);
        results = lossOf(test, 0, evals, K, true);
    }
    double testLoss(const std::vector<double>& v) {
        double t, r;
        testLoss(v, t, r);
        return t;
    }

    // Golden-section search for the K that best fits the starting weights.
    void fitK(const std::vector<double>& v) {
        apply(v);
        std::vector<int> evals;
        evaluateAll(train, evals);
        K = goldenSection([&](double k) { return lossOf(train, 0, evals, k); });
    }

    template <class F>
    static double goldenSection(F loss) {
        double a = 0.2, b = 3.0;
        const double g = (std::sqrt(5.0) - 1) / 2;
        for (int i = 0; i < 40; ++i) {
            const double c = b - g * (b - a), d = a + g * (b - a);
            if (loss(c) < loss(d)) b = d;
            else a = c;
        }
        return (a + b) / 2;
    }

    // The logistic curve from the teacher's score to the game result, fitted
    // on the training positions that have a teacher score; then the targets.
    // Returns the curve's scale (0 without teacher scores).
    double blendTargets(double blend) {
        std::vector<const Sample*> scored;
        for (const Sample& s : train)
            if (!std::isnan(s.teacher)) scored.push_back(&s);
        double scale = 0;
        if (!scored.empty())
            scale = goldenSection([&](double k) {
                double sum = 0;
                for (const Sample* s : scored) {
                    const double d = s->result - sigmoid(k, s->teacher);
                    sum += d * d;
                }
                return sum / double(scored.size());
            });
        for (std::vector<Sample>* set : {&train, &test})
            for (Sample& s : *set)
                s.target = std::isnan(s.teacher) ? s.result
                                                 : float(blend * s.result + (1 - blend) * sigmoid(scale, s.teacher));
        return scale;
    }
};

// The starting text with the numbers the loader reads replaced in place, at
// the spans the loader's own scanner reports. A number equal to the one it
// replaces keeps its original spelling.
std::string rewriteNumbers(const std::string& text, const std::vector<double>& original,
                           const std::vector<double>& v) {
    std::unique_ptr<NumberList> parsed(new NumberList());
    std::vector<NumberSpan> spans(MaxParsedNumbers);
    parseParameterText(text.c_str(), *parsed, spans.data());
    std::string out;
    size_t at = 0;
    for (int i = 0; i < parsed->count && size_t(i) < v.size(); ++i) {
        const NumberSpan& span = spans[size_t(i)];
        if (v[size_t(i)] == original[size_t(i)] || size_t(span.start) < at) continue;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", v[size_t(i)]);
        std::string s = buf;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        if (s == "-0") s = "0";
        out.append(text, at, size_t(span.start) - at);
        out += s;
        at = size_t(span.start) + size_t(span.length);
    }
    out.append(text, at, std::string::npos);
    return out;
}

// The sign a weight's name or meaning asks for: a PENALTY at most 0 (-1), a
// bonus at least 0 (+1: a plain weight that is not a storm, shelter or
// king-attacker term), any sign otherwise (0).
int expectedSign(const WeightSpec& spec) {
    const std::string name = spec.name;
    bool plain = rawNumberCount(spec) > 0;
    for (const char* k = spec.kinds; *k; ++k) plain &= std::strchr("cpfB", *k) != nullptr;
    if (name.find("PENALTY") != std::string::npos) return -1;
    // Shelter lists end in the value of a missing pawn, which may well be below 0.
    const bool bonus = plain && name.find("STORM") == std::string::npos &&
                       name.find("ATTACKER") == std::string::npos &&
                       (name.find("SHELTER") == std::string::npos || name.find("BONUS") != std::string::npos);
    return bonus ? 1 : 0;
}

// The step and bounds of every raw number of v; with keepSigns a signed
// weight's numbers keep its sign (a plain weight's numbers are its values or
// factors of a non-negative rank shape).
std::vector<Range> numberRanges(const std::vector<double>& v, bool keepSigns) {
    const std::vector<RawNumber> raw = rawNumbers();
    std::vector<Range> ranges;
    for (int i = 0; i < ParameterCount; ++i) ranges.push_back(rangeOf(raw[size_t(i)].kind, v[size_t(i)]));
    if (!keepSigns) return ranges;
    int count, at = 0;
    const WeightSpec* specs = weightSpecs(count);
    for (int s = 0; s < count; ++s) {
        const int sign = expectedSign(specs[s]);
        for (int k = 0; k < rawNumberCount(specs[s]); ++k, ++at) {
            Range& r = ranges[size_t(at)];
            if (sign > 0) r.lo = std::max(0.0, r.lo);
            if (sign < 0) r.hi = std::min(0.0, r.hi);
        }
    }
    return ranges;
}

// The weights whose sign contradicts their name or meaning (expectedSign), a
// piece's king-attack weight larger against a good shelter than against a bad
// one, and a MAX_SHELTER_VALUE below the best shelter the table reaches.
void printSanity(const EvalTables& tables) {
    const EvalParams& p = tables.weights;
    int count;
    const WeightSpec* specs = weightSpecs(count);
    int flagged = 0;
    for (int i = 0; i < count; ++i) {
        const WeightSpec& spec = specs[i];
        const int32_t* field = reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(&p) + spec.offset);
        const int sign = expectedSign(spec);
        bool wrong = false;
        for (int j = 0; j < spec.count; ++j) wrong |= sign < 0 ? field[j] > 0 : sign > 0 && field[j] < 0;
        if (!wrong) continue;
        ++flagged;
        std::printf("  sign: %s, a %s, is", spec.name, sign < 0 ? "penalty" : "bonus");
        for (int j = 0; j < spec.count; ++j) std::printf(" %d", field[j]);
        std::printf("\n");
    }
    const struct { const char* piece; int32_t good, bad; } attacks[] = {
        {"KNIGHT", p.KNIGHT_ATT_WEIGHT_GS, p.KNIGHT_ATT_WEIGHT_BS},
        {"BISHOP", p.BISHOP_ATT_WEIGHT_GS, p.BISHOP_ATT_WEIGHT_BS},
        {"ROOK", p.ROOK_ATT_WEIGHT_GS, p.ROOK_ATT_WEIGHT_BS},
        {"QUEEN", p.QUEEN_ATT_WEIGHT_GS, p.QUEEN_ATT_WEIGHT_BS},
    };
    for (const auto& a : attacks)
        if (a.good > a.bad) {
            ++flagged;
            std::printf("  order: %s_ATT_WEIGHT_GS %d above %s_ATT_WEIGHT_BS %d\n", a.piece, a.good, a.piece, a.bad);
        }
    int reach = 0;
    for (int i = 0; i < PawnPatternCount; ++i) reach = std::max(reach, int(tables.shelter[i]));
    if (p.MAX_SHELTER_VALUE < reach) {
        ++flagged;
        std::printf("  reach: MAX_SHELTER_VALUE %d below the reachable shelter %d\n", p.MAX_SHELTER_VALUE, reach);
    }
    std::printf("sanity: %d weights contradict their meaning\n", flagged);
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

// Writes the distinct quiet positions of the data files to out: the first
// line of each position, and only where the engine's quiescence search at
// depth 0 with a full window returns the static evaluation.
int prepare(const char* outPath, const std::vector<const char*>& data) {
    Engine* engine = startEngine();
    SearchWorker& worker = *engine->worker;
    FILE* out = std::fopen(outPath, "w");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", outPath);
        return 2;
    }
    Position& pos = worker.pos;  // the quiescence search runs on the worker's position
    std::vector<uint64_t> seen;
    seen.reserve(1 << 22);
    long lines = 0, kept = 0, duplicates = 0, loud = 0, rejected = 0;
    std::vector<std::pair<uint64_t, std::string>> quiet;
    for (const char* path : data) {
        FILE* f = std::fopen(path, "r");
        if (!f) {
            std::fprintf(stderr, "cannot read %s\n", path);
            continue;
        }
        char line[512];
        while (std::fgets(line, sizeof line, f)) {
            ++lines;
            std::string text = line;
            const size_t bar = text.find('|');
            if (bar == std::string::npos) continue;
            clearPosition(pos);
            if (!setFromFen(pos, text.substr(0, bar).c_str())) {
                ++rejected;
                continue;
            }
            PlyRecord& root = worker.stack->ply[0];
            usePieceSquareTable(pos, &engine->shared.tables->pst);
            const int stand = evaluate(pos, *engine->shared.tables, worker.pawnCache, FullWindowLow, FullWindowHigh);
            root.staticEval = stand;
            worker.pollCountdown = 1 << 30;
            worker.nodeCount = 0;
            if (quiescence(worker, -ScoreInfinite, ScoreInfinite, 0.0f, 0) != stand) {
                ++loud;
                continue;
            }
            // The position's key with the side to move, castling and en passant folded in.
            quiet.push_back({pos.key, text});
        }
        std::fclose(f);
    }
    // The first line of each key, in input order.
    std::vector<size_t> order(quiet.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return quiet[a].first < quiet[b].first; });
    std::vector<bool> keep(quiet.size(), false);
    for (size_t i = 0; i < order.size(); ++i)
        if (i == 0 || quiet[order[i]].first != quiet[order[i - 1]].first) keep[order[i]] = true;
        else ++duplicates;
    for (size_t i = 0; i < quiet.size(); ++i)
        if (keep[i]) {
            std::fputs(quiet[i].second.c_str(), out);
            if (quiet[i].second.back() != '\n') std::fputc('\n', out);
            ++kept;
        }
    std::fclose(out);
    std::printf("lines %ld: %ld kept, %ld duplicates, %ld not quiet, %ld rejected\n", lines, kept, duplicates, loud,
                rejected);
    return 0;
}

// --describe: every raw number of the weights text, in stream order, with
// where it stands in the text, its kind, the bounds a fit keeps it in and its
// first step, so that a tool outside (the game-driven tuner) takes the rules
// from here rather than copying them.
int describe(const std::string& text, bool keepSigns) {
    std::unique_ptr<NumberList> parsed(new NumberList());
    std::vector<NumberSpan> spans(MaxParsedNumbers);
    parseParameterText(text.c_str(), *parsed, spans.data());
    if (parsed->count != ParameterCount) {
        std::fprintf(stderr, "the weights give %d numbers, not %d\n", parsed->count, ParameterCount);
        return 2;
    }
    const std::vector<double> v(parsed->values, parsed->values + ParameterCount);
    const std::vector<RawNumber> raw = rawNumbers();
    const std::vector<Range> ranges = numberRanges(v, keepSigns);
    std::printf("# index start length kind lo hi step value label inert\n");
    for (int i = 0; i < ParameterCount; ++i) {
        const Range& r = ranges[size_t(i)];
        std::printf("%d %d %d %c %.17g %.17g %.17g %.17g %s %d\n", i, spans[size_t(i)].start, spans[size_t(i)].length,
                    raw[size_t(i)].kind, r.lo, r.hi, r.step, v[size_t(i)], raw[size_t(i)].label.c_str(),
                    raw[size_t(i)].inert ? 1 : 0);
    }
    std::unique_ptr<EvalParams> scratch(new EvalParams());
    const char* clamped = assignParameters(*scratch, *parsed).first;
    std::printf("clamped %s\n", clamped ? clamped : "none");
    return 0;
}

// --clamped: for each weights file, one line with the first weight the
// loader would clamp ("none" when it keeps them all, "unreadable" for a file
// that is missing or does not give every number).
int printClamped(const std::vector<const char*>& files) {
    std::unique_ptr<EvalParams> scratch(new EvalParams());
    std::unique_ptr<NumberList> parsed(new NumberList());
    for (const char* path : files) {
        const std::string text = readText(path);
        parseParameterText(text.c_str(), *parsed);
        const char* clamped = text.empty() || parsed->count != ParameterCount ? "unreadable"
                                                                                : assignParameters(*scratch, *parsed).first;
        std::printf("%s\n", clamped ? clamped : "none");
    }
    return 0;
}

}  // namespace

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
        return describe(text, keepSigns);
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
    if (preparePath) return prepare(preparePath, data);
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
    for (int t = 0; t < threads; ++t) tuner.workers.emplace_back(new Worker());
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
    auto outOfTime = [&] { return secondsSince(t0) >= minutes * 60; };

    // Adam in units of each number's first step, so that one rate suits all
    // kinds; each derivative is a central difference of one step over the
    // current slice of the training set, the slices taken in turn.
    if (adamSteps > 0) {
        std::vector<double> m(ParameterCount, 0), s2(ParameterCount, 0);
        const double beta1 = 0.9, beta2 = 0.999, eps = 1e-8;
        const size_t slice = std::min(batch, tuner.train.size());
        size_t from = 0;
        for (int step = 1; step <= adamSteps && !outOfTime(); ++step) {
            if (from + slice > tuner.train.size()) from = 0;
            const size_t to = from + slice;
            const auto s0 = std::chrono::steady_clock::now();
            std::vector<double> grad(ParameterCount, 0);
            for (int i = 0; i < ParameterCount; ++i) {
                const Range& r = ranges[size_t(i)];
                if (r.step <= 0) continue;
                std::vector<double> up = v, down = v;
                up[size_t(i)] = std::min(r.hi, v[size_t(i)] + r.step);
                down[size_t(i)] = std::max(r.lo, v[size_t(i)] - r.step);
                const double width = (up[size_t(i)] - down[size_t(i)]) / r.step;
                if (width <= 0) continue;
                grad[size_t(i)] = (tuner.rangeLoss(up, from, to) - tuner.rangeLoss(down, from, to)) / width;
            }
            for (int i = 0; i < ParameterCount; ++i) {
                const Range& r = ranges[size_t(i)];
                if (r.step <= 0) continue;
                const double g = grad[size_t(i)];
                m[size_t(i)] = beta1 * m[size_t(i)] + (1 - beta1) * g;
                s2[size_t(i)] = beta2 * s2[size_t(i)] + (1 - beta2) * g * g;
                const double mh = m[size_t(i)] / (1 - std::pow(beta1, step));
                const double sh = s2[size_t(i)] / (1 - std::pow(beta2, step));
                // The rate falls linearly to a fifth over the steps, to settle at the end.
                const double now = rate * (1 - 0.8 * double(step - 1) / double(adamSteps));
                const double next = v[size_t(i)] - now * r.step * mh / (std::sqrt(sh) + eps);
                const double old = v[size_t(i)];
                v[size_t(i)] = std::min(r.hi, std::max(r.lo, std::round(next * 1e3) / 1e3));
                if (v[size_t(i)] != old && tuner.clampedWeight(v)) v[size_t(i)] = old;
            }
            from = to;
            if (step % 10 == 0 || step == adamSteps) {
                best = tuner.trainLoss(v);
                tuner.testLoss(v, heldTarget, heldResults);
                std::printf("adam %d: training loss %.6f  held-out loss %.6f (results %.6f)  (%.1f s a step, %.0f s)\n",
                            step, best, heldTarget, heldResults, secondsSince(s0), secondsSince(t0));
                std::fflush(stdout);
                if (!writeText(outPath, rewriteNumbers(text, original, v))) {
                    std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
                    return 1;
                }
            }
        }
        best = tuner.trainLoss(v);
    }

    for (int pass = 1; pass <= passes && !outOfTime(); ++pass) {
        const auto p0 = std::chrono::steady_clock::now();
        int changed = 0;
        for (int i = 0; i < ParameterCount && !outOfTime(); ++i) {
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
                    if (c[size_t(i)] == v[size_t(i)] || tuner.clampedWeight(c)) break;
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
        tuner.testLoss(v, heldTarget, heldResults);
        std::printf("pass %d: training loss %.6f  held-out loss %.6f (results %.6f)  %d changed  (%.0f s, %.0f s)\n",
                    pass, best, heldTarget, heldResults, changed, secondsSince(p0), secondsSince(t0));
        std::fflush(stdout);
        if (!writeText(outPath, rewriteNumbers(text, original, v))) {
            std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
            return 1;
        }
        bool stepsLeft = false;
        for (const Range& r : ranges) stepsLeft |= r.step > r.minStep;
        if (changed == 0 && !stepsLeft) break;
    }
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
