// The engine's live weights: setting raw numbers by name, the group
// percentages, the rebuild of the tables and the listings for tuners.
#include "eval/live_weights.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

int kindOf(int index) {
    char label[96];
    int letter = 0;
    const WeightSpec* spec = rawNumberLabel(index, label, int(sizeof label), &letter);
    return spec ? spec->kinds[letter] : 0;
}

bool isInert(int index) {
    char label[96];
    const WeightSpec* spec = rawNumberLabel(index, label, int(sizeof label));
    return !spec || spec->inert;
}

// Whether a blank-separated list holds word exactly.
bool listHolds(const char* list, const char* word, size_t length) {
    for (const char* p = list; *p;) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end && *end != ' ') ++end;
        if (size_t(end - p) == length && std::strncmp(p, word, length) == 0) return true;
        p = end;
    }
    return false;
}

uint16_t groupsOf(int index) {
    char label[96];
    int letter = 0;
    const WeightSpec* spec = rawNumberLabel(index, label, int(sizeof label), &letter);
    const char kind = spec->kinds[letter];
    if (spec->inert || kind == 'e' || kind == 'W') return 0;
    uint16_t mask = 0;
    for (int g = 0; g < WeightGroupCount; ++g)
        if (listHolds(WeightGroups[g].members, label, std::strlen(label)) ||
            listHolds(WeightGroups[g].members, spec->name, std::strlen(spec->name)))
            mask = uint16_t(mask | (1u << g));
    return mask;
}

// The shortest fixed-point text that reads back as the same double; a
// number too large for that (only a setoption or a file can give one) in
// exponent form, which reads back as well.
void printExact(FILE* out, double v) {
    char text[64];
    if (!(std::fabs(v) < 1e15)) {
        std::fprintf(out, "%.17g", v);
        return;
    }
    for (int decimals = 0; decimals <= 17; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    std::fputs(text, out);
}

// A spin's integer, within what a 32-bit spin holds.
double spinInteger(double v) { return std::min(2147483647.0, std::max(-2147483647.0, v)); }

}  // namespace

void initLiveWeights(LiveWeights& live, const LoadReport& loaded) {
    for (int i = 0; i < ParameterCount; ++i) live.groups[i] = groupsOf(i);
    for (int32_t& p : live.percent) p = GroupPercentDefault;
    replaceLiveNumbers(live, loaded);
    live.stale = false;
    live.asStarted = true;
}

void replaceLiveNumbers(LiveWeights& live, const LoadReport& loaded) {
    for (int i = 0; i < ParameterCount; ++i) live.numbers[i] = loaded.numbers[i];
    live.stale = true;
    live.asStarted = false;
}

int32_t spinScaleOf(int index) {
    char label[96];
    const WeightSpec* spec = rawNumberLabel(index, label, int(sizeof label));
    if (!spec) return SpinScale;
    // A curve's whole offset still enters a real formula: only a weight
    // made of whole numbers alone is truncated number by number.
    for (const char* k = spec->kinds; *k; ++k)
        if (!std::strchr("cpnBN1", *k)) return SpinScale;
    return 1;
}

LiveSet setLiveNumber(LiveWeights& live, const char* name, int length, const char* value) {
    int index = rawNumberIndex(name, length);
    int32_t scale = 1;
    const int suffix = int(std::strlen(SpinSuffix));
    if (index < 0 && length > suffix) {
        bool same = true;
        for (int k = 0; k < suffix && same; ++k)
            same = std::tolower(static_cast<unsigned char>(name[length - suffix + k])) == SpinSuffix[k];
        index = same ? rawNumberIndex(name, length - suffix) : -1;
        if (index >= 0 && spinScaleOf(index) == 1) index = -1;
        scale = SpinScale;
    }
    double number = 0;
    if (index < 0) return LiveSet::UnknownName;
    if (!readWeightNumber(value, number)) return LiveSet::NotANumber;
    if (!std::isfinite(number)) return LiveSet::NotFinite;
    live.numbers[index] = number / scale;
    live.stale = true;
    live.asStarted = false;
    return LiveSet::Set;
}

