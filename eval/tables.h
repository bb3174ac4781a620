// Everything the evaluation reads: the weights as loaded and every table
// derived from them (per-colour piece-square and outpost tables, king
// shelter and pawn storm patterns) with the material table, built in one
// place. Built once, then shared read-only by all who evaluate; the pawn
// cache, which each caller owns, is apart (eval/pawns.h).
#pragma once
#include <cstdint>

#include "board/position.h"
#include "eval/material.h"
#include "eval/params.h"

constexpr int PawnPatternCount = 4096;  // three files by four ranks of pawns

struct EvalTables {
    EvalParams weights;
    PieceSquareTable pst;           // positions sum it (usePieceSquareTable)
    int32_t knightOutpost[2][64];   // by real square, Black's negated
    int16_t storm[PawnPatternCount];
    int16_t shelter[PawnPatternCount];
    MaterialEntry material[MaterialTableSize];
};

// Builds every table: those that follow from tables.weights and the
// material table, which follows from nothing else. Needs nothing else
// either: it may run before the board tables exist.
void buildEvalTables(EvalTables& tables);
// Only the tables that follow from the weights, for a caller that changes
// the weights of tables already built (the tuner, many times a second).
void buildWeightTables(EvalTables& tables);
// The start-up of the evaluation: the weights from "Parameters.txt" (see
// loadParameterFile, which also writes the dump, says what went wrong and
// fills the report when there is one), then buildEvalTables.
void loadEvalTables(EvalTables& tables, LoadReport* report = nullptr);
// The per-colour piece-square and outpost tables from the diagram-order
// square tables of the weights (part of buildEvalTables).
void buildColourTables(EvalTables& tables);
