// Commands for the people who test and tune the engine, beyond the UCI
// protocol: "go perft N" (the move-generation count of every root move and
// the total), "d" (the board, its FEN, key and checkers) and "eval" (the
// static evaluation term by term). They read the position the "position"
// command set and change nothing; after a refused "position" command "d"
// shows the empty board and the others say there is no position. A perft
// reads its input as a search does: "stop" ends it, "isready" is answered
// during it.
#include <cinttypes>
#include <cstdio>

#include "board/perft.h"
#include "board/queries.h"
#include "eval/evaluate.h"
#include "search/constants.h"
#include "uci/commands.h"
#include "uci/decimal.h"
#include "uci/protocol.h"

namespace {

// A scratch copy: the commands must not disturb the loop's position.
Position scratch;

void printSquare(Square sq) { printf(" %c%c", char('a' + sq % 8), char('1' + sq / 8)); }

// A refused "position" command leaves no position: nothing to count or
// evaluate (the empty board has no kings for the move generator).
bool hasPosition(const Position& pos) {
    if (isPlayable(pos)) return true;
    printf("info string no position\n");
    return false;
}

}  // namespace

void handlePerft(const char* text, Protocol& protocol, const Position& pos, Engine& engine) {
    if (!hasPosition(pos)) return;
    // Each ply holds a move list on the stack: a depth beyond the search's
    // own bound is refused rather than risk the stack.
    const int32_t depth = readDecimal(text);
    if (depth > MaxPly) {
        printf("info string perft depth %d is beyond %d\n", depth, MaxPly);
        return;
    }
    scratch = pos;
    // The count reads its input as a search does, through the same poll
    // and the same stop request; tools and tests without a protocol count
    // to the end.
    SearchShared& shared = engine.shared;
    clearStopRequest(shared);
    PerftPoll poll;
    poll.context = &shared;
    poll.stopNow = [](void* context) {
        SearchShared& s = *static_cast<SearchShared*>(context);
        serveArrivedInput(*listeningProtocol(s), s);
        return stopRequested(s);
    };
    const bool polled = listeningProtocol(shared) == &protocol;
    const uint64_t total = perftDivide(scratch, depth, stdout, polled ? &poll : nullptr);
    if (protocol.quitting) return;
    if (poll.stopped)
        printf("info string perft stopped: %u of %u moves counted\n", poll.movesCounted, poll.moveCount);
    printf("\nNodes searched: %" PRIu64 "\n\n", total);
}

void handleDisplay(const Position& pos) {
    printf("\n +---+---+---+---+---+---+---+---+\n");
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) {
            const int sq = rank * 8 + file;
            char c = PieceLetters[pos.board[sq] <= King ? pos.board[sq] : 0];
            if (c != ' ' && (pos.bySide[White] >> sq & 1)) c = char(c - 'a' + 'A');
            printf(" | %c", c);
        }
        printf(" | %d\n +---+---+---+---+---+---+---+---+\n", rank + 1);
    }
    printf("   a   b   c   d   e   f   g   h\n\n");
    char fen[FenSize];
    writeFen(pos, fen);
    printf("Fen: %s\n", fen);
    printf("Key: %016" PRIX64 "\n", pos.key);
    Bitboard checkers;
    findCheckers(pos, checkers);
    printf("Checkers:");
    while (checkers) printSquare(popLowest(checkers));
    printf("\n");
}

void handleEval(const Position& pos, Engine& engine) {
    if (!hasPosition(pos)) return;
    refreshWeights(engine);  // the weights set since the last search count here too
    scratch = pos;
    usePieceSquareTable(scratch, &engine.shared.tables->pst);
    EvalTrace trace;
    const int score = evaluate(scratch, *engine.shared.tables, engine.worker->pawnCache, FullWindowLow,
                               FullWindowHigh, &trace);
    printEvalTrace(trace, score, stdout);
}
