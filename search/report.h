// What the search tells and asks the outside while it runs: the info lines
// and the poll of the input. The protocol layer (uci/output.cpp and
// uci/input_poll.cpp) implements these, so that the search depends on no
// part of the protocol.
#pragma once
#include "board/move.h"
#include "search/engine.h"

void printIterationStart(Engine& engine);
void printCurrMove(Engine& engine, Move m, int number);
// The ordered principal variations of the result table.
void printMultiPv(Engine& engine);
// Hash use and speed, at most about once a second.
void periodicReport(Engine& engine);
// Serves "stop", "ponderhit", "isready" and "quit" while a search runs.
void pollInput(Engine& engine);
