// The UCI option table and what reads it: the announcement lines of "uci",
// the defaults it restores, "setoption" (name matching, reading the value
// for the option's kind, the clamp of a spin), and the version text of the
// "id name" line.
#include "uci/options.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "eval/derived.h"
#include "eval/live_weights.h"
#include "search/engine.h"
#include "search/thread_pool.h"
#include "uci/commands.h"
#include "uci/decimal.h"
#include "uci/protocol.h"

namespace {

const char* const OptionTypeNames[5] = {"button", "check", "combo", "spin", "string"};

// An unchanged value keeps the table and what it holds, as long as the
// table is the one that value asked for: a size refused for want of memory
// is tried again when it is asked for again. What the table ends with, when
// it is not what was asked for, is said by resize.
void applyHash(Engine& engine, const OptionValue& value) {
    SearchShared& shared = engine.shared;
    if (value.number == shared.settings.hashMegabytes &&
        shared.tt.megabytes() == transpositionMegabytes(value.number))
        return;
    shared.settings.hashMegabytes = value.number;
    shared.tt.resize(value.number);
}

void applyClearHash(Engine& engine, const OptionValue&) { engine.shared.tt.clear(); }

// The helper threads start (or end) now, not at the next search; a system
// that refuses some is named in an info string, and fewer threads search.
void applyThreads(Engine& engine, const OptionValue& value) {
    SearchShared& shared = engine.shared;
    const int started = setSearchThreads(shared, value.number);
    if (started != value.number)
        printf("info string %d of %d threads started\n", started, value.number);
}

void applyMultiPv(Engine& engine, const OptionValue& value) { engine.shared.settings.multiPv = value.number; }

void applyChess960(Engine& engine, const OptionValue& value) {
    engine.shared.settings.chess960 = uint8_t(value.number);
}

// The choices are in the order of RateOfPlay.
void applyRateOfPlay(Engine& engine, const OptionValue& value) {
    engine.shared.settings.rateOfPlay = value.number;
}

void applyMoveOverhead(Engine& engine, const OptionValue& value) {
    engine.shared.settings.moveOverhead = value.number;
}

// A matter of the info lines alone, so the protocol keeps it.
void applyShowWdl(Engine& engine, const OptionValue& value) {
    if (Protocol* protocol = listeningProtocol(engine.shared)) protocol->showWdl = uint8_t(value.number);
}

void applyLimitStrength(Engine& engine, const OptionValue& value) {
    engine.shared.settings.limitStrength = uint8_t(value.number);
}

void applyElo(Engine& engine, const OptionValue& value) { engine.shared.settings.uciElo = value.number; }

// Loads the file now and says in one line what it gave. Restoring the
// default ("uci") leaves weights that are still the start-up file's alone,
// so that the reply to "uci" stays as it was.
void applyEvalFile(Engine& engine, const OptionValue& value) {
    // A bare engine record (the tests of the other options) has no weights.
    if (!engine.weights || (value.restoring && engine.weights->asStarted)) return;
    std::unique_ptr<LoadReport> report(new LoadReport());
    switch (loadEngineWeights(engine, value.text, *report)) {
        case WeightsFileLoad::Unreadable:
            printf("info string EvalFile %s cannot be read: the weights stay as they were\n", value.text);
            return;
        case WeightsFileLoad::TooFewNumbers:
            printf("info string EvalFile %s gives %d numbers of the %d a weights file holds: not loaded, the weights "
                   "stay as they were\n",
                   value.text, report->given, ParameterCount);
            return;
        case WeightsFileLoad::Loaded:
            break;
    }
    printf("info string EvalFile %s: %d numbers read, %d weights clamped", value.text, report->given,
           report->clamped.weights);
    if (report->clamped.first) printf(" to -%d..%d, the first %s", WeightLimit, WeightLimit, report->clamped.first);
    if (report->names.message[0]) printf(", %s", report->names.message);
    printf("\n");
}

// One slider per weight group; the tables follow at the next search.
template <int Group>
void applyGroupPercent(Engine& engine, const OptionValue& value) {
    if (engine.weights) setGroupPercent(*engine.weights, Group, value.number);
}

constexpr UciOption spin(const char* name, int32_t defaultValue, int32_t minimum, int32_t maximum,
                         ApplyOption apply) {
    return {name, OptionSpin, defaultValue, minimum, maximum, {}, "", 1, apply};
}
constexpr UciOption check(const char* name, bool defaultValue, ApplyOption apply, uint8_t announced = 1) {
    return {name, OptionCheck, defaultValue ? 1 : 0, 0, 1, {}, "", announced, apply};
}
constexpr UciOption button(const char* name, ApplyOption apply) {
    return {name, OptionButton, 0, 0, 0, {}, "", 1, apply};
}
constexpr UciOption combo(const char* name, int32_t defaultIndex, const char* first, const char* second,
                          const char* third, ApplyOption apply) {
    return {name, OptionCombo, defaultIndex, 0, 2, {first, second, third}, "", 1, apply};
}
constexpr UciOption text(const char* name, const char* defaultText, ApplyOption apply) {
    return {name, OptionString, 0, 0, 0, {}, defaultText, 1, apply};
}
template <int Group>
constexpr UciOption groupSlider() {
    return spin(WeightGroups[Group].option, GroupPercentDefault, 0, GroupPercentMax, applyGroupPercent<Group>);
}

// Blanks around a name or a value: a GUI may pad a line or end it with CR LF.
bool isPadding(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A's first length characters equal b without regard to ASCII case, as UCI
// asks: GUIs send "MultiPv" or "hash" for the announced "MultiPV" and "Hash".
bool sameName(const char* a, size_t length, const char* b) {
    for (size_t i = 0; i < length; ++i, ++b) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        char y = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *b == 0;
}

// The text up to its first line feed, without the padding at its end.
size_t trimmedLength(const char* text) {
    size_t length = strcspn(text, "\n");
    while (length > 0 && isPadding(text[length - 1])) --length;
    return length;
}

void applyValue(Engine& engine, const UciOption& option, int32_t number, const char* text, bool restoring) {
    if (option.apply) option.apply(engine, OptionValue{number, text, restoring});
}

}  // namespace

// Each default is the one the settings start with, so that a search before
// the first "uci" runs as one after it.
const UciOption UciOptions[] = {
    spin("Hash", DefaultSettings.hashMegabytes, TranspositionMinMegabytes, TranspositionMaxMegabytes, applyHash),
    button("Clear Hash", applyClearHash),
    spin("Threads", DefaultSearchThreads, 1, MaxSearchThreads, applyThreads),
    spin("MultiPV", DefaultSettings.multiPv, 1, MaxMultiPv, applyMultiPv),
    check("Ponder", false, nullptr),  // the interface's business: it decides when to ponder
    combo("Rate of play", DefaultSettings.rateOfPlay, "slow", "normal", "fast", applyRateOfPlay),
    spin("Move Overhead", DefaultSettings.moveOverhead, 0, 5000, applyMoveOverhead),
    check("UCI_Chess960", DefaultSettings.chess960 != 0, applyChess960),
    check("UCI_ShowCurrLine", false, nullptr),
    check("UCI_ShowWDL", false, applyShowWdl),
    text("UCI_EngineAbout", "Tovrik by Tarvish Lemuan", nullptr),
    check("UCI_LimitStrength", false, applyLimitStrength),
    spin("UCI_Elo", DefaultSettings.uciElo, MinStrengthElo, MaxStrengthElo, applyElo),
    text("EvalFile", "Parameters.txt", applyEvalFile),
    groupSlider<0>(),
    groupSlider<1>(),
    groupSlider<2>(),
    groupSlider<3>(),
    groupSlider<4>(),
    groupSlider<5>(),
    groupSlider<6>(),
    groupSlider<7>(),
    groupSlider<8>(),
};
static_assert(WeightGroupCount == 9, "one slider row per weight group");
const int UciOptionCount = int(sizeof UciOptions / sizeof UciOptions[0]);

void spinRangeText(int minimum, int maximum, char* out) {
    snprintf(out, 256, "min %d max %d", minimum, maximum);
}

void announceOptions() {
    for (const UciOption& option : UciOptions) {
        if (!option.announced) continue;
        char defaultText[256] = "";
        char range[256] = "";
        switch (option.type) {
            case OptionButton:
                printf("option name %s type %s\n", option.name, OptionTypeNames[option.type]);
                continue;
            case OptionCheck:
                snprintf(defaultText, sizeof defaultText, "%s", option.defaultValue ? "true" : "false");
                break;
            case OptionCombo:
                snprintf(defaultText, sizeof defaultText, "%s", option.choices[option.defaultValue]);
                for (const char* choice : option.choices) {
                    if (!choice) continue;
                    size_t used = strlen(range);
                    snprintf(range + used, sizeof range - used, "%svar %s", used ? " " : "", choice);
                }
                break;
            case OptionSpin:
                snprintf(defaultText, sizeof defaultText, "%d", option.defaultValue);
                spinRangeText(option.minimum, option.maximum, range);
                break;
            case OptionString:
                snprintf(defaultText, sizeof defaultText, "%s", option.defaultText);
                break;
        }
        // Each line ends at its last word: some GUIs (Scid) read a default
        // up to the end of the line, blanks included.
        printf("option name %s type %s default %s%s%s\n", option.name, OptionTypeNames[option.type], defaultText,
               range[0] ? " " : "", range);
    }
}

void restoreOptionDefaults(Engine& engine) {
    for (const UciOption& option : UciOptions)
        if (option.announced && option.type != OptionButton)
            applyValue(engine, option, option.defaultValue, option.defaultText, true);
}

const UciOption* findOption(const char* name) {
    while (isPadding(*name)) ++name;
    const size_t length = trimmedLength(name);
    for (const UciOption& option : UciOptions)
        if (sameName(name, length, option.name)) return &option;
    return nullptr;
}

void setOption(Engine& engine, const char* name, const char* value) {
    // The value as far as its line feed: a line holds at most MaxLineLength
    // characters, so it always fits (the loop says when a line was cut).
    static char text[MaxLineLength + 1];
    size_t length = trimmedLength(value);
    if (length > sizeof text - 1) length = sizeof text - 1;
    memcpy(text, value, length);
    text[length] = 0;

    const UciOption* option = findOption(name);
    // A name that no row has may be a weight's, set silently; a value it
    // refuses is said, since the name itself was right.
    const LiveSet weight = option ? LiveSet::UnknownName : setWeightOption(engine, name, text);
    if (weight == LiveSet::Set) return;
    if (weight != LiveSet::UnknownName) {
        while (isPadding(*name)) ++name;
        printf("info string %.*s takes a finite number, not %s: unchanged\n", int(trimmedLength(name)), name, text);
        return;
    }
    if (!option || !option->announced) {
        // A mistyped name would otherwise go unnoticed.
        while (isPadding(*name)) ++name;
        const int length = int(trimmedLength(name));
        printf("info string unknown option%s%.*s\n", length ? " " : "", length, name);
        return;
    }

    int32_t number = 0;
    switch (option->type) {
        case OptionButton:
        case OptionCheck:
            // Pressed, or set, by a value that begins with "t" (a button
            // without a value gets "true").
            number = text[0] == 't' ? 1 : 0;
            if (option->type == OptionButton && !number) return;
            break;
        case OptionCombo:
            // The last of the choices that the text contains, in table order.
            number = -1;
            for (int i = 0; i < MaxOptionChoices; ++i)
                if (option->choices[i] && strstr(text, option->choices[i])) number = i;
            if (number < 0) return;
            break;
        case OptionSpin:
            number = readDecimal(text);
            if (number < option->minimum) number = option->minimum;
            if (number > option->maximum) number = option->maximum;
            break;
        case OptionString:
            break;
    }
    applyValue(engine, *option, number, text, false);
}

LiveSet setWeightOption(Engine& engine, const char* name, const char* value) {
    if (!engine.weights) return LiveSet::UnknownName;
    while (isPadding(*name)) ++name;
    return setLiveNumber(*engine.weights, name, int(trimmedLength(name)), value);
}

void engineVersion(const char* buildDate, char* out) {
    static const char* const Months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (strncmp(buildDate, Months[i], 3) == 0) month = i + 1;
    int year = 0;
    size_t length = strlen(buildDate);
    if (length >= 4)
        for (const char* p = buildDate + length - 4; *p; ++p)
            year = year * 10 + (*p >= '0' && *p <= '9' ? *p - '0' : 0);
    snprintf(out, 16, "%d.%d", year % 1000, month);
}
