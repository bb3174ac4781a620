// The one reader of decimal numbers in commands: the values of "go" and of
// the numeric options.
#pragma once
#include <cstdint>

// Decimal number at text: leading blanks, an optional sign, digits up to the
// first other character; 0 without digits; saturated to the 32-bit range.
int32_t readDecimal(const char* text);
