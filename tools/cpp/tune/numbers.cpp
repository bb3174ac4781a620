// The raw numbers of a weights file: kinds, labels, steps and bounds, the
// signs of the weights' meanings, the sanity list, the rewrite in place, and
// the --describe and --clamped listings.
#include "tools/cpp/tune/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "eval/params.h"
#include "eval/pawns.h"

// The index in the result is the number's position in the stream, the same index that the fit's
// vectors and the parsed values use.
std::vector<RawNumber> rawNumbers() {
    std::vector<RawNumber> out;
    char label[96];
    for (int i = 0; i < ParameterCount; ++i) {
        int letter = 0;
        // Sets letter to the position in the weight's kinds string that governs number i. The
        // label buffer is reused each round, which is fine because RawNumber keeps its own string.
        const WeightSpec* spec = rawNumberLabel(i, label, int(sizeof label), &letter);
        out.push_back({spec->kinds[letter], label, spec->inert});
    }
    return out;
}

namespace {

Range rangeOf(char kind, double value) { return kindRange(kind, value); }

// The sign a weight's name or meaning asks for: a PENALTY at most 0 (-1), a
// bonus at least 0 (+1: a plain weight that is not a storm, shelter or
// king-attacker term), any sign otherwise (0).
int expectedSign(const WeightSpec& spec) {
    const std::string name = spec.name;
    bool plain = rawNumberCount(spec) > 0;
    // One kind letter outside this set is enough to make the weight not plain, and so is having no
    // raw numbers at all.
    for (const char* k = spec.kinds; *k; ++k) plain &= std::strchr("cpfB", *k) != nullptr;
    // Tested before the bonus rule, so a PENALTY is held at or below 0 whatever its kinds, and
    // even when its name also contains STORM or SHELTER.
    if (name.find("PENALTY") != std::string::npos) return -1;
    // Shelter lists end in the value of a missing pawn, which may well be below 0.
    const bool bonus = plain && name.find("STORM") == std::string::npos &&
                       name.find("ATTACKER") == std::string::npos &&
                       (name.find("SHELTER") == std::string::npos || name.find("BONUS") != std::string::npos);
    return bonus ? 1 : 0;
}

}  // namespace

std::vector<Range> numberRanges(const std::vector<double>& v, bool keepSigns) {
    const std::vector<RawNumber> raw = rawNumbers();
    std::vector<Range> ranges;
    // The range is worked out from the number's current value as well as its kind, so ranges made
    // for one set of values do not in general suit another.
    for (int i = 0; i < ParameterCount; ++i) ranges.push_back(rangeOf(raw[size_t(i)].kind, v[size_t(i)]));
    if (!keepSigns) return ranges;
    // at runs on across the weights while k counts within one, so it follows the flat index of
    // ranges. This relies on the weight table listing its raw numbers in stream order.
    int count, at = 0;
    const WeightSpec* specs = weightSpecs(count);
    for (int s = 0; s < count; ++s) {
        const int sign = expectedSign(specs[s]);
        for (int k = 0; k < rawNumberCount(specs[s]); ++k, ++at) {
            Range& r = ranges[size_t(at)];
            // The sign only narrows a range: -5 to 40 becomes 0 to 40 for a bonus, while 3 to 40
            // stays as it is.
            if (sign > 0) r.lo = std::max(0.0, r.lo);
            if (sign < 0) r.hi = std::min(0.0, r.hi);
        }
    }
    return ranges;
}

// Reads the finished tables, shelter included, so they must have been built from the weights
// first. It only reports and changes nothing.
void printSanity(const EvalTables& tables) {
    const EvalParams& p = tables.weights;
    int count;
    const WeightSpec* specs = weightSpecs(count);
    int flagged = 0;
    for (int i = 0; i < count; ++i) {
        const WeightSpec& spec = specs[i];
        // The weight table gives each field's byte offset in EvalParams, and its values are read
        // as spec.count consecutive 32-bit integers.
        const int32_t* field = reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(&p) + spec.offset);
        const int sign = expectedSign(spec);
        bool wrong = false;
        // For a penalty a value above 0 is wrong, for a bonus one below 0; zero passes for both,
        // and a weight with no expected sign cannot be flagged. A list counts once however many of
        // its entries are wrong.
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
    // Attackers should weigh no more against a good shelter than against a bad one: 30 against 20
    // is flagged, equal values are not.
    for (const auto& a : attacks)
        if (a.good > a.bad) {
            ++flagged;
            std::printf("  order: %s_ATT_WEIGHT_GS %d above %s_ATT_WEIGHT_BS %d\n", a.piece, a.good, a.piece, a.bad);
        }
    int reach = 0;
    // The highest shelter over all pawn patterns, but at least 0, so a negative cap is flagged
    // whatever the table holds.
    for (int i = 0; i < PawnPatternCount; ++i) reach = std::max(reach, int(tables.shelter[i]));
    if (p.MAX_SHELTER_VALUE < reach) {
        ++flagged;
        std::printf("  reach: MAX_SHELTER_VALUE %d below the reachable shelter %d\n", p.MAX_SHELTER_VALUE, reach);
    }
    std::printf("sanity: %d weights contradict their meaning\n", flagged);
}

