// The UCI command loop: one line at a time, the command recognised by the
// first characters of the line, tested in a fixed order.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "uci/commands.h"
#include "uci/options.h"

namespace {

bool startsWith(const char* line, const char* word) { return strncmp(line, word, strlen(word)) == 0; }

// The rest of the line from a fixed offset, or "" when the line is shorter.
const char* restOfLine(const char* line, size_t offset) {
    return strlen(line) >= offset ? line + offset : "";
}

void handleUci(UciOptionTable& options, Engine& engine) {
    char version[64];
    engineVersion(__DATE__, version);
    printf("id name Tovrik %s\n", version);
    printf("id author Lemuan Tarvish\n");
    announceOptions(options);
    applyOptions(options, engine);
    printf("uciok\n");
}

// "setoption name N [value V]": the first "value " after the name ends it;
// without one the value is "true" (how a button is pressed).
void handleSetOption(char* line, UciOptionTable& options, Engine& engine) {
    char* name = const_cast<char*>(restOfLine(line, 15));
    const char* value = "true";
    char* found = strstr(name, "value ");
    if (found) {
        if (found > name) found[-1] = 0;
        else *found = 0;  // no name at all
        value = found + 6;
    }
    setOption(options, name, value);
    applyOptions(options, engine);
}

}  // namespace

void commandLoop(UciOptionTable& options, Position& pos, Engine& engine) {
    static char line[65536];
    while (readLine(line, sizeof line)) {
        if (startsWith(line, "go")) {
            handleGo(restOfLine(line, 3), pos, engine);
        } else if (startsWith(line, "position")) {
            handlePosition(restOfLine(line, 9), pos);
        } else if (startsWith(line, "stop")) {
            // nothing is running
        } else if (startsWith(line, "ucinewgame")) {
            engine.tt.clear();
        } else if (startsWith(line, "uci")) {
            handleUci(options, engine);
        } else if (startsWith(line, "setoption name")) {
            handleSetOption(line, options, engine);
        } else if (startsWith(line, "isready")) {
            printf("readyok\n");
        } else if (startsWith(line, "ponderhit")) {
            // nothing is running
        } else if (startsWith(line, "quit")) {
            exit(0);
        }
    }
}
