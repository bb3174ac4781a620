// The Engine record: the shared search record and its worker, as the
// program, the bench and the tools own them for the whole run.
#pragma once

#include "search/shared.h"
#include "search/worker.h"

struct LiveWeights;
struct LoadReport;

struct Engine {
    SearchShared shared;
    SearchWorker* worker = nullptr;  // the one that searches (more may share the record)
    // The tables the search reads (shared.tables), owned here so that the
    // weights can change between searches, and the numbers they follow.
    EvalTables* tables = nullptr;
    LiveWeights* weights = nullptr;
};

// The per-game reset, of the shared record and of every worker: the table
// emptied and the strength's random stream moved on ("ucinewgame"); with
// clearStacks also every worker's search stack (killers included), as the
// bench clears the engine before each position.
void newGame(Engine& engine, bool clearStacks);

// Builds the engine as start-up needs it: settings at their defaults, a
// table of the default size, the evaluation tables loaded from
// "Parameters.txt", one worker; null when the main worker's memory cannot
// be had.
Engine* createEngine();

// Loads a weights file into the live numbers and rebuilds the tables at
// once: "Parameters.txt" is found and read as at start-up (a short one
// topped up by the built-in weights), any other path is taken relative to
// the working directory and must give every number. Anything but Loaded
// changes nothing. The report says what was read.
WeightsFileLoad loadEngineWeights(Engine& engine, const char* path, LoadReport& report);
// Before a search: rebuilds the tables when a weight or a group percentage
// changed since they were built, and clears every thread's pawn cache,
// which holds scores of the old weights.
void refreshWeights(Engine& engine);

// The whole start-up of the engine and the process-wide tables, in order:
// the engine (which loads the weights and builds the evaluation tables),
// then the board tables; null as createEngine.
Engine* startEngine();
