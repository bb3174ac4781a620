// The UCI command loop: one line at a time, the command recognised by the
// first characters of the line, tested in a fixed order. Lines that the
// input poll of a search or a perft read on the loop's behalf wait in the
// command queue, in order, and run before anything new is read.
#include <cstdio>
#include <cstring>

#include "eval/live_weights.h"
#include "platform/platform.h"
#include "search/engine.h"
#include "uci/command_queue.h"
#include "uci/commands.h"
#include "uci/options.h"

namespace {

// The next line: a queued one first, else one from standard input.
bool nextLine(char* line, size_t size) { return takeQueuedLine(line, size) || readLine(line, size); }

bool startsWith(const char* line, const char* word) { return strncmp(line, word, strlen(word)) == 0; }

// The rest of the line from a fixed offset, or "" when the line is shorter.
const char* restOfLine(const char* line, size_t offset) {
    return strlen(line) >= offset ? line + offset : "";
}

// "uci" also sets every option back to its default.
void handleUci(Protocol& protocol, Engine& engine) {
    char version[64];
    engineVersion(__DATE__, version);
    printf("id name Tovrik %s\n", version);
    printf("id author Lemuan Tarvish\n");
    announceOptions();
    // The defaults first: a restored EvalFile may reload the numbers announced.
    restoreOptionDefaults(engine);
    if (protocol.announcesWeights && engine.weights) printTunerLines(*engine.weights, TunerForm::OptionLines, stdout);
    protocol.optionsAnnounced = 1;
    printf("uciok\n");
}

// "setoption name N [value V]": the first "value " after the name ends it;
// without one the value is "true" (how a button is pressed). Options are
// taken only once "uci" has announced them. A line cut at its length
// limit would set a value that was never sent (a path cut short names
// another file): it sets nothing, and says so.
void handleSetOption(char* line, const Protocol& protocol, Engine& engine) {
    if (!protocol.optionsAnnounced) return;
    if (lineWasCut(line)) {
        printf("info string setoption longer than %zu characters, its value cut: nothing set\n", MaxLineLength);
        return;
    }
    char* name = const_cast<char*>(restOfLine(line, 15));
    const char* value = "true";
    char* found = strstr(name, "value ");
    if (found) {
        if (found > name) found[-1] = 0;
        else *found = 0;  // no name at all
        value = found + 6;
    }
    setOption(engine, name, value);
}

// "weights [spin|groups]": the lines a tuner takes, for the weights as
// they are now (OpenBench's SPSA form unless a form is named).
void handleWeights(const char* rest, const Engine& engine) {
    const TunerForm form = strstr(rest, "spin")     ? TunerForm::Spin
                           : strstr(rest, "groups") ? TunerForm::Groups
                                                    : TunerForm::OpenBench;
    if (engine.weights) printTunerLines(*engine.weights, form, stdout);
}

// A command of one word and nothing after it but blanks ("d" must not be
// taken for "debug").
bool isWord(const char* line, const char* word) {
    const size_t length = strlen(word);
    if (strncmp(line, word, length) != 0) return false;
    for (const char* p = line + length; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
    return true;
}

}  // namespace

void runCommand(char* line, Protocol& protocol, Position& pos, Engine& engine) {
    if (startsWith(line, "go perft")) {
        handlePerft(restOfLine(line, 8), protocol, pos, engine);
    } else if (isGoLine(line)) {
        handleGo(restOfLine(line, 3), protocol, pos, engine);
    } else if (startsWith(line, "position")) {
        handlePosition(restOfLine(line, 9), pos, engine.shared.settings.chess960 != 0);
    } else if (startsWith(line, "stop")) {
        // nothing is running
    } else if (startsWith(line, "ucinewgame")) {
        newGame(engine, false);
    } else if (startsWith(line, "uci")) {
        handleUci(protocol, engine);
    } else if (startsWith(line, "setoption name")) {
        handleSetOption(line, protocol, engine);
    } else if (startsWith(line, "isready")) {
        printf("readyok\n");
    } else if (startsWith(line, "ponderhit")) {
        // nothing is running
    } else if (startsWith(line, "weights")) {
        handleWeights(restOfLine(line, 8), engine);
    } else if (startsWith(line, "quit")) {
        protocol.quitting = 1;
    } else if (isWord(line, "d")) {
        handleDisplay(pos);
    } else if (isWord(line, "eval")) {
        handleEval(pos, engine);
    }
}

void commandLoop(Protocol& protocol, Position& pos, Engine& engine) {
    static char line[MaxLineLength + 1];
    while (!protocol.quitting && nextLine(line, sizeof line)) runCommand(line, protocol, pos, engine);
}