std::string rewriteNumbers(const std::string& text, const std::vector<double>& original,
                           const std::vector<double>& v) {
    std::unique_ptr<NumberList> parsed(new NumberList());
    std::vector<NumberSpan> spans(MaxParsedNumbers);
    // Parsed again only for the spans, which are offsets into this very text; original must
    // therefore hold the numbers of the same text.
    parseParameterText(text.c_str(), *parsed, spans.data());
    std::string out;
    size_t at = 0;
    for (int i = 0; i < parsed->count && size_t(i) < v.size(); ++i) {
        const NumberSpan& span = spans[size_t(i)];
        // The comparison is exact on purpose, since an untouched number should keep its spelling.
        // A span that starts before at lies in text already replaced, and is skipped so that
        // nothing is written twice.
        if (v[size_t(i)] == original[size_t(i)] || size_t(span.start) < at) continue;
        char buf[64];
        // Trailing zeros and a bare point are then removed: 12.500 becomes 12.5 and 100.000
        // becomes 100. The point stops the trimming, so the zeros of 100 survive. A tiny negative
        // value prints as -0.000, is cut to -0 and ends as 0.
        std::snprintf(buf, sizeof buf, "%.3f", v[size_t(i)]);
        std::string s = buf;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        if (s == "-0") s = "0";
        // Copies the text between the last replacement and this number unchanged, comments and
        // spacing included; at then moves past the old spelling.
        out.append(text, at, size_t(span.start) - at);
        out += s;
        at = size_t(span.start) + size_t(span.length);
    }
    // Adds what follows the last replacement; when no number changed, this is the whole text.
    out.append(text, at, std::string::npos);
    return out;
}

int describeNumbers(const std::string& text, bool keepSigns) {
    std::unique_ptr<NumberList> parsed(new NumberList());
    std::vector<NumberSpan> spans(MaxParsedNumbers);
    parseParameterText(text.c_str(), *parsed, spans.data());
    // Everything below indexes values, spans and labels up to ParameterCount, so a text with any
    // other count is refused before a line reaches standard output.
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
        // Seventeen significant digits let a reader recover each double exactly.
        std::printf("%d %d %d %c %.17g %.17g %.17g %.17g %s %d\n", i, spans[size_t(i)].start, spans[size_t(i)].length,
                    raw[size_t(i)].kind, r.lo, r.hi, r.step, v[size_t(i)], raw[size_t(i)].label.c_str(),
                    raw[size_t(i)].inert ? 1 : 0);
    }
    std::unique_ptr<EvalParams> scratch(new EvalParams());
    // The assignment is made only to learn the first weight that would be clamped; the assigned
    // weights themselves are dropped.
    const char* clamped = assignParameters(*scratch, *parsed).first;
    std::printf("clamped %s\n", clamped ? clamped : "none");
    return 0;
}

int printClamped(const std::vector<const char*>& files) {
    std::unique_ptr<EvalParams> scratch(new EvalParams());
    std::unique_ptr<NumberList> parsed(new NumberList());
    for (const char* path : files) {
        const std::string text = readText(path);
        parseParameterText(text.c_str(), *parsed);
        // The count is checked first, so only a complete file reaches the assignment. Each path
        // gives exactly one line, in the order given, which lets a caller match lines to files.
        const char* clamped = text.empty() || parsed->count != ParameterCount ? "unreadable"
                                                                                : assignParameters(*scratch, *parsed).first;
        std::printf("%s\n", clamped ? clamped : "none");
    }
    return 0;
}

std::string readText(const char* path) {
    std::string text;
    // Binary mode keeps line endings as they are, so the parser's offsets and the rewritten text
    // agree with the bytes of the file.
    FILE* f = std::fopen(path, "rb");
    if (!f) return text;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
    return text;
}

bool writeText(const std::string& path, const std::string& text) {
    // Replaces an existing file from its first byte, again in binary mode so that line endings
    // pass through unchanged.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0;
}
