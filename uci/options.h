// UCI options: one table whose rows give each option's name, kind,
// default, range or choices and the function that applies it. The reply to
// "uci", the matching of "setoption" names, the defaults and the clamps all
// come from it.
#pragma once
#include <cstdint>

#include "eval/live_weights.h"

struct Engine;

enum UciOptionType : int32_t { OptionButton = 0, OptionCheck = 1, OptionCombo = 2, OptionSpin = 3, OptionString = 4 };

constexpr int MaxOptionChoices = 3;

// What an apply function gets: a spin's number, already within its range;
// 0 or 1 for a check; the index of the chosen choice of a combo; the text of
// a string. A button's function runs when it is pressed.
struct OptionValue {
    int32_t number;
    const char* text;
    bool restoring;  // "uci" restores the default, rather than "setoption" setting it
};

using ApplyOption = void (*)(Engine& engine, const OptionValue& value);

struct UciOption {
    const char* name;
    UciOptionType type;
    int32_t defaultValue;  // spin: the number; check: 0 or 1; combo: the default's index
    int32_t minimum;       // spin
    int32_t maximum;
    const char* choices[MaxOptionChoices];  // combo
    const char* defaultText;                // string
    uint8_t announced;  // 0: neither announced nor settable
    ApplyOption apply;  // null: accepted without effect
};

extern const UciOption UciOptions[];
extern const int UciOptionCount;

// The "option" lines of the reply to "uci", from the table's defaults.
void announceOptions();
// Applies every announced option's default ("uci" starts over with them).
void restoreOptionDefaults(Engine& engine);
// The row of that name: ASCII case and blanks around the name do not
// count, nor anything from a line feed on; null if none.
const UciOption* findOption(const char* name);
// "setoption": reads the value text for the option's kind and runs its
// function; a name that no row has may be a weight's (setWeightOption),
// whose value must be a finite number (else it is said and nothing
// changes). A name that is neither, or an option that is not settable,
// changes nothing and is named in "info string unknown option NAME"; a
// combo value naming none of its choices changes nothing silently. The
// value may be as long as a line (a path of any length a system allows).
void setOption(Engine& engine, const char* name, const char* value);
// "setoption" of a raw number of the weights (not announced: a GUI would
// show a hundred fields), by its label as "weights" lists it; the tables
// follow at the next search. Nothing is printed; what was refused is in
// the result. The value is the trimmed text.
LiveSet setWeightOption(Engine& engine, const char* name, const char* value);
// "min %d max %d" into out (at least 256 bytes).
void spinRangeText(int minimum, int maximum, char* out);
// "%d.%d" of year % 1000 and month, from a build date such as "Jun 11 2009".
void engineVersion(const char* buildDate, char* out);
