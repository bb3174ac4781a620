// What the tuners know of each raw number of the weights: its label
// ("NAME" or "NAME.i", as "weights" lists it and "setoption" takes it), the
// weight it belongs to, and the range and step a tuner may move it by, by
// its kind.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "eval/params.h"

const WeightRow* rawNumberLabel(int index, char* out, int size, int* letter) {
    int at = 0, count = 0;
    const WeightRow* rows = weightRows(count);
    for (int r = 0; r < count; ++r) {
        const WeightRow& row = rows[r];
        const int n = rawNumberCount(row);
        if (index < at + n) {
            if (n == 1) std::snprintf(out, size_t(size), "%s", row.name);
            else std::snprintf(out, size_t(size), "%s.%d", row.name, index - at);
            if (letter) *letter = index - at;
            return &row;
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
