// Construction of the Engine record and of its workers.
#include "search/engine.h"

#include <new>

#include "board/bitboard.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "search/stack.h"

SearchWorker* createWorker(SearchShared& shared) {
    // Value-initialisation zeroes every field the steps below do not set.
    // Nothing here throws: a helper's worker asked for under memory pressure
    // is refused like a thread the system will not start.
    SearchWorker* worker = new (std::nothrow) SearchWorker();
    if (!worker) return nullptr;
    SearchStack* stack = new (std::nothrow) SearchStack();
    if (!stack) {
        delete worker;
        return nullptr;
    }
    worker->shared = &shared;
    for (int i = 0; i < MaxMultiPv; ++i) {
        worker->multiPvTable.scores[i] = -ScoreInfinite;
        worker->multiPvTable.slots[i] = i;
    }
    worker->easyMove = MoveNone;
    worker->history = HistoryTables();
    clearPawnCache(worker->pawnCache);
    worker->stack = stack;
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
    seedStrength(shared.strength);
    shared.tt.resize(shared.settings.hashMegabytes);
    engine->worker = createWorker(shared);
    EvalTables* tables = new EvalTables();
    loadEvalTables(*tables);
    shared.tables = tables;
    return engine;
}

Engine* startEngine() {
    Engine* engine = createEngine();
    initTables();
    return engine;
}
