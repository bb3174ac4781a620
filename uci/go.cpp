// The "go" command: reads the search parameters, hands them to the search
// (runSearch, which also waits for "stop" or "ponderhit" through the
// protocol's listener when the reply must), and prints the reply it returns:
// the scored line it owes when the search showed none, then "bestmove" and
// the ponder move.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/movegen.h"
#include "search/engine.h"
#include "search/search.h"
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

void printReply(const SearchReply& reply) {
    if (reply.best <= MoveNone) {
        // No legal move at the root: the protocol's null move.
        printf("bestmove 0000 \n");
        return;
    }
    printf("bestmove ");
    printMove(reply.best, stdout);
    if (reply.ponder > MoveNone) {
        printf(" ponder ");
        printMove(reply.ponder, stdout);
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
    static GoParams go;  // static: its move list is large for the stack
    go = GoParams{};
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
    if (const char* moves = strstr(text, "searchmoves")) {
        size_t length = strlen(moves);
        parseSearchMoves(moves + (length < 12 ? length : 12), go.searchMoves, pos);
    }
    // Other commands read during the search run after the reply.
    const SearchReply reply = runSearch(engine, pos, go);
    if (protocol.quitting) return;
    if (reply.owesLine) printLine(protocol, reply.owedLine);
    printReply(reply);
}
