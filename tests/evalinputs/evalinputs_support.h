// Helpers shared by the evaluation-input tests: the shipped weights loaded
// without touching the disk, a scoped change of working directory, and
// stdout capture around a call.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "board/bitboard.h"
#include "eval/params.h"
#include "eval/tables.h"

// Runs the test in dir and returns to the old working directory afterwards.
struct ScopedWorkDir {
    std::string previous;
    explicit ScopedWorkDir(const std::string& dir) {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer)) previous = buffer;
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~ScopedWorkDir() {
        if (!previous.empty() && chdir(previous.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previous;
    }
};

// The numbers of a text, as the parser yields them.
inline std::unique_ptr<NumberList> parseText(const char* text) {
    std::unique_ptr<NumberList> list(new NumberList());
    parseParameterText(text, *list);
    return list;
}

// The shipped weights assigned without a dump.
inline std::unique_ptr<EvalParams> shippedParams() {
    std::unique_ptr<EvalParams> params(new EvalParams());
    auto numbers = parseText(defaultParameterText());
    assignParameters(*params, *numbers);
    return params;
}

inline bool sameWeights(const EvalParams& a, const EvalParams& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The tables built from the given weights.
inline std::unique_ptr<EvalTables> tablesOf(const EvalParams& weights) {
    std::unique_ptr<EvalTables> tables(new EvalTables());
    tables->weights = weights;
    buildEvalTables(*tables);
    return tables;
}

inline void ensureBoardTables() {
    static bool done = false;
    if (!done) initTables();
    done = true;
}
