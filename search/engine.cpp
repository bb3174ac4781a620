// Construction of the Engine record and of its workers, and the resets of a
// worker for each search and of the engine for each game.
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
#include "search/stack.h"
#include "search/thread_pool.h"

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
    clearPlaces(worker->root.current, 0);
    clearPlaces(worker->root.completed, 0);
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

void beginWorkerSearch(SearchWorker& worker) {
    const SearchShared& shared = *worker.shared;
    const SearchLimits& l = shared.limits;
    worker.pos = shared.rootPosition;
    worker.root.list = shared.rootMoves;
    clearPlaces(worker.root.current, 0);
    clearPlaces(worker.root.completed, 0);
    worker.history = HistoryTables();
    worker.iteration = 1;
    worker.zeroWindow = 0;
    worker.researching = 0;
    worker.easyMove = MoveNone;
    worker.pollCountdown = l.firstPoll;
    worker.lastTick = worker.lastReportTick = l.searchStartTick;
    worker.nodeCount = 0;
    worker.publishedNodes.store(0, std::memory_order_relaxed);
    worker.mateIterations = 0;
    worker.seldepth = 0;
    worker.lastBestScore = 0;
    for (int32_t& changes : worker.bestMoveChanges) changes = -1;
}

void newGame(Engine& engine, bool clearStacks) {
    SearchShared& shared = engine.shared;
    shared.tt.clear();
    newStrengthGame(shared.strength);
    if (!clearStacks) return;
    initSearchStack(*engine.worker->stack);
    for (int i = 0; i < searchThreads(shared) - 1; ++i) initSearchStack(*helperWorker(shared, i).stack);
}

Engine* createEngine() {
    // Nothing here throws: under a memory limit too small for the engine,
    // start-up says so and ends instead of aborting.
    Engine* engine = new (std::nothrow) Engine();
    if (!engine) return nullptr;
    SearchShared& shared = engine->shared;
    shared.settings = DefaultSettings;
    seedStrength(shared.strength);
    shared.tt.resize(shared.settings.hashMegabytes);
    engine->worker = createWorker(shared);
    EvalTables* tables = new (std::nothrow) EvalTables();
    std::unique_ptr<LoadReport> loaded(new (std::nothrow) LoadReport());
    LiveWeights* weights = new (std::nothrow) LiveWeights();
    if (!engine->worker || !tables || !loaded || !weights) {
        // Without the main worker or the weights there is nothing to search with.
        if (engine->worker) destroyWorker(engine->worker);
        delete tables;
        delete weights;
        delete engine;
        return nullptr;
    }
    loadEvalTables(*tables, loaded.get());
    shared.tables = engine->tables = tables;
    engine->weights = weights;
    initLiveWeights(*engine->weights, *loaded);
    return engine;
}

WeightsFileLoad loadEngineWeights(Engine& engine, const char* path, LoadReport& report) {
    const bool startupFile = std::strcmp(path, "Parameters.txt") == 0;
    const std::string file = startupFile ? locateParameterFile() : std::string(path);
    std::unique_ptr<EvalParams> scratch(new EvalParams());
    if (file.empty()) return WeightsFileLoad::Unreadable;
    const WeightsFileLoad load = loadWeightsFile(file.c_str(), *scratch, report, !startupFile);
    if (load != WeightsFileLoad::Loaded) return load;
    replaceLiveNumbers(*engine.weights, report);
    refreshWeights(engine);
    return load;
}

void refreshWeights(Engine& engine) {
    if (!engine.weights || !engine.weights->stale) return;
    rebuildFromLive(*engine.weights, *engine.tables);
    clearPawnCache(engine.worker->pawnCache);
    for (int i = 0; i < searchThreads(engine.shared) - 1; ++i) clearPawnCache(helperWorker(engine.shared, i).pawnCache);
}

Engine* startEngine() {
    Engine* engine = createEngine();
    if (!engine) return nullptr;
    initTables();
    return engine;
}
