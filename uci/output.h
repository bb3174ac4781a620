// Search output: the result table of the root moves and the info lines.
#pragma once
#include "board/move.h"
#include "uci/engine.h"

bool recordRootResult(Engine& engine, int score, Move m);
void printMultiPv(Engine& engine);
void printIterationStart(Engine& engine);
void printCurrMove(Engine& engine, Move m, int number);
void periodicReport(Engine& engine);
