// Program entry: builds the engine and the process-wide tables in order,
// then serves UCI commands until "quit" or the end of input.
#include "board/bitboard.h"
#include "board/position.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "platform/platform.h"
#include "uci/commands.h"
#include "uci/engine.h"
#include "uci/options.h"

int main() {
    // Unbuffered output first: the weights loader may already print.
    initConsole();
    static Engine* engine = createEngine();
    initTables();
    static Position position;
    clearPosition(position);
    buildMaterialTable();
    buildStormTable(pawnCache, *engine->params);
    buildShelterTable(pawnCache, *engine->params);
    static UciOptionTable options;
    commandLoop(options, position, *engine);
    return 0;
}
