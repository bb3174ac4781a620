// The searches: quiescence, alpha-beta with fractional depth, the root
// search with iterative deepening, and the one entry from a "go" to its
// reply. Each search runs on one worker, on the worker's copy of the
// position.
#pragma once
#include "board/move.h"
#include "eval/evaluate.h"
#include "search/worker.h"

static_assert(EvalScoreLimit < ScoreMateBound, "no static evaluation reads as a mate");

// The static evaluation after a move, stored in the child's record. The lazy
// window is the parent's (alpha, beta) seen from the child, widened by a margin.
inline void evaluateChild(SearchWorker& worker, PlyRecord& child, int alpha, int beta) {
    auto clamp16 = [](int v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; };
    constexpr int margin = Tuning.lazyEvalMargin;
    child.staticEval = evaluate(worker.pos, *worker.shared->tables, worker.pawnCache, clamp16(-beta - margin),
                                clamp16(margin - alpha));
}

int quiescence(SearchWorker& worker, int alpha, int beta, float depth, int ply);
int search(SearchWorker& worker, int alpha, int beta, float depth, int ply, bool nullAllowed);
float extendDepth(const SearchWorker& worker, float depth, int ply, Move m, bool pvNode, bool inCheck,
                  const MovePicker& picker);

// A parsed "go": the clock, the limits, and the root moves to search
// ("searchmoves"; none: every legal move).
struct GoParams {
    int32_t wtime, btime, winc, binc, depth, nodes, mate, movestogo, movetime;
    bool ponder, infinite;
    MoveList searchMoves;
};

// What a search answers: the move to play (MoveNone without a legal move,
// the protocol's "0000"), the move it expects in reply (MoveNone: none),
// and the line they start, with its iteration and score.
struct SearchReply {
    Move best = MoveNone;
    Move ponder = MoveNone;
    int32_t depth = 0;
    int32_t score = 0;
    int32_t length = 0;
    Move line[MaxPly];
};

// The reply read from a line of length moves: its first move, and the
// second as the ponder move, as far as the line holds moves.
SearchReply replyFromLine(int depth, int score, const Move* moves, int length);

struct Engine;

// The one way from a "go" to its reply, for the protocol, the bench and the
// tools alike: searches pos (copied into the shared record, where it sums
// the tables' piece-square table: a position from setFromFen sums none)
// on the main worker and every helper, waits for "stop" or "ponderhit"
// through the listener when the request says so, and returns the reply of
// the thread whose line is played, or of a limited level's choice. Every
// helper is asleep again when it returns.
SearchReply runSearch(Engine& engine, const Position& pos, const GoParams& go);
// The same on a given main worker and its shared record (tests search on a
// second worker of one record).
SearchReply runSearchOn(SearchWorker& main, const Position& pos, const GoParams& go);
void storeRootPv(SearchWorker& worker);
// Iterations 1 to last over the worker's root moves, on its position; keeps
// each completed iteration's lines up to the search's last iteration.
void deepen(SearchWorker& worker, int last);
// Enters a root move's score into the result table; true when it took a place.
bool recordRootResult(SearchWorker& worker, int score, Move m);
