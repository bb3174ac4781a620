// The "go" command: reads the search parameters, runs the root search, waits
// for "stop" or "ponderhit" when an infinite or ponder search runs out of
// iterations, stops the helper threads, and prints the "bestmove" reply
// with its ponder move.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/movegen.h"
#include "search/engine.h"
#include "search/helpers.h"
#include "search/search.h"
#include "search/strength.h"
#include "uci/commands.h"
#include "uci/decimal.h"
#include "uci/protocol.h"

namespace {

// The value of a keyword found anywhere in text, read offset characters after
// the keyword's start (never past the end of the text).
int32_t keywordValue(const char* text, const char* keyword, size_t offset) {
    const char* at = strstr(text, keyword);
    if (!at) return 0;
    size_t length = strlen(at);
    return readDecimal(at + (offset < length ? offset : length));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void printReply(const SearchWorker& worker) {
    const PlyRecord& root = worker.stack->ply[0];
    if (root.pvLength == 0 || root.pv[0] <= MoveNone) {
        // No legal move at the root: the protocol's null move.
        printf("bestmove 0000 \n");
        return;
    }
    printf("bestmove ");
    printMove(root.pv[0], stdout);
    if (root.pvLength >= 2 && root.pv[1] > MoveNone) {
        printf(" ponder ");
        printMove(root.pv[1], stdout);
    }
    printf("\n");
}

}  // namespace

void parseSearchMoves(const char* text, MoveList& list, const Position& pos) {
    while (isBlank(*text)) ++text;
    while (*text && *text != '\n') {
        char token[16];
        size_t n = 0;
        while (*text && *text != '\n' && !isBlank(*text)) {
            if (n < sizeof token - 1) token[n++] = *text;
            ++text;
        }
        token[n] = 0;
        Move m = findLegalMove(pos, token);
        bool known = false;
        for (uint32_t i = 0; i < list.count && !known; ++i) known = list.moves[i] == m;
        if (m != MoveNone && !known && list.count < uint32_t(MaxMoves)) {
            list.scores[list.count] = 0;
            addMove(list, m);
        }
        while (isBlank(*text)) ++text;
    }
}

void handleGo(const char* text, Protocol& protocol, const Position& pos, Engine& engine) {
    refreshWeights(engine);  // once for all the weights set since the last search
    GoParams go;
    go.wtime = keywordValue(text, "wtime", 6);
    go.btime = keywordValue(text, "btime", 6);
    go.winc = keywordValue(text, "winc", 5);
    go.binc = keywordValue(text, "binc", 5);
    go.depth = keywordValue(text, "depth", 6);
    go.nodes = keywordValue(text, "nodes", 6);
    go.mate = keywordValue(text, "mate", 5);
    go.movestogo = keywordValue(text, "movestogo", 10);
    go.movetime = keywordValue(text, "movetime", 9);
    go.ponder = strstr(text, "ponder") != nullptr;
    go.infinite = strstr(text, "infinite") != nullptr;

    static MoveList rootMoves;
    rootMoves.count = 0;
    if (const char* moves = strstr(text, "searchmoves")) {
        size_t length = strlen(moves);
        parseSearchMoves(moves + (length < 12 ? length : 12), rootMoves, pos);
    }
    protocol.waitsForStop = go.infinite || go.ponder;
    rootSearch(*engine.worker, pos, go, rootMoves);
    // An infinite or ponder search that ran out of iterations without being
    // stopped answers only after "stop", "ponderhit" or the end of input;
    // other commands read meanwhile run after the reply.
    if (protocol.waitsForStop && !stopRequested(engine.shared) && engine.shared.limits.nodeLimit == 0)
        waitForStop(protocol, engine.shared);
    protocol.waitsForStop = 0;
    // No helper searches on while the reply is chosen and the commands
    // after it (a new position, a new table) run.
    finishHelpers(engine.shared);
    adoptHelperReply(*engine.worker);
    playAtStrength(*engine.worker);
    if (!protocol.quitting) printReply(*engine.worker);
}
