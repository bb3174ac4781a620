// UCI options: the option table, the announcement lines of "uci", storing a
// value with "setoption", and turning the stored texts into settings.
#pragma once
#include <cstdint>

struct Engine;

enum UciOptionType : int32_t { OptionButton = 0, OptionCheck = 1, OptionCombo = 2, OptionSpin = 3, OptionString = 4 };

struct UciOption {
    char name[128];
    int32_t type;  // UciOptionType
    char value[128];
    char range[128];
    uint8_t settable;
};

struct UciOptionTable {
    int32_t count = 0;
    UciOption rows[128];
};

void announceOptions(UciOptionTable& table);
void setOption(UciOptionTable& table, const char* name, const char* value);
// The row of that name, compared without regard to ASCII case; null if none.
UciOption* findOption(UciOptionTable& table, const char* name);
void applyOptions(UciOptionTable& table, Engine& engine);
// "min %d max %d" into out (at least 256 bytes).
void spinRangeText(int minimum, int maximum, char* out);
// "%d.%d" of year % 1000 and month, from a build date such as "Jun 11 2009".
void engineVersion(const char* buildDate, char* out);
