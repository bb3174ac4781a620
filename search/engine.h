// The Engine record: the shared search record and its worker, as the
// program, the bench and the tools own them for the whole run.
#pragma once

#include "search/shared.h"
#include "search/worker.h"

struct Engine {
    SearchShared shared;
    SearchWorker* worker = nullptr;  // the one that searches (more may share the record)
};

// The per-game reset, of the shared record and of every worker: the table
// emptied and the strength's random stream moved on ("ucinewgame"); with
// clearStacks also every worker's search stack (killers included), as the
// bench clears the engine before each position.
void newGame(Engine& engine, bool clearStacks);

// Builds the engine as start-up needs it: settings at their defaults, a
// table of the default size, the evaluation tables loaded from
// "Parameters.txt", one worker.
Engine* createEngine();

// The whole start-up of the engine and the process-wide tables, in order:
// the engine (which loads the weights and builds the evaluation tables),
// then the board tables.
Engine* startEngine();
