// Start-up and helpers for the evaluation tests (see eval_fixture.h).
#include "evaluate/eval_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <sstream>

#include "eval/pawns.h"
#include "support/test_support.h"

namespace {

// Loads the evaluation tables once per test run and gives the tests one way to evaluate. The
// environment at the bottom of this namespace fills these pointers before the first test, so
// baseTables and the evaluation helpers must not be called from static initialisers. Evaluations
// with the loaded tables share one pawn cache across all tests, while other tables go through a
// second cache.
EvalTables* loadedTables = nullptr;
PawnCache* baseCache = nullptr;
PawnCache* scratchCache = nullptr;

// Loading writes "PERSON INIT.txt" into the working directory, so it runs
// in a scratch directory holding a copy of the shipped weights.
struct EvalStartUp : ::testing::Environment {
    void SetUp() override {
        TempDir dir;
        writeFile(dir.file("Parameters.txt"), readFile(sourcePath("Parameters.txt")));
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        initTables();
        loadedTables = new EvalTables();
        loadEvalTables(*loadedTables);
        ASSERT_EQ(chdir(cwd), 0);
        baseCache = new PawnCache();
        clearPawnCache(*baseCache);
        scratchCache = new PawnCache();
    }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new EvalStartUp);

}  // namespace

const EvalTables& baseTables() { return *loadedTables; }

std::string mirroredFen(const Position& pos) {
    char text[FenSize];
    writeFen(pos, text);
    std::istringstream fields(text);
    std::string placement, side, castling, ep, counters;
    fields >> placement >> side >> castling >> ep;
    std::getline(fields, counters);
    auto swapCase = [](char c) { return char(std::isupper(c) ? std::tolower(c) : std::toupper(c)); };
    std::string board;
    // Walks the ranks from last to first, so "P7/8/k7" becomes "K7/8/p7". `end` is one past the
    // current rank, then moves to the slash before it; after the first rank it is npos, which ends
    // the loop.
    for (size_t end = placement.size(); end != std::string::npos;) {
        const size_t slash = placement.rfind('/', end - 1);
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        if (!board.empty()) board += '/';
        for (size_t i = start; i < end; ++i) board += swapCase(placement[i]);
        end = slash;
    }
    std::string rights;
    for (char c : std::string("KQkq"))
        if (castling.find(swapCase(c)) != std::string::npos) rights += c;
    // The file stays and only the rank changes: e3 becomes e6.
    if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
    return board + (side == "w" ? " b " : " w ") + (rights.empty() ? "-" : rights) + " " + ep + counters;
}

int evalWindow(Position& pos, int low, int high, const EvalTables& tables, EvalTrace* trace) {
    if (pos.pst != &tables.pst) usePieceSquareTable(pos, &tables.pst);
    PawnCache* cache = &tables == loadedTables ? baseCache : scratchCache;
    // Pawn entries are computed from the tables, so entries left by an earlier set of weights
    // could give stale values here.
    if (cache == scratchCache) clearPawnCache(*cache);
    return evaluate(pos, tables, *cache, low, high, trace);
}

int evalFull(Position& pos, EvalTrace* trace) {
    return evalWindow(pos, FullWindowLow, FullWindowHigh, baseTables(), trace);
}
