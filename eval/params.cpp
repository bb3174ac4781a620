// The weights file: the number-stream parser, the check of its names, the
// assignment of the numbers to the weights, the named dump and the built-in
// defaults compiled from the shipped file.
#include "eval/params.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "eval/derived.h"
#include "eval/params_path.h"

const char* defaultParameterText() {
    return
#include "default_params.inc"
        ;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at p (sign, digits, fraction, exponent); 0 when
// there is no digit in the mantissa (a lone "-" then reads as 0).
size_t decimalLength(const char* p) {
    size_t i = 0, digits = 0;
    if (p[i] == '-') ++i;
    while (isDigit(p[i])) ++i, ++digits;
    if (p[i] == '.') {
        ++i;
        while (isDigit(p[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (p[i] == 'e' || p[i] == 'E') {
        size_t j = i + 1;
        if (p[j] == '-' || p[j] == '+') ++j;
        if (isDigit(p[j])) {
            while (isDigit(p[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Converts exactly the decimal form (no hexadecimal, no "inf"/"nan" words,
// which a library conversion would accept as well).
double readDecimal(const char* p) {
    size_t n = decimalLength(p);
    if (n == 0) return 0.0;
    std::string token(p, n);
    return std::strtod(token.c_str(), nullptr);
}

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

enum class FileRead { Read, Missing, NotRegular, TooLong };

// The file holds 126 numbers and their comments: a megabyte is plenty, and
// a link to a device or a pipe must neither fill the memory nor block.
constexpr size_t MaxFileBytes = 1 << 20;

FileRead readWeightsText(const std::string& path, std::string& text) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (path.empty() || error || !std::filesystem::exists(status)) return FileRead::Missing;
    FILE* in = std::filesystem::is_regular_file(status) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!in) return FileRead::NotRegular;
    char buffer[4096];
    size_t got;
    while (text.size() <= MaxFileBytes && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    std::fclose(in);
    if (text.size() <= MaxFileBytes) return FileRead::Read;
    text.resize(MaxFileBytes);
    return FileRead::TooLong;
}

}  // namespace

void parseParameterText(const char* text, NumberList& out, NumberSpan* spans, NameList* names) {
    out.count = 0;
    if (names) names->count = 0;
    if (!text) return;
    size_t length = std::strlen(text);
    size_t i = 0;
    while (i < length) {
        if (text[i] == '<') {
            const char* close = std::strchr(text + i, '>');
            if (names && close && names->count < MaxParsedNumbers)
                names->marks[names->count++] = {int32_t(i + 1), int32_t(size_t(close - text) - i - 1), out.count};
            i = close ? size_t(close - text) + 1 : length;
        }
        if (text[i] == '[') {
            const char* close = std::strchr(text + i, ']');
            i = close ? size_t(close - text) + 1 : length;
        }
        if (text[i] == '#') {
            ++i;
            while (isDigit(text[i])) ++i;
        }
        char c = text[i];
        if (c == ',' || c == '.' || std::isspace(static_cast<unsigned char>(c))) {
            // separator
        } else if (i != 0 && (isDigit(text[i - 1]) || text[i - 1] == '-' || text[i - 1] == '.')) {
            // inside a number already taken
        } else if (c == '\0') {
            return;
        } else if (isDigit(c) || c == '-') {
            // Numbers past the list's capacity are dropped: only the first ones are ever used.
            if (out.count < MaxParsedNumbers) {
                if (spans) {
                    const size_t n = decimalLength(text + i);
                    spans[out.count] = {int32_t(i), int32_t(n ? n : 1)};
                }
                out.values[out.count++] = readDecimal(text + i);
            }
        } else {
            std::printf("error...\n");
            return;
        }
        ++i;
    }
}

namespace {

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
constexpr WeightSpec Specs[] = {TOVRIK_WEIGHTS(TOVRIK_WEIGHT, TOVRIK_INERT)};
#undef TOVRIK_WEIGHT
#undef TOVRIK_INERT
#undef TOVRIK_ENTRY

constexpr int SpecCount = int(sizeof Specs / sizeof Specs[0]);


}  // namespace

const WeightSpec* weightSpecs(int& count) {
    count = SpecCount;
    return Specs;
}

int rawNumberCount(const WeightSpec& spec) { return int(std::strlen(spec.kinds)); }

namespace {

int lineOf(const char* text, int32_t offset) {
    int line = 1;
    for (int32_t i = 0; i < offset && text[i]; ++i) line += text[i] == '\n';
    return line;
}

// The weight whose first number is number index, or null.
const WeightSpec* weightStartingAt(int32_t index) {
    int32_t at = 0;
    for (const WeightSpec& spec : Specs) {
        const int n = rawNumberCount(spec);
        if (n > 0 && at == index) return &spec;
        at += n;
    }
    return nullptr;
}

// The weight that number index belongs to, or null past the last one.
const WeightSpec* weightHolding(int32_t index) {
    int32_t at = 0;
    for (const WeightSpec& spec : Specs) {
        at += rawNumberCount(spec);
        if (index < at) return &spec;
    }
    return nullptr;
}

const WeightSpec* weightNamed(const char* name, int32_t length) {
    for (const WeightSpec& spec : Specs)
        if (int32_t(std::strlen(spec.name)) == length && std::strncmp(spec.name, name, size_t(length)) == 0)
            return &spec;
    return nullptr;
}

}  // namespace

bool findNameProblem(const char* text, const NumberList& numbers, const NumberSpan* spans, const NameList& names,
                     NameProblem& problem) {
    problem.message[0] = '\0';
    if (!text || names.count == 0) return false;

    // The first wrong name, by where it stands in the text.
    int32_t offset = -1;
    const NameMark* wrong = nullptr;
    for (int32_t k = 0; k < names.count && !wrong; ++k) {
        const NameMark& m = names.marks[k];
        const WeightSpec* expected = weightStartingAt(m.numbersBefore);
        if (!expected || std::strlen(expected->name) != size_t(m.length) ||
            std::strncmp(expected->name, text + m.start, size_t(m.length)) != 0) {
            wrong = &m;
            offset = m.start;
        }
    }
    // The first weight whose numbers the text gives with no name before them.
    const WeightSpec* unnamed = nullptr;
    int32_t at = 0, k = 0;
    for (const WeightSpec& spec : Specs) {
        const int n = rawNumberCount(spec);
        if (n == 0) continue;
        if (at >= numbers.count || (offset >= 0 && spans[at].start > offset)) break;
        while (k < names.count && names.marks[k].numbersBefore < at) ++k;
        if (k == names.count || names.marks[k].numbersBefore != at) {
            unnamed = &spec;
            break;
        }
        at += n;
    }

    const char* const tail = "; the numbers are read by their order";
    const int size = int(sizeof problem.message);
    if (unnamed) {
        std::snprintf(problem.message, size, "line %d: the name <%s> is missing before its numbers%s",
                      lineOf(text, spans[at].start), unnamed->name, tail);
        return true;
    }
    if (!wrong) return false;
    const int line = lineOf(text, wrong->start);
    // The name as written, cut short and with line breaks and other control
    // characters shown as '?', so that the reply stays one line.
    char shown[65];
    int32_t n = 0;
    for (; n < wrong->length && n < 64; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[wrong->start + n]);
        shown[n] = c < 0x20 || c == 0x7F ? '?' : char(c);
    }
    shown[n] = '\0';
    const WeightSpec* known = weightNamed(text + wrong->start, wrong->length);
    const WeightSpec* here = weightHolding(wrong->numbersBefore);
    if (!known)
        std::snprintf(problem.message, size, "line %d: <%s> is not the name of a weight%s", line,
                      shown, tail);
    else if (here)
        std::snprintf(problem.message, size, "line %d: <%s> stands where the numbers of <%s> are read%s",
                      line, known->name, here->name, tail);
    else
        std::snprintf(problem.message, size, "line %d: <%s> stands after the numbers of every weight%s",
                      line, known->name, tail);
    return true;
}

ClampReport assignParameters(EvalParams& p, const NumberList& numbers, FILE* dump) {
    Loader in{numbers, dump, 0, ClampLog()};
    for (const WeightSpec& spec : Specs) {
        double raw[8] = {};
        for (int i = 0; spec.kinds[i]; ++i) raw[i] = in.next();
        int32_t* field = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&p) + spec.offset);
        spec.expand(p, in.clamps, field, spec.count, raw);
        nameFinishedWeight(in.clamps, spec.name);
        if (spec.count == 1) dumpScalar(dump, spec.name, field[0]);
        else dumpTable(dump, spec.name, field, spec.count);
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

bool readWeightNumber(const char* text, double& value) {
    while (*text == ' ' || *text == '\t') ++text;
    const size_t n = decimalLength(text);
    if (n == 0) return false;
    for (const char* p = text + n; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
    value = readDecimal(text);
    return true;
}

const WeightSpec* rawNumberLabel(int index, char* out, int size, int* letter) {
    int at = 0;
    for (const WeightSpec& spec : Specs) {
        const int n = rawNumberCount(spec);
        if (index < at + n) {
            if (n == 1) std::snprintf(out, size_t(size), "%s", spec.name);
            else std::snprintf(out, size_t(size), "%s.%d", spec.name, index - at);
            if (letter) *letter = index - at;
            return &spec;
        }
        at += n;
    }
    if (size > 0) out[0] = '\0';
    return nullptr;
}

int rawNumberIndex(const char* label, int length) {
    char name[96];
    for (int i = 0; i < ParameterCount; ++i) {
        rawNumberLabel(i, name, int(sizeof name));
        if (int(std::strlen(name)) != length) continue;
        bool same = true;
        for (int k = 0; k < length && same; ++k)
            same = std::tolower(static_cast<unsigned char>(name[k])) == std::tolower(static_cast<unsigned char>(label[k]));
        if (same) return i;
    }
    return -1;
}

NumberRange kindRange(char kind, double value) {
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
