// The weight table: one row per weight of the file, in stream order, with
// the expanders that turn its raw numbers into the weight; the assignment
// of a number list to the weights with the named dump ("PERSON INIT.txt"),
// and the loading of the weights file or of a text (the file's format is in
// eval/weights_file.cpp).
#include "eval/params.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "eval/derived.h"
#include "eval/params_path.h"
#include "eval/weights_file.h"

namespace {

void dumpScalar(FILE* f, const char* name, int32_t value) {
    if (f) std::fprintf(f, "\n%s\n%d\n", name, value);
}

void dumpTable(FILE* f, const char* name, const int32_t* table, int n) {
    if (!f) return;
    std::fprintf(f, "\n%s\n", name);
    for (int i = 0; i < n; ++i) {
        std::fprintf(f, "%3d ", table[i]);
        if ((i + 1) % 8 == 0) std::fprintf(f, "\n");
    }
}

// The state of one assignment: the next number to take, the open dump and
// what was clamped so far. A list that runs short gives 0.
struct Loader {
    const NumberList& numbers;
    FILE* dump;
    int32_t cursor;
    ClampLog clamps;
    double next() {
        int32_t i = cursor++;
        return i >= 0 && i < numbers.count && i < MaxParsedNumbers ? numbers.values[i] : 0.0;
    }
};

// The numbers a weights text gives, topped up from the built-in defaults
// when it holds fewer than the weights take.
void completeFromDefaults(NumberList& numbers) {
    if (numbers.count >= ParameterCount) return;
    std::unique_ptr<NumberList> defaults(new NumberList());
    parseParameterText(defaultParameterText(), *defaults);
    for (int32_t i = numbers.count < 0 ? 0 : numbers.count; i < ParameterCount; ++i)
        numbers.values[i] = i < defaults->count ? defaults->values[i] : 0.0;
    numbers.count = ParameterCount;
}

// The numbers and the problems go to the report when there is one; quiet
// keeps the problems from being printed as start-up prints them. With
// whole, a text that gives fewer numbers than the weights take is refused
// (false), leaving params and the dump alone; the report then holds only
// the count it gave.
bool loadText(EvalParams& params, const char* text, bool writeDump, LoadReport* report = nullptr,
              bool quiet = false, bool whole = false) {
    std::unique_ptr<NumberList> numbers(new NumberList());
    std::unique_ptr<NumberSpan[]> spans(new NumberSpan[MaxParsedNumbers]);
    std::unique_ptr<NameList> names(new NameList());
    parseParameterText(text, *numbers, spans.get(), names.get());
    const int32_t given = numbers->count;
    if (whole && given < ParameterCount) {
        if (report) report->given = given;
        return false;
    }
    // The dump is written however the text is named or formed (a format
    // error included), as the numbers are read by their order all the same.
    FILE* dump = writeDump ? std::fopen("PERSON INIT.txt", "w") : nullptr;
    std::unique_ptr<NameProblem> problem(new NameProblem());
    const bool misnamed = findNameProblem(text, *numbers, spans.get(), *names, *problem);
    if (misnamed && !quiet) std::printf("info string Parameters.txt %s\n", problem->message);
    completeFromDefaults(*numbers);
    const ClampReport clamped = assignParameters(params, *numbers, dump);
    if (clamped.first && !quiet)
        std::printf("info string %d weights out of range were clamped to -%d..%d, the first %s\n", clamped.weights,
                    WeightLimit, WeightLimit, clamped.first);
    if (dump) std::fclose(dump);
    if (report) {
        for (int i = 0; i < ParameterCount; ++i) report->numbers[i] = numbers->values[i];
        report->given = given;
        report->clamped = clamped;
        report->names = *problem;
    }
    return true;
}

// Expanders of the table: each fills its weight from the raw numbers it takes.
void scalar(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) { out[0] = truncWeight(log, x[0]); }
void atLeastOne(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    out[0] = x[0] >= 1.0 ? truncWeight(log, x[0]) : 1;
}
void wholeList(const EvalParams&, ClampLog& log, int32_t* out, int n, const double* x) {
    for (int i = 0; i < n; ++i) out[i] = truncWeight(log, x[i]);
}
void perRank(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) { expandPerRank(log, out, x[0]); }
void shelterShare(const EvalParams& p, ClampLog& log, int32_t* out, int n, const double* x) {
    expandFactorList(log, out, p.CENTRAL_SHELTER, n, x[0], false);
}
void stormShare(const EvalParams& p, ClampLog& log, int32_t* out, int n, const double* x) {
    expandFactorList(log, out, p.CENTRAL_STORM, n, x[0], true);
}
void attackCurve(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandAttackCurve(log, out, x[0], x[1], x[2]);
}
void defenderCurve(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandDefenderCurve(log, out, x[0], x[1], x[2]);
}
void mobilityCurve(const EvalParams&, ClampLog& log, int32_t* out, int n, const double* x) {
    expandMobilityCurve(log, out, n, x[0], x[1]);
}
void nearnessCurve(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandNearnessCurve(log, out, x[0], x[1], x[2]);
}
void pawnTable(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandPawnTable(log, out, x[0], x[1]);
}
void knightOpening(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandKnightOpening(log, out, x[0], x[1]);
}
void knightEndgame(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandKnightEndgame(log, out, x[0]);
}
void bishopOpening(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandBishopOpening(log, out, x[0], x[1], x[2]);
}
void centredCross(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandCentredCross(log, out, x[0]);
}
void rookOpening(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandRookOpening(log, out, x[0], x[1]);
}
void rookEndgame(const EvalParams&, ClampLog& log, int32_t* out, int, const double*) { expandRookEndgame(log, out); }
void queenOpening(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandQueenOpening(log, out, x[0], x[1]);
}
void kingOpening(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandKingOpening(log, out, x[0], x[1]);
}
void kingEndgame(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandKingEndgame(log, out, x[0], x[1]);
}
void outpostTable(const EvalParams&, ClampLog& log, int32_t* out, int, const double* x) {
    expandOutpostTable(log, out, x[0], x[1]);
}

#define TOVRIK_ENTRY(name, entries, kinds, expander, inert) \
    {#name, offsetof(EvalParams, name), entries, kinds, expander, inert},
#define TOVRIK_WEIGHT(name, entries, kinds, expander) TOVRIK_ENTRY(name, entries, kinds, expander, false)
#define TOVRIK_INERT(name, entries, kinds, expander) TOVRIK_ENTRY(name, entries, kinds, expander, true)

// Kinds of raw numbers (what the fit may do with each): c a whole centipawn
// weight (truncated on assignment), p one that stays positive, n a penalty
// that stays negative, B and N large ones, 1 a whole weight of at least 1, f
// a per-rank factor (g one that stays negative) or a share of another table,
// e a curve exponent, s a multiplier of a small square-table profile or
// curve, x a small fraction (of a rank scale of 100, or a curve base), W kept
// as it is (a whole exponent).
constexpr WeightRow WeightTable[] = {TOVRIK_WEIGHTS(TOVRIK_WEIGHT, TOVRIK_INERT)};
#undef TOVRIK_WEIGHT
#undef TOVRIK_INERT
#undef TOVRIK_ENTRY

constexpr int WeightTableRows = int(sizeof WeightTable / sizeof WeightTable[0]);

}  // namespace

const WeightRow* weightRows(int& count) {
    count = WeightTableRows;
    return WeightTable;
}

int rawNumberCount(const WeightRow& row) { return int(std::strlen(row.kinds)); }

ClampReport assignParameters(EvalParams& p, const NumberList& numbers, FILE* dump) {
    Loader in{numbers, dump, 0, ClampLog()};
    for (const WeightRow& row : WeightTable) {
        double raw[8] = {};
        for (int i = 0; row.kinds[i]; ++i) raw[i] = in.next();
        int32_t* field = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&p) + row.offset);
        row.expand(p, in.clamps, field, row.count, raw);
        nameFinishedWeight(in.clamps, row.name);
        if (row.count == 1) dumpScalar(dump, row.name, field[0]);
        else dumpTable(dump, row.name, field, row.count);
    }
    if (dump) std::fprintf(dump, "index = %d", in.cursor);
    return {in.clamps.weights, in.clamps.first};
}

