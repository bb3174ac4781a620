// Construction of the Engine record.
#include "search/engine.h"

#include <new>

#include "board/bitboard.h"
#include "eval/pawns.h"
#include "eval/tables.h"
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
    engine->history = HistoryTables();
    engine->tt.resize(16);
    engine->stack = new SearchStack();
    initSearchStack(*engine->stack);
    EvalTables* tables = new EvalTables();
    loadEvalTables(*tables);
    engine->tables = tables;
    engine->pawnCache = new PawnCache();
    clearPawnCache(*engine->pawnCache);
    return engine;
}

Engine* startEngine() {
    Engine* engine = createEngine();
    initTables();
    return engine;
}
