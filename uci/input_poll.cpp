// Input while a search runs or its reply waits: one handler for every line
// read then. "isready" is answered at once and "stop", "ponderhit" and
// "quit" go to the search; every other line is kept for the command loop to
// run after the reply.
#include <cstdio>
#include <cstring>

#include "uci/commands.h"
#include "uci/protocol.h"

SearchInput serveSearchInput(Protocol& protocol, const char* line) {
    if (!line) return SearchInput::EndOfInput;
    if (strstr(line, "quit")) {
        // The search unwinds and the command loop ends; nothing more is said.
        protocol.quitting = 1;
        return SearchInput::Quit;
    }
    if (strstr(line, "stop")) return SearchInput::Stop;
    if (strstr(line, "ponderhit")) return SearchInput::PonderHit;
    if (strstr(line, "isready")) {
        printf("readyok\n");
    } else if (!deferLine(line)) {
        // Everything else ("position", "go", "setoption" sent ahead) runs after the reply.
        printf("info string too many commands waiting: one was dropped\n");
    }
    return SearchInput::None;
}
