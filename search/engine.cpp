// Construction of the Engine record and of its workers.
#include "search/engine.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "board/bitboard.h"
#include "eval/live_weights.h"
#include "eval/params_path.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "search/helpers.h"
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
    clearPawnCache(worker->pawnCache);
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
    seedStrength(shared.strength);
    shared.tt.resize(shared.settings.hashMegabytes);
    engine->worker = createWorker(shared);
    EvalTables* tables = new EvalTables();
    std::unique_ptr<LoadReport> loaded(new LoadReport());
    loadEvalTables(*tables, loaded.get());
    shared.tables = engine->tables = tables;
    engine->weights = new LiveWeights();
    initLiveWeights(*engine->weights, *loaded);
    return engine;
}

bool loadEngineWeights(Engine& engine, const char* path, LoadReport& report) {
    const std::string file = std::strcmp(path, "Parameters.txt") == 0 ? locateParameterFile() : std::string(path);
    std::unique_ptr<EvalParams> scratch(new EvalParams());
    if (file.empty() || !loadWeightsFile(file.c_str(), *scratch, report)) return false;
    replaceLiveNumbers(*engine.weights, report);
    refreshWeights(engine);
    return true;
}

void refreshWeights(Engine& engine) {
    if (!engine.weights || !engine.weights->stale) return;
    rebuildFromLive(*engine.weights, *engine.tables);
    clearPawnCache(engine.worker->pawnCache);
    clearHelperPawnCaches(engine.shared);
}

Engine* startEngine() {
    Engine* engine = createEngine();
    initTables();
    return engine;
}
