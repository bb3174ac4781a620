// Start-up and helpers for the evaluation tests (see eval_fixture.h).
#include "evaluate/eval_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "eval/material.h"
#include "eval/pawns.h"
#include "support/test_support.h"

namespace {

EvalParams* loadedParams = nullptr;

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
        loadedParams = new EvalParams();
        loadParameterFile(*loadedParams);
        ASSERT_EQ(chdir(cwd), 0);
        buildMaterialTable();
        buildStormTable(pawnCache, *loadedParams);
        buildShelterTable(pawnCache, *loadedParams);
    }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new EvalStartUp);

}  // namespace

const EvalParams& baseParams() { return *loadedParams; }

Position positionFrom(const std::string& fen) {
    Position pos;
    clearPosition(pos);
    EXPECT_TRUE(setFromFen(pos, fen.c_str())) << fen;
    return pos;
}

std::string mirroredFen(const Position& pos) {
    static const char Letters[] = " pnbrqk";
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Square from = makeSquare(file, 7 - rank);
            const int type = pos.board[from];
            if (!type) {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            const bool white = (pos.bySide[White] >> from) & 1;
            char c = Letters[type];
            fen += white ? c : char(c - 'a' + 'A');  // colours swap
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    const int mover = pos.sideToMove ^ 1;
    fen += mover == White ? " w " : " b ";
    std::string castle;
    if (pos.castleRights & BlackKingSide) castle += 'K';
    if (pos.castleRights & BlackQueenSide) castle += 'Q';
    if (pos.castleRights & WhiteKingSide) castle += 'k';
    if (pos.castleRights & WhiteQueenSide) castle += 'q';
    fen += castle.empty() ? "-" : castle;
    if (pos.epFile) {
        fen += ' ';
        fen += char('a' + pos.epFile - 1);
        fen += mover == White ? '6' : '3';
    } else {
        fen += " -";
    }
    return fen;
}

int evalWindow(Position& pos, int low, int high, const EvalParams& params, EvalTrace* trace) {
    return evaluate(pos, params, pawnCache, low, high, trace);
}

int evalFull(Position& pos, EvalTrace* trace) {
    return evalWindow(pos, FullWindowLow, FullWindowHigh, baseParams(), trace);
}
