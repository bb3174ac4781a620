// Construction of the Engine record.
#include "search/engine.h"

#include <new>

#include "board/bitboard.h"
#include "eval/material.h"
#include "eval/params.h"
#include "eval/pawns.h"
#include "search/stack.h"

Engine* createEngine() {
    // Value-initialisation zeroes every field the steps below do not set.
    Engine* engine = new Engine();
    for (int i = 0; i < MaxMultiPv; ++i) {
        engine->multiPvTable.scores[i] = -ScoreInfinite;
        engine->multiPvTable.slots[i] = i;
    }
    engine->limits.extraTime = 0;
    engine->limits.mode = ModeStopped;
    engine->limits.moveTime = 0;
    engine->limits.nodeLimit = 0;
    engine->limits.depthLimit = 0;
    engine->multiPv = 1;
    engine->rateOfPlay = 1;
    engine->easyMove = MoveNone;
    engine->settings = EngineSettings();
    seedStrength(engine->strength);
    engine->history = HistoryTables();
    engine->tt.resize(16);
    engine->params = new EvalParams();
    engine->params->valueCursor = 0;
    engine->stack = new SearchStack();
    initSearchStack(*engine->stack);
    loadParameterFile(*engine->params);
    return engine;
}

Engine* startEngine() {
    Engine* engine = createEngine();
    initTables();
    buildMaterialTable();
    buildStormTable(pawnCache, *engine->params);
    buildShelterTable(pawnCache, *engine->params);
    return engine;
}
