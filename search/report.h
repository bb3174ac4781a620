// What the search tells and asks the outside while it runs: the info lines
// and the poll of the input. The protocol layer (uci/output.cpp and
// uci/input_poll.cpp) implements these, so that the search depends on no
// part of the protocol; a worker whose shared record has no protocol (the
// bench and the tools) prints nothing and reads no input.
#pragma once
#include "board/move.h"
#include "search/worker.h"

void printIterationStart(SearchWorker& worker);
void printCurrMove(SearchWorker& worker, Move m, int number);
// The ordered principal variations of the result table.
void printMultiPv(SearchWorker& worker);
// One more principal variation, when the reply plays a line other than
// the last one shown (a helper's deeper line, a limited level's choice).
void printPlayedLine(SearchWorker& worker, int depth, int score, const Move* line, int length);
// Hash use and speed, at most about once a second.
void periodicReport(SearchWorker& worker);
// Serves "stop", "ponderhit", "isready" and "quit" while a search runs.
void pollInput(SearchWorker& worker);
