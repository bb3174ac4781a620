// The weights as a running engine holds them: the raw numbers of the loaded
// file, each settable by name, and the percentage of each weight group (the
// style sliders). Changes only mark the record stale; the tables are
// rebuilt from it once, before the next search, so that a tuner's hundred
// settings cost one rebuild.
#pragma once
#include <cstdint>
#include <cstdio>

#include "eval/params.h"
#include "eval/tables.h"
#include "eval/weight_groups.h"

struct LiveWeights {
    double numbers[ParameterCount];    // as loaded or set, before the group percentages
    int32_t percent[WeightGroupCount];  // GroupPercentDefault: the group as the numbers give it
    uint16_t groups[ParameterCount];   // bit g: the number belongs to group g
    bool stale;      // changed since the tables were last built from it
    bool asStarted;  // the numbers of the start-up file, none set since
};
static_assert(WeightGroupCount <= 16, "a number's groups fit its mask");

// The record for the numbers a load reported, every group at its default.
void initLiveWeights(LiveWeights& live, const LoadReport& loaded);
// Takes the numbers of a newer load (the groups keep their percentages).
void replaceLiveNumbers(LiveWeights& live, const LoadReport& loaded);

// "setoption" of a raw number by its label (ASCII case aside): the label
// takes the number as the weights file writes it, decimals allowed; the
// label with the suffix of its integer form (see SpinSuffix) takes that
// integer over the scale. Anything but Set changes nothing: a name that is
// no number's, a value that is not a number, or one too large for a double
// (1e400), which no table could be built from.
enum class LiveSet { Set, UnknownName, NotANumber, NotFinite };
LiveSet setLiveNumber(LiveWeights& live, const char* name, int length, const char* value);
void setGroupPercent(LiveWeights& live, int group, int32_t percent);

// The numbers the evaluation is built from: each one multiplied by the
// percentages of its groups and kept within its kind's bounds (a group at
// its default leaves its numbers exactly as they are).
void scaledNumbers(const LiveWeights& live, NumberList& out);
// Assigns the scaled numbers to the weights and rebuilds the tables that
// follow from them; the record is no longer stale.
ClampReport rebuildFromLive(LiveWeights& live, EvalTables& tables);

// The integer form of raw number index for tuners that only take spins:
// the numbers of a weight made of whole numbers alone as they are (the
// loader truncates each of them anyway), the others times 1000, their label
// then followed by SpinSuffix.
constexpr int32_t SpinScale = 1000;
constexpr const char* SpinSuffix = "_x1000";
int32_t spinScaleOf(int index);

enum class TunerForm { OpenBench, Spin, Groups, OptionLines };
// One line per raw number that a tuner may move (neither inert nor a whole
// exponent), with its value now, or per group:
//   OpenBench   NAME, float, value, min, max, c_end, r_end
//   Spin        option name NAME type spin default V min LO max HI
//   Groups      group KEY LABEL LABEL ...
//   OptionLines option name NAME type string default VALUE, and the Spin
//               line of a number that has a scaled form
void printTunerLines(const LiveWeights& live, TunerForm form, FILE* out);