void initParameters(EvalParams& params, const char* text) { loadText(params, text, true); }

void loadParameterFile(EvalParams& params, LoadReport* report) {
    loadParameterFileAt(locateParameterFile(), params, report);
}

void loadParameterFileAt(const std::string& path, EvalParams& params, LoadReport* report) {
    std::string text;
    switch (readWeightsText(path, text)) {
        case FileRead::Missing:
            // A GUI probing the engine takes a first line with "Error" in it
            // for a broken program: an info string, which every GUI accepts.
            std::printf("info string no weights file Parameters.txt found: using the built-in weights\n");
            // Without a file the shipped weights are used, but nothing is dumped.
            loadText(params, defaultParameterText(), false, report);
            break;
        case FileRead::NotRegular:
            std::printf("info string Parameters.txt is not a readable regular file: using the built-in weights\n");
            loadText(params, defaultParameterText(), false, report);
            break;
        case FileRead::TooLong:
            std::printf("info string Parameters.txt is longer than %zu bytes: only its start is read\n", MaxFileBytes);
            loadText(params, text.c_str(), true, report);
            break;
        case FileRead::Read:
            loadText(params, text.c_str(), true, report);
            break;
    }
}

WeightsFileLoad loadWeightsFile(const char* path, EvalParams& params, LoadReport& report, bool whole) {
    std::string text;
    const FileRead read = readWeightsText(path ? path : "", text);
    if (read == FileRead::Missing || read == FileRead::NotRegular) return WeightsFileLoad::Unreadable;
    if (!loadText(params, text.c_str(), true, &report, true, whole)) return WeightsFileLoad::TooFewNumbers;
    return WeightsFileLoad::Loaded;
}
