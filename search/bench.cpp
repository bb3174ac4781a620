// The bench driver (see bench.h).
#include "search/bench.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/bitboard.h"
#include "board/position.h"
#include "platform/platform.h"
#include "search/engine.h"
#include "search/thread_pool.h"
#include "search/search.h"

namespace {

// Parses the arguments, starts one engine, then searches each listed position in turn with the
// same depth limit and adds up the node counts. Table size and helper threads are set before the
// loop, so the reset ahead of each position covers the helpers' stacks too. The closing totals
// appear only when every position was read; a bad argument or position returns 1 first.
constexpr int DefaultDepth = 9;

// Adding, dropping or editing an entry changes the node total that serves as the signature.
const char* const BenchPositions[] = {
    // openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/1ppp1ppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 2 5",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R w KQkq - 1 5",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/ppp2ppp/8/3pP3/4n3/2N5/PPPP2PP/R1BQKBNR w KQkq - 0 5",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
    // middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1",
    "1nk1r1r1/pp2n1pp/4p3/q2pPp1N/b1pP1P2/B1P2R2/2P1B1PP/R2Q2K1 w - - 0 1",
    "2kr1bnr/pbpq4/2n1pp2/3p3p/3P1P1B/2N2N1Q/PPP3PP/2KR1B1R w - - 0 1",
    "3rr1k1/pp3pp1/1qn2np1/8/3p4/PP1R1P2/2P1NQPP/R1B3K1 b - - 0 1",
    "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1",
    "rnb2r1k/pp2p2p/2pp2p1/q2P1p2/8/1Pb2NP1/PB2PPBP/R2Q1RK1 w - - 0 1",
    "r2q1rk1/1ppnbppp/p2p1nb1/3Pp3/2P1P1P1/2N2N1P/PPB1QP2/R1B2RK1 b - - 0 1",
    "r4k2/pb2bp1r/1p1qp2p/3pNp2/3P1P2/2N3P1/PPP1Q2P/2KRR3 w - - 0 1",
    // tactics: checks, sacrifices, mates
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1",
    "5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - - 0 1",
    "r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - - 0 1",
    "3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1",
    "4k1r1/2p3r1/1pR1p3/3pP2p/3P2qP/P4N2/1PQ4P/5R1K b - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3",
    // promotions
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "R7/P4k2/8/8/8/8/r7/6K1 w - - 0 1",
    "8/P7/8/8/8/8/6k1/4K3 w - - 0 1",
    "8/8/8/8/8/1k6/2p5/2K5 b - - 0 1",
    // endgames
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "7k/p7/1R5K/6r1/6p1/6P1/8/8 w - - 0 1",
    "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/8/1k6/8/8/8/6Q1/4K3 w - - 0 1",
    "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
    "8/8/4k3/3r4/8/3K4/3R4/8 w - - 0 1",
    "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1",
    "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1",
};

// A whole decimal number (at most 1000), or -1.
int parseNumber(const char* text) {
    // Text without digits, an empty string or trailing characters such as "12x" give -1. A number
    // too big for long comes back from strtol at its limit, so it ends up as 1000 like any other
    // large value.
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    if (end == text || *end != 0 || value < 0) return -1;
    return value > 1000 ? 1000 : int(value);
}

}  // namespace

int runBench(int argc, const char* const* argv) {
    int depth = DefaultDepth;
    bool verbose = false;
    int threads = 0;    // 0: not given (one thread, no times per position)
    int megabytes = 0;  // 0: the default table
    for (int i = 0; i < argc; ++i) {
        // A -t or -m in last place has no value, so it falls through to the depth branch, fails to
        // parse there and is reported as unknown. The same happens when its value is 0 or not a
        // number.
        bool valued = (strcmp(argv[i], "-t") == 0 || strcmp(argv[i], "-m") == 0) && i + 1 < argc;
        int value = valued ? parseNumber(argv[i + 1]) : 0;
        if (strcmp(argv[i], "-v") == 0) {
            verbose = true;
        } else if (valued && value > 0) {
            (argv[i][1] == 't' ? threads : megabytes) = value;
            // Steps over the value, which would otherwise be read as a depth.
            ++i;
        } else if ((depth = parseNumber(argv[i])) < 0) {
            printf("bench: unknown argument %s (usage: bench [DEPTH] [-v] [-t THREADS] [-m MB])\n", argv[i]);
            return 1;
        }
    }
    // The depth ends up within 1 to MaxIterations: 0 becomes 1, and 1000 becomes 63.
    if (depth < 1) depth = 1;
    if (depth > MaxIterations) depth = MaxIterations;

    initConsole();
    // Lives for the whole run, like the program's; without a protocol it
    // prints nothing and reads no input while it searches.
    static Engine* engine = startEngine();
    SearchWorker& worker = mainWorker(engine->shared);
    static Position pos;
    clearPosition(pos);
    if (megabytes) engine->shared.tt.resize(megabytes);
    if (threads) setSearchThreads(engine->shared, threads);

    uint64_t total = 0;
    // Taken after the engine, table and threads are set up, so the speed leaves out their cost.
    uint32_t start = tickCount();
    int index = 0;
    for (const char* fen : BenchPositions) {
        ++index;
        if (!setFromFen(pos, fen)) {
            printf("bad bench position %d: %s\n", index, fen);
            return 1;
        }
        // Empties the table and the stacks, so that entries left by one position cannot alter the
        // node count of the next.
        newGame(*engine, true);
        static GoParams go;
        // The static is initialised only once, so this assignment resets it for each position.
        go = GoParams{};
        go.depth = depth;
        const uint32_t searchStart = tickCount();
        const SearchReply reply = runSearch(*engine, pos, go);
        // Covers the search alone, while the total time also includes the resets and the printing.
        // Unsigned subtraction stays right if the tick counter wraps.
        const uint32_t searchMs = tickCount() - searchStart;
        // With helpers running, this is the sum over all threads.
        const uint64_t nodes = searchedNodes(worker);
        total += nodes;
        if (verbose) {
            char move[8] = "0000";
            // Without a move to show, the text stays "0000".
            if (reply.best > MoveNone) moveToText(reply.best, move);
            printf("%2d %-6s score %6d nodes %12" PRIu64, index, move, reply.score, nodes);
            // Times only when threads are named: the time to depth of a thread count.
            if (threads) printf(" ms %7u", searchMs);
            printf("  %s\n", fen);
        }
    }
    // Ends and joins any helper threads and frees their pool.
    setSearchThreads(engine->shared, 1);
    uint32_t elapsed = tickCount() - start;
    // Keeps the division below from dividing by zero.
    if (elapsed == 0) elapsed = 1;
    printf("Nodes searched: %" PRIu64 "\n", total);
    // Ticks are milliseconds: 3000000 nodes in 1500 ms give 2000000.
    printf("Nodes/second: %" PRIu64 "\n", total * 1000 / elapsed);
    return 0;
}
