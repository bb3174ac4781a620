// Shared pieces of the fuzzing harnesses: one engine for the whole run (as
// the program has), without a protocol so that a search polls no input and
// prints nothing but its reply, and a check that stops the run with a
// message when an invariant breaks.
#pragma once
#include <cstdio>
#include <cstdlib>

#include "search/engine.h"

inline Engine& fuzzEngine() {
    static Engine* engine = startEngine();
    return *engine;
}

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
