// Program entry: builds the engine and the process-wide tables in order,
// then serves UCI commands until "quit" or the end of input.
#include "board/position.h"
#include "platform/platform.h"
#include "uci/commands.h"
#include "search/engine.h"
#include "uci/options.h"

int main() {
    // Unbuffered output first: the weights loader may already print.
    initConsole();
    static Engine* engine = startEngine();
    static Position position;
    clearPosition(position);
    static UciOptionTable options;
    commandLoop(options, position, *engine);
    return 0;
}
