// Construction of the Engine record and of its workers.
#include "search/engine.h"

#include <new>

#include "board/bitboard.h"
#include "eval/material.h"
#include "eval/params.h"
#include "eval/pawns.h"
#include "search/stack.h"

SearchWorker* createWorker(SearchShared& shared) {
    // Value-initialisation zeroes every field the steps below do not set.
    SearchWorker* worker = new SearchWorker();
    worker->shared = &shared;
    for (int i = 0; i < MaxMultiPv; ++i) {
        worker->multiPvTable.scores[i] = -ScoreInfinite;
        worker->multiPvTable.slots[i] = i;
    }
    worker->easyMove = MoveNone;
    worker->history = HistoryTables();
    worker->pawnCache = &pawnCache;
    worker->stack = new SearchStack();
    initSearchStack(*worker->stack);
    return worker;
}

void destroyWorker(SearchWorker* worker) {
    delete worker->stack;
    delete worker;
}

Engine* createEngine() {
    Engine* engine = new Engine();
    SearchShared& shared = engine->shared;
    shared.settings = DefaultSettings;
    shared.tt.resize(shared.settings.hashMegabytes);
    shared.params = new EvalParams();
    shared.params->valueCursor = 0;
    engine->worker = createWorker(shared);
    loadParameterFile(*shared.params);
    return engine;
}

Engine* startEngine() {
    Engine* engine = createEngine();
    initTables();
    buildMaterialTable();
    buildStormTable(pawnCache, *engine->shared.params);
    buildShelterTable(pawnCache, *engine->shared.params);
    return engine;
}