void setGroupPercent(LiveWeights& live, int group, int32_t percent) {
    if (group < 0 || group >= WeightGroupCount || live.percent[group] == percent) return;
    live.percent[group] = percent;
    live.stale = true;
}

void scaledNumbers(const LiveWeights& live, NumberList& out) {
    out.count = ParameterCount;
    for (int i = 0; i < ParameterCount; ++i) {
        double v = live.numbers[i];
        bool scaled = false;
        for (int g = 0; g < WeightGroupCount; ++g)
            if ((live.groups[i] >> g & 1) && live.percent[g] != GroupPercentDefault) {
                v *= live.percent[g] / 100.0;
                scaled = true;
            }
        if (scaled) {
            const NumberRange range = kindRange(char(kindOf(i)), live.numbers[i]);
            v = std::min(range.hi, std::max(range.lo, v));
        }
        out.values[i] = v;
    }
}

ClampReport rebuildFromLive(LiveWeights& live, EvalTables& tables) {
    std::unique_ptr<NumberList> numbers(new NumberList());
    scaledNumbers(live, *numbers);
    const ClampReport clamped = assignParameters(tables.weights, *numbers);
    buildWeightTables(tables);
    live.stale = false;
    return clamped;
}

void printTunerLines(const LiveWeights& live, TunerForm form, FILE* out) {
    char label[96];

    if (form == TunerForm::Groups) {
        for (int g = 0; g < WeightGroupCount; ++g) {
            std::fprintf(out, "group %s", WeightGroups[g].key);
            for (int i = 0; i < ParameterCount; ++i)
                if (live.groups[i] >> g & 1) {
                    rawNumberLabel(i, label, int(sizeof label));
                    std::fprintf(out, " %s", label);
                }
            std::fprintf(out, "\n");
        }
        return;
    }
    for (int i = 0; i < ParameterCount; ++i) {
        const char kind = char(kindOf(i));
        if (isInert(i) || kind == 'W') continue;
        rawNumberLabel(i, label, int(sizeof label));
        const double v = live.numbers[i];
        const NumberRange range = kindRange(kind, v);
        // A number the file gives outside its kind's bounds widens them:
        // a tuner must start where the engine stands.
        const double lo = std::min(range.lo, v), hi = std::max(range.hi, v);
        const int32_t scale = spinScaleOf(i);
        if (form == TunerForm::OptionLines) {
            // The plain label takes any number; a string option lets a
            // runner pass decimals through.
            std::fprintf(out, "option name %s type string default ", label);
            printExact(out, v);
            std::fprintf(out, "\n");
        }
        if (form == TunerForm::Spin || (form == TunerForm::OptionLines && scale != 1)) {
            const double scaledValue = scale == 1 ? std::trunc(v) : std::round(v * scale);
            std::fprintf(out, "option name %s%s type spin default %.0f min %.0f max %.0f\n", label,
                         scale == 1 ? "" : SpinSuffix, spinInteger(scaledValue), spinInteger(std::floor(lo * scale)),
                         spinInteger(std::ceil(hi * scale)));
            continue;
        }
        // The perturbation a tuner ends with: a tenth of the range at most,
        // else twice the kind's step or a tenth of the number; OpenBench's
        // usual final rate.
        const double cEnd = std::min((hi - lo) / 10, std::max(2 * range.step, 0.1 * std::fabs(v)));
        std::fprintf(out, "%s, float, ", label);
        printExact(out, v);
        std::fprintf(out, ", ");
        printExact(out, lo);
        std::fprintf(out, ", ");
        printExact(out, hi);
        std::fprintf(out, ", ");
        std::fprintf(out, "%.4g, 0.002\n", cEnd);
    }
}
