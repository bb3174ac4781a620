// Program entry: builds the engine and the process-wide tables in order,
// then serves UCI commands until "quit" or the end of input. "tovrik bench
// [DEPTH]" runs the bench instead, as testing frameworks expect; "tovrik
// tuning" also announces every weight as an option, for tuners.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "platform/platform.h"
#include "uci/bench.h"
#include "uci/commands.h"
#include "search/engine.h"
#include "search/thread_pool.h"
#include "uci/protocol.h"

// A tuning build (cmake -DTOVRIK_TUNING=ON, make TUNING=1) announces the
// weights without the argument, for tuners that start the engine bare.
#ifndef TOVRIK_TUNING
#define TOVRIK_TUNING 0
#endif

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) return runBench(argc - 2, argv + 2);
    // Unbuffered output first: the weights loader may already print.
    initConsole();
    static Engine* engine = startEngine();
    if (!engine) {
        printf("info string not enough memory to start the engine\n");
        return 1;
    }
    static Position position;
    clearPosition(position);
    static Protocol protocol;
    protocol.announcesWeights = TOVRIK_TUNING || (argc >= 2 && std::strcmp(argv[1], "tuning") == 0);
    engine->shared.listener = protocolListener(protocol);
    commandLoop(protocol, position, *engine);
    // The helper threads end before the process does.
    setSearchThreads(engine->shared, 1);
    // Where main was suspended for input (the WebAssembly engine under node
    // or in a worker) its return no longer ends the program; exit does,
    // everywhere.
    std::exit(0);
}
