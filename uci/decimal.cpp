// Decimal numbers in command text (see decimal.h).
#include "uci/decimal.h"

// Sums digits in 64 bits, then applies sign and limits.
int32_t readDecimal(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Held at 2147483648, one past INT32_MAX, so longer digit runs cannot overflow and a minus
        // sign still reaches INT32_MIN.
        if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return int32_t(value);
}
