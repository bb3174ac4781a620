// The UCI options: the rows announced at "uci", storing values from
// "setoption", turning the stored texts into engine settings, and the
// version text of the "id name" line.
#include "uci/options.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "uci/decimal.h"
#include "search/engine.h"

namespace {

const char* const OptionTypeNames[5] = {"button", "check", "combo", "spin", "string"};

// Bounded copy: at most 127 characters, always terminated.
void copyField(char* field, const char* text, size_t length) {
    if (length > 127) length = 127;
    memcpy(field, text, length);
    field[length] = 0;
}

// Option names compare without regard to ASCII case, as UCI asks: GUIs send
// "MultiPv" or "hash" for the announced "MultiPV" and "Hash".
bool sameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (x != y) return false;
        if (x == 0) return true;
    }
}

void addRow(UciOptionTable& table, const char* name, int type, const char* value, const char* range,
            bool settable) {
    if (table.count >= 128) return;
    UciOption& row = table.rows[table.count++];
    copyField(row.name, name, strlen(name));
    row.type = type;
    copyField(row.value, value, strlen(value));
    copyField(row.range, range, strlen(range));
    row.settable = settable ? 1 : 0;
    if (!row.settable) return;
    if (type == OptionButton)
        printf("option name %s type %s %s\n", row.name, OptionTypeNames[type], row.range);
    else
        printf("option name %s type %s default %s %s\n", row.name, OptionTypeNames[type], row.value,
               row.range);
}

const char* optionValue(UciOptionTable& table, const char* name) {
    const UciOption* row = findOption(table, name);
    return row ? row->value : nullptr;
}

void applyFlag(UciOptionTable& table, const char* name, uint8_t& flag) {
    const char* value = optionValue(table, name);
    if (value) flag = value[0] == 't' ? 1 : 0;
}

}  // namespace

void spinRangeText(int minimum, int maximum, char* out) {
    snprintf(out, 256, "min %d max %d", minimum, maximum);
}

void announceOptions(UciOptionTable& table) {
    char hashRange[256];
    char multiPvRange[256];
    char eloRange[256];
    spinRangeText(8, TranspositionMaxMegabytes, hashRange);
    spinRangeText(1, 16, multiPvRange);
    spinRangeText(MinStrengthElo, MaxStrengthElo, eloRange);
    table.count = 0;
    addRow(table, "Hash", OptionSpin, "16", hashRange, true);
    addRow(table, "Clear Hash", OptionButton, "false", "", true);
    addRow(table, "MultiPV", OptionSpin, "1", multiPvRange, true);
    addRow(table, "Ponder", OptionCheck, "false", "", true);
    addRow(table, "Rate of play", OptionCombo, "normal", "var slow var normal var fast", true);
    addRow(table, "UCI_Chess960", OptionCheck, "false", "", false);
    addRow(table, "UCI_ShowCurrLine", OptionCheck, "false", "", true);
    addRow(table, "UCI_EngineAbout", OptionString, "Tovrik by Tarvish Lemuan", "", true);
    addRow(table, "UCI_LimitStrength", OptionCheck, "false", "", true);
    addRow(table, "UCI_Elo", OptionSpin, "1500", eloRange, true);
}

UciOption* findOption(UciOptionTable& table, const char* name) {
    for (int32_t i = 0; i < table.count && i < 128; ++i)
        if (sameName(table.rows[i].name, name)) return &table.rows[i];
    return nullptr;
}

void setOption(UciOptionTable& table, const char* name, const char* value) {
    // The name is kept as given up to its line feed; a longer name than any
    // row can hold cannot match, so cutting it at 255 characters is harmless.
    char nameText[256];
    size_t nameLength = strcspn(name, "\n");
    if (nameLength > 255) nameLength = 255;
    memcpy(nameText, name, nameLength);
    nameText[nameLength] = 0;

    UciOption* row = findOption(table, nameText);
    if (!row || !row->settable) return;

    // A GUI may end the line with CR LF or pad it: neither belongs to the value.
    size_t valueLength = strcspn(value, "\n");
    while (valueLength > 0 && (value[valueLength - 1] == '\r' || value[valueLength - 1] == ' ' ||
                               value[valueLength - 1] == '\t'))
        --valueLength;
    copyField(row->value, value, valueLength);
}

void applyOptions(UciOptionTable& table, Engine& engine) {
    EngineSettings& settings = engine.settings;
    applyFlag(table, "UCI_Chess960", settings.chess960);
    applyFlag(table, "Clear Hash", settings.clearHash);
    applyFlag(table, "Ponder", settings.ponder);
    applyFlag(table, "UCI_ShowCurrLine", settings.showCurrLine);
    applyFlag(table, "UCI_LimitStrength", settings.limitStrength);
    if (const char* elo = optionValue(table, "UCI_Elo")) {
        int32_t value = readDecimal(elo);
        settings.uciElo = value < MinStrengthElo ? MinStrengthElo : value > MaxStrengthElo ? MaxStrengthElo : value;
    }

    // The button empties the table as "ucinewgame" does; its value goes back
    // to "false" so that the next setoption of another option does not clear again.
    if (UciOption* clearRow = findOption(table, "Clear Hash")) {
        if (clearRow->value[0] == 't') {
            engine.tt.clear();
            copyField(clearRow->value, "false", 5);
        }
    }

    if (const char* multiPv = optionValue(table, "MultiPV")) settings.multiPv = readDecimal(multiPv);

    if (const char* hash = optionValue(table, "Hash")) {
        int32_t megabytes = readDecimal(hash);
        if (megabytes != settings.hashMegabytes) {
            settings.hashMegabytes = megabytes;
            engine.tt.resize(megabytes);
        }
    }

    if (const char* rate = optionValue(table, "Rate of play")) {
        if (strstr(rate, "slow")) settings.rateOfPlay = 0;
        if (strstr(rate, "normal")) settings.rateOfPlay = 1;
        if (strstr(rate, "fast")) settings.rateOfPlay = 2;
    }

    // The result table has 16 places: the search copy must stay within them.
    int32_t lines = settings.multiPv;
    engine.multiPv = lines < 1 ? 1 : lines > MaxMultiPv ? MaxMultiPv : lines;
    engine.rateOfPlay = settings.rateOfPlay;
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
